// The Windows package as a user meets it, checked from the Linux side under
// Wine in a prefix of this test's own: the setup program installs silently
// into Program Files with a Start-menu entry, the installed program (with
// only the DLLs beside it) tunes a VFO on COM1 through rig control, prints
// its version, and the uninstaller removes its files but leaves the settings.
// The cases run in order: install, use, uninstall; then once more for the
// current user alone.

#include "res/Version.h"
#include "tests/link/PtyPeer.h"
#include "tests/support/TestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <gtest/gtest.h>

namespace {

const QString kInstalled = QStringLiteral("C:\\Program Files\\DDS-VFO Control");
const QString kSettingsKey = QStringLiteral("HKCU\\Software\\ZORVAN_DDS\\vfocontrol\\Settings");
constexpr int kWineTimeoutMs = 300000;  // a first start makes the prefix

QString Prefix() {
    return qEnvironmentVariable("VFO_WINE_PREFIX");
}

// The Linux path of a file in the prefix's drive C:.
QString OnDriveC(const QString& windowsPath) {
    QString path = windowsPath.mid(3);
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return Prefix() + QStringLiteral("/drive_c/") + path;
}

QProcessEnvironment WineEnvironment() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("WINEPATH"));  // the installed program needs none
    environment.insert(QStringLiteral("WINEPREFIX"), Prefix());
    environment.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
    return environment;
}

// A Windows program under Wine in the test's prefix, not waited for.
void StartWine(QProcess& process, const QStringList& arguments) {
    process.setProcessEnvironment(WineEnvironment());
    process.setProgram(QStringLiteral(VFO_WINE_RUN));
    process.setArguments(QStringList{Prefix(), QStringLiteral("--")} + arguments);
    process.start();
}

struct WineRun {
    int status = -1;
    QByteArray output;
};

// In folder (Wine's current folder) when one is given.
WineRun RunWine(const QStringList& arguments, const QString& folder = {}) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!folder.isEmpty()) process.setWorkingDirectory(folder);
    StartWine(process, arguments);
    if (!process.waitForFinished(kWineTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return {-1, process.readAll()};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAll()};
}

// Waits until every program of the prefix has ended (an installer hands
// over to another process and returns at once); with "-k", ends them.
void WineServer(const char* option) {
    QProcess server;
    server.setProcessEnvironment(WineEnvironment());
    server.start(QStringLiteral("wineserver"), {QString::fromLatin1(option)});
    EXPECT_TRUE(server.waitForFinished(kWineTimeoutMs)) << "wineserver " << option;
}

quint16 FreePort() {
    QTcpServer probe;
    EXPECT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    return probe.serverPort();
}

class WindowsPackage : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_FALSE(Prefix().isEmpty()) << "VFO_WINE_PREFIX names no prefix";
        ASSERT_TRUE(QDir(Prefix()).removeRecursively());  // a fresh Windows, every run
        const QString setup = qEnvironmentVariable("VFO_SETUP_EXE");
        ASSERT_TRUE(QFileInfo(setup).isFile()) << setup.toStdString();
        const WineRun install = RunWine({setup, QStringLiteral("/S")});
        WineServer("-w");
        ASSERT_EQ(install.status, 0) << install.output.constData();
    }
    static void TearDownTestSuite() { WineServer("-k"); }
};

