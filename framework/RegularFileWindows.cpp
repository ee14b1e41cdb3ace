// Windows has neither FIFOs nor device nodes among its files; Qt tells a
// folder and a file apart, and QSaveFile replaces a file whole.

#include "framework/RegularFile.h"

#include <QFile>
#include <QFileInfo>

namespace {

QString NotRegular(const QFileInfo& info) {
    return NotRegularText(info.isDir() ? "a folder" : "a device");
}

}  // namespace

QString OpenRegularFileForReading(QFile& file) {
    const QFileInfo info(file.fileName());
    if (info.exists() && !info.isFile()) return NotRegular(info);
    return file.open(QIODevice::ReadOnly) ? QString() : file.errorString();
}

QString NotARegularFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() || info.isFile()) return {};
    return NotRegular(info);
}

QString SyncToDisk(QFileDevice& file) {
    // A buffered write fails only here, and QSaveFile::commit() in Qt 6.4
    // overlooks that: it would rename a truncated file into place.
    if (!file.flush()) return file.errorString();
    return {};
}

QString ReplaceWithSynced(const QString& temporary, const QString& path) {
    Q_UNUSED(temporary);
    Q_UNUSED(path);
    return QStringLiteral("Not supported on this system.");
}
