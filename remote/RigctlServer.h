#pragma once
// Network rig control: a rigctld-compatible TCP server in front of the VFO, so
// that programs speaking Hamlib's network rig (WSJT-X, fldigi, loggers,
// Gpredict) tune it. Each client has its own line buffer; a client that
// misbehaves is cut off without touching the others or the VFO.

#include "remote/RigTarget.h"
#include "remote/RigctlDefaults.h"
#include "remote/RigctlProtocol.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTcpServer>

#include <map>

class QTcpSocket;

// Where to listen; the caller reads it from wherever it keeps its settings.
// Anything but loopback exposes the VFO to the network and is the user's call.
struct RigctlConfig {
    QHostAddress address{QString::fromLatin1(kRigctlDefaultAddress)};
    quint16 port = kRigctlDefaultPort;  // 0 picks a free one
};

// What the window shows of the server.
struct RigctlStatus {
    bool listening = false;
    int clients = 0;
    quint16 port = 0;  // the port listened on, once listening
    QString error;     // why the last start could not listen; empty otherwise
};

class RigctlServer : public QObject {
    Q_OBJECT

public:
    // A request line longer than this, or more answers than kMaxPendingOutput
    // left unread by the client, ends its connection.
    static constexpr qsizetype kMaxLineLength = 4096;
    static constexpr qint64 kMaxPendingOutput = qint64{64} * 1024;
    static constexpr int kMaxClients = 32;

    explicit RigctlServer(RigTarget& target, QObject* parent = nullptr);
    ~RigctlServer() override;
    RigctlServer(const RigctlServer&) = delete;
    RigctlServer& operator=(const RigctlServer&) = delete;

    // Listens as configured, closing what was open before; false with
    // Status().error set when it cannot.
    bool Start(const RigctlConfig& config);
    // Stops listening and closes every connection.
    void Stop();

    const RigctlStatus& Status() const { return m_status; }

signals:
    void StatusChanged();

private:
    struct Client {
        QByteArray pending;    // received bytes not yet ended by '\n'
        bool closing = false;  // asked to close: what it sends now is ignored
    };

    void OnNewConnection();
    void OnReadyRead(QTcpSocket* socket);
    void OnDisconnected(QTcpSocket* socket);
    void CloseAll();
    void SetStatus(const RigctlStatus& status);

    RigTarget& m_target;
    rigctl::RigState m_state;
    QTcpServer m_server;
    std::map<QTcpSocket*, Client> m_clients;
    RigctlStatus m_status;
};
