// The system asks the program to end (a shutdown, a closed terminal, Ctrl+C):
// the real vfocontrol in a child process ends its run as its close box does,
// from the event loop, stores its settings and exits with status 0, also
// with a message box open, a menu open or a memory read waiting for its
// reply, and however many signals come.

#include "framework/WinApp.h"
#include "sim/PtyVfo.h"
#include "tests/remote/RigctlClient.h"
#include "tests/support/TestSupport.h"
#include "vfo/VfoLink.h"

#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <ostream>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/resource.h>

namespace {

quint16 FreePort() {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// The program with a home of its own, rig control on a free port and COM1
// as set up by the test.
class RunningProgram : public ::testing::Test {
protected:
    QString SettingsFile() const {
        return home.filePath(QStringLiteral("config/ZORVAN_DDS/vfocontrol.conf"));
    }

    void SetCom1(const QString& device) {
        QSettings(SettingsFile(), QSettings::IniFormat).setValue(QStringLiteral("Ports/COM1"), device);
    }

    void Launch(const QString& executable, const QStringList& arguments) {
        QProcessEnvironment environment = BareEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        program.setProcessEnvironment(environment);
        program.start(executable, arguments);
        ASSERT_TRUE(program.waitForStarted());
    }

    // Started, and answering rig control from its event loop: the signal
    // handlers, installed before the run, are in place.
    void Start() {
        ASSERT_NE(port, 0);
        ASSERT_NO_FATAL_FAILURE(
            Launch(QStringLiteral(VFO_CONTROL_EXECUTABLE),
                   {QStringLiteral("--rigctl"), QStringLiteral("--rigctl-port"), QString::number(port)}));
        QTcpSocket& socket = client.socket;
        const auto connected = [&] {
            if (socket.state() == QAbstractSocket::UnconnectedState)
                socket.connectToHost(QHostAddress::LocalHost, port);
            return socket.state() == QAbstractSocket::ConnectedState;
        };
        ASSERT_TRUE(WaitUntil(connected, 60000)) << "rig control never listened";
        const QByteArray answer = client.Ask("f\n", "\n");
        ASSERT_TRUE(answer.endsWith('\n') && answer.size() > 1) << answer.constData();
    }

    void Signal(int signal) { ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), signal), 0); }

    // The program with one of its waits under way (WaitingProgram.cpp):
    // "read", "menu" or "file". It says when the wait has begun.
    void StartWaiting(const char* wait) {
        ASSERT_NO_FATAL_FAILURE(Launch(QStringLiteral(VFO_WAITING_EXECUTABLE), {QString::fromLatin1(wait)}));
        const auto waiting = [this] {
            output += program.readAllStandardOutput();
            return output.contains("waiting\n") || program.state() == QProcess::NotRunning;
        };
        ASSERT_TRUE(WaitUntil(waiting, 60000)) << "the wait never began";
        ASSERT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().constData();
    }

    // Ends in time (the read's time-out is a few seconds), by itself, with
    // status 0. What it wrote to stderr is in `errors` afterwards.
    void ExpectCleanExit() {
        const bool finished = program.waitForFinished(60000);
        errors += program.readAllStandardError();
        ASSERT_TRUE(finished) << "still running";
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "ended by the signal itself";
        EXPECT_EQ(program.exitCode(), 0) << errors.constData();
    }

    // The whole set of values a first run stores, the port as `comPort`
    // (empty: not stored).
    void ExpectStoredSettings(const QString& comPort) {
        QSettings stored(SettingsFile(), QSettings::IniFormat);
        for (int n = 1; n <= 10; ++n)
            EXPECT_EQ(stored.value(QStringLiteral("Settings/FixedFrequ%1").arg(n)).toString(), "0") << n;
        EXPECT_EQ(stored.value(QStringLiteral("Settings/COMPORT")).toString(), comPort);
    }

    QTemporaryDir home;
    const quint16 port = FreePort();
    QProcess program;
    RigctlClient client;
    QByteArray output;
    QByteArray errors;
};

struct QuitCase {
    const char* name;
    int signal;
    bool boxOpen;  // COM1 names no device: "COM Open Error!" stands when the signal comes
};

void PrintTo(const QuitCase& c, std::ostream* os) {
    *os << c.name;
}

class QuitSignal : public RunningProgram, public ::testing::WithParamInterface<QuitCase> {};

// A first run: what it stores at exit is the whole set of values, which the
// settings file did not hold before.
TEST_P(QuitSignal, EndsTheRunStoresTheSettingsAndExitsCleanly) {
    const QuitCase& c = GetParam();
    vfosim::PtyVfo vfo;
    SetCom1(c.boxOpen ? home.filePath(QStringLiteral("no-such-device"))
                      : QString::fromStdString(vfo.SlavePath()));
    ASSERT_NO_FATAL_FAILURE(Start());

    ASSERT_NO_FATAL_FAILURE(Signal(c.signal));
    ASSERT_NO_FATAL_FAILURE(ExpectCleanExit());
    // A port that never opened is not stored.
    ExpectStoredSettings(c.boxOpen ? QString() : QStringLiteral("1"));
}

