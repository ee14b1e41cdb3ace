// Rig control's module as the program loads it on Linux: a module that does
// not fit (another build, cut short, another library, no ELF file at all) is
// refused with its reason before any code of it runs, through the loader and
// by the real program, which carries on without rig control; the module that
// fits runs from its own copy, whatever becomes of its file afterwards. The
// window's module, loaded the same way, ends the program with status 1 when
// it does not fit.

#include "app/RigControlLoader.h"
#include "sim/PtyVfo.h"
#include "tests/remote/RigctlClient.h"
#include "tests/support/TestSupport.h"

#include "RigControlBuildId.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <ostream>
#include <string>

#include <elf.h>
#include <signal.h>

namespace {

const QString kModuleName = QFileInfo(QStringLiteral(VFO_RIGCTL_MODULE_PATH)).fileName();
const QString kProgramId = QStringLiteral(VFO_RIGCTL_BUILD_ID).left(12);

// Which module code ran in this process: the stand-ins append their names.
QByteArray ModulesRun() {
    return qgetenv("VFO_TEST_MODULES_RUN");
}

QByteArray RealModule() {
    return FileContents(QStringLiteral(VFO_RIGCTL_MODULE_PATH));
}
QByteArray Fixture(const char* path) {
    return FileContents(QString::fromLocal8Bit(path));
}
QByteArray Cut(qsizetype size) {
    return RealModule().left(size);
}

// The real module, its identifier's bytes changed.
constexpr char kPatchedId[] = "fedcba9876543210fedcba9876543210";
QByteArray WithPatchedId() {
    QByteArray bytes = RealModule();
    const QByteArray id(VFO_RIGCTL_BUILD_ID);
    const qsizetype at = bytes.indexOf(id);
    EXPECT_GE(at, 0) << "the module does not carry this build's identifier";
    EXPECT_NE(id, kPatchedId);
    if (at >= 0) bytes.replace(at, id.size(), kPatchedId);
    return bytes;
}

// The real module, said to be for another machine in its header.
QByteArray ForAnotherMachine() {
    QByteArray bytes = RealModule();
    Elf64_Half machine = 0;
    std::memcpy(&machine, bytes.constData() + offsetof(Elf64_Ehdr, e_machine), sizeof machine);
    machine = machine == EM_AARCH64 ? EM_X86_64 : EM_AARCH64;
    bytes.replace(offsetof(Elf64_Ehdr, e_machine), sizeof machine,
                  QByteArray(reinterpret_cast<const char*>(&machine), sizeof machine));
    return bytes;
}

QString Truncated(qsizetype size, qsizetype needed) {
    return QStringLiteral("is truncated (%1 bytes of at least %2)").arg(size).arg(needed);
}

// What stands where the program looks for its module, and why it is refused.
struct Misfit {
    const char* name;
    QByteArray (*module)();
    QString (*why)();
};

void PrintTo(const Misfit& misfit, std::ostream* os) {
    *os << misfit.name;
}

std::string NameOf(const ::testing::TestParamInfo<Misfit>& info) {
    return info.param.name;
}

const Misfit kOtherBuild{
    "OtherBuild", [] { return Fixture(VFO_FIXTURE_OTHER_BUILD); },
    [] { return QStringLiteral("is from another build (module 0123456789ab, program %1)").arg(kProgramId); }};
const Misfit kHalf{"CutInHalf", [] { return Cut(RealModule().size() / 2); },
                   [] { return Truncated(RealModule().size() / 2, RealModule().size()); }};
const Misfit kForeign{"ForeignLibrary", [] { return Fixture(VFO_FIXTURE_FOREIGN); },
                      [] { return QStringLiteral("is not a rig-control module"); }};
const Misfit kNotElf{"NotElf", [] { return QByteArray("#!/bin/sh\nexit 0\n"); },
                     [] { return QStringLiteral("is not a shared library"); }};

// A folder of the test's own holding a module file.
class ModuleFolder : public ::testing::Test {
protected:
    QString ModulePath() const { return dir.filePath(kModuleName); }
    void PutModule(const QByteArray& bytes) { ASSERT_TRUE(WriteFile(ModulePath(), bytes)); }

