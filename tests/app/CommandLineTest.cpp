// The program's command line as a terminal user meets it: the real
// vfocontrol in a child process with a scrubbed environment (no display),
// and the guard that turns Qt's abort without a display into one line.

#include "framework/NoDisplay.h"
#include "res/Version.h"
#include "tests/support/TestSupport.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

namespace {

struct Invocation {
    QStringList args;
    QStringList environment;  // NAME=value; nothing else is inherited
    int exitCode;
    QString out;
    QString err;
};

void PrintTo(const Invocation& run, std::ostream* os) {
    *os << qPrintable(run.args.join(' ')) << " with {" << qPrintable(run.environment.join(' ')) << "}";
}

class ProgramRun : public testing::TestWithParam<Invocation> {};

const QString kUnset =
    QStringLiteral("vfocontrol: cannot open a display: DISPLAY and WAYLAND_DISPLAY are unset\n");

TEST_P(ProgramRun, PrintsAndExitsWithoutADisplay) {
    const Invocation& run = GetParam();
    QProcessEnvironment environment = BareEnvironment();
    for (const QString& entry : run.environment)
        environment.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));

    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(VFO_CONTROL_EXECUTABLE), run.args);
    ASSERT_TRUE(program.waitForFinished(60000)) << "still running: it did not notice the missing display";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "crashed or aborted";
    EXPECT_EQ(program.exitCode(), run.exitCode);
    EXPECT_EQ(QString::fromLocal8Bit(program.readAllStandardError()), run.err);
    EXPECT_EQ(QString::fromLocal8Bit(program.readAllStandardOutput()), run.out);
}

QString RefusedAddress(const char* address, const char* option = "rigctl-address") {
    return QStringLiteral(
               "vfocontrol: --%2: \"%1\" is not the IP address of an interface, "
               "written out (such as 127.0.0.1 or ::1)\n")
        .arg(QLatin1String(address), QLatin1String(option));
}

const QString kVersionLine = QStringLiteral("vfocontrol %1\n").arg(QLatin1String(kVfoVersion));

INSTANTIATE_TEST_SUITE_P(
    CommandLine, ProgramRun,
    testing::Values(
        Invocation{{"--version"}, {}, 0, kVersionLine, ""}, Invocation{{"-v"}, {}, 0, kVersionLine, ""},
        // Qt's own options pass: -reverse is not -r -e -v ...
        Invocation{{"-reverse"}, {}, 1, "", kUnset}, Invocation{{}, {}, 1, "", kUnset},
        Invocation{{},
                   {"DISPLAY=:4242"},
                   1,
                   "",
                   "vfocontrol: cannot open a display: DISPLAY \":4242\" is unreachable, WAYLAND_DISPLAY "
                   "is unset\n"},
        Invocation{{},
                   {"QT_QPA_PLATFORM=xcb"},
                   1,
                   "",
                   "vfocontrol: cannot open a display: DISPLAY and WAYLAND_DISPLAY are unset (Qt platform "
                   "\"xcb\" from QT_QPA_PLATFORM)\n"},
        // Rig control's options: good ones go on to the window, a bad one is one line and status 2.
        Invocation{{"--rigctl", "--rigctl-port", "4533", "--rigctl-address", "::1"}, {}, 1, "", kUnset},
        Invocation{{"--rigctl-port", "0"},
                   {},
                   2,
                   "",
                   "vfocontrol: --rigctl-port: \"0\" is not a port number (1 to 65535)\n"},
        Invocation{{"--rigctl-port=65536", "-reverse"},
                   {},
                   2,
                   "",
                   "vfocontrol: --rigctl-port: \"65536\" is not a port number (1 to 65535)\n"},
        // A host name, every interface, or a short form the C library would read as an address.
        Invocation{{"--rigctl-address", "localhost"}, {}, 2, "", RefusedAddress("localhost")},
        Invocation{{"--rigctl-address", "0"}, {}, 2, "", RefusedAddress("0")},
        Invocation{{"--rigctl-address=127.1"}, {}, 2, "", RefusedAddress("127.1")},
        Invocation{{"--rigctl-port"}, {}, 2, "", "vfocontrol: Missing value after '--rigctl-port'.\n"},
        // The web page's options, by the same rules.
        Invocation{{"--web", "--web-port", "8743", "--web-address", "::1"}, {}, 1, "", kUnset},
        Invocation{{"--web-address=192.0.2.10", "--web-port=65535", "--rigctl"}, {}, 1, "", kUnset},
        Invocation{{"--web-port", "0"},
                   {},
                   2,
                   "",
                   "vfocontrol: --web-port: \"0\" is not a port number (1 to 65535)\n"},
        Invocation{{"--web-port=8742x"},
                   {},
                   2,
                   "",
                   "vfocontrol: --web-port: \"8742x\" is not a port number (1 to 65535)\n"},
        Invocation{{"--web-address", "0.0.0.0"}, {}, 2, "", RefusedAddress("0.0.0.0", "web-address")},
        Invocation{{"--web-address", "::"}, {}, 2, "", RefusedAddress("::", "web-address")},
        Invocation{{"--web-address=127.1"}, {}, 2, "", RefusedAddress("127.1", "web-address")},
        Invocation{
            {"--web", "--web-address", "localhost"}, {}, 2, "", RefusedAddress("localhost", "web-address")},
        // A good rig control address does not carry a bad web one.
        Invocation{
            {"--web-address", "0", "--rigctl-address", "::1"}, {}, 2, "", RefusedAddress("0", "web-address")},
        Invocation{{"--web-address"}, {}, 2, "", "vfocontrol: Missing value after '--web-address'.\n"}));

