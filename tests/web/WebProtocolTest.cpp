// The page's commands as the server reads them, and the rules of access:
// the key, the Host a request names, the Origin of a WebSocket.

#include "tests/web/FakeWebStation.h"
#include "web/WebAccess.h"
#include "web/WebProtocol.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace {

// Each command reaches the station as the one operation it names.
TEST(WebProtocol, CommandsReachTheirOperation) {
    const struct {
        const char* text;
        const char* call;
    } cases[] = {
        {R"({"op":"step","weight":1000,"count":1})", "step 1000 1"},
        {R"({"op":"step","weight":10000000,"count":-100,"id":7})", "step 10000000 -100"},
        {R"({"op":"step","weight":1,"count":100})", "step 1 100"},
        {R"({"op":"tune","hz":7074000})", "tune 7074000"},
        {R"({"op":"tune","hz":4294967295})", "tune 4294967295"},
        {R"({"op":"band","to":"up"})", "band up"},
        {R"({"op":"band","to":"down"})", "band down"},
        {R"({"op":"band","to":"A"})", "band A"},
        {R"({"op":"band","to":"K"})", "band K"},
        {R"({"op":"recall","memory":1})", "recall 1"},
        {R"({"op":"recall","memory":10})", "recall 10"},
        {R"({"op":"scan","on":true})", "scan 1"},
        {R"({"op":"scan","on":false})", "scan 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const web::Parsed parsed = web::ParseCommand(QString::fromLatin1(c.text));
        ASSERT_TRUE(parsed.command) << parsed.error.toStdString();
        FakeWebStation station;
        EXPECT_TRUE(web::Perform(station, *parsed.command).isEmpty());
        EXPECT_EQ(station.calls, QStringList{QString::fromLatin1(c.call)});
    }
}

// Anything but exactly a command is refused with a reason, its id kept when
// it had a valid one.
TEST(WebProtocol, RefusesWhatIsNotACommand) {
    const char* cases[] = {
        "",
        "[]",
        "not json",
        R"({"op":"step","weight":1000})",
        R"({"op":"step","weight":1000,"count":0})",
        R"({"op":"step","weight":1000,"count":101})",
        R"({"op":"step","weight":2000,"count":1})",
        R"({"op":"step","weight":100000000,"count":1})",
        R"({"op":"step","weight":1000,"count":1.5})",
        R"({"op":"step","weight":"1000","count":1})",
        R"({"op":"step","weight":1000,"count":1,"extra":1})",
        R"({"op":"tune","hz":-1})",
        R"({"op":"tune","hz":4294967296})",
        R"({"op":"tune","hz":1e300})",
        R"({"op":"tune"})",
        R"({"op":"band","to":"L"})",
        R"({"op":"band","to":"a"})",
        R"({"op":"band","to":"0"})",
        R"({"op":"band","to":"AB"})",
        R"({"op":"recall","memory":0})",
        R"({"op":"recall","memory":11})",
        R"({"op":"scan","on":1})",
        R"({"op":"eeprom"})",
        R"({"op":"recall","memory":1,"id":-1})",
        R"({"op":"recall","memory":1,"id":2147483648})",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        const web::Parsed parsed = web::ParseCommand(QString::fromLatin1(text));
        EXPECT_FALSE(parsed.command);
        EXPECT_FALSE(parsed.error.isEmpty());
    }
    const web::Parsed withId = web::ParseCommand(QStringLiteral(R"({"op":"recall","memory":0,"id":12})"));
    EXPECT_FALSE(withId.command);
    EXPECT_EQ(withId.id, 12);
}

TEST(WebProtocol, MessagesCarryTheViewAndTheRefusal) {
    FakeWebStation station;
    const QJsonObject state = QJsonDocument::fromJson(web::StateMessage(station.View()).toUtf8()).object();
    EXPECT_EQ(state.value(QStringLiteral("readout")).toString(), QStringLiteral("   07.074.000 Hz "));
    EXPECT_EQ(state.value(QStringLiteral("memories")).toArray().size(), 10);
    EXPECT_EQ(state.value(QStringLiteral("memories")).toArray().at(9).toInteger(), 3509000);

    const QJsonObject refused =
        QJsonDocument::fromJson(web::ResultMessage(3, QStringLiteral("Incorrect Frequency!")).toUtf8())
            .object();
    EXPECT_FALSE(refused.value(QStringLiteral("ok")).toBool(true));
    EXPECT_EQ(refused.value(QStringLiteral("message")).toString(), QStringLiteral("Incorrect Frequency!"));
    EXPECT_EQ(refused.value(QStringLiteral("id")).toInt(), 3);

    // The digits the page tunes are the read-out's, tens of megahertz first.
    const QJsonArray digits = QJsonDocument::fromJson(web::HelloMessage().toUtf8())
                                  .object()
                                  .value(QStringLiteral("digits"))
                                  .toArray();
    ASSERT_EQ(digits.size(), 8);
    EXPECT_EQ(digits.first().toObject().value(QStringLiteral("column")).toInt(), 3);
    EXPECT_EQ(digits.last().toObject().value(QStringLiteral("weight")).toInt(), 1);
}

TEST(WebAccess, KeysAreNewEachTimeAndComparedWhole) {
    QSet<QString> keys;
    for (int i = 0; i < 50; ++i) {
        const QString key = web::NewKey();
        EXPECT_TRUE(web::IsKey(key)) << key.toStdString();
        keys.insert(key);
    }
    EXPECT_EQ(keys.size(), 50);
    EXPECT_FALSE(web::IsKey(QStringLiteral("0123456789ABCDEF0123456789abcdef")));
    EXPECT_FALSE(web::IsKey(QStringLiteral("0123456789abcdef0123456789abcde")));

    const QByteArray key = "0123456789abcdef0123456789abcdef";
    EXPECT_TRUE(web::SameKey(key, key));
    EXPECT_FALSE(web::SameKey("0123456789abcdef0123456789abcdee", key));
    EXPECT_FALSE(web::SameKey("1123456789abcdef0123456789abcdef", key));
    EXPECT_FALSE(web::SameKey(key.left(31), key));
    EXPECT_FALSE(web::SameKey(key + "0", key));
    EXPECT_FALSE(web::SameKey("", key));
    EXPECT_FALSE(web::SameKey("", ""));  // no key set lets nobody in
}

TEST(WebAccess, OnlyLoopbackIsSparedTheKey) {
    EXPECT_FALSE(web::KeyRequired(QHostAddress(QStringLiteral("127.0.0.1"))));
    EXPECT_FALSE(web::KeyRequired(QHostAddress(QStringLiteral("::1"))));
    EXPECT_TRUE(web::KeyRequired(QHostAddress(QStringLiteral("192.168.1.20"))));
    EXPECT_TRUE(web::KeyRequired(QHostAddress(QStringLiteral("fd00::5"))));
}

TEST(WebAccess, HostMustNameTheAddressOrLocalhost) {
    const QHostAddress v4(QStringLiteral("192.168.1.20"));
    const QHostAddress v6(QStringLiteral("fd00::5"));
    const struct {
        const char* host;
        const QHostAddress& address;
        quint16 port;
        bool allowed;
    } cases[] = {
        {"192.168.1.20:8742", v4, 8742, true},
        {"localhost:8742", v4, 8742, true},
        {"LocalHost:8742", v4, 8742, true},
        {"[fd00::5]:8742", v6, 8742, true},
        {"[FD00::5]:8742", v6, 8742, true},
        {"192.168.1.20", v4, 80, true},
        {"192.168.1.20", v4, 8742, false},
        {"192.168.1.20:8743", v4, 8742, false},
        {"192.168.1.21:8742", v4, 8742, false},
        {"rebound.example:8742", v4, 8742, false},
        {"localhost.example:8742", v4, 8742, false},
        {"fd00::5:8742", v6, 8742, false},
        {"", v4, 8742, false},
        {"192.168.1.20:8742 ", v4, 8742, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        EXPECT_EQ(web::HostAllowed(c.host, c.address, c.port), c.allowed);
    }
}

TEST(WebAccess, OriginMustBeThePagesOwn) {
    EXPECT_TRUE(web::OriginAllowed("http://192.168.1.20:8742", "192.168.1.20:8742"));
    EXPECT_TRUE(web::OriginAllowed("http://localhost:8742", "localhost:8742"));
    EXPECT_FALSE(web::OriginAllowed("http://localhost:8742", "192.168.1.20:8742"));
    EXPECT_FALSE(web::OriginAllowed("https://192.168.1.20:8742", "192.168.1.20:8742"));
    EXPECT_FALSE(web::OriginAllowed("http://evil.example", "192.168.1.20:8742"));
    EXPECT_FALSE(web::OriginAllowed("null", "192.168.1.20:8742"));
    EXPECT_FALSE(web::OriginAllowed("", "192.168.1.20:8742"));
    EXPECT_FALSE(web::OriginAllowed("http://", ""));
}

}  // namespace