    QTemporaryDir dir;
};

class RefusedModule : public ModuleFolder, public ::testing::WithParamInterface<Misfit> {};

TEST_P(RefusedModule, SaysWhyAndRunsNothingOfIt) {
    ASSERT_NO_FATAL_FAILURE(PutModule(GetParam().module()));
    QString why;
    EXPECT_EQ(LoadRigControlModule(ModulePath(), &why), nullptr);
    EXPECT_EQ(why, kModuleName + ' ' + GetParam().why());
    EXPECT_EQ(ModulesRun(), QByteArray()) << "a refused module's code ran";
}

INSTANTIATE_TEST_SUITE_P(
    Modules, RefusedModule,
    ::testing::Values(
        kOtherBuild,
        Misfit{"OtherIdentifierPatchedIn", &WithPatchedId,
               [] {
                   return QStringLiteral("is from another build (module fedcba987654, program %1)")
                       .arg(kProgramId);
               }},
        Misfit{"BuiltWithoutIdentifier", [] { return Fixture(VFO_FIXTURE_UNMARKED); },
               [] { return QStringLiteral("is from another build (one without a build identifier)"); }},
        kForeign, kNotElf,
        Misfit{"ForAnotherMachine", &ForAnotherMachine,
               [] { return QStringLiteral("is built for another kind of machine"); }},
        // Cut short anywhere: in the ELF header, after it, or by its last byte,
        // which is the end of the section headers.
        Misfit{"Empty", [] { return QByteArray(); }, [] { return Truncated(0, sizeof(Elf64_Ehdr)); }},
        Misfit{"CutInItsHeader", [] { return Cut(40); }, [] { return Truncated(40, sizeof(Elf64_Ehdr)); }},
        Misfit{"CutAfterItsHeader", [] { return Cut(100); },
               [] { return Truncated(100, RealModule().size()); }},
        kHalf,
        Misfit{"LastByteMissing", [] { return Cut(RealModule().size() - 1); },
               [] { return Truncated(RealModule().size() - 1, RealModule().size()); }}),
    NameOf);

// Files no module could be: never read to their end, nor waited for.
TEST_F(ModuleFolder, AFifoOrAFileFarTooLargeIsNotRead) {
    MakeInPlaceOfAFile(NotAFile::kFifo, ModulePath());
    QString why;
    EXPECT_EQ(LoadRigControlModule(ModulePath(), &why), nullptr);
    EXPECT_EQ(why, kModuleName + QStringLiteral(" is not a regular file"));

    ASSERT_TRUE(QFile::remove(ModulePath()));
    QFile large(ModulePath());
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    ASSERT_TRUE(large.resize(qint64{300} << 20));  // sparse: no disk taken
    large.close();
    EXPECT_EQ(LoadRigControlModule(ModulePath(), &why), nullptr);
    EXPECT_EQ(why, kModuleName + QStringLiteral(" is too large for a rig-control module"));
    EXPECT_EQ(ModulesRun(), QByteArray());
}

// The module of this build in a process that is not the program, which
// exports nothing: the module binds no symbol of the program, only of the
// libraries it names, so it loads here as in the program.
TEST_F(ModuleFolder, TheModuleBindsNothingOfTheProgram) {
    ASSERT_NO_FATAL_FAILURE(PutModule(RealModule()));
    QString why;
    const RigControlEntry* entry = LoadRigControlModule(ModulePath(), &why);
    ASSERT_NE(entry, nullptr) << qPrintable(why);
    EXPECT_TRUE(entry->isListenAddress(QStringLiteral("127.0.0.1")));
    EXPECT_FALSE(entry->isListenAddress(QStringLiteral("0")));
}

// A module that needs a symbol the process lacks (as one built for a program
// that exported its own): the dynamic loader's refusal, said of the module's
// file, not of the copy's name in /proc.
TEST_F(ModuleFolder, AModuleTheProcessCannotBindSaysWhatIsMissing) {
    ASSERT_NO_FATAL_FAILURE(PutModule(Fixture(VFO_FIXTURE_UNBOUND)));
    QString why;
    EXPECT_EQ(LoadRigControlModule(ModulePath(), &why), nullptr);
    EXPECT_TRUE(why.startsWith(kModuleName + QStringLiteral(" cannot be loaded: undefined symbol: ")))
        << qPrintable(why);
    EXPECT_EQ(ModulesRun(), QByteArray());
}

// What runs is the copy checked: the module's file cut short or overwritten
// in place (as cp does) under the running module takes nothing from it. A
// module mapped from its file would end the process with SIGBUS at the first
// read of a page the file lost.
TEST_F(ModuleFolder, TheModuleThatFitsRunsFromItsOwnCopy) {
    ASSERT_NO_FATAL_FAILURE(PutModule(Fixture(VFO_FIXTURE_THIS_BUILD)));
    QString why;
    const RigControlEntry* entry = LoadRigControlModule(ModulePath(), &why);
    ASSERT_NE(entry, nullptr) << qPrintable(why);
    EXPECT_EQ(ModulesRun(), QByteArray(" this-build"));
    EXPECT_TRUE(entry->isListenAddress(QStringLiteral("this-build")));

    ASSERT_TRUE(QFile::resize(ModulePath(), 0));
    EXPECT_TRUE(entry->isListenAddress(QStringLiteral("this-build")));
    QFile file(ModulePath());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));  // in place, the same file
    ASSERT_EQ(file.write(Fixture(VFO_FIXTURE_FOREIGN)),
              QFileInfo(QString::fromLocal8Bit(VFO_FIXTURE_FOREIGN)).size());
    file.close();
    EXPECT_TRUE(entry->isListenAddress(QStringLiteral("this-build")));
    EXPECT_FALSE(entry->isListenAddress(QStringLiteral("foreign")));
}

