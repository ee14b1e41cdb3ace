#pragma once
// Network rig control: the rigctld-compatible server in front of the
// station, and its state for the host to show. It knows the program only
// through the host (app/RigControlModule.h): no window, no link.

#include "app/RigControlModule.h"
#include "remote/RigctlServer.h"

#include <QObject>

class RigControl : public QObject {
    Q_OBJECT

public:
    // Listens nowhere until SetEnabled(true).
    RigControl(RigControlHost& host, const RigctlConfig& config);

    // Starts or stops the server; the host shows what came of it. False
    // when it was to listen and could not (Status().error says why).
    bool SetEnabled(bool on);
    bool IsEnabled() const { return m_enabled; }
    // Where it listens ("127.0.0.1:4532"), or empty while it does not.
    QString ListeningAt() const;

    const RigctlStatus& Status() const { return m_server.Status(); }

private:
    void ShowStatus();

    RigControlHost& m_host;
    RigctlConfig m_config;
    RigctlServer m_server;
    bool m_enabled = false;
};
