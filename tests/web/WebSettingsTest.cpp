// The web page's settings (group Web) in the program's one store, read as a
// run reads them: the defaults, what a file holds that cannot be an address,
// a port or a key, the key made once and kept, and the command line over it
// all without a trace in the store.

#include "app/WebSettings.h"
#include "framework/UserSettings.h"
#include "tests/support/TestSupport.h"
#include "web/WebAccess.h"

#include <QHostAddress>

#include <gtest/gtest.h>

namespace {

const WebSettingsStore kStore{UserSetting, StoreUserSettings};

class WebSettingsTest : public testing::Test {
protected:
    static void Stored(const QString& entry, const QVariant& value) {
        ASSERT_EQ(StoreUserSettings({{QStringLiteral("Web/") + entry, value}}), QString());
    }
    static QVariant InStore(const char* entry) { return UserSetting(QStringLiteral("Web/") + entry); }

    SettingsSandbox sandbox;
};

TEST_F(WebSettingsTest, FirstStartIsOffOnLoopbackWithAKeyMadeAndStored) {
    const WebSettings settings = ReadWebSettings(kStore, RunOptions{});
    EXPECT_FALSE(settings.storedEnabled);
    EXPECT_FALSE(settings.enabled);
    EXPECT_EQ(settings.config.address, QHostAddress(QStringLiteral("127.0.0.1")));
    EXPECT_EQ(settings.config.port, 8742);
    EXPECT_TRUE(web::IsKey(settings.config.key)) << settings.config.key.toStdString();
    EXPECT_EQ(settings.keyNotStored, QString());
    EXPECT_EQ(InStore("Key").toString(), settings.config.key);
    // Only the key is written: the rest stays the defaults' until someone sets it.
    for (const char* entry : {"Enabled", "Address", "Port"})
        EXPECT_FALSE(InStore(entry).isValid()) << entry;

    // The next run, and the one after, find the same key: a link given out stays good.
    for (int run = 0; run < 2; ++run) {
        const WebSettings next = ReadWebSettings(kStore, RunOptions{});
        EXPECT_EQ(next.config.key, settings.config.key);
        EXPECT_EQ(next.keyNotStored, QString());
    }
}

TEST_F(WebSettingsTest, AKeyNotInItsFormIsReplacedOnce) {
    const QString good = web::NewKey();
    const QString cases[] = {
        QString(),
        QStringLiteral("secret"),
        good.left(31),
        good + QLatin1Char('0'),
        good.toUpper().replace(0, 1, QLatin1Char('A')),  // at least one letter not in lower case
        good.left(31) + QLatin1Char('g'),
        QLatin1Char(' ') + good.left(31),
    };
    for (const QString& bad : cases) {
        SCOPED_TRACE(bad.toStdString());
        Stored(QStringLiteral("Key"), bad);
        const WebSettings settings = ReadWebSettings(kStore, RunOptions{});
        EXPECT_TRUE(web::IsKey(settings.config.key)) << settings.config.key.toStdString();
        EXPECT_NE(settings.config.key, bad);
        EXPECT_EQ(InStore("Key").toString(), settings.config.key);
        EXPECT_EQ(ReadWebSettings(kStore, RunOptions{}).config.key, settings.config.key);
    }
    // A key of the right form is the user's: kept as it is.
    Stored(QStringLiteral("Key"), good);
    EXPECT_EQ(ReadWebSettings(kStore, RunOptions{}).config.key, good);
}

TEST_F(WebSettingsTest, AnAddressOrPortThatCannotBeOneIsTheDefault) {
    const struct {
        const char* address;
        const char* expected;
    } addresses[] = {
        {"192.168.1.20", "192.168.1.20"}, {"::1", "::1"},          {"0", "127.0.0.1"},
        {"0.0.0.0", "127.0.0.1"},         {"::", "127.0.0.1"},     {"::ffff:0.0.0.0", "127.0.0.1"},
        {"127.1", "127.0.0.1"},           {"0x7f.1", "127.0.0.1"}, {" 192.168.1.20", "127.0.0.1"},
        {"localhost", "127.0.0.1"},       {"", "127.0.0.1"},
    };
    for (const auto& c : addresses) {
        SCOPED_TRACE(c.address);
        Stored(QStringLiteral("Address"), QString::fromLatin1(c.address));
        EXPECT_EQ(ReadWebSettings(kStore, RunOptions{}).config.address,
                  QHostAddress(QString::fromLatin1(c.expected)));
    }
    const struct {
        QVariant port;
        quint16 expected;
    } ports[] = {
        {QStringLiteral("8080"), 8080},
        {1, 1},
        {65535, 65535},
        {QStringLiteral("0"), 8742},
        {65536, 8742},
        {-1, 8742},
        {QStringLiteral("http"), 8742},
        {QString(), 8742},
        {4294975038LL, 8742},  // 8742 above 2^32
    };
    for (const auto& c : ports) {
        SCOPED_TRACE(c.port.toString().toStdString());
        Stored(QStringLiteral("Port"), c.port);
        EXPECT_EQ(ReadWebSettings(kStore, RunOptions{}).config.port, c.expected);
    }
}

TEST_F(WebSettingsTest, TheCommandLineHoldsForItsRunAndTheSwitchIsStored) {
    Stored(QStringLiteral("Address"), QStringLiteral("192.168.1.20"));
    Stored(QStringLiteral("Port"), 9000);
    RunOptions options;
    options.web = true;
    options.webPort = 9100;
    options.webAddress = QStringLiteral("::1");
    const WebSettings run = ReadWebSettings(kStore, options);
    EXPECT_TRUE(run.enabled);
    EXPECT_FALSE(run.storedEnabled);
    EXPECT_EQ(run.config.address, QHostAddress(QStringLiteral("::1")));
    EXPECT_EQ(run.config.port, 9100);
    EXPECT_FALSE(InStore("Enabled").isValid());
    EXPECT_EQ(InStore("Address").toString(), QStringLiteral("192.168.1.20"));
    EXPECT_EQ(InStore("Port").toInt(), 9000);

    // Without the options the stored settings are back.
    const WebSettings plain = ReadWebSettings(kStore, RunOptions{});
    EXPECT_FALSE(plain.enabled);
    EXPECT_EQ(plain.config.address, QHostAddress(QStringLiteral("192.168.1.20")));
    EXPECT_EQ(plain.config.port, 9000);
    EXPECT_EQ(plain.config.key, run.config.key);

    // The window's switch is what is stored, on and off.
    for (const bool on : {true, false}) {
        ASSERT_EQ(StoreWebEnabled(kStore, on), QString());
        const WebSettings next = ReadWebSettings(kStore, RunOptions{});
        EXPECT_EQ(next.storedEnabled, on);
        EXPECT_EQ(next.enabled, on);
    }
    Stored(QStringLiteral("Enabled"), QStringLiteral("yes"));  // not a number: off, as any setting
    EXPECT_FALSE(ReadWebSettings(kStore, RunOptions{}).enabled);
}

TEST(WebSettingsStoreFailure, AKeyThatCannotBeStoredServesTheRunAndSaysWhy) {
    QVariantMap held{{QStringLiteral("Web/Key"), QStringLiteral("not a key")}};
    int attempts = 0;
    const WebSettingsStore failing{[&](const QString& key) { return held.value(key); },
                                   [&](const QVariantMap&) {
                                       ++attempts;
                                       return QStringLiteral("No space left on device");
                                   }};
    const WebSettings first = ReadWebSettings(failing, RunOptions{});
    EXPECT_TRUE(web::IsKey(first.config.key));
    EXPECT_EQ(first.keyNotStored, QStringLiteral("No space left on device"));
    EXPECT_EQ(attempts, 1);
    EXPECT_EQ(StoreWebEnabled(failing, true), QStringLiteral("No space left on device"));
    // Nothing was kept, so the next run tries again with a key of its own.
    const WebSettings second = ReadWebSettings(failing, RunOptions{});
    EXPECT_NE(second.config.key, first.config.key);
    EXPECT_EQ(attempts, 3);
    // No store at all: the defaults, and a key for the run.
    const WebSettings none = ReadWebSettings(WebSettingsStore{}, RunOptions{});
    EXPECT_TRUE(web::IsKey(none.config.key));
    EXPECT_FALSE(none.keyNotStored.isEmpty());
}

}  // namespace
