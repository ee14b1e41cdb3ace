#include "remote/RigctlServer.h"

#include <QTcpSocket>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

std::optional<QHostAddress> ListenAddress(const QString& text) {
    const QHostAddress address(text);
    // Qt reads IPv4 as inet_aton does, blanks trimmed: only its own spelling
    // is the address written out. The IPv4 inside an IPv6 one it reads strictly.
    const bool writtenOut = address.protocol() == QAbstractSocket::IPv6Protocol ? text.trimmed() == text
                                                                                : address.toString() == text;
    bool isIpv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIpv4);  // also ::ffff:0.0.0.0 and ::
    if (address.isNull() || !writtenOut || (isIpv4 && ipv4 == 0)) return std::nullopt;
    return address;
}

RigctlServer::RigctlServer(RigTarget& target, QObject* parent) : QObject(parent), m_target(target) {
    connect(&m_server, &QTcpServer::newConnection, this, &RigctlServer::OnNewConnection);
}

RigctlServer::~RigctlServer() {
    Stop();
}

bool RigctlServer::Start(const RigctlConfig& config) {
    CloseAll();
    RigctlStatus status;
    if (m_server.listen(config.address, config.port)) {
        status.listening = true;
        status.port = m_server.serverPort();
    } else {
        status.error = m_server.errorString();
    }
    SetStatus(status);
    return status.listening;
}

void RigctlServer::Stop() {
    CloseAll();
    SetStatus(RigctlStatus{});
}

void RigctlServer::CloseAll() {
    m_server.close();
    while (!m_clients.empty())
        Drop(m_clients.begin()->first);
}

void RigctlServer::OnNewConnection() {
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        if (static_cast<int>(m_clients.size()) >= kMaxClients) DropIdlest();
        // Clients wait for each answer before the next request: send it at once.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        socket->setReadBufferSize(qint64{rigctl::Session::kMaxLineLength} * 4);
        auto client = std::make_shared<Client>();
        client->heardAt = ++m_clock;
        m_clients.emplace(socket, std::move(client));
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { OnDisconnected(socket); });
        // A client may have sent its first request before the connection was taken.
        if (socket->bytesAvailable() > 0) OnReadyRead(socket);
    }
    ShowClients();
}

void RigctlServer::OnReadyRead(QTcpSocket* socket) {
    const auto found = m_clients.find(socket);
    if (found == m_clients.end() || found->second->serving) return;
    const std::shared_ptr<Client> client = found->second;  // held: see m_clients
    client->serving = true;
    Serve(socket, *client);
    client->serving = false;
    // Only now: an event loop run while answering could have deleted it under
    // the signal that called us.
    if (client->dropped) socket->deleteLater();
}

// Every line the client has sent, answered in order. After each call that can
// drop the client it stops if that happened.
void RigctlServer::Serve(QTcpSocket* socket, Client& client) {
    // Bytes that came while answering (a nested event loop) are read here too.
    while (socket->bytesAvailable() > 0) {
        const QByteArray received = socket->readAll();
        client.heardAt = ++m_clock;
        if (client.session.Ended()) continue;  // closing: what it sends now is ignored
        client.session.Receive(
            std::string_view(received.constData(), static_cast<std::size_t>(received.size())));
        std::string answers;
        while (const std::optional<std::string> answer = client.session.AnswerNext(m_target, m_state)) {
            if (client.dropped) return;
            answers += *answer;
        }
        if (!answers.empty()) {
            socket->write(answers.data(), static_cast<qint64>(answers.size()));
            socket->flush();  // the client waits for it: no round through the event loop
            if (client.dropped) return;
            if (socket->bytesToWrite() > kMaxPendingOutput) {
                // It asks and never reads: answers would pile up without bound.
                Drop(socket);
                ShowClients();
                return;
            }
        }
        if (client.session.Ended()) {
            socket->disconnectFromHost();  // once the answers are out
            return;
        }
    }
}

void RigctlServer::OnDisconnected(QTcpSocket* socket) {
    Forget(socket);
    ShowClients();
}

// Takes the client out of m_clients. The socket goes once control is back in
// the event loop; while its lines are being answered, once that call is done.
void RigctlServer::Forget(QTcpSocket* socket) {
    const auto found = m_clients.find(socket);
    if (found == m_clients.end()) return;
    found->second->dropped = true;
    if (!found->second->serving) socket->deleteLater();
    m_clients.erase(found);
}

// Closes the connection without a word. Its signals are cut first, so the
// abort reports nothing back.
void RigctlServer::Drop(QTcpSocket* socket) {
    socket->disconnect(this);
    Forget(socket);
    socket->abort();
}

// The connection that has sent nothing for the longest makes room: a dead one,
// or one that holds its place and never asks.
void RigctlServer::DropIdlest() {
    const auto idlest =
        std::min_element(m_clients.begin(), m_clients.end(),
                         [](const auto& a, const auto& b) { return a.second->heardAt < b.second->heardAt; });
    if (idlest != m_clients.end()) Drop(idlest->first);
}

void RigctlServer::ShowClients() {
    RigctlStatus status = m_status;
    status.clients = static_cast<int>(m_clients.size());
    SetStatus(status);
}

void RigctlServer::SetStatus(const RigctlStatus& status) {
    const bool changed = status.listening != m_status.listening || status.clients != m_status.clients ||
                         status.port != m_status.port || status.error != m_status.error;
    m_status = status;
    if (changed) emit StatusChanged();
}
