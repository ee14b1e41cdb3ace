#include "framework/RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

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

QString NotRegularText(const char* what) {
    return QStringLiteral("It is %1, not a regular file.").arg(QLatin1String(what));
}
