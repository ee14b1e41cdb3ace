#include "framework/UserSettings.h"

#include "framework/RegularFile.h"

#include <QCoreApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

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

[[maybe_unused]] QString NewStandInFile() {  // not on Windows, whose store is the registry
    static const QTemporaryDir dir;
    static int count = 0;
    // Nowhere, should there be no temporary folder: then nothing is kept.
    return dir.isValid() ? dir.filePath(QStringLiteral("settings%1.conf").arg(++count)) : QString();
}

}  // namespace

QString UserSettingsFile() {
#ifdef Q_OS_WIN
    return {};
#else
    // Where QSettings keeps a user's native settings on these platforms.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') +
           QCoreApplication::organizationName() + QLatin1Char('/') + QCoreApplication::applicationName() +
           QStringLiteral(".conf");
#endif
}

QString UserSettingsRefusal() {
    const Refusal& refused = Refused();
    return refused.path == UserSettingsFile() ? refused.reason : QString();
}

std::unique_ptr<QSettings> OpenUserSettings() {
#ifdef Q_OS_WIN
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QCoreApplication::organizationName(),
                                       QCoreApplication::applicationName());
#else
    const QString path = UserSettingsFile();
    if (UserSettingsRefusal().isEmpty()) {
        // QSettings opens the file itself, blocking; what it finds there is
        // checked just before. Only a regular file can be read, so a refusal
        // stands for the whole run.
        const QString reason = NotARegularFile(path);
        if (reason.isEmpty()) return std::make_unique<QSettings>(path, QSettings::IniFormat);
        Refused() = {path, reason, NewStandInFile()};
    }
    return std::make_unique<QSettings>(Refused().standIn, QSettings::IniFormat);
#endif
}

QString UserSettingsWriteFailure(const QSettings& store) {
#ifdef Q_OS_WIN
    Q_UNUSED(store);
    return QStringLiteral("The registry refused the values.");
#else
    return WriteFailureReason(store.fileName());
#endif
}
