// The application's profile: values stored during the run reach the settings
// file when the run ends, and a run that changes nothing leaves the file alone.

#include "framework/WinApp.h"
#include "tests/support/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

QByteArray FileContent(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

ino_t FileIdentity(const QString& path) {
    struct stat info {};
    return stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

class Profile : public ::testing::Test {
protected:
    Profile() { app.SetRegistryKey("ZORVAN_DDS"); }

    SettingsSandbox settings;
    CWinApp app{"vfocontrol"};
};

TEST_F(Profile, StoredValuesReachTheFileWithTheFlush) {
    EXPECT_TRUE(app.WriteProfileInt("Settings", "FixedFrequ1", 7050000));
    EXPECT_TRUE(app.WriteProfileInt("Settings", "COMPORT", 2));
    EXPECT_EQ(app.GetProfileInt("Settings", "COMPORT", 1), 2u) << "read back within the run";
    EXPECT_TRUE(app.FlushProfile());

    const QByteArray content = FileContent(settings.programSettingsFile());
    EXPECT_TRUE(content.contains("FixedFrequ1=7050000")) << content.constData();
    EXPECT_TRUE(content.contains("COMPORT=2")) << content.constData();
}

TEST_F(Profile, ARunThatChangesNothingLeavesTheFileAlone) {
    app.WriteProfileInt("Settings", "FixedFrequ1", 7050000);
    app.WriteProfileInt("Settings", "COMPORT", 1);
    ASSERT_TRUE(app.FlushProfile());
    const QString file = settings.programSettingsFile();
    const QByteArray before = FileContent(file);
    const ino_t identity = FileIdentity(file);
    ASSERT_NE(identity, 0u);

    // The next run reads the values and stores them unchanged.
    EXPECT_EQ(app.GetProfileInt("Settings", "FixedFrequ1", 0), 7050000u);
    EXPECT_TRUE(app.WriteProfileInt("Settings", "FixedFrequ1", 7050000));
    EXPECT_TRUE(app.WriteProfileInt("Settings", "COMPORT", 1));
    EXPECT_TRUE(app.FlushProfile());
    // Qt replaces a file it writes with a new one, so the same file means no write.
    EXPECT_EQ(FileIdentity(file), identity) << "the file was written again";
    EXPECT_EQ(FileContent(file), before);

    // A changed value is written.
    EXPECT_TRUE(app.WriteProfileInt("Settings", "COMPORT", 3));
    EXPECT_TRUE(app.FlushProfile());
    EXPECT_TRUE(FileContent(file).contains("COMPORT=3"));
}

}  // namespace
