#include "vfo/VfoFile.h"

#include "framework/RegularFile.h"
#include "vfo/VfoLayouts.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <algorithm>

namespace {

// Why not all 64 bytes reached file (opened unbuffered, so that the write
// that fails says why) and the disk, or empty. QSaveFile::commit() in Qt 6.4
// overlooks a failed flush and ignores the sync's result: it would rename a
// truncated file into place.
QString WriteWhole(QFileDevice& file, const VfoRecord& record) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(record.data()), kRecordLength);
    if (QString reason = WriteAll(file, bytes); !reason.isEmpty()) return reason;
    return SyncToDisk(file);
}

// A temporary file that is written unbuffered.
class UnbufferedTemporaryFile : public QTemporaryFile {
public:
    using QTemporaryFile::QTemporaryFile;
    bool Open() { return QTemporaryFile::open(QIODevice::ReadWrite | QIODevice::Unbuffered); }
};

}  // namespace

bool ReadVfoFile(const QString& path, VfoState& vfo, QString& reason) {
    QFile file(path);
    if (reason = OpenRegularFileForReading(file); !reason.isEmpty()) return false;
    // A longer file is read by its first 64 bytes.
    const QByteArray bytes = file.read(kRecordLength);
    if (bytes.size() != kRecordLength) {
        reason = file.error() != QFileDevice::NoError
                     ? file.errorString()
                     : QStringLiteral("It holds %1 bytes; a VFO data file has %2.")
                           .arg(bytes.size())
                           .arg(kRecordLength);
        return false;
    }
    VfoRecord record{};
    std::copy(bytes.cbegin(), bytes.cend(), record.begin());
    ReadRecord(kDataFileLayout, record, vfo);
    return true;
}

QString SaveRecord(const QString& path, const VfoRecord& record) {
    // Only a regular file is replaced: the rename below would put one in
    // place of a FIFO or a device node.
    if (QString reason = NotARegularFile(path); !reason.isEmpty()) return reason;
    // QSaveFile writes beside the target and renames only a complete file, so
    // a full disk or a locked folder never costs the user the file already
    // there.
    QSaveFile file(path);
    // Qt's own text says best why the open or the rename failed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return file.errorString();
    if (QString reason = WriteWhole(file, record); !reason.isEmpty()) return reason;
    return file.commit() ? QString() : file.errorString();
}

QString CreateRecord(const QString& path, const VfoRecord& record) {
    // Written beside path under a hidden name of its own, then renamed.
    // QTemporaryFile's rename, unlike QFile's, never falls back to copying,
    // and the system's rename it uses does not replace: it fails when the
    // name is taken, also by a file that came a moment ago.
    const QFileInfo target(path);
    UnbufferedTemporaryFile file(
        target.dir().filePath(QLatin1Char('.') + target.fileName() + QStringLiteral(".XXXXXX")));
    if (!file.Open()) return file.errorString();
    if (QString reason = WriteWhole(file, record); !reason.isEmpty()) return reason;
    if (!file.rename(path)) return file.errorString();
    file.setAutoRemove(false);  // it is the kept file now
    return {};
}

bool WriteVfoFile(const QString& path, const VfoState& vfo, QString& reason) {
    reason = SaveRecord(path, WriteRecord(kDataFileLayout, vfo));
    return reason.isEmpty();
}
