// The store as the registry key of the application under HKEY_CURRENT_USER:
// it takes each value by itself, so nothing is half written, and no file
// can stand in its place.

#include "framework/UserSettings.h"

#include <QCoreApplication>
#include <QSettings>

namespace {

std::unique_ptr<QSettings> Registry() {
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QCoreApplication::organizationName(),
                                       QCoreApplication::applicationName());
}

}  // namespace

QString UserSettingsFile() {
    return {};
}

QString UserSettingsRefusal() {
    return {};
}

std::unique_ptr<QSettings> OpenUserSettings() {
    return Registry();
}

QString StoreUserSettings(const QVariantMap& values) {
    if (values.isEmpty()) return {};
    const std::unique_ptr<QSettings> registry = Registry();
    for (auto value = values.cbegin(); value != values.cend(); ++value)
        registry->setValue(value.key(), value.value());
    registry->sync();
    return registry->status() == QSettings::NoError ? QString()
                                                    : QStringLiteral("The registry refused the values.");
}
