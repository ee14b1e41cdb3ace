// The checks on the open descriptor, so that nothing can be swapped in
// between a check and its use, and the writes synced to the disk.

#include "framework/RegularFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString NotRegular(mode_t mode) {
    if (S_ISDIR(mode)) return NotRegularText("a folder");
    if (S_ISFIFO(mode)) return NotRegularText("a FIFO (named pipe)");
    if (S_ISCHR(mode) || S_ISBLK(mode)) return NotRegularText("a device");
    if (S_ISSOCK(mode)) return NotRegularText("a socket");
    return NotRegularText("something else");
}

}  // namespace

QString OpenRegularFileForReading(QFile& file) {
    const QByteArray path = QFile::encodeName(file.fileName());
    // The type first, so that a device is not even opened: opening one can
    // act on it (a serial port raises its modem lines).
    struct stat info {};
    if (::stat(path.constData(), &info) != 0) return qt_error_string(errno);
    if (!S_ISREG(info.st_mode)) return NotRegular(info.st_mode);
    // Should something else be swapped in after the stat, the open still
    // returns at once (O_NONBLOCK), and fstat sees what was opened. A regular
    // file reads the same with O_NONBLOCK.
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return qt_error_string(errno);
    QString reason;
    if (::fstat(fd, &info) != 0)
        reason = qt_error_string(errno);
    else if (!S_ISREG(info.st_mode))
        reason = NotRegular(info.st_mode);
    else if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        reason = file.errorString();
    if (!reason.isEmpty()) ::close(fd);
    return reason;
}

QString NotARegularFile(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return {};
    return S_ISREG(info.st_mode) ? QString() : NotRegular(info.st_mode);
}

QString SyncToDisk(QFileDevice& file) {
    // A buffered write fails only here, and QSaveFile::commit() in Qt 6.4
    // overlooks that: it would rename a truncated file into place.
    if (!file.flush()) return file.errorString();
    // Some file systems tell of a full disk only when the data is written out.
    if (::fsync(file.handle()) != 0) return qt_error_string(errno);
    return {};
}

QString ReplaceWithSynced(const QString& temporary, const QString& path) {
    QFile written(temporary);
    if (!written.open(QIODevice::ReadWrite)) return written.errorString();
    if (QString reason = SyncToDisk(written); !reason.isEmpty()) return reason;
    written.close();
    // The system's rename replaces path in one step, never copying.
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0)
        return qt_error_string(errno);
    // So that the new name survives a crash too. The file is in place now,
    // whatever this says.
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    if (const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    return {};
}
