// The server on an address that is not loopback, in a network namespace the
// test run makes for itself (tests/web/own-network): every request and
// WebSocket needs the key there, and with it the page works.

#include "tests/web/WebServerFixture.h"

#include <QProcessEnvironment>

namespace {

class WebKeyTest : public WebServerFixture {
protected:
    QHostAddress Address() const override {
        return QHostAddress(
            QProcessEnvironment::systemEnvironment().value(QStringLiteral("VFO_WEB_TEST_ADDRESS")));
    }
};

TEST_F(WebKeyTest, RequestsWithoutTheKeyAreRefused) {
    ASSERT_TRUE(web::KeyRequired(Address())) << Address().toString().toStdString();
    const QByteArray right = "/?key=" + key.toLatin1();
    QByteArray wrong = right;
    wrong[wrong.size() - 1] = wrong.back() == 'a' ? 'b' : 'a';
    const struct {
        QByteArray target;
        QByteArray host;
        int status;
    } cases[] = {
        {"/", Host(), 401},
        {"/?key=", Host(), 401},
        {wrong, Host(), 401},
        {right + "0", Host(), 401},
        {right, Host(), 200},
        {right, "localhost:" + QByteArray::number(Port()), 200},
        {right, "rebound.example:" + QByteArray::number(Port()), 403},  // the key is no way round the Host
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target.toStdString() + " " + c.host.toStdString());
        const HttpAnswer answer = Get(Address(), Port(), c.target, c.host);
        EXPECT_EQ(answer.status, c.status);
        EXPECT_EQ(answer.body.contains("role=\"status\""), c.status == 200);
        EXPECT_FALSE(answer.body.contains(key.toLatin1()));  // the page never carries it
    }
    EXPECT_EQ(server.PageUrl(), QStringLiteral("http://%1/?key=%2").arg(QString::fromLatin1(Host()), key));
}

TEST_F(WebKeyTest, WebSocketNeedsTheKeyToo) {
    RawPage without;
    EXPECT_FALSE(without.Open(Address(), Port(), Host(), Origin().toLatin1()));
    EXPECT_TRUE(without.head.startsWith("HTTP/1.1 401")) << without.head.toStdString();
    RawPage wrong;
    EXPECT_FALSE(
        wrong.Open(Address(), Port(), Host(), Origin().toLatin1(), "/ws?key=" + web::NewKey().toLatin1()));
    EXPECT_TRUE(wrong.head.startsWith("HTTP/1.1 401")) << wrong.head.toStdString();

    PageClient page(Origin());
    ASSERT_TRUE(page.Open(SocketUrl(QStringLiteral("?key=") + key)));
    EXPECT_TRUE(
        page.Ask(QStringLiteral(R"({"op":"recall","memory":2})")).value(QStringLiteral("ok")).toBool());
    EXPECT_EQ(station.calls, QStringList{QStringLiteral("recall 2")});
}

}  // namespace