INSTANTIATE_TEST_SUITE_P(
    Signals, QuitSignal,
    ::testing::Values(QuitCase{"Sigterm", SIGTERM, false}, QuitCase{"Sighup", SIGHUP, false},
                      QuitCase{"Sigint", SIGINT, false}, QuitCase{"SigtermWithABoxOpen", SIGTERM, true}),
    [](const ::testing::TestParamInfo<QuitCase>& info) { return std::string(info.param.name); });

struct WaitCase {
    const char* name;
    const char* wait;       // what WaitingProgram.cpp starts
    std::vector<int> sent;  // signals sent one after the other while it waits
};

void PrintTo(const WaitCase& c, std::ostream* os) {
    *os << c.name;
}

class QuitSignalDuringAWait : public RunningProgram, public ::testing::WithParamInterface<WaitCase> {};

// A memory read from a VFO that stays silent: the read runs out its time-out,
// says so once on stderr (nobody may be there to close a box), and the run
// ends right after it; a second signal meanwhile changes nothing. An open
// menu (the port radio's) is closed by the signal as a box or a file dialog
// is.
TEST_P(QuitSignalDuringAWait, EndsTheRunWhenTheWaitEndsAndStoresTheSettings) {
    const WaitCase& c = GetParam();
    vfosim::PtyVfo vfo;
    vfo.SetReplyMode(vfosim::ReplyMode::kSilent);
    SetCom1(QString::fromStdString(vfo.SlavePath()));
    ASSERT_NO_FATAL_FAILURE(StartWaiting(c.wait));

    for (const int signal : c.sent)
        ASSERT_NO_FATAL_FAILURE(Signal(signal));
    ASSERT_NO_FATAL_FAILURE(ExpectCleanExit());
    ExpectStoredSettings(QStringLiteral("1"));
    const bool read = std::string(c.wait) == "read";
    EXPECT_EQ(errors.count(kMsgNoDataReceived), read ? 1 : 0) << errors.constData();
}

INSTANTIATE_TEST_SUITE_P(
    Waits, QuitSignalDuringAWait,
    ::testing::Values(WaitCase{"SigtermDuringASilentRead", "read", {SIGTERM}},
                      WaitCase{"SigtermThenSigintDuringASilentRead", "read", {SIGTERM, SIGINT}},
                      WaitCase{"SighupTwiceDuringASilentRead", "read", {SIGHUP, SIGHUP}},
                      WaitCase{"SigtermWithThePortMenuOpen", "menu", {SIGTERM}},
                      WaitCase{"SigintTwiceWithThePortMenuOpen", "menu", {SIGINT, SIGINT}},
                      WaitCase{"SigtermTwiceWithAFileDialogOpen", "file", {SIGTERM, SIGTERM}}),
    [](const ::testing::TestParamInfo<WaitCase>& info) { return std::string(info.param.name); });

// Whether the process catches or ignores signal, from the kernel's account.
bool InMask(const QByteArray& status, const QByteArray& field, int signal) {
    for (const QByteArray& line : status.split('\n')) {
        if (!line.startsWith(field + ':')) continue;
        bool ok = false;
        const qulonglong mask = line.mid(field.size() + 1).trimmed().toULongLong(&ok, 16);
        return ok && (mask >> (signal - 1) & 1) != 0;
    }
    ADD_FAILURE() << field.constData() << " not in the status";
    return false;
}

// Started under nohup, the program leaves SIGHUP ignored as it was asked;
// it still ends on SIGTERM.
TEST_F(RunningProgram, ASignalIgnoredAtTheStartStaysIgnored) {
    vfosim::PtyVfo vfo;
    SetCom1(QString::fromStdString(vfo.SlavePath()));
    program.setChildProcessModifier([] { ::signal(SIGHUP, SIG_IGN); });
    ASSERT_NO_FATAL_FAILURE(Start());

    const QByteArray status = FileContents(QStringLiteral("/proc/%1/status").arg(program.processId()));
    EXPECT_TRUE(InMask(status, "SigIgn", SIGHUP));
    EXPECT_FALSE(InMask(status, "SigCgt", SIGHUP));
    EXPECT_TRUE(InMask(status, "SigCgt", SIGTERM));
    EXPECT_TRUE(InMask(status, "SigCgt", SIGINT));
    ASSERT_NO_FATAL_FAILURE(Signal(SIGTERM));
    ExpectCleanExit();
}

// The settings cannot be written as the run ends on a signal (here a
// file-size limit, which Qt's own write would not notice): no box may open
// then, so the message is a line on stderr, and the file keeps its bytes.
TEST_F(RunningProgram, SettingsThatCannotBeSavedAtASignalAreToldOnStderr) {
    vfosim::PtyVfo vfo;
    SetCom1(QString::fromStdString(vfo.SlavePath()));
    const QByteArray before = FileContents(SettingsFile());
    ASSERT_FALSE(before.isEmpty());
    // Above the lock file and the file as it is, below all ten memories.
    program.setChildProcessModifier([] {
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 120;
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(Signal(SIGTERM));
    ASSERT_TRUE(program.waitForFinished(60000)) << "still running";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_TRUE(errors.contains(
        QString::fromLatin1(kMsgSettingsNotSaved).arg(SettingsFile(), QStringLiteral("File too large"))))
        << errors.toStdString();
    EXPECT_EQ(FileContents(SettingsFile()), before);
}

}  // namespace
