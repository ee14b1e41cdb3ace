// The application's profile on Windows: the values stored during the run
// reach the registry, under HKEY_CURRENT_USER\Software\<registry key>\<program>,
// as DWORDs, as programs of its kind keep them. (ProfileTest.cpp checks the
// settings file of the other systems.)

#include "framework/WinApp.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// A value of the program's section, as the registry holds it.
std::optional<quint32> Stored(const char* name) {
    return RegistryDword(QStringLiteral("Software\\ZORVAN_DDS\\vfocontrol\\Settings"),
                         QString::fromLatin1(name));
}

class ProfileRegistry : public ::testing::Test {
protected:
    ProfileRegistry() { app.SetRegistryKey("ZORVAN_DDS"); }

    SettingsSandbox settings;
    CWinApp app{"vfocontrol"};
};

TEST_F(ProfileRegistry, StoredValuesReachTheRegistryAsDwords) {
    EXPECT_FALSE(Stored("COMPORT").has_value()) << "the sandbox starts empty";
    EXPECT_TRUE(app.WriteProfileInt("Settings", "FixedFrequ1", 7050000));
    EXPECT_TRUE(app.WriteProfileInt("Settings", "COMPORT", 2));
    EXPECT_EQ(app.GetProfileInt("Settings", "COMPORT", 1), 2u) << "read back within the run";
    EXPECT_TRUE(app.FlushProfile());

    EXPECT_EQ(Stored("FixedFrequ1"), std::optional<quint32>(7050000));
    EXPECT_EQ(Stored("COMPORT"), std::optional<quint32>(2));

    // A changed value replaces the stored one; the next run reads it.
    EXPECT_TRUE(app.WriteProfileInt("Settings", "COMPORT", 3));
    EXPECT_TRUE(app.FlushProfile());
    EXPECT_EQ(Stored("COMPORT"), std::optional<quint32>(3));
    CWinApp next{"vfocontrol"};
    next.SetRegistryKey("ZORVAN_DDS");
    EXPECT_EQ(next.GetProfileInt("Settings", "COMPORT", 1), 3u);
}

}  // namespace