quint16 FreePort() {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

const QString kWindowModuleName = QFileInfo(QStringLiteral(VFO_WINDOW_MODULE_PATH)).fileName();

QByteArray RealWindowModule() {
    return FileContents(QStringLiteral(VFO_WINDOW_MODULE_PATH));
}

// The real program, copied into a folder of its own with the modules beside
// it, where it looks for them in a build tree; COM1 on a simulated VFO.
class ProgramWithModule : public ModuleFolder {
protected:
    QString SettingsFile() const { return dir.filePath(QStringLiteral("config/ZORVAN_DDS/vfocontrol.conf")); }
    QString WindowModulePath() const { return dir.filePath(kWindowModuleName); }

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(
            QFile::copy(QStringLiteral(VFO_CONTROL_EXECUTABLE), dir.filePath(QStringLiteral("vfocontrol"))));
        ASSERT_TRUE(QFile::copy(QStringLiteral(VFO_WINDOW_MODULE_PATH), WindowModulePath()));
        QSettings(SettingsFile(), QSettings::IniFormat)
            .setValue(QStringLiteral("Ports/COM1"), QString::fromStdString(vfo.SlavePath()));
        QProcessEnvironment environment = BareEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("FONTCONFIG_FILE"), qEnvironmentVariable("FONTCONFIG_FILE"));
        environment.insert(QStringLiteral("HOME"), dir.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
        program.setProcessEnvironment(environment);
    }

    void Start(const QStringList& arguments) {
        program.start(dir.filePath(QStringLiteral("vfocontrol")), arguments);
        ASSERT_TRUE(program.waitForStarted());
    }

    // Ended as a system shutdown ends it: from its event loop, with its
    // settings stored, so it was still running its window.
    void ExpectCleanExitOnSigterm() {
        ASSERT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().constData();
        ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), SIGTERM), 0);
        ASSERT_TRUE(program.waitForFinished(60000)) << "still running";
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "crashed";
        EXPECT_EQ(program.exitCode(), 0);
        EXPECT_EQ(QSettings(SettingsFile(), QSettings::IniFormat)
                      .value(QStringLiteral("Settings/COMPORT"))
                      .toString(),
                  "1");
    }

    vfosim::PtyVfo vfo;
    const quint16 port = FreePort();
    QProcess program;
};

class ProgramWithMisfit : public ProgramWithModule, public ::testing::WithParamInterface<Misfit> {};

TEST_P(ProgramWithMisfit, SaysOnStderrThatRigControlCannotStartAndCarriesOn) {
    ASSERT_NO_FATAL_FAILURE(PutModule(GetParam().module()));
    ASSERT_NE(port, 0);
    ASSERT_NO_FATAL_FAILURE(
        Start({QStringLiteral("--rigctl"), QStringLiteral("--rigctl-port"), QString::number(port)}));
    const QByteArray line = QStringLiteral("vfocontrol: rig control: cannot start: %1 %2\n")
                                .arg(kModuleName, GetParam().why())
                                .toLocal8Bit();
    QByteArray err;
    WaitUntil(
        [&] {
            err += program.readAllStandardError();
            return err.contains(line) || program.state() == QProcess::NotRunning;
        },
        60000);
    EXPECT_TRUE(err.contains(line)) << err.constData();
    ExpectCleanExitOnSigterm();
}

