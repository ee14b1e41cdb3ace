#include "app/WebSettings.h"

#include "remote/RigctlServer.h"
#include "web/WebAccess.h"

#include <QHostAddress>

#include <optional>

namespace {

constexpr char kEnabledEntry[] = "Enabled";
constexpr char kAddressEntry[] = "Address";
constexpr char kPortEntry[] = "Port";
constexpr char kKeyEntry[] = "Key";

QString Key(const char* entry) {
    return QStringLiteral("%1/%2").arg(QLatin1String(kWebSection), QLatin1String(entry));
}

// An integer as the application object reads one: an INI file's text or a
// registry double word; nothing for anything else.
std::optional<qlonglong> StoredNumber(const QVariant& value) {
    bool ok = false;
    const qlonglong number = value.toLongLong(&ok);
    if (!value.isValid() || !ok) return std::nullopt;
    return number;
}

}  // namespace

WebSettings ReadWebSettings(const WebSettingsStore& store, const RunOptions& options) {
    WebSettings settings;
    const auto value = [&store](const char* entry) {
        return store.value ? store.value(Key(entry)) : QVariant();
    };

    settings.storedEnabled = StoredNumber(value(kEnabledEntry)).value_or(0) != 0;
    settings.enabled = settings.storedEnabled || options.web;

    if (const QVariant address = value(kAddressEntry); address.isValid()) {
        if (const std::optional<QHostAddress> stored = ListenAddress(address.toString()))
            settings.config.address = *stored;
    }
    if (const std::optional<qlonglong> port = StoredNumber(value(kPortEntry));
        port && *port >= 1 && *port <= 65535)
        settings.config.port = static_cast<quint16>(*port);
    // Judged on the command line already.
    if (options.webAddress)
        settings.config.address = ListenAddress(*options.webAddress).value_or(settings.config.address);
    if (options.webPort) settings.config.port = *options.webPort;

    const QString key = value(kKeyEntry).toString();
    if (web::IsKey(key)) {
        settings.config.key = key;
    } else {
        settings.config.key = web::NewKey();
        settings.keyNotStored = store.store ? store.store({{Key(kKeyEntry), settings.config.key}})
                                            : QStringLiteral("there is no settings store");
    }
    return settings;
}

QString StoreWebEnabled(const WebSettingsStore& store, bool on) {
    if (!store.store) return QStringLiteral("there is no settings store");
    return store.store({{Key(kEnabledEntry), on ? 1 : 0}});
}