TEST(CommandLine, HelpSaysWhatTheProgramIsAndWhatItTakes) {
    QProcess program;
    program.setProcessEnvironment(BareEnvironment());
    program.start(QStringLiteral(VFO_CONTROL_EXECUTABLE), {QStringLiteral("--help")});
    ASSERT_TRUE(program.waitForFinished(60000));
    const QString help = QString::fromLocal8Bit(program.readAllStandardOutput());
    for (const char* text : {"DDS variable-frequency oscillator", "EEPROM", ".vfo files", "-h, --help",
                             "-v, --version", "--rigctl ", "--rigctl-port <N>", "--rigctl-address <A>",
                             "--web ", "--web-port <N>", "--web-address <A>", "(default 8742)", "--read-vfo"})
        EXPECT_TRUE(help.contains(QLatin1String(text))) << text << " missing from\n" << qPrintable(help);
}

TEST(NoDisplayLine, NamesWhatWasSetAndWhatWasNot) {
    struct Case {
        const char *display, *wayland, *platform, *line;
    } const cases[] = {
        {"", "", "", "p: cannot open a display: DISPLAY and WAYLAND_DISPLAY are unset"},
        {":1", "", "", "p: cannot open a display: DISPLAY \":1\" is unreachable, WAYLAND_DISPLAY is unset"},
        {"", "wayland-0", "",
         "p: cannot open a display: WAYLAND_DISPLAY \"wayland-0\" is unreachable, DISPLAY is unset"},
        {":1", "wayland-0", "",
         "p: cannot open a display: DISPLAY \":1\" and WAYLAND_DISPLAY \"wayland-0\" are unreachable"},
        {"", "", "wayland",
         "p: cannot open a display: DISPLAY and WAYLAND_DISPLAY are unset (Qt platform \"wayland\" from "
         "QT_QPA_PLATFORM)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NoDisplayLine(QStringLiteral("p"), QString::fromLatin1(c.display),
                                QString::fromLatin1(c.wayland), QString::fromLatin1(c.platform)),
                  QString::fromLatin1(c.line));
}

QStringList g_caught;
void Catch(QtMsgType, const QMessageLogContext&, const QString& text) {
    g_caught << text;
}

TEST(NoDisplayGuard, HoldsBackWhatQtSaysUntilThePlatformIsUp) {
    g_caught.clear();
    const QtMessageHandler before = qInstallMessageHandler(&Catch);
    {
        CNoDisplayGuard guard(QStringLiteral("p"));
        qWarning("first");
        qInfo("second");
        EXPECT_TRUE(g_caught.isEmpty()) << qPrintable(g_caught.join('|'));
        guard.Started();
        EXPECT_EQ(g_caught, QStringList({"first", "second"}));
        qWarning("after");
    }
    qInstallMessageHandler(before);
    EXPECT_EQ(g_caught, QStringList({"first", "second", "after"}));
}

TEST(NoDisplayGuardDeathTest, TurnsQtsFatalMessageIntoOneLineAndStatusOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            qputenv("DISPLAY", ":7");
            qunsetenv("WAYLAND_DISPLAY");
            qunsetenv("QT_QPA_PLATFORM");
            CNoDisplayGuard guard(QStringLiteral("p"));
            qWarning("could not connect to display :7");
            qFatal("no Qt platform plugin could be initialized");
        },
        testing::ExitedWithCode(1),
        // Only the one line: the warning before it stays held back.
        testing::AllOf(
            testing::EndsWith(
                "p: cannot open a display: DISPLAY \":7\" is unreachable, WAYLAND_DISPLAY is unset\n"),
            testing::Not(testing::HasSubstr("could not connect"))));
}

}  // namespace
