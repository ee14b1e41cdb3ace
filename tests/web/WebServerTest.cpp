// The server over loopback: the page only under its own name, the pages'
// commands reaching the station, changes reaching every page, and pages that
// come from elsewhere, flood, hold their place or stop reading cut off
// without touching the station or the others.

#include "tests/web/WebServerFixture.h"

#include <QSignalSpy>

#include <memory>
#include <vector>

namespace {

using WebServerTest = WebServerFixture;

TEST_F(WebServerTest, ServesThePageOnlyUnderItsOwnName) {
    const QHostAddress local(QStringLiteral("127.0.0.1"));
    const QByteArray port = QByteArray::number(Port());
    const struct {
        QByteArray request;
        int status;
    } cases[] = {
        {"GET / HTTP/1.1\r\nHost: 127.0.0.1:" + port + "\r\n\r\n", 200},
        {"GET /?key=anything HTTP/1.1\r\nHost: localhost:" + port + "\r\n\r\n", 200},
        // Another name resolved to us (DNS rebinding), another port, none.
        {"GET / HTTP/1.1\r\nHost: rebound.example:" + port + "\r\n\r\n", 403},
        {"GET / HTTP/1.1\r\nHost: 127.0.0.1:1\r\n\r\n", 403},
        {"GET / HTTP/1.1\r\n\r\n", 403},
        {"POST / HTTP/1.1\r\nHost: 127.0.0.1:" + port + "\r\nContent-Length: 2\r\n\r\n{}", 405},
        {"GET /ws HTTP/1.1\r\nHost: 127.0.0.1:" + port + "\r\n\r\n", 404},
        {"GET /favicon.ico HTTP/1.1\r\nHost: 127.0.0.1:" + port + "\r\n\r\n", 404},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request.toStdString());
        const HttpAnswer answer = Http(local, Port(), c.request);
        EXPECT_EQ(answer.status, c.status);
        EXPECT_EQ(answer.body.contains("role=\"status\""), c.status == 200);
        if (c.status == 200) {
            EXPECT_TRUE(answer.head.contains("Content-Security-Policy: default-src 'none'"));
        }
    }
    // Loading the page, however often, does nothing to the station.
    EXPECT_TRUE(station.calls.isEmpty());
}

// A request that never ends (a body or a header line without end) is cut
// off once it outgrows any real request, not kept in memory as it grows.
TEST_F(WebServerTest, ConnectionThatSendsMoreThanAnyPageWouldIsCutOff) {
    const QByteArray host = "Host: " + Host() + "\r\n";
    const QByteArray heads[] = {
        "POST / HTTP/1.1\r\n" + host + "Content-Length: 100000000\r\n\r\n",
        "GET / HTTP/1.1\r\n" + host + "X-Long: ",
    };
    for (const QByteArray& head : heads) {
        SCOPED_TRACE(head.toStdString());
        QTcpSocket socket;
        socket.connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), Port());
        ASSERT_TRUE(WaitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
        socket.write(head);
        const QByteArray chunk(4096, 'x');
        constexpr int kChunks = 4096;  // 16 MiB: far beyond any limit
        int sent = 0;
        const bool cut = WaitUntil([&] {
            if (socket.state() != QAbstractSocket::ConnectedState) return true;
            if (sent < kChunks && socket.bytesToWrite() < 65536) {
                socket.write(chunk);
                ++sent;
            }
            socket.readAll();
            return false;
        });
        EXPECT_TRUE(cut);
        EXPECT_LT(sent, kChunks);
    }
    EXPECT_TRUE(station.calls.isEmpty());
}

