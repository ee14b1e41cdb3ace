#include "vfo/PortMap.h"

#include "vfo/DeviceAccess.h"

#include <utility>

namespace {

const QString kSettingsGroup = QStringLiteral("Ports");

PortSettings& Settings() {
    static PortSettings settings;
    return settings;
}

QString Key(const QString& name) {
    return kSettingsGroup + QLatin1Char('/') + name;
}

}  // namespace

void SetPortSettings(PortSettings settings) {
    Settings() = std::move(settings);
}

QString PortDevice(const QString& name) {
    const PortSettings& settings = Settings();
    const QVariant stored = settings.value ? settings.value(Key(name)) : QVariant();
    return stored.isValid() ? stored.toString() : DefaultDevice(name);
}

QString SetPortDevice(const QString& name, const QString& device) {
    const PortSettings& settings = Settings();
    if (!settings.store) return QStringLiteral("The program has no settings store to keep it in.");
    return settings.store({{Key(name), device}});
}
