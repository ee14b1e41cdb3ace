// The rig-control side of app/RigControlModule.h: the table the module
// exports, or that a build without the module links in.

#include "app/CommandLine.h"
#include "app/RigControl.h"
#include "app/RigControlModule.h"

#include <QHostAddress>

#include <optional>

namespace {

constexpr char kAddressEntry[] = "Address";
constexpr char kPortEntry[] = "Port";

// Where rig control listens: the command line's choice, else the stored one.
// A stored address or port that cannot be one counts as missing, so a typo
// in the file never opens the VFO to more than loopback.
RigctlConfig RigControlConfig(RigControlHost& host, const RunOptions& options) {
    RigctlConfig config;
    const std::optional<QHostAddress> stored =
        ListenAddress(host.SettingText(kAddressEntry, config.address.toString()));
    if (stored) config.address = *stored;
    const unsigned port = host.SettingNumber(kPortEntry, config.port);
    if (port >= 1 && port <= 65535) config.port = static_cast<quint16>(port);
    // Judged on the command line already (IsListenAddress).
    if (options.rigctlAddress)
        config.address = ListenAddress(*options.rigctlAddress).value_or(config.address);
    if (options.rigctlPort) config.port = *options.rigctlPort;
    return config;
}

class Service : public RigControlService {
public:
    Service(RigControlHost& host, const RigctlConfig& config) : m_rig(host, config) {}

    bool SetEnabled(bool on) override { return m_rig.SetEnabled(on); }
    bool IsEnabled() const override { return m_rig.IsEnabled(); }
    QString ListeningAt() const override { return m_rig.ListeningAt(); }

private:
    RigControl m_rig;
};

RigControlService* Create(RigControlHost& host, const RunOptions& options) {
    return new Service(host, RigControlConfig(host, options));
}

bool IsListenAddress(const QString& text) {
    return ListenAddress(text).has_value();
}

}  // namespace

const RigControlEntry& RigControlTable() {
    static const RigControlEntry table = {&Create, &IsListenAddress};
    return table;
}
