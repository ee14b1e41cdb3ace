#pragma once
// Clients of the web server for the tests, over loopback (or the address a
// test's own network namespace has): a plain HTTP request, a page's
// WebSocket as a browser opens it, and a WebSocket written by hand, with any
// Host and Origin, that can stop reading.

#include "tests/support/TestSupport.h"

#include <QByteArray>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QStringList>
#include <QTcpSocket>
#include <QUrl>
#include <QWebSocket>

struct HttpAnswer {
    int status = 0;  // 0: no answer
    QByteArray head;
    QByteArray body;
};

// Sends request as it stands on a connection of its own; the answer once it is
// whole (its Content-Length) or the connection ends.
inline HttpAnswer Http(const QHostAddress& address, quint16 port, const QByteArray& request) {
    QTcpSocket socket;
    socket.connectToHost(address, port);
    if (!WaitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; })) return {};
    socket.write(request);
    QByteArray received;
    HttpAnswer answer;
    WaitUntil([&] {
        received += socket.readAll();
        const qsizetype end = received.indexOf("\r\n\r\n");
        if (end < 0) return socket.state() != QAbstractSocket::ConnectedState;
        answer.head = received.left(end);
        answer.body = received.mid(end + 4);
        const qsizetype at = answer.head.toLower().indexOf("content-length:");
        if (at < 0) return socket.state() != QAbstractSocket::ConnectedState;
        const qsizetype lineEnd = answer.head.indexOf("\r\n", at);
        const int length = answer.head.mid(at + 15, lineEnd < 0 ? -1 : lineEnd - at - 15).trimmed().toInt();
        return answer.body.size() >= length;
    });
    if (answer.head.startsWith("HTTP/1.1 ")) answer.status = answer.head.mid(9, 3).toInt();
    return answer;
}

inline HttpAnswer Get(const QHostAddress& address, quint16 port, const QByteArray& target,
                      const QByteArray& host) {
    return Http(address, port,
                "GET " + target + " HTTP/1.1\r\nHost: " + host + "\r\nConnection: close\r\n\r\n");
}

// A page's WebSocket, as Qt's client opens it: Host from the URL.
class PageClient {
public:
    explicit PageClient(const QString& origin) : socket(origin) {
        QObject::connect(&socket, &QWebSocket::textMessageReceived,
                         [this](const QString& text) { messages << text; });
        QObject::connect(&socket, &QWebSocket::disconnected, [this] { closed = true; });
    }

    bool Open(const QUrl& url) {
        socket.open(url);
        return WaitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState || closed; }) &&
               socket.state() == QAbstractSocket::ConnectedState;
    }
    bool WaitMessages(int count) {
        return WaitUntil([&] { return messages.size() >= count; });
    }
    bool WaitClosed() {
        return WaitUntil([&] { return closed; });
    }
    QJsonObject Message(int index) const {
        return QJsonDocument::fromJson(messages.value(index).toUtf8()).object();
    }
    QJsonObject Last() const { return Message(static_cast<int>(messages.size()) - 1); }
    // Sends one command and returns its answer (the first result after it).
    QJsonObject Ask(const QString& command) {
        const auto from = messages.size();
        socket.sendTextMessage(command);
        QJsonObject result;
        WaitUntil([&] {
            for (auto i = from; i < messages.size(); ++i) {
                const QJsonObject m = Message(static_cast<int>(i));
                if (m.value(QStringLiteral("type")).toString() == QLatin1String("result")) {
                    result = m;
                    return true;
                }
            }
            return closed;
        });
        return result;
    }

    QWebSocket socket;
    QStringList messages;
    bool closed = false;
};

// A WebSocket by hand: any Host and Origin, and a read buffer of its own that
// stops taking bytes once full, so that it can stop reading.
class RawPage {
public:
    bool Open(const QHostAddress& address, quint16 port, const QByteArray& host, const QByteArray& origin,
              const QByteArray& target = "/ws") {
        socket.connectToHost(address, port);
        if (!WaitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; })) return false;
        socket.write("GET " + target + " HTTP/1.1\r\nHost: " + host +
                     "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                     "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\nOrigin: " +
                     origin + "\r\n\r\n");
        if (!WaitUntil([&] {
                head += socket.read(1);  // byte by byte: leave what follows the head unread
                return head.endsWith("\r\n\r\n") ||
                       (socket.state() != QAbstractSocket::ConnectedState && socket.bytesAvailable() == 0);
            }))
            return false;
        return head.startsWith("HTTP/1.1 101");
    }
    // A client's text frame: masked (with a zero mask, which leaves the text).
    void SendText(const QByteArray& text) {
        QByteArray frame;
        frame += char(0x81);
        if (text.size() < 126) {
            frame += char(0x80 | text.size());
        } else {
            frame += char(0x80 | 126);
            frame += char((text.size() >> 8) & 0xff);
            frame += char(text.size() & 0xff);
        }
        frame += QByteArray(4, '\0');
        socket.write(frame + text);
    }
    // Waits for whatever the server sends until it closes; true if it did.
    bool WaitClosed() {
        return WaitUntil([&] {
            received += socket.readAll();
            return socket.state() == QAbstractSocket::UnconnectedState;
        });
    }

    QTcpSocket socket;
    QByteArray head;  // the answer to the upgrade request
    QByteArray received;
};
