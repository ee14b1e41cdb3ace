#include "app/RigControl.h"

#include <QString>

namespace {

// Address and port, the port as listened on once listening.
QString Where(const RigctlConfig& config, const RigctlStatus& status) {
    const QString host = config.address.protocol() == QAbstractSocket::IPv6Protocol
                             ? QLatin1Char('[') + config.address.toString() + QLatin1Char(']')
                             : config.address.toString();
    return QStringLiteral("%1:%2").arg(host).arg(status.listening ? status.port : config.port);
}

// What the status line says of the server: off, listening where and for how
// many clients, or why it could not listen.
QString RigControlStateText(bool enabled, const RigctlConfig& config, const RigctlStatus& status) {
    if (!enabled) return QString::fromLatin1(kRigControlOffText);
    const QString where = Where(config, status);
    if (!status.listening) return QStringLiteral("cannot listen on %1: %2").arg(where, status.error);
    return QStringLiteral("listening on %1, %2 %3")
        .arg(where)
        .arg(status.clients)
        .arg(status.clients == 1 ? QStringLiteral("client") : QStringLiteral("clients"));
}

}  // namespace

RigControl::RigControl(RigControlHost& host, const RigctlConfig& config)
    : m_host(host), m_config(config), m_server(host.Target()) {
    connect(&m_server, &RigctlServer::StatusChanged, this, &RigControl::ShowStatus);
    ShowStatus();
}

bool RigControl::SetEnabled(bool on) {
    m_enabled = on;
    bool listening = false;
    if (on)
        listening = m_server.Start(m_config);
    else
        m_server.Stop();
    ShowStatus();  // also when nothing changed in the server's status
    return listening || !on;
}

void RigControl::ShowStatus() {
    m_host.ShowState(m_enabled, RigControlStateText(m_enabled, m_config, m_server.Status()));
}

QString RigControl::ListeningAt() const {
    return m_server.Status().listening ? Where(m_config, m_server.Status()) : QString();
}