INSTANTIATE_TEST_SUITE_P(Modules, ProgramWithMisfit, ::testing::Values(kOtherBuild, kHalf, kForeign, kNotElf),
                         NameOf);

// The module of this build beside the program: rig control listens and answers.
TEST_F(ProgramWithModule, TheRightModuleServes) {
    ASSERT_NO_FATAL_FAILURE(PutModule(RealModule()));
    ASSERT_NE(port, 0);
    ASSERT_NO_FATAL_FAILURE(
        Start({QStringLiteral("--rigctl"), QStringLiteral("--rigctl-port"), QString::number(port)}));
    RigctlClient client;
    const auto connected = [&] {
        if (client.socket.state() == QAbstractSocket::UnconnectedState)
            client.socket.connectToHost(QHostAddress::LocalHost, port);
        return client.socket.state() == QAbstractSocket::ConnectedState ||
               program.state() == QProcess::NotRunning;
    };
    ASSERT_TRUE(WaitUntil(connected, 60000));
    ASSERT_EQ(client.socket.state(), QAbstractSocket::ConnectedState)
        << program.readAllStandardError().constData();
    const QByteArray answer = client.Ask("f\n", "\n");
    EXPECT_TRUE(answer.endsWith('\n') && answer.size() > 1) << answer.constData();
    ExpectCleanExitOnSigterm();
}

// An address to judge needs rig control: without a module that fits, the
// command line says why and ends.
TEST_F(ProgramWithModule, AnAddressToJudgeSaysWhyRigControlCannotStart) {
    ASSERT_NO_FATAL_FAILURE(PutModule(WithPatchedId()));
    ASSERT_NO_FATAL_FAILURE(Start({QStringLiteral("--rigctl-address"), QStringLiteral("::1")}));
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 2);
    EXPECT_EQ(
        QString::fromLocal8Bit(program.readAllStandardError()),
        QStringLiteral("vfocontrol: --rigctl-address: rig control cannot start: %1 is from another build "
                       "(module fedcba987654, program %2)\n")
            .arg(kModuleName, kProgramId));
}

// A window module that does not fit, or none: one line that says why, status
// 1, and nothing of the module run (no window, no settings stored).
struct WindowMisfit {
    const char* name;
    QByteArray (*module)();  // null: no module there
    QString (*why)();
};

void PrintTo(const WindowMisfit& misfit, std::ostream* os) {
    *os << misfit.name;
}

class ProgramWithWindowMisfit : public ProgramWithModule,
                                public ::testing::WithParamInterface<WindowMisfit> {};

TEST_P(ProgramWithWindowMisfit, SaysWhyItCannotOpenTheWindowAndEndsWithStatusOne) {
    ASSERT_TRUE(QFile::remove(WindowModulePath()));
    if (GetParam().module) {
        ASSERT_TRUE(WriteFile(WindowModulePath(), GetParam().module()));
    }
    ASSERT_NO_FATAL_FAILURE(Start({}));
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 1);
    EXPECT_EQ(QString::fromLocal8Bit(program.readAllStandardError()),
              QStringLiteral("vfocontrol: cannot open the window: %1 %2\n")
                  .arg(kWindowModuleName, GetParam().why()));
    // A window that ran would have stored the port it opened.
    EXPECT_EQ(QSettings(SettingsFile(), QSettings::IniFormat).value(QStringLiteral("Settings/COMPORT")),
              QVariant());
}

INSTANTIATE_TEST_SUITE_P(
    Modules, ProgramWithWindowMisfit,
    ::testing::Values(WindowMisfit{"Missing", nullptr, [] { return QStringLiteral("is not installed"); }},
                      WindowMisfit{"OtherBuild", [] { return Fixture(VFO_FIXTURE_OTHER_BUILD); },
                                   [] {
                                       return QStringLiteral(
                                                  "is from another build (module 0123456789ab, program %1)")
                                           .arg(kProgramId);
                                   }},
                      WindowMisfit{
                          "CutInHalf", [] { return RealWindowModule().left(RealWindowModule().size() / 2); },
                          [] { return Truncated(RealWindowModule().size() / 2, RealWindowModule().size()); }},
                      // This build's rig control in the window's place: the right build, no window in it.
                      WindowMisfit{"RigControlModule", &RealModule,
                                   [] { return QStringLiteral("is not a window module"); }},
                      WindowMisfit{"ForeignLibrary", [] { return Fixture(VFO_FIXTURE_FOREIGN); },
                                   [] { return QStringLiteral("is not a window module"); }}),
    [](const ::testing::TestParamInfo<WindowMisfit>& info) { return std::string(info.param.name); });

}  // namespace