TEST_F(WebServerTest, PageSeesTheStationAndTunesIt) {
    PageClient page(Origin());
    ASSERT_TRUE(page.Open(SocketUrl()));
    ASSERT_TRUE(page.WaitMessages(2));
    EXPECT_EQ(page.Message(0).value(QStringLiteral("type")).toString(), QStringLiteral("hello"));
    const QJsonObject state = page.Message(1);
    EXPECT_EQ(state.value(QStringLiteral("readout")).toString(), QStringLiteral("   07.074.000 Hz "));
    EXPECT_EQ(state.value(QStringLiteral("link")).toString(), QStringLiteral("COM1 open"));
    ASSERT_TRUE(WaitPages(1));

    const QJsonObject done = page.Ask(QStringLiteral(R"({"op":"step","weight":1000,"count":1,"id":5})"));
    EXPECT_TRUE(done.value(QStringLiteral("ok")).toBool());
    EXPECT_EQ(done.value(QStringLiteral("id")).toInt(), 5);
    // The new read-out follows without waiting for the station's signal.
    ASSERT_TRUE(WaitUntil([&] {
        return page.Last().value(QStringLiteral("readout")).toString() == QLatin1String("   07.075.000 Hz ");
    }));
    page.Ask(QStringLiteral(R"({"op":"band","to":"up"})"));
    page.Ask(QStringLiteral(R"({"op":"recall","memory":3})"));
    page.Ask(QStringLiteral(R"({"op":"scan","on":true})"));
    EXPECT_EQ(station.calls, (QStringList{QStringLiteral("step 1000 1"), QStringLiteral("band up"),
                                          QStringLiteral("recall 3"), QStringLiteral("scan 1")}));
}

TEST_F(WebServerTest, RefusalsAreAnsweredAndMalformedCommandsDoNothing) {
    PageClient page(Origin());
    ASSERT_TRUE(page.Open(SocketUrl()));
    station.refuseNext = QStringLiteral("Incorrect Frequency!");
    const QJsonObject refused = page.Ask(QStringLiteral(R"({"op":"tune","hz":13000000})"));
    EXPECT_FALSE(refused.value(QStringLiteral("ok")).toBool(true));
    EXPECT_EQ(refused.value(QStringLiteral("message")).toString(), QStringLiteral("Incorrect Frequency!"));

    const QJsonObject malformed = page.Ask(QStringLiteral(R"({"op":"recall","memory":11})"));
    EXPECT_FALSE(malformed.value(QStringLiteral("ok")).toBool(true));
    EXPECT_EQ(station.calls, QStringList{QStringLiteral("tune 13000000")});
    EXPECT_FALSE(page.closed);
}

TEST_F(WebServerTest, ChangesReachEveryPageOnce) {
    PageClient a(Origin());
    PageClient b(Origin());
    ASSERT_TRUE(a.Open(SocketUrl()));
    ASSERT_TRUE(b.Open(SocketUrl()));
    ASSERT_TRUE(a.WaitMessages(2));
    ASSERT_TRUE(b.WaitMessages(2));

    station.dds = 14074000;
    station.Refresh();
    server.StationChanged();
    server.StationChanged();  // nothing new: nothing sent
    for (PageClient* page : {&a, &b}) {
        ASSERT_TRUE(page->WaitMessages(3));
        EXPECT_EQ(page->Last().value(QStringLiteral("readout")).toString(),
                  QStringLiteral("   14.074.000 Hz "));
    }
    // A command's answer comes after anything sent before it: no second state.
    a.Ask(QStringLiteral(R"({"op":"band","to":"down"})"));
    EXPECT_EQ(a.messages.size(), 4);
    EXPECT_EQ(b.messages.size(), 3);
}

