// The settings file holds the web page's key: nobody but its owner may read
// it, whether the run makes it or finds it readable by others.

#include "app/WebSettings.h"
#include "framework/UserSettings.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

const WebSettingsStore kStore{UserSetting, StoreUserSettings};

mode_t ModeOf(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 07777;
}

TEST(WebSettingsFile, TheKeyIsStoredInAFileOnlyItsOwnerReads) {
    SettingsSandbox sandbox;
    const WebSettings settings = ReadWebSettings(kStore, RunOptions{});
    ASSERT_EQ(settings.keyNotStored, QString());
    EXPECT_EQ(ModeOf(UserSettingsFile()), mode_t{0600});
}

TEST(WebSettingsFile, AFileOthersCouldReadIsMadeTheOwnersOnly) {
    SettingsSandbox sandbox;
    const QString path = UserSettingsFile();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Ports]\nCOM1=/dev/ttyUSB0\n");
    }
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    const WebSettings settings = ReadWebSettings(kStore, RunOptions{});
    ASSERT_EQ(settings.keyNotStored, QString());
    EXPECT_EQ(ModeOf(path), mode_t{0600});
    EXPECT_EQ(UserSetting(QStringLiteral("Ports/COM1")).toString(), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(UserSetting(QStringLiteral("Web/Key")).toString(), settings.config.key);
}

}  // namespace