// The web page's module, served from headless: one that does not fit, or
// none, is said on stderr and ends the run with status 1 (a service manager
// starts it again), and nothing of it has run; the right one serves.
const QString kWebModuleName = QFileInfo(QStringLiteral(VFO_WEB_MODULE_PATH)).fileName();

QByteArray RealWebModule() {
    return FileContents(QStringLiteral(VFO_WEB_MODULE_PATH));
}

class ProgramWithWebModule : public ProgramWithModule, public ::testing::WithParamInterface<WindowMisfit> {
protected:
    QString WebModulePath() const { return dir.filePath(kWebModuleName); }
    void StartHeadless() {
        ASSERT_NO_FATAL_FAILURE(PutModule(RealModule()));
        ASSERT_NE(port, 0);
        QSettings(SettingsFile(), QSettings::IniFormat).setValue(QStringLiteral("RigControl/Port"), port);
        ASSERT_NO_FATAL_FAILURE(Start({QStringLiteral("--headless"), QStringLiteral("--web"),
                                       QStringLiteral("--web-port"), QString::number(webPort)}));
    }
    const quint16 webPort = FreePort();
};

TEST_P(ProgramWithWebModule, HeadlessSaysWhyThePageCannotBeServedAndEndsWithStatusOne) {
    if (GetParam().module) {
        ASSERT_TRUE(WriteFile(WebModulePath(), GetParam().module()));
    }
    ASSERT_NO_FATAL_FAILURE(StartHeadless());
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 1);
    const QByteArray line = QStringLiteral("vfocontrol: web page: cannot start: %1 %2\n")
                                .arg(kWebModuleName, GetParam().why())
                                .toLocal8Bit();
    const QByteArray err = program.readAllStandardError();
    EXPECT_TRUE(err.contains(line)) << err.constData();
    EXPECT_FALSE(program.readAllStandardOutput().contains("web page at"));
}

INSTANTIATE_TEST_SUITE_P(
    Modules, ProgramWithWebModule,
    ::testing::Values(WindowMisfit{"Missing", nullptr, [] { return QStringLiteral("is not installed"); }},
                      WindowMisfit{"OtherBuild", [] { return Fixture(VFO_FIXTURE_OTHER_BUILD); },
                                   [] {
                                       return QStringLiteral(
                                                  "is from another build (module 0123456789ab, program %1)")
                                           .arg(kProgramId);
                                   }},
                      WindowMisfit{
                          "CutInHalf", [] { return RealWebModule().left(RealWebModule().size() / 2); },
                          [] { return Truncated(RealWebModule().size() / 2, RealWebModule().size()); }},
                      // This build's rig control in the page's place: the right build, no page in it.
                      WindowMisfit{"RigControlModule", &RealModule,
                                   [] { return QStringLiteral("is not a web page module"); }}),
    [](const ::testing::TestParamInfo<WindowMisfit>& info) { return std::string(info.param.name); });

TEST_F(ProgramWithWebModule, TheRightModuleServesThePage) {
    ASSERT_TRUE(QFile::copy(QStringLiteral(VFO_WEB_MODULE_PATH), WebModulePath()));
    ASSERT_NE(webPort, 0);
    ASSERT_NO_FATAL_FAILURE(StartHeadless());
    const QByteArray line =
        QStringLiteral("vfocontrol: web page at http://127.0.0.1:%1/\n").arg(webPort).toUtf8();
    QByteArray out;
    WaitUntil(
        [&] {
            out += program.readAllStandardOutput();
            return out.contains(line) || program.state() == QProcess::NotRunning;
        },
        60000);
    EXPECT_TRUE(out.contains(line)) << out.constData() << program.readAllStandardError().constData();
    ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), SIGTERM), 0);
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitCode(), 0);
}
