#pragma once
// A kept copy of every memory image read from the VFO: one wrong band write
// and the correction that was there is gone, unless a copy was kept.
//
// Each read that brings something new leaves a pair in the folder, named by
// the time of the read in UTC:
//
//   20261224T053059Z.img    the 64 bytes exactly as the VFO sent them
//   20261224T053059Z.vfo    the same values as a data file ("Read from File")
//
// A second read within the same second is ..._2, then ..._3. The image holds
// PTT polarity and clock trim, which a data file has no place for. A read
// whose image equals the newest kept one adds nothing; beyond the limit the
// oldest pairs go, by their names, but never the pair just kept (the clock
// may have been set back since older ones were named). Only regular files of
// these names count: anything else in the folder, symbolic links included,
// is neither read nor removed.
//
// Several programs may keep images in the folder at once: a file is only
// ever made where nothing is, and appears whole, so a pair is never written
// over and never seen half-made; a name taken meanwhile is passed over for
// the next number.

#include "vfo/VfoLayouts.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

struct ArchiveResult {
    enum Outcome { Stored, Unchanged, Failed };
    Outcome outcome = Failed;
    QString path;    // Stored: the image written; Unchanged: the newest kept one, which it equals
    QString reason;  // Failed: why, for the user; nothing was added then
};

class ImageArchive {
public:
    using Record = VfoRecord;

    static constexpr int kKeptImages = 300;

    // The images folder beside the program's own data folder:
    // $XDG_DATA_HOME/ZORVAN_DDS/images on Linux (the organisation's folder,
    // not AppDataLocation's .../ZORVAN_DDS/vfocontrol). Empty when the system
    // names no data folder.
    static QString DefaultFolder();

    // kept: how many pairs stay (at least the one just made).
    explicit ImageArchive(QString folder = DefaultFolder(), int kept = kKeptImages);

    // Keeps image and beside it dataFile, the same values in the data-file
    // layout, unless image equals the newest kept one; then drops the oldest
    // other pairs beyond the limit. The folder is made when missing.
    ArchiveResult Keep(const Record& image, const Record& dataFile,
                       const QDateTime& when = QDateTime::currentDateTimeUtc()) const;

    // The names of the kept pairs without their extension, oldest first.
    QStringList Kept() const;

    const QString& Folder() const { return m_folder; }

private:
    QString m_folder;
    int m_kept;
};
