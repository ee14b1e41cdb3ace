#include "framework/RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace {

QString NotRegular(const char* what) {
    return QStringLiteral("It is %1, not a regular file.").arg(QLatin1String(what));
}

#ifdef Q_OS_UNIX
QString NotRegular(mode_t mode) {
    if (S_ISDIR(mode)) return NotRegular("a folder");
    if (S_ISFIFO(mode)) return NotRegular("a FIFO (named pipe)");
    if (S_ISCHR(mode) || S_ISBLK(mode)) return NotRegular("a device");
    if (S_ISSOCK(mode)) return NotRegular("a socket");
    return NotRegular("something else");
}
#endif

}  // namespace

QString OpenRegularFileForReading(QFile& file) {
#ifdef Q_OS_UNIX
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
#else
    const QFileInfo info(file.fileName());
    if (info.exists() && !info.isFile()) return NotRegular(info.isDir() ? "a folder" : "a device");
    return file.open(QIODevice::ReadOnly) ? QString() : file.errorString();
#endif
}

QString NotARegularFile(const QString& path) {
#ifdef Q_OS_UNIX
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return {};
    return S_ISREG(info.st_mode) ? QString() : NotRegular(info.st_mode);
#else
    const QFileInfo info(path);
    if (!info.exists() || info.isFile()) return {};
    return NotRegular(info.isDir() ? "a folder" : "a device");
#endif
}

QString WriteFailureReason(const QString& path) {
    const QFileInfo info(path);
    if (info.exists() && !info.isWritable()) return QStringLiteral("The file is read-only.");
    // A file the size of this one and then some, beside it: a read-only
    // folder, a full disk and a file-size limit all refuse it as they refused
    // the write. The margin is generous: what the failed write took is free
    // again by now.
    QTemporaryFile probe(info.absoluteFilePath() + QStringLiteral(".XXXXXX"));
    if (!probe.open()) return probe.errorString();
    // Unbuffered, every write reaches the system at once, and the one that
    // fails carries the system's reason (a short one carries none).
    QFile out(probe.fileName());
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return out.errorString();
    return WriteAll(out, QByteArray(info.size() + qint64{64} * 1024, '\n'));
}

QString WriteAll(QFileDevice& file, const QByteArray& bytes) {
    // A short write carries no reason; the next one, which fails, does.
    for (qint64 done = 0; done < bytes.size();) {
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0) return file.errorString();
        done += written;
    }
    return {};
}

QString SyncToDisk(QFileDevice& file) {
    // A buffered write fails only here, and QSaveFile::commit() in Qt 6.4
    // overlooks that: it would rename a truncated file into place.
    if (!file.flush()) return file.errorString();
#ifdef Q_OS_UNIX
    // Some file systems tell of a full disk only when the data is written out.
    if (::fsync(file.handle()) != 0) return qt_error_string(errno);
#endif
    return {};
}

QString ReplaceWithSynced(const QString& temporary, const QString& path) {
#ifdef Q_OS_UNIX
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
#else
    Q_UNUSED(temporary);
    Q_UNUSED(path);
    return QStringLiteral("Not supported on this system.");
#endif
}
