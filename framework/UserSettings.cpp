#include "framework/UserSettings.h"

#include <QDir>
#include <QSettings>

QVariant UserSetting(const QString& key) {
    return OpenUserSettings()->value(key);
}

QString UserSettingsPlace() {
    return QDir::toNativeSeparators(OpenUserSettings()->fileName());
}
