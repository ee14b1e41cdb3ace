// The Windows package as a user meets it, checked from the Linux side under
// Wine in a prefix of this test's own: the setup program installs silently
// into Program Files with a Start-menu entry, the installed program (with
// only the DLLs beside it) tunes a VFO on COM1 through rig control, prints
// its version; the next version's setup replaces it; the uninstaller removes
// nothing while the program runs, then its files but not the settings or the
// user's own. The cases run in order, sharing the prefix: install, use,
// upgrade, uninstall; then once more for the current user alone, the upgrade
// into a folder named with /D=.

#include "res/Version.h"
#include "tests/link/PtyPeer.h"
#include "tests/support/TestSupport.h"
#include "tests/windows/WineDriver.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QWebSocket>

#include <gtest/gtest.h>

// Registry values and paths as text in the failure messages (QString's namespace, for gtest to find).
static void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

const QString kInstalled = QStringLiteral("C:\\Program Files\\DDS-VFO Control");
const QString kSettingsKey = QStringLiteral("HKCU\\Software\\ZORVAN_DDS\\vfocontrol\\Settings");
const QString kMachineEntry =
    QStringLiteral("HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\vfocontrol");
const QString kUserEntry =
    QStringLiteral("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\vfocontrol");
const QString kMachineShortcut =
    QStringLiteral("C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\DDS-VFO Control.lnk");
// A file of the user's in the program folder, which no uninstall may take.
const QString kUsersFile = QStringLiteral("my-frequencies.vfo");
// The Linux path of a file in the prefix's drive C:.
QString OnDriveC(const QString& windowsPath) {
    QString path = windowsPath.mid(3);
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return Prefix() + QStringLiteral("/drive_c/") + path;
}

quint16 FreePort() {
    QTcpServer probe;
    EXPECT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    return probe.serverPort();
}

// A value of the registry as `reg query` prints it, "" when there is none.
QString RegistryValue(const QString& key, const QString& name) {
    const WineRun query =
        RunWine({QStringLiteral("reg"), QStringLiteral("query"), key, QStringLiteral("/v"), name});
    const QRegularExpression line(QStringLiteral("^\\s*") + QRegularExpression::escape(name) +
                                      QStringLiteral("\\s+REG_\\w+\\s+(.*?)\\s*$"),
                                  QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(QString::fromUtf8(query.output));
    return query.status == 0 && match.hasMatch() ? match.captured(1) : QString();
}

bool KeyExists(const QString& key) {
    return RunWine({QStringLiteral("reg"), QStringLiteral("query"), key}).status == 0;
}

// Every file below folder (a Linux path), relative to it, in order.
std::string FilesBelow(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files.join(QLatin1Char(' ')).toStdString();
}

// A copy of a Linux file in the prefix's C:\windows\temp, by its Windows name
// there: cmd.exe takes it without quotes, and an uninstaller run from a copy
// can remove its original.
QString CopyToWindowsTemp(const QString& file, const QString& name) {
    const QString copy = QStringLiteral("C:\\windows\\temp\\") + name;
    QFile::remove(OnDriveC(copy));
    EXPECT_TRUE(QFile::copy(file, OnDriveC(copy))) << file.toStdString();
    return copy;
}

// The uninstaller of folder (a Windows path) as a caller that wants its
// result runs it: a copy of it, in place (_?=), which it then waits for; run
// as uninstall.exe /S it hands over to such a copy and returns at once.
// _?= takes the rest of the command line, unquoted, hence cmd.exe.
int UninstallAndWait(const QString& folder, const QString& mode) {
    const QString copy = CopyToWindowsTemp(OnDriveC(folder + QStringLiteral("\\uninstall.exe")),
                                           QStringLiteral("vfo-uninstall.exe"));
    const WineRun run = RunWine({QStringLiteral("cmd"), QStringLiteral("/c"),
                                 copy + QStringLiteral(" /") + mode + QStringLiteral(" /S _?=") + folder});
    EXPECT_TRUE(QFile::remove(OnDriveC(copy)));
    return run.status;
}

// The installed program in folder with rig control on port, and client
// connected to it once it listens (its window is up then).
void StartProgram(QProcess& program, const QString& folder, QTcpSocket& client) {
    const quint16 port = FreePort();
    program.setProcessChannelMode(QProcess::MergedChannels);
    StartWine(program, {folder + QStringLiteral("\\vfocontrol.exe"), QStringLiteral("--rigctl"),
                        QStringLiteral("--rigctl-port"), QString::number(port)});
    const QDeadlineTimer started(kWineTimeoutMs);
    for (;;) {
        client.abort();
        client.connectToHost(QHostAddress::LocalHost, port);
        if (client.waitForConnected(1000) || started.hasExpired() || program.state() == QProcess::NotRunning)
            break;
        QThread::msleep(100);
    }
}

class WindowsPackage : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_FALSE(Prefix().isEmpty()) << "VFO_WINE_PREFIX names no prefix";
        ASSERT_TRUE(QDir(Prefix()).removeRecursively());  // a fresh Windows, every run
        const QString setup = qEnvironmentVariable("VFO_SETUP_EXE");
        ASSERT_TRUE(QFileInfo(setup).isFile()) << setup.toStdString();
        const QString next = qEnvironmentVariable("VFO_NEXT_SETUP_EXE");
        ASSERT_TRUE(QFileInfo(next).isFile()) << next.toStdString();
        const WineRun install = RunWine({setup, QStringLiteral("/S")});
        WineServer("-w");
        ASSERT_EQ(install.status, 0) << install.output.constData();
    }
    static void TearDownTestSuite() { WineServer("-k"); }
};

