// The server over loopback: clients side by side, each with its own line, and
// clients that misbehave cut off without touching the others.

#include "tests/remote/RigctlFixture.h"

#include <QSignalSpy>
#include <QTcpServer>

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
    EXPECT_EQ(client.received, "7074000\nget_vfo:\nVFO: VFOA\nRPRT 0\nRPRT -11\n");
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
    const QByteArray overlong(RigctlServer::kMaxLineLength + 1, 'f');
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

}  // namespace