// The Origin of a browser's WebSocket is the site that opened it; the Host
// is the name it used. Neither may be another's, and nothing they send counts.
TEST_F(WebServerTest, WebSocketsFromElsewhereAreRefused) {
    const QHostAddress local(QStringLiteral("127.0.0.1"));
    const QByteArray port = QByteArray::number(Port());
    const struct {
        QByteArray host;
        QByteArray origin;
        QByteArray target;
        const char* answer;
    } cases[] = {
        {Host(), "http://evil.example", "/ws", "HTTP/1.1 403"},
        {Host(), "null", "/ws", "HTTP/1.1 403"},
        {Host(), "https://" + Host(), "/ws", "HTTP/1.1 403"},
        {Host(), "http://localhost:" + port, "/ws", "HTTP/1.1 403"},  // not the Host this request named
        {"rebound.example:" + port, "http://rebound.example:" + port, "/ws", "HTTP/1.1 403"},
        {Host(), "http://" + Host(), "/other", "HTTP/1.1 404"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host.toStdString() + " " + c.origin.toStdString() + " " + c.target.toStdString());
        RawPage page;
        // Refused before the handshake is answered: nothing it sends is read.
        EXPECT_FALSE(page.Open(local, Port(), c.host, c.origin, c.target));
        EXPECT_TRUE(page.head.startsWith(c.answer)) << page.head.toStdString();
        page.SendText(R"({"op":"band","to":"up"})");
        EXPECT_TRUE(page.WaitClosed());
    }
    PageClient qtClient(QStringLiteral("http://evil.example"));
    qtClient.Open(SocketUrl());
    EXPECT_TRUE(qtClient.WaitClosed());
    EXPECT_TRUE(qtClient.messages.isEmpty());
    EXPECT_TRUE(station.calls.isEmpty());
    EXPECT_EQ(server.Status().pages, 0);

    // The page's own Host and Origin, spelt by hand, are let in.
    RawPage own;
    ASSERT_TRUE(own.Open(local, Port(), "localhost:" + port, "http://localhost:" + port));
    EXPECT_TRUE(WaitPages(1));
}

TEST_F(WebServerTest, SeventeenthPagePushesOutTheIdlest) {
    std::vector<std::unique_ptr<PageClient>> pages;
    for (int i = 0; i < WebServer::kMaxPages; ++i) {
        pages.push_back(std::make_unique<PageClient>(Origin()));
        ASSERT_TRUE(pages.back()->Open(SocketUrl()));
        ASSERT_TRUE(WaitPages(i + 1));
    }
    // The first has spoken since: the second is now the one idle the longest.
    pages[0]->Ask(QStringLiteral(R"({"op":"band","to":"up"})"));
    PageClient last(Origin());
    ASSERT_TRUE(last.Open(SocketUrl()));
    EXPECT_TRUE(pages[1]->WaitClosed());
    EXPECT_TRUE(WaitPages(WebServer::kMaxPages));
    for (std::size_t i = 0; i < pages.size(); ++i)
        EXPECT_EQ(pages[i]->closed, i == 1) << i;
    EXPECT_FALSE(last.closed);
}

TEST_F(WebServerTest, OversizedMessageClosesThePage) {
    PageClient page(Origin());
    ASSERT_TRUE(page.Open(SocketUrl()));
    const QString padding(static_cast<int>(WebServer::kMaxMessageBytes), QLatin1Char(' '));
    page.socket.sendTextMessage(QStringLiteral(R"({"op":"band","to":"up")") + padding + QLatin1Char('}'));
    EXPECT_TRUE(page.WaitClosed());
    EXPECT_EQ(page.socket.closeCode(), QWebSocketProtocol::CloseCodeTooMuchData);
    EXPECT_TRUE(station.calls.isEmpty());
    EXPECT_TRUE(WaitPages(0));
}

// The clock is the test's: held still, a page has its burst and no more;
// a second later as many again.
TEST_F(WebServerTest, FloodOfCommandsClosesThePage) {
    qint64 now = 0;
    server.SetClock([&now] { return now; });
    PageClient page(Origin());
    ASSERT_TRUE(page.Open(SocketUrl()));
    for (int i = 0; i < WebServer::kCommandBurst; ++i)
        page.socket.sendTextMessage(QStringLiteral(R"({"op":"band","to":"up"})"));
    ASSERT_TRUE(WaitUntil([&] { return station.calls.size() == WebServer::kCommandBurst; }));
    now += 1000;
    for (int i = 0; i < WebServer::kCommandsPerSecond + 1; ++i)
        page.socket.sendTextMessage(QStringLiteral(R"({"op":"band","to":"down"})"));
    EXPECT_TRUE(page.WaitClosed());
    EXPECT_EQ(station.calls.size(), WebServer::kCommandBurst + WebServer::kCommandsPerSecond);
    EXPECT_EQ(station.calls.back(), QStringLiteral("band down"));
    EXPECT_TRUE(WaitPages(0));
}