TEST_F(WindowsPackage, SilentInstallPutsTheProgramItsRuntimeAndTheNoticesIntoProgramFiles) {
    const QString folder = OnDriveC(kInstalled);
    for (const char* file : {"vfocontrol.exe", "uninstall.exe", "Qt6Core.dll", "Qt6Gui.dll", "Qt6Widgets.dll",
                             "Qt6Network.dll", "Qt6SerialPort.dll", "libstdc++-6.dll", "libgcc_s_seh-1.dll",
                             "libwinpthread-1.dll", "platforms/qwindows.dll", "styles/qwindowsvistastyle.dll",
                             "Qt-LICENSE.txt", "LGPL-3.txt", "GPL-3.txt"})
        EXPECT_TRUE(QFileInfo(folder + QLatin1Char('/') + QLatin1String(file)).isFile()) << file;
    EXPECT_TRUE(FileContents(folder + QStringLiteral("/Qt-LICENSE.txt")).contains("qt6-base"))
        << "the notice says where Qt's sources are";
    EXPECT_TRUE(
        QFileInfo(OnDriveC(QStringLiteral(
                      "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\DDS-VFO Control.lnk")))
            .isFile());
    const WineRun listed =
        RunWine({QStringLiteral("reg"), QStringLiteral("query"),
                 QStringLiteral("HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
                                "vfocontrol"),
                 QStringLiteral("/v"), QStringLiteral("DisplayVersion")});
    EXPECT_EQ(listed.status, 0) << "listed in Apps & features";
    EXPECT_TRUE(listed.output.contains(kVfoVersion)) << listed.output.constData();
}

// A GUI program, started from cmd.exe: what it prints reaches the console,
// or the file the user redirected it to.
TEST_F(WindowsPackage, InstalledProgramPrintsItsVersionAndHelpFromCmd) {
    // cmd.exe starts it from the program's folder, its current one.
    const QString folder = OnDriveC(kInstalled);
    const QString cmd = QStringLiteral("cmd");
    const QString c = QStringLiteral("/c");
    const WineRun version = RunWine({cmd, c, QStringLiteral("vfocontrol.exe --version")}, folder);
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(version.output.contains(QByteArray("vfocontrol ") + kVfoVersion))
        << version.output.constData();

    const WineRun help = RunWine({cmd, c, QStringLiteral("vfocontrol.exe --help > help.txt")}, folder);
    EXPECT_EQ(help.status, 0);
    EXPECT_FALSE(help.output.contains("--rigctl")) << "redirected, not on the console";
    EXPECT_TRUE(FileContents(folder + QStringLiteral("/help.txt")).contains("--rigctl-port"))
        << help.output.constData();
    EXPECT_TRUE(QFile::remove(folder + QStringLiteral("/help.txt")));  // not the uninstaller's
}

// COM1 is a pty here, which has no modem lines: the program uses it all the same.
TEST_F(WindowsPackage, InstalledProgramTunesTheVfoOnCom1ThroughRigControl) {
    PtyPeer peer;
    ASSERT_TRUE(peer.ok());
    const WineRun mapped =
        RunWine({QStringLiteral("reg"), QStringLiteral("add"), QStringLiteral("HKLM\\Software\\Wine\\Ports"),
                 QStringLiteral("/v"), QStringLiteral("COM1"), QStringLiteral("/t"), QStringLiteral("REG_SZ"),
                 QStringLiteral("/d"), peer.devicePath(), QStringLiteral("/f")});
    ASSERT_EQ(mapped.status, 0) << mapped.output.constData();
    WineServer("-k");  // the ports are read when Wine starts

    const quint16 port = FreePort();
    QProcess program;
    program.setProcessChannelMode(QProcess::MergedChannels);
    StartWine(program, {kInstalled + QStringLiteral("\\vfocontrol.exe"), QStringLiteral("--rigctl"),
                        QStringLiteral("--rigctl-port"), QString::number(port)});

    // The program listens once its window is up.
    QTcpSocket client;
    const QDeadlineTimer started(kWineTimeoutMs);
    for (;;) {
        client.abort();
        client.connectToHost(QHostAddress::LocalHost, port);
        if (client.waitForConnected(1000) || started.hasExpired() || program.state() == QProcess::NotRunning)
            break;
        QThread::msleep(100);
    }
    ASSERT_EQ(client.state(), QAbstractSocket::ConnectedState) << program.readAll().constData();

    client.write("F 7050000\n");
    QByteArray answer;
    const QDeadlineTimer answered(60000);
    while (!answer.endsWith('\n') && !answered.hasExpired() &&
           client.state() == QAbstractSocket::ConnectedState)
        if (client.waitForReadyRead(1000)) answer += client.readAll();
    EXPECT_EQ(answer, "RPRT 0\n");

    // Whatever the program sent when it opened the port, the frame for 7.050 MHz follows.
    const QByteArray frame("\x55\x6B\x93\x10", 4);
    QByteArray wire;
    const QDeadlineTimer sent(60000);
    while (!wire.contains(frame) && !sent.hasExpired()) {
        wire += peer.ReadAvailable();
        QThread::msleep(10);
    }
    EXPECT_TRUE(wire.contains(frame)) << wire.toHex(' ').constData();

    program.kill();
    program.waitForFinished();
    WineServer("-k");
}

