// The Windows program as a Windows user meets it, checked from the Linux side
// under Wine in a prefix of this suite's own, with COM1 and COM7 mapped to
// ptys of the test: the end of the session (a log-off, a restart, a shutdown;
// `wineboot -e` ends it as Windows does, with WM_QUERYENDSESSION, WM_ENDSESSION
// and then the process ended) stores the run's settings as the close box
// would, and the port menu names the ports as Windows does.

#include "tests/link/PtyPeer.h"
#include "tests/support/TestSupport.h"
#include "tests/windows/WineDriver.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

namespace {

const QString kProgramKey = QStringLiteral("HKCU\\Software\\ZORVAN_DDS\\vfocontrol");

// The DLL folders of the Windows build, for its programs.
QStringList DllDirs() {
    return qEnvironmentVariable("VFO_WINE_DLL_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts);
}

WineRun Reg(const QStringList& arguments) {
    return RunWine(QStringList{QStringLiteral("reg")} + arguments, {}, DllDirs());
}

// The DWORD values of a key as `reg query` lists them ("    COMPORT    REG_DWORD    0x1").
QMap<QString, quint32> Dwords(const QString& key) {
    QMap<QString, quint32> values;
    const WineRun query = Reg({QStringLiteral("query"), key});
    static const QRegularExpression kLine(
        QStringLiteral("^\\s+(\\S+)\\s+REG_DWORD\\s+0x([0-9a-fA-F]+)\\s*$"));
    for (const QByteArray& line : query.output.split('\n')) {
        const QRegularExpressionMatch match = kLine.match(QString::fromUtf8(line));
        if (match.hasMatch()) values.insert(match.captured(1), match.captured(2).toUInt(nullptr, 16));
    }
    return values;
}

quint16 FreePort() {
    QTcpServer probe;
    EXPECT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    return probe.serverPort();
}

class WindowsSession : public ::testing::Test {
protected:
    // Once for the process: both suites share the prefix and its ports.
    static void SetUpTestSuite() {
        if (com1) return;
        ASSERT_FALSE(Prefix().isEmpty()) << "VFO_WINE_PREFIX names no prefix";
        ASSERT_TRUE(QDir(Prefix()).removeRecursively());  // a fresh Windows, every run
        com1 = std::make_unique<PtyPeer>();
        com7 = std::make_unique<PtyPeer>();
        ASSERT_TRUE(com1->ok() && com7->ok());
        for (const auto& [name, peer] : {std::pair{"COM1", com1.get()}, std::pair{"COM7", com7.get()}}) {
            const WineRun mapped = Reg({QStringLiteral("add"), QStringLiteral("HKLM\\Software\\Wine\\Ports"),
                                        QStringLiteral("/v"), QString::fromLatin1(name), QStringLiteral("/t"),
                                        QStringLiteral("REG_SZ"), QStringLiteral("/d"), peer->devicePath(),
                                        QStringLiteral("/f")});
            ASSERT_EQ(mapped.status, 0) << mapped.output.constData();
        }
        WineServer("-k");  // the ports are read when Wine starts
    }
    // The ptys stay until the process ends, for the next suite.
    static void TearDownTestSuite() { WineServer("-k"); }

    static std::unique_ptr<PtyPeer> com1;
    static std::unique_ptr<PtyPeer> com7;
};
std::unique_ptr<PtyPeer> WindowsSession::com1;
std::unique_ptr<PtyPeer> WindowsSession::com7;

struct SessionCase {
    const char* name;
    int storedPort;  // COMPORT before the run; 0: none (a first run)
    quint32 portAfter;
};

void PrintTo(const SessionCase& c, std::ostream* os) {
    *os << c.name;
}

class SessionEnd : public WindowsSession, public ::testing::WithParamInterface<SessionCase> {};

// A first run, on COM1: what the end of the session leaves in the registry is
// the whole set of values, which it did not hold before, the port included.
// With COM3 stored, which Wine has no device for, "COM Open Error!" stands
// when the session ends: the values are stored all the same, the port that
// never opened is not.
TEST_P(SessionEnd, StoresTheRunsSettingsAsTheCloseBoxDoes) {
    const SessionCase& c = GetParam();
    const QString settings = kProgramKey + QStringLiteral("\\Settings");
    Reg({QStringLiteral("delete"), settings, QStringLiteral("/f")});
    if (c.storedPort != 0) {
        const WineRun stored =
            Reg({QStringLiteral("add"), settings, QStringLiteral("/v"), QStringLiteral("COMPORT"),
                 QStringLiteral("/t"), QStringLiteral("REG_DWORD"), QStringLiteral("/d"),
                 QString::number(c.storedPort), QStringLiteral("/f")});
        ASSERT_EQ(stored.status, 0) << stored.output.constData();
    }
    ASSERT_EQ(Dwords(settings).size(), c.storedPort != 0 ? 1 : 0);
    const quint16 port = FreePort();
    QProcess program;
    program.setProcessChannelMode(QProcess::MergedChannels);
    StartWine(program,
              {qEnvironmentVariable("VFO_WINDOWS_PROGRAM"), QStringLiteral("--rigctl"),
               QStringLiteral("--rigctl-port"), QString::number(port)},
              DllDirs());

    // Rig control answers from the dialog's event loop: the run is under way.
    QTcpSocket client;
    const QDeadlineTimer started(kWineTimeoutMs);
    QByteArray answer;
    while (!answer.endsWith('\n') && !started.hasExpired() && program.state() != QProcess::NotRunning) {
        if (client.state() != QAbstractSocket::ConnectedState) {
            client.abort();
            client.connectToHost(QHostAddress::LocalHost, port);
            if (client.waitForConnected(1000))
                client.write("f\n");
            else
                QThread::msleep(100);
            continue;
        }
        if (client.waitForReadyRead(1000)) answer += client.readAll();
    }
    ASSERT_TRUE(answer.endsWith('\n')) << program.readAll().constData();

    const WineRun ended = RunWine({QStringLiteral("wineboot"), QStringLiteral("-e")}, {}, DllDirs());
    EXPECT_EQ(ended.status, 0) << "the program did not let the session end: " << ended.output.constData();
    ASSERT_TRUE(program.waitForFinished(60000)) << "still running after the end of the session";

    const QMap<QString, quint32> stored = Dwords(settings);
    for (int n = 1; n <= 10; ++n)
        EXPECT_EQ(stored.value(QStringLiteral("FixedFrequ%1").arg(n), 99), 0u) << n;
    EXPECT_EQ(stored.value(QStringLiteral("COMPORT"), 99), c.portAfter);
}

INSTANTIATE_TEST_SUITE_P(Runs, SessionEnd,
                         ::testing::Values(SessionCase{"FirstRunOnCom1", 0, 1},
                                           SessionCase{"WithTheOpenErrorShown", 3, 3}),
                         [](const ::testing::TestParamInfo<SessionCase>& info) {
                             return std::string(info.param.name);
                         });

// COM7, a port a USB adapter would get, mapped by Wine as Windows maps one:
// its menu line names it COM7, as Device Manager does, and COM7 is what is
// stored; the port a radio stands for is ticked.
TEST_F(WindowsSession, ThePortMenuNamesThePortsAsWindowsDoes) {
    const WineRun assigned =
        Reg({QStringLiteral("add"), kProgramKey + QStringLiteral("\\Ports"), QStringLiteral("/v"),
             QStringLiteral("COM2"), QStringLiteral("/t"), QStringLiteral("REG_SZ"), QStringLiteral("/d"),
             QStringLiteral("COM7"), QStringLiteral("/f")});
    ASSERT_EQ(assigned.status, 0) << assigned.output.constData();

    for (const auto& [radio, ticked] : {std::pair{"COM2", "COM7"}, std::pair{"COM1", "COM1"}}) {
        const WineRun listed =
            RunWine({qEnvironmentVariable("VFO_PORT_MENU_LINES"), QString::fromLatin1(radio)}, {}, DllDirs());
        ASSERT_EQ(listed.status, 0) << listed.output.constData();
        const QString output = QString::fromUtf8(listed.output);
        SCOPED_TRACE(radio);
        SCOPED_TRACE(output.toStdString());
        QStringList devices;
        QStringList current;
        for (const QString& line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QString device = line.mid(2).section(QLatin1Char('\t'), 0, 0);
            const QString label = line.section(QLatin1Char('\t'), 1).trimmed();
            devices += device;
            if (line.startsWith(QLatin1String("* "))) current += device;
            EXPECT_TRUE(label == device || label.startsWith(device + QStringLiteral(" — ")))
                << "label " << label.toStdString();
        }
        EXPECT_TRUE(devices.contains(QStringLiteral("COM1")));
        EXPECT_TRUE(devices.contains(QStringLiteral("COM7")));
        EXPECT_FALSE(output.contains(QStringLiteral("\\\\.\\"))) << "a device path, not a name";
        EXPECT_EQ(current, QStringList{QString::fromLatin1(ticked)});
    }
}

}  // namespace
