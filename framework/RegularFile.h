#pragma once
// Paths the user names — a ".vfo" file, the settings file — are used only when
// they are regular files. Anything else is refused before it can do harm: a
// FIFO blocks its open until some writer comes, a device reads without end
// (/dev/zero) or is replaced by a regular file at the next save, a directory
// or a socket holds no data. Symbolic links are followed.
//
// What the system tells of a file differs by platform: one file each behind
// this header, RegularFileUnix.cpp and RegularFileWindows.cpp.

#include <QString>

class QFile;
class QFileDevice;

// Opens file (its fileName()) for reading if it is a regular file. Returns an
// empty string on success, else why it was not opened: the system's reason,
// or what the path is instead of a regular file. The open cannot block, and
// the type is checked on the opened file, so nothing can be swapped in
// between the check and the open.
QString OpenRegularFileForReading(QFile& file);

// Why a write must not replace or write into path: it is there but is not a
// regular file. Empty when it is one or when nothing is there yet (other
// failures are the writer's to find and report).
QString NotARegularFile(const QString& path);

// Why a write into path failed, as far as it can be found out afterwards
// (for a writer that reports no reason of its own): a read-only file, or what
// the system says when a file of about that size is written beside it
// (permission denied, no space left, file too large). Empty when such a file
// can be written now.
QString WriteFailureReason(const QString& path);

// Writes all of bytes to file, opened unbuffered: a write cut short by a
// full disk or a file-size limit is continued, so that the one that fails
// carries the system's reason. Returns it, or an empty string.
QString WriteAll(QFileDevice& file, const QByteArray& bytes);

// Brings what was written to file (open for writing) onto the disk: flushed
// and, where the system has the call, synced. Returns why not (a full disk,
// a file-size limit, an I/O error), or an empty string.
QString SyncToDisk(QFileDevice& file);

// Puts the file written at temporary in place of path, atomically: synced to
// disk, renamed over path, and the folder synced, every step but the last
// checked (once renamed, the new file is in place). Returns why not, or an
// empty string; path is as it was then. Unix only: elsewhere QSaveFile does
// this.
QString ReplaceWithSynced(const QString& temporary, const QString& path);

// "It is <what>, not a regular file.": the reason given for a path that is
// what (a folder, a device) instead.
QString NotRegularText(const char* what);
