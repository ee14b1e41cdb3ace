#pragma once
// A line-speaking client of a rigctld-compatible server. Every wait is for
// bytes or a state, bounded.

#include "tests/support/TestSupport.h"

#include <QByteArray>
#include <QHostAddress>
#include <QTcpSocket>

#include <utility>

#ifdef Q_OS_WIN
#include <winsock2.h>
using NativeSocket = SOCKET;
#else
#include <sys/socket.h>
using NativeSocket = int;
#endif

class RigctlClient {
public:
    bool Connect(quint16 port, const QHostAddress& address = QHostAddress::LocalHost) {
        socket.connectToHost(address, port);
        return WaitUntil([this] { return socket.state() != QAbstractSocket::ConnectingState; }) &&
               socket.state() == QAbstractSocket::ConnectedState;
    }

    void Send(const QByteArray& bytes) { socket.write(bytes); }

    // What arrived until it ends with `ending` (an answer ends in a known line)
    // or the connection closed.
    QByteArray ReadUntil(const QByteArray& ending) {
        WaitUntil([&] {
            received += socket.readAll();
            return received.endsWith(ending) || socket.state() == QAbstractSocket::UnconnectedState;
        });
        return std::exchange(received, {});
    }

    QByteArray Ask(const QByteArray& request, const QByteArray& ending) {
        Send(request);
        return ReadUntil(ending);
    }

    // The answers to `request` in long form, which end with `count` status
    // lines, or what came before the connection closed.
    QByteArray AskLong(const QByteArray& request, int count) {
        Send(request);
        WaitUntil([&] {
            received += socket.readAll();
            return (received.count("RPRT ") == count && received.endsWith('\n')) ||
                   socket.state() == QAbstractSocket::UnconnectedState;
        });
        return std::exchange(received, {});
    }

    // Ends the connection with a reset (SO_LINGER 0), as a killed program's
    // ends: whatever the server still writes to it fails.
    void Reset() {
        linger now{};
        now.l_onoff = 1;
        now.l_linger = 0;
        EXPECT_EQ(setsockopt(static_cast<NativeSocket>(socket.socketDescriptor()), SOL_SOCKET, SO_LINGER,
                             reinterpret_cast<const char*>(&now), sizeof now),
                  0);
        socket.abort();
    }

    // The server closed the connection; what it sent before is in `received`.
    bool WaitClosed() {
        return WaitUntil([this] {
            received += socket.readAll();
            return socket.state() == QAbstractSocket::UnconnectedState;
        });
    }

    QTcpSocket socket;
    QByteArray received;
};
