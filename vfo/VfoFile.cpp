#include "vfo/VfoFile.h"

#include "framework/RegularFile.h"
#include "vfo/VfoLayouts.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>

#include <algorithm>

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
    // there. The explicit flush matters: commit() in Qt 6.4 overlooks a short
    // write of the buffered bytes and would rename a truncated file into place.
    QSaveFile file(path);
    // Qt's own text says best why the open or the rename failed.
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    if (file.write(reinterpret_cast<const char*>(record.data()), kRecordLength) != kRecordLength ||
        !file.flush()) {
        // A short write carries no useful system text.
        return QStringLiteral("Not all of its %1 bytes could be written; the disk may be full.")
            .arg(kRecordLength);
    }
    return file.commit() ? QString() : file.errorString();
}

bool WriteVfoFile(const QString& path, const VfoState& vfo, QString& reason) {
    reason = SaveRecord(path, WriteRecord(kDataFileLayout, vfo));
    return reason.isEmpty();
}