TEST_F(WindowsPackage, SilentInstallPutsTheProgramItsRuntimeAndTheNoticesIntoProgramFiles) {
    const QString folder = OnDriveC(kInstalled);
    for (const char* file :
         {"vfocontrol.exe", "uninstall.exe", "Qt6Core.dll", "Qt6Gui.dll", "Qt6Widgets.dll", "Qt6Network.dll",
          "Qt6SerialPort.dll", "Qt6HttpServer.dll", "Qt6WebSockets.dll", "libstdc++-6.dll",
          "libgcc_s_seh-1.dll", "libwinpthread-1.dll", "platforms/qwindows.dll",
          "styles/qwindowsvistastyle.dll", "Qt-LICENSE.txt", "LGPL-3.txt", "GPL-3.txt"})
        EXPECT_TRUE(QFileInfo(folder + QLatin1Char('/') + QLatin1String(file)).isFile()) << file;
    EXPECT_TRUE(FileContents(folder + QStringLiteral("/Qt-LICENSE.txt")).contains("qt6-base"))
        << "the notice says where Qt's sources are";
    EXPECT_TRUE(QFileInfo(OnDriveC(kMachineShortcut)).isFile());
    EXPECT_EQ(RegistryValue(kMachineEntry, QStringLiteral("DisplayVersion")), QLatin1String(kVfoVersion))
        << "listed in Apps & features";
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

    QProcess program;
    QTcpSocket client;
    StartProgram(program, kInstalled, client);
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

// The web page of the Windows program, from Linux: the page over HTTP, and a
// page's WebSocket tuning the VFO on COM1.
TEST_F(WindowsPackage, InstalledProgramServesTheWebPageThatTunesTheVfo) {
    PtyPeer peer;
    ASSERT_TRUE(peer.ok());
    const WineRun mapped =
        RunWine({QStringLiteral("reg"), QStringLiteral("add"), QStringLiteral("HKLM\\Software\\Wine\\Ports"),
                 QStringLiteral("/v"), QStringLiteral("COM1"), QStringLiteral("/t"), QStringLiteral("REG_SZ"),
                 QStringLiteral("/d"), peer.devicePath(), QStringLiteral("/f")});
    ASSERT_EQ(mapped.status, 0) << mapped.output.constData();
    WineServer("-k");

    const quint16 port = FreePort();
    ASSERT_NE(port, 0);
    const QString host = QStringLiteral("127.0.0.1:%1").arg(port);
    QProcess program;
    program.setProcessChannelMode(QProcess::MergedChannels);
    StartWine(program, {kInstalled + QStringLiteral("\\vfocontrol.exe"), QStringLiteral("--web"),
                        QStringLiteral("--web-port"), QString::number(port)});
    // The page, once the program listens.
    QByteArray answer;
    const QDeadlineTimer started(kWineTimeoutMs);
    while (!answer.contains("</html>") && !started.hasExpired() && program.state() != QProcess::NotRunning) {
        QTcpSocket client;
        client.connectToHost(QHostAddress::LocalHost, port);
        if (!client.waitForConnected(1000)) {
            QThread::msleep(100);
            continue;
        }
        client.write("GET / HTTP/1.1\r\nHost: " + host.toLatin1() + "\r\nConnection: close\r\n\r\n");
        answer.clear();
        while (client.state() == QAbstractSocket::ConnectedState && client.waitForReadyRead(5000))
            answer += client.readAll();
        answer += client.readAll();
    }
    ASSERT_TRUE(answer.startsWith("HTTP/1.1 200"))
        << answer.left(300).constData() << program.readAll().constData();
    EXPECT_TRUE(answer.contains("</html>"));

    QWebSocket page(QStringLiteral("http://") + host);
    QStringList messages;
    QObject::connect(&page, &QWebSocket::textMessageReceived, [&](const QString& text) { messages << text; });
    page.open(QUrl(QStringLiteral("ws://%1/ws").arg(host)));
    ASSERT_TRUE(WaitUntil([&] { return page.state() == QAbstractSocket::ConnectedState; }, 60000));
    page.sendTextMessage(QStringLiteral(R"({"op":"tune","hz":7050000,"id":1})"));
    const QByteArray frame("\x55\x6B\x93\x10", 4);
    QByteArray wire;
    EXPECT_TRUE(WaitUntil(
        [&] {
            wire += peer.ReadAvailable();
            return wire.contains(frame);
        },
        60000))
        << wire.toHex(' ').constData() << qPrintable(messages.join('\n'));
    EXPECT_TRUE(
        WaitUntil([&] { return messages.join('\n').contains(QStringLiteral(R"("ok":true)")); }, 60000))
        << qPrintable(messages.join('\n'));

    program.kill();
    program.waitForFinished();
    WineServer("-k");
}

// The next version over this one, for all users: the old version's
// uninstaller goes first, so a file the new one no longer has goes too, and
// the Apps entry stays one.
TEST_F(WindowsPackage, NextVersionReplacesTheInstalledOneForAllUsers) {
    const QString folder = OnDriveC(kInstalled);
    ASSERT_TRUE(QFileInfo(folder + QStringLiteral("/styles/qwindowsvistastyle.dll")).isFile());
    QFile users(folder + QLatin1Char('/') + kUsersFile);
    ASSERT_TRUE(users.open(QIODevice::WriteOnly) && users.write("mine") == 4);
    users.close();

    const WineRun upgrade = RunWine({qEnvironmentVariable("VFO_NEXT_SETUP_EXE"), QStringLiteral("/S")});
    WineServer("-w");
    ASSERT_EQ(upgrade.status, 0) << upgrade.output.constData();
    const QString next = qEnvironmentVariable("VFO_NEXT_VERSION");
    EXPECT_EQ(RegistryValue(kMachineEntry, QStringLiteral("DisplayVersion")), next);
    EXPECT_EQ(RegistryValue(kMachineEntry, QStringLiteral("InstallLocation")), kInstalled);
    EXPECT_FALSE(KeyExists(kUserEntry)) << "one entry, for all users";
    EXPECT_TRUE(FileContents(folder + QStringLiteral("/Qt-LICENSE.txt")).contains(next.toUtf8()));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/styles"))) << "the old version's own file";
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/vfocontrol.exe")).isFile());
    EXPECT_EQ(FileContents(folder + QLatin1Char('/') + kUsersFile), "mine");
}

// While the program runs its files cannot go: the uninstaller takes none,
// fails, and keeps the Apps entry (and a setup program replaces none); once the program has ended it removes
// everything it installed, and nothing of the user's: their file in the
// folder, their settings.
TEST_F(WindowsPackage, UninstallerRemovesNothingWhileTheProgramRunsThenAllItInstalled) {
    const WineRun stored =
        RunWine({QStringLiteral("reg"), QStringLiteral("add"), kSettingsKey, QStringLiteral("/v"),
                 QStringLiteral("COMPORT"), QStringLiteral("/t"), QStringLiteral("REG_DWORD"),
                 QStringLiteral("/d"), QStringLiteral("2"), QStringLiteral("/f")});
    ASSERT_EQ(stored.status, 0) << stored.output.constData();
    const QString folder = OnDriveC(kInstalled);
    const std::string installed = FilesBelow(folder);
    ASSERT_NE(installed.find("vfocontrol.exe"), std::string::npos) << installed;
    ASSERT_NE(installed.find(kUsersFile.toStdString()), std::string::npos) << installed;

    QProcess program;
    QTcpSocket client;
    StartProgram(program, kInstalled, client);
    ASSERT_EQ(client.state(), QAbstractSocket::ConnectedState) << program.readAll().constData();
    EXPECT_NE(UninstallAndWait(kInstalled, QStringLiteral("AllUsers")), 0);
    EXPECT_EQ(FilesBelow(folder), installed) << "nothing removed";
    // Nor does a setup program replace anything then.
    EXPECT_NE(RunWine({qEnvironmentVariable("VFO_NEXT_SETUP_EXE"), QStringLiteral("/S")}).status, 0);
    EXPECT_EQ(FilesBelow(folder), installed) << "nothing replaced";
    EXPECT_TRUE(KeyExists(kMachineEntry)) << "still listed, to be uninstalled later";
    EXPECT_TRUE(QFileInfo(OnDriveC(kMachineShortcut)).isFile());
    program.kill();
    program.waitForFinished();
    WineServer("-k");

    EXPECT_EQ(UninstallAndWait(kInstalled, QStringLiteral("AllUsers")), 0);
    EXPECT_EQ(FilesBelow(folder), kUsersFile.toStdString());
    EXPECT_FALSE(QFileInfo::exists(OnDriveC(kMachineShortcut)));
    EXPECT_FALSE(KeyExists(kMachineEntry));
    EXPECT_EQ(RegistryValue(kSettingsKey, QStringLiteral("COMPORT")), QStringLiteral("0x2"));
    EXPECT_TRUE(QFile::remove(folder + QLatin1Char('/') + kUsersFile));
    EXPECT_TRUE(QDir().rmdir(folder));
}

// Without administrator rights the installer installs for the user alone:
// into their local application data, their Start menu and their part of
// the registry, and so does its uninstaller. The next version goes where
// /D= says (as an administrator types it, the path unquoted), and the one it
// replaces leaves nothing behind in the old folder.
TEST_F(WindowsPackage, ForTheCurrentUserItInstallsUpgradesElsewhereAndUninstallsInTheirOwnFolders) {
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
    EXPECT_TRUE(
        RegistryValue(kUserEntry, QStringLiteral("UninstallString")).contains(QStringLiteral("/CurrentUser")))
        << "listed for this user";

    const QString chosen = QStringLiteral("C:\\VFO Tools\\DDS-VFO");
    const QString setup =
        CopyToWindowsTemp(qEnvironmentVariable("VFO_NEXT_SETUP_EXE"), QStringLiteral("next-setup.exe"));
    const WineRun upgrade = RunWine({QStringLiteral("cmd"), QStringLiteral("/c"),
                                     setup + QStringLiteral(" /CurrentUser /S /D=") + chosen});
    WineServer("-w");
    EXPECT_TRUE(QFile::remove(OnDriveC(setup)));
    ASSERT_EQ(upgrade.status, 0) << upgrade.output.constData();
    EXPECT_TRUE(QFileInfo(OnDriveC(chosen) + QStringLiteral("/vfocontrol.exe")).isFile());
    EXPECT_FALSE(QFileInfo::exists(folder)) << "the old folder, all of it";
    EXPECT_EQ(RegistryValue(kUserEntry, QStringLiteral("DisplayVersion")),
              qEnvironmentVariable("VFO_NEXT_VERSION"));
    EXPECT_EQ(RegistryValue(kUserEntry, QStringLiteral("InstallLocation")), chosen);
    EXPECT_FALSE(KeyExists(kMachineEntry));
    EXPECT_TRUE(QFileInfo(entry).isFile());

    // As Apps & features runs it, silently: it returns at once, and its copy does the work.
    const QString quiet = RegistryValue(kUserEntry, QStringLiteral("QuietUninstallString"));
    ASSERT_TRUE(quiet.contains(QStringLiteral("/S"))) << quiet.toStdString();
    const WineRun uninstall = RunWine(QProcess::splitCommand(quiet));
    WineServer("-w");
    EXPECT_EQ(uninstall.status, 0) << uninstall.output.constData();
    EXPECT_FALSE(QFileInfo::exists(OnDriveC(chosen)));
    EXPECT_TRUE(QFileInfo::exists(OnDriveC(QStringLiteral("C:\\VFO Tools"))))
        << "only the program's folder goes";
    EXPECT_FALSE(QFileInfo::exists(entry));
    EXPECT_FALSE(KeyExists(kUserEntry));
}

}  // namespace