TEST_F(WindowsPackage, UninstallerRemovesTheFilesAndKeepsTheSettings) {
    const WineRun stored =
        RunWine({QStringLiteral("reg"), QStringLiteral("add"), kSettingsKey, QStringLiteral("/v"),
                 QStringLiteral("COMPORT"), QStringLiteral("/t"), QStringLiteral("REG_DWORD"),
                 QStringLiteral("/d"), QStringLiteral("2"), QStringLiteral("/f")});
    ASSERT_EQ(stored.status, 0) << stored.output.constData();

    const WineRun uninstall = RunWine({kInstalled + QStringLiteral("\\uninstall.exe"), QStringLiteral("/S")});
    WineServer("-w");
    EXPECT_EQ(uninstall.status, 0) << uninstall.output.constData();
    EXPECT_FALSE(QFileInfo::exists(OnDriveC(kInstalled)));
    EXPECT_FALSE(QFileInfo::exists(OnDriveC(
        QStringLiteral("C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\DDS-VFO Control.lnk"))));

    const WineRun kept = RunWine({QStringLiteral("reg"), QStringLiteral("query"), kSettingsKey,
                                  QStringLiteral("/v"), QStringLiteral("COMPORT")});
    EXPECT_EQ(kept.status, 0) << kept.output.constData();
}

// Without administrator rights the installer installs for the user alone:
// into their local application data, their Start menu and their part of
// the registry, and so does its uninstaller.
TEST_F(WindowsPackage, ForTheCurrentUserItInstallsAndUninstallsInTheirOwnFolders) {
    QStringList users =
        QDir(Prefix() + QStringLiteral("/drive_c/users")).entryList({}, QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_TRUE(users.removeAll(QStringLiteral("Public")) == 1 && users.size() == 1)
        << users.join(' ').toStdString();
    const QString home = Prefix() + QStringLiteral("/drive_c/users/") + users.front();
    const QString folder = home + QStringLiteral("/AppData/Local/Programs/DDS-VFO Control");
    const QString entry =
        home + QStringLiteral("/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/DDS-VFO Control.lnk");

    const WineRun install = RunWine(
        {qEnvironmentVariable("VFO_SETUP_EXE"), QStringLiteral("/CurrentUser"), QStringLiteral("/S")});
    WineServer("-w");
    ASSERT_EQ(install.status, 0) << install.output.constData();
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/vfocontrol.exe")).isFile());
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/platforms/qwindows.dll")).isFile());
    EXPECT_TRUE(QFileInfo(entry).isFile());
    const QString uninstallKey =
        QStringLiteral("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\vfocontrol");
    const WineRun listed = RunWine({QStringLiteral("reg"), QStringLiteral("query"), uninstallKey,
                                    QStringLiteral("/v"), QStringLiteral("UninstallString")});
    ASSERT_EQ(listed.status, 0) << "listed for this user";
    EXPECT_TRUE(listed.output.contains("/CurrentUser")) << listed.output.constData();

    const WineRun uninstall =
        RunWine({QStringLiteral("C:\\users\\") + users.front() +
                     QStringLiteral("\\AppData\\Local\\Programs\\DDS-VFO Control\\uninstall.exe"),
                 QStringLiteral("/CurrentUser"), QStringLiteral("/S")});
    WineServer("-w");
    EXPECT_EQ(uninstall.status, 0) << uninstall.output.constData();
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_FALSE(QFileInfo::exists(entry));
    EXPECT_NE(RunWine({QStringLiteral("reg"), QStringLiteral("query"), uninstallKey}).status, 0);
}

}  // namespace
