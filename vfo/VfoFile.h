#pragma once
// The ".vfo" data file: 64 bytes in the data-file layout (VfoLayouts.h), the
// band table and the tuning limits. Reading and writing say why they failed;
// what to tell the user is the caller's business.

#include "vfo/VfoLayouts.h"
#include "vfo/VfoState.h"

#include <QString>

// Decodes the first 64 bytes of the file at path into vfo. False, with the
// reason, when it is no regular file, cannot be read or is shorter; vfo is
// then unchanged.
bool ReadVfoFile(const QString& path, VfoState& vfo, QString& reason);

// Writes vfo's band table and limits to path. Only a regular file (or none)
// is replaced, and only when all 64 bytes are written: false, with the
// reason, leaves whatever is there as it was.
bool WriteVfoFile(const QString& path, const VfoState& vfo, QString& reason);

// Writes the 64 bytes of record to path on the same terms. Returns why it
// failed, or an empty string.
QString SaveRecord(const QString& path, const VfoRecord& record);

// Writes the 64 bytes of record to a new file at path, and never in place of
// anything there: the file appears under that name whole or not at all, and
// only while the name is free. Returns why it failed, or an empty string;
// when something is at path afterwards, the name was taken (perhaps by
// another program just now) and nothing was written.
QString CreateRecord(const QString& path, const VfoRecord& record);