TEST_F(WebServerTest, PageThatStopsReadingIsDroppedAndTheOthersStay) {
    PageClient reading(Origin());
    ASSERT_TRUE(reading.Open(SocketUrl()));
    RawPage stuck;
    stuck.socket.setReadBufferSize(1024);
    ASSERT_TRUE(stuck.Open(QHostAddress(QStringLiteral("127.0.0.1")), Port(), Host(), Origin().toLatin1()));
    ASSERT_TRUE(WaitPages(2));

    // Change after change, each one sent to both, until the one that does not
    // read has more waiting than the server keeps for it.
    int changes = 0;
    const bool dropped = WaitUntil(
        [&] {
            for (int i = 0; i < 50; ++i) {
                station.view.link =
                    QStringLiteral("change %1 ").arg(++changes) + QString(200, QLatin1Char('.'));
                server.StationChanged();
            }
            return server.Status().pages == 1;
        },
        60000);
    ASSERT_TRUE(dropped) << changes << " changes";
    // Reading again, it finds the connection closed behind what had come.
    stuck.socket.setReadBufferSize(0);
    EXPECT_TRUE(stuck.WaitClosed());
    EXPECT_FALSE(reading.closed);
    EXPECT_TRUE(WaitUntil([&] {
        return reading.Last()
            .value(QStringLiteral("link"))
            .toString()
            .startsWith(QStringLiteral("change %1 ").arg(changes));
    }));
}

TEST_F(WebServerTest, StatusFollowsPagesAndStop) {
    QSignalSpy changed(&server, &WebServer::StatusChanged);
    EXPECT_TRUE(server.Status().listening);
    EXPECT_EQ(server.PageUrl(), QStringLiteral("http://127.0.0.1:%1/").arg(Port()));  // no key on loopback
    WebConfig config;
    config.port = Port();
    EXPECT_EQ(WebStatusText(server.Status(), config),
              QStringLiteral("listening on 127.0.0.1:%1, 0 pages").arg(Port()));
    {
        PageClient page(Origin());
        ASSERT_TRUE(page.Open(SocketUrl()));
        ASSERT_TRUE(WaitPages(1));
        EXPECT_EQ(WebStatusText(server.Status(), config),
                  QStringLiteral("listening on 127.0.0.1:%1, 1 page").arg(Port()));
    }
    EXPECT_TRUE(WaitPages(0));
    server.Stop();
    EXPECT_EQ(WebStatusText(server.Status(), config), QStringLiteral("off"));
    EXPECT_TRUE(server.PageUrl().isEmpty());
    EXPECT_GE(changed.count(), 3);
}

TEST_F(WebServerTest, StopClosesEveryPageAndStartListensAgain) {
    PageClient a(Origin());
    PageClient b(Origin());
    ASSERT_TRUE(a.Open(SocketUrl()));
    ASSERT_TRUE(b.Open(SocketUrl()));
    ASSERT_TRUE(WaitPages(2));
    server.Stop();
    EXPECT_TRUE(a.WaitClosed());
    EXPECT_TRUE(b.WaitClosed());
    EXPECT_EQ(server.Status().pages, 0);

    WebConfig again;
    again.port = 0;
    ASSERT_TRUE(server.Start(again));
    PageClient c(Origin());
    ASSERT_TRUE(c.Open(SocketUrl()));
    EXPECT_TRUE(c.Ask(QStringLiteral(R"({"op":"scan","on":false})")).value(QStringLiteral("ok")).toBool());
}

TEST_F(WebServerTest, CannotListenSaysWhyAndNeedsAKeyBeyondLoopback) {
    FakeWebStation other;
    WebServer second(other);
    WebConfig taken;
    taken.port = Port();
    EXPECT_FALSE(second.Start(taken));
    EXPECT_FALSE(second.Status().error.isEmpty());
    EXPECT_TRUE(
        WebStatusText(second.Status(), taken).startsWith(QStringLiteral("cannot listen on 127.0.0.1:")));

    WebConfig keyless;
    keyless.address = QHostAddress(QStringLiteral("192.0.2.1"));  // never reached: refused before listening
    keyless.port = 0;
    EXPECT_FALSE(second.Start(keyless));
    EXPECT_FALSE(second.Status().listening);
    EXPECT_FALSE(WebStatusText(second.Status(), keyless).contains(key));
}

}  // namespace
