#pragma once
// Network rig control: a rigctld-compatible TCP server in front of the VFO, so
// that programs speaking Hamlib's network rig (WSJT-X, fldigi, loggers,
// Gpredict) tune it. Each client has its own session; a client that
// misbehaves or vanishes, at any point, is cut off without touching the others
// or the VFO.

#include "remote/RigTarget.h"
#include "remote/RigctlDefaults.h"
#include "remote/RigctlProtocol.h"
#include "remote/RigctlSession.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTcpServer>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

class QTcpSocket;

// Where to listen; the caller reads it from wherever it keeps its settings.
// Anything but loopback exposes the VFO to the network and is the user's call.
struct RigctlConfig {
    QHostAddress address{QString::fromLatin1(kRigctlDefaultAddress)};
    quint16 port = kRigctlDefaultPort;  // 0 picks a free one
};

// The text as an address to listen on, or nothing: an IPv4 address as four
// decimal numbers (127.0.0.1) or an IPv6 address (::1), and not the
// unspecified one that stands for every interface. The shorthands the C
// library also reads as IPv4 (0, 127.1, 0x7f.1, 0177.0.0.1) are refused, so
// no slip of the keyboard listens anywhere but where the user wrote.
std::optional<QHostAddress> ListenAddress(const QString& text);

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
    // More answers than this left unread by a client end its connection, as
    // a request line longer than rigctl::Session::kMaxLineLength does.
    static constexpr qint64 kMaxPendingOutput = qint64{64} * 1024;
    // With this many connected, a new client pushes out the one that has sent
    // nothing for the longest: idle or dead connections never lock anyone out.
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
        rigctl::Session session;
        std::uint64_t heardAt = 0;  // m_clock when it connected or last sent something
        bool serving = false;       // being answered: nested calls leave its lines, and its socket, to that
        bool dropped = false;       // no longer one of m_clients: whoever still holds it stops
    };

    void OnNewConnection();
    void OnReadyRead(QTcpSocket* socket);
    void Serve(QTcpSocket* socket, Client& client);
    void OnDisconnected(QTcpSocket* socket);
    void Forget(QTcpSocket* socket);
    void Drop(QTcpSocket* socket);
    void DropIdlest();
    void CloseAll();
    void ShowClients();
    void SetStatus(const RigctlStatus& status);

    RigTarget& m_target;
    rigctl::RigState m_state;
    QTcpServer m_server;
    // Shared with the call answering a client: anything that call runs can
    // drop it (a failed write aborts the socket, and the abort reports the
    // disconnection at once; the VFO or a slot of StatusChanged may run an
    // event loop), and what it holds must outlive that.
    std::map<QTcpSocket*, std::shared_ptr<Client>> m_clients;
    std::uint64_t m_clock = 0;  // counts connections and receptions: the order of heardAt
    RigctlStatus m_status;
};
