// The store as an INI file, written only whole and checked (see
// WriteSettingsFile), and refused for the run when it is no regular file.

#include "framework/UserSettings.h"

#include "framework/RegularFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <utility>

namespace {

// The refused file, why, and the empty store of the run's own that takes its
// place.
struct Refusal {
    QString path;
    QString reason;
    QString standIn;
};

Refusal& Refused() {
    static Refusal refusal;
    return refusal;
}

QString NewStandInFile() {
    static const QTemporaryDir dir;
    static int count = 0;
    // Nowhere, should there be no temporary folder: then nothing is kept.
    return dir.isValid() ? dir.filePath(QStringLiteral("settings%1.conf").arg(++count)) : QString();
}

// The file the store is in for this run: the settings file, or the stand-in
// once it is refused. Only a regular file can be read, so a refusal stands
// for the whole run.
QString StoreFile() {
    if (UserSettingsRefusal().isEmpty()) {
        QString path = UserSettingsFile();
        const QString reason = NotARegularFile(path);
        if (reason.isEmpty()) return path;
        Refused() = {path, reason, NewStandInFile()};
    }
    return Refused().standIn;
}

bool SameValue(const QVariant& a, const QVariant& b) {
    if (a == b) return true;
    // Written as numbers, read back as text; lists come back as lists of text.
    if (a.canConvert<QString>() && b.canConvert<QString>()) return a.toString() == b.toString();
    return a.canConvert<QStringList>() && b.canConvert<QStringList>() && a.toStringList() == b.toStringList();
}

// Letters, digits and '_' in each part: every key the program writes.
bool IsPlainKey(const QString& key) {
    if (key.isEmpty()) return false;
    for (const QString& part : key.split(QLatin1Char('/'))) {
        if (part.isEmpty()) return false;
        for (const QChar c : part) {
            if (c.unicode() > 0x7F || !(c.isLetterOrNumber() || c == QLatin1Char('_'))) return false;
        }
    }
    return true;
}

// Whether store holds every value of written under a plain key. A file cut
// short loses the values after the cut, and Qt writes every group and key in
// order. Keys of other characters are left out: from a damaged file they
// need not come back as they were read even when the write went well.
bool HoldsAll(const QSettings& store, const QVariantMap& written) {
    for (auto value = written.cbegin(); value != written.cend(); ++value) {
        if (IsPlainKey(value.key()) && !SameValue(store.value(value.key()), value.value())) return false;
    }
    return true;
}

// A hidden file of its own beside path, made empty and closed.
QString NewFileBeside(const QString& path, QString& reason) {
    const QFileInfo target(path);
    QTemporaryFile file(
        target.dir().filePath(QLatin1Char('.') + target.fileName() + QStringLiteral(".XXXXXX")));
    file.setAutoRemove(false);
    if (!file.open()) {
        reason = file.errorString();
        return {};
    }
    return file.fileName();
}

// Removes the file at path when it goes out of scope, unless released.
class Scratch {
public:
    explicit Scratch(QString path) : m_path(std::move(path)) {}
    ~Scratch() {
        if (!m_path.isEmpty()) QFile::remove(m_path);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    const QString& Path() const { return m_path; }
    void Release() { m_path.clear(); }

private:
    QString m_path;
};

// The same failure, in the system's words where they can be found.
QString Unwritten(const QString& path, const char* fallback) {
    const QString reason = WriteFailureReason(path);
    return reason.isEmpty() ? QString::fromLatin1(fallback) : reason;
}

// QSettings writes an INI file beside it and renames it into place, but in
// Qt 6.4 it renames a truncated one too: a full disk or a file-size limit
// fails only the final flush, which goes unchecked, and sync() reports no
// error. So Qt writes the merged file under a name of our own (its format
// stays Qt's), the file is read back and compared, and only a file that
// holds every value goes in place of the settings, synced. Writers of this
// file lock it as QSettings does, so the merge sees what another instance
// stored last.
QString WriteSettingsFile(const QString& path, const QVariantMap& values) {
    if (QString reason = NotARegularFile(path); !reason.isEmpty()) return reason;
    QFileInfo target(path);
    // QSettings leaves a read-only file alone; the rename would not.
    if (target.exists() && !target.isWritable()) return QStringLiteral("The file is read-only.");
    if (!QDir().mkpath(target.absolutePath())) return Unwritten(path, "Its folder cannot be made.");
    QLockFile lock(path + QStringLiteral(".lock"));
    if (!lock.lock()) return Unwritten(path, "It cannot be locked.");
    target.refresh();  // as another writer may have left it

    // What the file holds now, to merge into.
    QByteArray held;
    // One nobody may read is replaced, as QSettings does: it read as empty.
    if (target.exists() && target.isReadable()) {
        QFile current(path);
        if (QString reason = OpenRegularFileForReading(current); !reason.isEmpty()) return reason;
        held = current.readAll();
        if (current.error() != QFileDevice::NoError) return current.errorString();
    }
    QString reason;
    const Scratch merged(NewFileBeside(path, reason));
    if (merged.Path().isEmpty()) return reason;
    {
        QFile copy(merged.Path());
        if (!copy.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return copy.errorString();
        if (QString why = WriteAll(copy, held); !why.isEmpty()) return why;
        if (QString why = SyncToDisk(copy); !why.isEmpty()) return why;
    }

    QVariantMap expected;
    {
        QSettings ini(merged.Path(), QSettings::IniFormat);
        for (auto value = values.cbegin(); value != values.cend(); ++value)
            ini.setValue(value.key(), value.value());
        ini.sync();
        // A format error is the held file's, found when it was read; the
        // file written is checked below anyway.
        if (ini.status() == QSettings::AccessError) return Unwritten(path, "The system refused to write it.");
        for (const QString& key : ini.allKeys())
            expected.insert(key, ini.value(key));
    }

    // Read back under a name QSettings has never seen: it keeps what it read
    // and wrote of each file by name, and would not read this one again.
    Scratch checked(NewFileBeside(path, reason));
    if (checked.Path().isEmpty()) return reason;
    if (std::rename(QFile::encodeName(merged.Path()).constData(),
                    QFile::encodeName(checked.Path()).constData()) != 0)
        return qt_error_string(errno);
    if (!HoldsAll(QSettings(checked.Path(), QSettings::IniFormat), expected))
        return Unwritten(path, "The file written did not hold every value.");

    {
        QFile file(checked.Path());
        if (!file.open(QIODevice::ReadWrite)) return file.errorString();
        // The owner's only, whatever the file was: it holds the web page's
        // key, which in a file others can read is a secret in the clear.
        if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) return file.errorString();
        // A reader in this process asks QSettings, which reads a file again
        // only when its size or time changed: a new file the same size must
        // not carry the old one's time to the millisecond.
        const QDateTime old = target.exists() ? target.lastModified() : QDateTime();
        if (old.isValid() && file.size() == target.size() &&
            file.fileTime(QFileDevice::FileModificationTime) <= old)
            file.setFileTime(old.addMSecs(1), QFileDevice::FileModificationTime);
    }
    if (QString why = ReplaceWithSynced(checked.Path(), path); !why.isEmpty()) return why;
    checked.Release();
    return {};
}

}  // namespace

QString UserSettingsFile() {
    // Where QSettings keeps a user's native settings on these platforms.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') +
           QCoreApplication::organizationName() + QLatin1Char('/') + QCoreApplication::applicationName() +
           QStringLiteral(".conf");
}

QString UserSettingsRefusal() {
    const Refusal& refused = Refused();
    return refused.path == UserSettingsFile() ? refused.reason : QString();
}

std::unique_ptr<QSettings> OpenUserSettings() {
    // QSettings opens the file itself, blocking; what it finds there is
    // checked just before.
    return std::make_unique<QSettings>(StoreFile(), QSettings::IniFormat);
}

QString StoreUserSettings(const QVariantMap& values) {
    if (values.isEmpty()) return {};
    const QString path = StoreFile();
    if (path.isEmpty()) return {};  // no stand-in: nothing of the run is kept, as promised
    return WriteSettingsFile(path, values);
}
