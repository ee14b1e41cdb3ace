#include "remote/RigctlServer.h"

#include <QTcpSocket>

#include <string_view>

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
    // Taken out first: aborting a socket reports its disconnection at once.
    const std::map<QTcpSocket*, Client> clients = std::move(m_clients);
    m_clients.clear();
    for (const auto& entry : clients) {
        QTcpSocket* socket = entry.first;
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}

void RigctlServer::OnNewConnection() {
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        if (static_cast<int>(m_clients.size()) >= kMaxClients) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Clients wait for each answer before the next request: send it at once.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        socket->setReadBufferSize(kMaxLineLength * 4);
        m_clients.emplace(socket, Client{});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { OnDisconnected(socket); });
        // A client may have sent its first request before the connection was taken.
        if (socket->bytesAvailable() > 0) OnReadyRead(socket);
    }
    RigctlStatus status = m_status;
    status.clients = static_cast<int>(m_clients.size());
    SetStatus(status);
}

void RigctlServer::OnReadyRead(QTcpSocket* socket) {
    const auto found = m_clients.find(socket);
    if (found == m_clients.end()) return;
    Client& client = found->second;
    if (client.closing) {
        socket->readAll();
        return;
    }
    client.pending += socket->readAll();

    std::string answers;
    const auto refuseOverlong = [&] {
        answers += "RPRT " + std::to_string(rigctl::kInvalidParameter) + '\n';
        client.closing = true;
    };
    qsizetype start = 0;
    for (qsizetype end = client.pending.indexOf('\n'); end >= 0 && !client.closing;
         end = client.pending.indexOf('\n', start)) {
        const std::string_view line(client.pending.constData() + start,
                                    static_cast<std::size_t>(end - start));
        start = end + 1;
        if (static_cast<qsizetype>(line.size()) > kMaxLineLength) {
            refuseOverlong();
            break;
        }
        rigctl::LineAnswer answer = rigctl::AnswerLine(line, m_target, m_state);
        answers += answer.text;
        client.closing = answer.quit;
    }
    client.pending.remove(0, start);
    if (!client.closing && client.pending.size() > kMaxLineLength) refuseOverlong();

    socket->write(answers.data(), static_cast<qint64>(answers.size()));
    socket->flush();  // the client waits for it: no round through the event loop
    if (client.closing) {
        client.pending.clear();
        socket->disconnectFromHost();  // once the answers written above are out
    } else if (socket->bytesToWrite() > kMaxPendingOutput) {
        // It asks and never reads: answers would pile up without bound.
        client.closing = true;
        client.pending.clear();
        socket->abort();
    }
}

void RigctlServer::OnDisconnected(QTcpSocket* socket) {
    if (m_clients.erase(socket) == 0) return;
    socket->deleteLater();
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
