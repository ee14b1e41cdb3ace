// The server over loopback: clients side by side, each with its own line, and
// clients that misbehave, vanish or hold their place cut off without touching
// the others.

#include "tests/remote/RigctlFixture.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTcpServer>

#include <array>
#include <functional>
#include <optional>
#include <utility>

namespace {

using RigctlServerTest = RigctlFixture;

TEST_F(RigctlServerTest, ClientsKeepTheirOwnLineAndShareTheRig) {
    RigctlClient a;
    RigctlClient b;
    ASSERT_TRUE(a.Connect(Port()));
    ASSERT_TRUE(b.Connect(Port()));
    ASSERT_TRUE(WaitClients(2));

    a.Send("M PKT");  // half a line: waits for the rest
    EXPECT_EQ(b.Ask("F 7050000\n", "\n"), "RPRT 0\n");
    EXPECT_EQ(a.Ask("USB 0\n", "\n"), "RPRT 0\n");
    EXPECT_EQ(b.Ask("m\n", "0\n"), "PKTUSB\n0\n");
    EXPECT_EQ(a.Ask("f\n", "\n"), "7050000\n");
    EXPECT_EQ(target.sent, std::vector<std::uint32_t>{7050000});
}

TEST_F(RigctlServerTest, SeveralCommandsInOneWriteThenQuit) {
    RigctlClient client;
    ASSERT_TRUE(client.Connect(Port()));
    client.Send("f\n+v\nT 1\nq\nF 7000000\n");
    ASSERT_TRUE(client.WaitClosed());
    EXPECT_EQ(client.received, "7074000\nget_vfo:\nVFO: VFOA\nRPRT 0\nRPRT -11\nRPRT 0\n");
    EXPECT_TRUE(target.sent.empty());  // nothing after q was run
    EXPECT_TRUE(WaitClients(0));
}

TEST_F(RigctlServerTest, MisbehavingClientsAreCutOffAlone) {
    RigctlClient good;
    ASSERT_TRUE(good.Connect(Port()));

    // Junk is answered and the connection lives on.
    RigctlClient junk;
    ASSERT_TRUE(junk.Connect(Port()));
    EXPECT_EQ(junk.Ask(QByteArray("\x00\xff\x1b[2J\n", 7), "\n"), "RPRT -4\n");
    EXPECT_EQ(junk.Ask("f\n", "\n"), "7074000\n");

    // A line that never ends, and one that ends too late.
    const QByteArray overlong(rigctl::Session::kMaxLineLength + 1, 'f');
    for (const QByteArray& flood : {overlong, overlong + "\nf\n"}) {
        RigctlClient client;
        ASSERT_TRUE(client.Connect(Port()));
        client.Send(flood);
        ASSERT_TRUE(client.WaitClosed());
        EXPECT_EQ(client.received, "RPRT -1\n");
    }

    // Gone in the middle of a command: nothing of it reaches the VFO.
    {
        RigctlClient client;
        ASSERT_TRUE(client.Connect(Port()));
        ASSERT_TRUE(WaitClients(3));
        client.Send("F 7000");
        ASSERT_TRUE(client.socket.waitForBytesWritten(10000));
        client.socket.disconnectFromHost();
    }
    ASSERT_TRUE(WaitClients(2));

    EXPECT_EQ(good.Ask("f\n", "\n"), "7074000\n");
    EXPECT_TRUE(target.sent.empty());
}

// A client that resets the connection wherever it is: the server's answer to
// it then fails to go out, and the server drops it there and serves on.
TEST_F(RigctlServerTest, ResetAtAnyPointDropsThatClientAlone) {
    const struct {
        const char* what;
        QByteArray answered;  // sent and answered first
        QByteArray last;      // sent, then the reset at once
    } cases[] = {
        {"right after connecting", "", ""},
        {"mid-line", "", "F 70"},
        {"after a request", "", "f\n"},
        {"after an answered request", "f\n", ""},
        {"after f q", "", "f q\n"},
        {"after f, then q", "f\n", "q\n"},
        {"after an overlong line", "", QByteArray(5000, 'f') + '\n'},
        {"in an overlong line", "", QByteArray(5000, 'f')},
        {"after more answers than it may leave unread", "", QByteArray("\\dump_state\n").repeated(2000)},
    };
    RigctlClient good;
    ASSERT_TRUE(good.Connect(Port()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (int round = 0; round < 4; ++round) {
            RigctlClient client;
            ASSERT_TRUE(client.Connect(Port()));
            ASSERT_TRUE(WaitClients(2));
            if (!c.answered.isEmpty()) {
                EXPECT_EQ(client.Ask(c.answered, "\n"), "7074000\n");
            }
            client.Send(c.last);
            ASSERT_TRUE(c.last.isEmpty() || client.socket.waitForBytesWritten(10000));
            client.Reset();
            ASSERT_TRUE(WaitClients(1));
            EXPECT_EQ(good.Ask("f\n", "\n"), "7074000\n");
        }
    }
    EXPECT_TRUE(target.sent.empty());
}

// A VFO that runs something while it tunes, as the dialog may (an event loop
// of its own), so that the server is entered again while it answers.
class ReenteringTarget : public FakeRigTarget {
public:
    std::function<void()> whileTuning;  // runs once, at the next tuning

    TuneResult SetTransceiverFrequency(std::uint32_t hz) override {
        if (whileTuning) std::exchange(whileTuning, {})();
        return FakeRigTarget::SetTransceiverFrequency(hz);
    }
};

TEST(RigctlServerReentry, WhatTheVfoRunsWhileTuningCannotBreakTheServer) {
    ReenteringTarget target;
    RigctlServer server(target);
    const auto start = [&] {
        RigctlConfig config;
        config.port = 0;
        return server.Start(config);
    };
    const auto clients = [&](int count) {
        return WaitUntil([&] { return server.Status().clients == count; });
    };
    ASSERT_TRUE(start());

    RigctlClient other;
    ASSERT_TRUE(other.Connect(server.Status().port));
    ASSERT_TRUE(clients(1));
    RigctlClient client;
    ASSERT_TRUE(client.Connect(server.Status().port));
    ASSERT_TRUE(clients(2));

    // It sends more while its F is under way: the answers keep their order.
    target.whileTuning = [&] {
        client.Send("f\n");
        ASSERT_TRUE(client.socket.waitForBytesWritten(10000));
        QCoreApplication::processEvents();
    };
    EXPECT_EQ(client.Ask("F 7000000\n", "7000000\n"), "RPRT 0\n7000000\n");

    // It vanishes while its F is under way, then the server is stopped in the
    // middle of another client's F.
    target.whileTuning = [&] {
        client.Reset();
#ifndef Q_OS_WIN
        // Seen in this event loop already; Windows reports it only once the
        // readyRead that called the server is done, and the answer fails then.
        ASSERT_TRUE(clients(1));
#endif
    };
    client.Send("F 7010000\nf\n");
    ASSERT_TRUE(WaitUntil([&] { return target.sent.size() == 2; }));
    target.whileTuning = [&] { server.Stop(); };
    other.Send("F 7020000\nf\n");
    ASSERT_TRUE(other.WaitClosed());
    EXPECT_EQ(other.received, "");
    EXPECT_EQ(target.sent, (std::vector<std::uint32_t>{7000000, 7010000, 7020000}));

    ASSERT_TRUE(start());
    RigctlClient next;
    ASSERT_TRUE(next.Connect(server.Status().port));
    EXPECT_EQ(next.Ask("f\n", "\n"), "7020000\n");
}

// No one is locked out: with every place taken, a new client pushes out the
// connection that has sent nothing for the longest, however new it is.
TEST_F(RigctlServerTest, TheClientIdleTheLongestMakesRoom) {
    std::array<RigctlClient, RigctlServer::kMaxClients> held;
    for (RigctlClient& client : held)
        ASSERT_TRUE(client.Connect(Port()));
    ASSERT_TRUE(WaitClients(RigctlServer::kMaxClients));
    EXPECT_EQ(held[0].Ask("f\n", "\n"), "7074000\n");  // the first to connect, not idle now

    RigctlClient newcomer;
    ASSERT_TRUE(newcomer.Connect(Port()));
    EXPECT_EQ(newcomer.Ask("f\n", "\n"), "7074000\n");
    EXPECT_TRUE(held[1].WaitClosed());
    EXPECT_EQ(server.Status().clients, RigctlServer::kMaxClients);
    for (std::size_t i = 0; i < held.size(); ++i) {
        if (i != 1) {
            EXPECT_EQ(held[i].Ask("v\n", "\n"), "VFOA\n") << i;
        }
    }

    // Now the newcomer has been quiet the longest.
    RigctlClient another;
    ASSERT_TRUE(another.Connect(Port()));
    EXPECT_EQ(another.Ask("v\n", "\n"), "VFOA\n");
    EXPECT_TRUE(newcomer.WaitClosed());
    EXPECT_EQ(held[0].Ask("v\n", "\n"), "VFOA\n");
    EXPECT_EQ(server.Status().clients, RigctlServer::kMaxClients);
}

TEST_F(RigctlServerTest, ClientThatNeverReadsIsDropped) {
    RigctlClient hoarder;
    ASSERT_TRUE(hoarder.Connect(Port()));
    ASSERT_TRUE(WaitClients(1));
    hoarder.socket.setReadBufferSize(1);  // the answers pile up in the server
    QByteArray requests;
    for (int i = 0; i < 20000; ++i)
        requests += "\\dump_state\n";
    hoarder.Send(requests);
    ASSERT_TRUE(WaitClients(0));

    RigctlClient good;
    ASSERT_TRUE(good.Connect(Port()));
    EXPECT_EQ(good.Ask("f\n", "\n"), "7074000\n");
}

TEST_F(RigctlServerTest, StatusFollowsListeningAndClients) {
    QSignalSpy changes(&server, &RigctlServer::StatusChanged);
    EXPECT_TRUE(server.Status().listening);
    EXPECT_NE(Port(), 0);
    {
        RigctlClient client;
        ASSERT_TRUE(client.Connect(Port()));
        ASSERT_TRUE(WaitClients(1));
        EXPECT_EQ(changes.count(), 1);

        server.Stop();  // closes the connection too
        EXPECT_EQ(server.Status().clients, 0);
        EXPECT_FALSE(server.Status().listening);
        EXPECT_TRUE(client.WaitClosed());
    }
    EXPECT_EQ(changes.count(), 2);
    RigctlClient late;
    EXPECT_FALSE(late.Connect(server.Status().port));
}

TEST_F(RigctlServerTest, PortTakenGivesAClearState) {
    FakeRigTarget other;
    RigctlServer second(other);
    QSignalSpy changes(&second, &RigctlServer::StatusChanged);
    RigctlConfig config;
    config.port = Port();
    EXPECT_FALSE(second.Start(config));
    EXPECT_FALSE(second.Status().listening);
    EXPECT_FALSE(second.Status().error.isEmpty());
    EXPECT_EQ(changes.count(), 1);

    // The first one serves on.
    RigctlClient client;
    ASSERT_TRUE(client.Connect(Port()));
    EXPECT_EQ(client.Ask("f\n", "\n"), "7074000\n");
}

TEST_F(RigctlServerTest, ListensOnTheConfiguredAddressOnly) {
    // Every 127.x.y.z is this machine; the server binds 127.0.0.1 alone.
    RigctlClient elsewhere;
    EXPECT_FALSE(elsewhere.Connect(Port(), QHostAddress(QStringLiteral("127.0.0.2"))));

    RigctlServer second(target);
    RigctlConfig config;
    config.address = QHostAddress(QStringLiteral("127.0.0.2"));
    config.port = Port();  // the same port is free on another address
    ASSERT_TRUE(second.Start(config)) << second.Status().error.toStdString();
    RigctlClient there;
    ASSERT_TRUE(there.Connect(Port(), config.address));
    EXPECT_EQ(there.Ask("v\n", "\n"), "VFOA\n");
}

// What the settings and the command line may name: one interface's address as
// written, never every interface, never a shorthand read as something else.
TEST(RigctlListenAddress, TakesOnlyAnInterfaceWrittenOut) {
    for (const char* taken : {"127.0.0.1", "127.0.0.2", "192.168.1.20", "255.255.255.255", "::1",
                              "0:0:0:0:0:0:0:1", "fe80::1%lo", "::ffff:127.0.0.1"}) {
        const std::optional<QHostAddress> address = ListenAddress(QString::fromLatin1(taken));
        ASSERT_TRUE(address) << taken;
        EXPECT_EQ(*address, QHostAddress(QString::fromLatin1(taken))) << taken;
    }
    for (const char* refused :
         {// every interface
          "0", "0.0.0.0", "::", "::0", "0:0:0:0:0:0:0:0", "::ffff:0.0.0.0", "00.0.0.0",
          // shorthands that would be read as another address
          "127.1", "0x7f.1", "0x7f.0.0.1", "0177.0.0.1", "127.000.0.1", "2130706433", "1.2.3",
          // blanks, names and nothing
          " 127.0.0.1", "127.0.0.1 ", "::1\n", "localhost", "", "::ffff:127.1", "127.0.0.1.5"}) {
        EXPECT_FALSE(ListenAddress(QString::fromLatin1(refused))) << '"' << refused << '"';
    }
}

}  // namespace
