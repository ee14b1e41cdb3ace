// The Debian package as a user gets it: unpacked into a scratch root, every
// file where the package says, the programs there running, and the checks
// Debian and the software centres make of it (lintian, desktop-file-validate,
// appstreamcli). The package is built by the CTest fixture before these run.

#include "res/Version.h"
#include "sim/PtyVfo.h"
#include "sim/VfoModel.h"
#include "tests/remote/RigctlClient.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

const QString kAppId = QString::fromLatin1(kVfoAppId);
const QString kVersion = QString::fromLatin1(kVfoVersion);

struct Result {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs a program to its end, in the test's environment unless one is given.
Result RunTool(const QString& program, const QStringList& args,
               const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, args);
    Result result;
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit) return result;
    result.exitCode = process.exitCode();
    result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.err = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

// Lines of a tool's report that start with one of the given tags ("E:", "W:").
QStringList Tagged(const QString& report, const QStringList& tags) {
    QStringList found;
    for (const QString& line : report.split(QLatin1Char('\n')))
        for (const QString& tag : tags)
            if (line.startsWith(tag)) found << line;
    return found;
}

class Package : public testing::Test {
protected:
    void SetUp() override {
        const QDir folder(QStringLiteral(VFO_PACKAGE_DIR));
        const QStringList debs = folder.entryList({QStringLiteral("vfocontrol_%1_*.deb").arg(kVersion)});
        ASSERT_EQ(debs.size(), 1) << "no single package of this version in " << qPrintable(folder.path());
        m_deb = folder.filePath(debs.front());
        ASSERT_TRUE(m_root.isValid());
        const Result unpacked = RunTool(QStringLiteral("dpkg"), {QStringLiteral("-x"), m_deb, m_root.path()});
        ASSERT_EQ(unpacked.exitCode, 0) << qPrintable(unpacked.err);
    }

    QString Installed(const QString& path) const { return m_root.path() + QLatin1Char('/') + path; }

    // The files (not folders) the package lists, as "usr/bin/vfocontrol".
    QSet<QString> ListedFiles() const {
        const Result listing = RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("--contents"), m_deb});
        EXPECT_EQ(listing.exitCode, 0) << qPrintable(listing.err);
        QSet<QString> files;
        for (const QString& line : listing.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (line.startsWith(QLatin1Char('d'))) continue;
            files << line.section(QLatin1Char(' '), -1).mid(2);  // "./usr/..." -> "usr/..."
        }
        return files;
    }

    QString m_deb;
    QTemporaryDir m_root;
};

TEST_F(Package, HoldsEveryFileWhereItSaysAndNothingElse) {
    QSet<QString> expected = {
        "usr/bin/vfocontrol", "usr/bin/vfo-sim", "usr/share/applications/" + kAppId + ".desktop",
        "usr/share/metainfo/" + kAppId + ".metainfo.xml", "usr/share/man/man1/vfocontrol.1.gz",
        "usr/share/man/man1/vfo-sim.1.gz", "usr/share/doc/vfocontrol/copyright",
        "usr/share/doc/vfocontrol/changelog.gz", "usr/share/icons/hicolor/scalable/apps/vfocontrol.svg",
        "usr/share/pixmaps/vfocontrol.xpm",
        // The program without its window as a service, enabled by nobody but
        // the administrator: no link under etc/.
        "usr/lib/systemd/system/vfocontrol-headless.service",
        "usr/lib/systemd/user/vfocontrol-headless.service",
        QStringLiteral("usr/%1").arg(VFO_RIGCTL_MODULE_FILE),  // rig control, loaded when first wanted
        QStringLiteral("usr/%1").arg(VFO_WINDOW_MODULE_FILE),  // the window, loaded when it opens
        QStringLiteral("usr/%1").arg(VFO_WEB_MODULE_FILE),     // the web page, loaded when first served
    };
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        expected << QStringLiteral("usr/share/icons/hicolor/%1x%1/apps/vfocontrol.png").arg(size);
    const QSet<QString> listed = ListedFiles();
    EXPECT_EQ(listed - expected, QSet<QString>()) << "files the package should not hold";
    EXPECT_EQ(expected - listed, QSet<QString>()) << "files the package lacks";
    for (const QString& file : listed)
        EXPECT_TRUE(QFileInfo(Installed(file)).isFile()) << qPrintable(file);
}

TEST_F(Package, IconsAreTheSizeTheirFolderSaysAndDrawn) {
    int pngs = 0;
    for (const QString& file : ListedFiles()) {
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("^usr/share/icons/hicolor/(\\d+)x\\1/apps/.*\\.png$"))
                .match(file);
        if (!match.hasMatch()) continue;
        ++pngs;
        SCOPED_TRACE(qPrintable(file));
        const QImage icon(Installed(file));
        const int size = match.captured(1).toInt();
        ASSERT_EQ(icon.size(), QSize(size, size));
        // A round dial: clear in the corners, solid in the middle.
        EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(icon.pixel(size / 2, size / 2)), 255);
    }
    EXPECT_GE(pngs, 1);
}

TEST_F(Package, ProgramsThereRunAndSayTheirVersion) {
    for (const QString& program : {QStringLiteral("vfocontrol"), QStringLiteral("vfo-sim")}) {
        // No display, nothing from the build tree.
        const Result run =
            RunTool(Installed("usr/bin/" + program), {QStringLiteral("--version")}, BareEnvironment());
        EXPECT_EQ(run.exitCode, 0) << qPrintable(run.err);
        EXPECT_EQ(run.out, program + ' ' + kVersion + '\n');
    }
}

// Rig control is a module the program loads where the package puts it: an
// address it must judge is judged there, not reported as rig control missing.
TEST_F(Package, ProgramThereFindsItsRigControl) {
    const Result run =
        RunTool(Installed("usr/bin/vfocontrol"),
                {QStringLiteral("--rigctl-address"), QStringLiteral("not-an-address")}, BareEnvironment());
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(
        run.err.startsWith(QStringLiteral("vfocontrol: --rigctl-address: \"not-an-address\" is not the IP "
                                          "address of an interface")))
        << qPrintable(run.err);
}

// The window is a module too: found and loaded where the package puts it, it
// starts Qt's GUI, which without a display says so (rather than that the
// window is not installed).
TEST_F(Package, ProgramThereFindsItsWindow) {
    const Result run = RunTool(Installed("usr/bin/vfocontrol"), {}, BareEnvironment());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err,
              QStringLiteral("vfocontrol: cannot open a display: DISPLAY and WAYLAND_DISPLAY are unset\n"));
}

TEST_F(Package, DesktopEntryAndMetadataValidate) {
    const QString desktop = Installed("usr/share/applications/" + kAppId + ".desktop");
    const Result entry = RunTool(QStringLiteral("desktop-file-validate"), {desktop});
    EXPECT_EQ(entry.exitCode, 0);
    EXPECT_EQ(entry.out + entry.err, QString());

    const QString metainfo = Installed("usr/share/metainfo/" + kAppId + ".metainfo.xml");
    // --no-net: the screenshot and home page are not fetched from the test.
    const Result appstream = RunTool(QStringLiteral("appstreamcli"),
                                     {QStringLiteral("validate"), QStringLiteral("--pedantic"),
                                      QStringLiteral("--no-net"), QStringLiteral("--no-color"), metainfo});
    EXPECT_EQ(appstream.exitCode, 0) << qPrintable(appstream.out);
    EXPECT_EQ(Tagged(appstream.out, {"E:", "W:", "I:", "P:"}), QStringList()) << qPrintable(appstream.out);

    QFile file(metainfo);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(xml.contains("<launchable type=\"desktop-id\">" + kAppId + ".desktop</launchable>"));
    EXPECT_TRUE(xml.contains("<release version=\"" + kVersion + "\" date=\"")) << qPrintable(xml);
}

TEST_F(Package, LintianFindsNoErrorOrWarning) {
    const Result lintian = RunTool(QStringLiteral("lintian"), {m_deb});
    EXPECT_EQ(Tagged(lintian.out, {"E:", "W:"}), QStringList()) << qPrintable(lintian.out);
    EXPECT_EQ(lintian.exitCode, 0) << qPrintable(lintian.out + lintian.err);
}

// The package is for the machine the build compiles for (a cross build's
// CPack would stamp the build machine's), and every program and library in
// it is built for that machine.
TEST_F(Package, EveryProgramInItIsForTheArchitectureItNames) {
    const QString architecture = QStringLiteral(VFO_DEB_ARCHITECTURE);
    ASSERT_FALSE(architecture.isEmpty()) << "the build found no Debian architecture";
    const Result field = RunTool(QStringLiteral("dpkg-deb"),
                                 {QStringLiteral("--field"), m_deb, QStringLiteral("Architecture")});
    ASSERT_EQ(field.exitCode, 0) << qPrintable(field.err);
    EXPECT_EQ(field.out.trimmed(), architecture);
    EXPECT_TRUE(m_deb.endsWith(QStringLiteral("_%1.deb").arg(architecture))) << qPrintable(m_deb);

    // ELF class (1: 32-bit, 2: 64-bit), byte order (1: little) and e_machine.
    struct Machine {
        const char* architecture;
        int elfClass;
        int machine;
    };
    static const Machine machines[] = {
        {"amd64", 2, 62}, {"arm64", 2, 183}, {"i386", 1, 3}, {"armhf", 1, 40}, {"armel", 1, 40},
    };
    const Machine* expected = nullptr;
    for (const Machine& machine : machines)
        if (architecture == QLatin1String(machine.architecture)) expected = &machine;
    ASSERT_NE(expected, nullptr) << "no ELF machine known for " << qPrintable(architecture);

    int elfs = 0;
    for (const QString& file : ListedFiles()) {
        QFile binary(Installed(file));
        ASSERT_TRUE(binary.open(QIODevice::ReadOnly)) << qPrintable(file);
        const QByteArray header = binary.read(20);
        if (!header.startsWith("\x7f"
                               "ELF"))
            continue;
        ++elfs;
        SCOPED_TRACE(qPrintable(file));
        ASSERT_EQ(header.size(), 20);
        EXPECT_EQ(int(header[4]), expected->elfClass);
        EXPECT_EQ(int(header[5]), 1);
        EXPECT_EQ(quint8(header[18]) | quint8(header[19]) << 8, expected->machine);
    }
    // The program, the simulator and the two modules.
    EXPECT_GE(elfs, 4);
}

// The service units as systemd reads them, each in its manager's scope: every
// setting known and well formed, the program they start the package's own,
// their manual page the package's. systemd-analyze only warns of a setting
// it ignores, so any word from it fails.
TEST_F(Package, ServiceUnitsStartThePackagesProgramAndVerify) {
    const QString program = QStringLiteral("/usr/bin/vfocontrol");
    for (const QString& scope : {QStringLiteral("system"), QStringLiteral("user")}) {
        SCOPED_TRACE(qPrintable(scope));
        QFile unit(Installed("usr/lib/systemd/" + scope + "/vfocontrol-headless.service"));
        ASSERT_TRUE(unit.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(unit.readAll());
        const QRegularExpressionMatch start =
            QRegularExpression(QStringLiteral("^ExecStart=(\\S+) --headless( |$)"),
                               QRegularExpression::MultilineOption)
                .match(text);
        ASSERT_TRUE(start.hasMatch()) << qPrintable(text);
        EXPECT_EQ(start.captured(1), program);
        EXPECT_TRUE(text.contains(
            QRegularExpression(QStringLiteral("^Restart=on-failure$"), QRegularExpression::MultilineOption)))
            << qPrintable(text);

        // The unit of the unpacked package, starting the program there.
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        text.replace("ExecStart=" + program, "ExecStart=" + Installed(program.mid(1)));
        const QString copy = folder.filePath(QStringLiteral("vfocontrol-headless.service"));
        QFile written(copy);
        ASSERT_TRUE(written.open(QIODevice::WriteOnly));
        ASSERT_EQ(written.write(text.toUtf8()), text.toUtf8().size());
        written.close();

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("MANPATH"), Installed("usr/share/man"));
        // A user manager wants a runtime folder of its own.
        QTemporaryDir runtime;
        ASSERT_TRUE(runtime.isValid());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        const Result verify = RunTool(QStringLiteral("systemd-analyze"),
                                      {"--" + scope, QStringLiteral("verify"), copy}, environment);
        EXPECT_EQ(verify.exitCode, 0) << qPrintable(verify.err);
        const QString said = verify.out + verify.err;
        EXPECT_TRUE(said.isEmpty()) << qPrintable(said);
    }
}

// The [Service] settings of a unit, each key with its values in order.
QMultiMap<QString, QString> ServiceSettings(const QString& unitText) {
    QMultiMap<QString, QString> settings;
    bool inService = false;
    for (const QString& line : unitText.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('['))) inService = line == QLatin1String("[Service]");
        const int equals = line.indexOf(QLatin1Char('='));
        if (inService && equals > 0 && !line.startsWith(QLatin1Char('#')))
            settings.insert(line.left(equals), line.mid(equals + 1));
    }
    return settings;
}

quint16 FreePort() {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// The packaged program started as the system unit starts it: its command
// line, the environment systemd gives a service plus the unit's own, under
// a scratch root standing for / (its settings folder made as postinst makes
// it), no display. As root, as an unprivileged user of its own in the
// unit's supplementary group only (the machine has no user vfocontrol, so
// "nobody" stands in), on a serial line of that group as a USB adapter is:
// the settings file read, the adapter opened, rig control served, the
// tuning stored where the unit lets it write.
TEST_F(Package, ProgramRunsAsTheSystemServiceRunsItAndServesRigControl) {
    QFile unitFile(Installed(QStringLiteral("usr/lib/systemd/system/vfocontrol-headless.service")));
    ASSERT_TRUE(unitFile.open(QIODevice::ReadOnly));
    const QMultiMap<QString, QString> unit = ServiceSettings(QString::fromUtf8(unitFile.readAll()));
    QStringList command = unit.value(QStringLiteral("ExecStart")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    ASSERT_FALSE(command.isEmpty());

    // The scratch root, and the unit's paths under it.
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const auto under = [&](QString value) {
        return value.replace(QRegularExpression("(^|=)/"), "\\1" + root.path() + '/');
    };
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"),
                       QStringLiteral("/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin"));
    environment.insert(QStringLiteral("HOME"), QStringLiteral("/nonexistent"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("USER"), unit.value(QStringLiteral("User")));
    environment.insert(QStringLiteral("LOGNAME"), unit.value(QStringLiteral("User")));
    for (const QString& assignment : unit.values(QStringLiteral("Environment"))) {
        const QString mapped = under(assignment);
        environment.insert(mapped.section(QLatin1Char('='), 0, 0), mapped.section(QLatin1Char('='), 1));
    }
    ASSERT_TRUE(environment.contains(QStringLiteral("XDG_CONFIG_HOME")));
    const QString settingsFolder = environment.value(QStringLiteral("XDG_CONFIG_HOME")) + "/ZORVAN_DDS";
    QStringList writable;
    for (const QString& path : unit.values(QStringLiteral("ReadWritePaths")))
        writable << under(QString(path).remove(QRegularExpression(QStringLiteral("^-"))));
    EXPECT_TRUE(writable.contains(settingsFolder)) << qPrintable(writable.join(' '));

    // The service's user and group, as far as this machine has them.
    const bool asRoot = ::geteuid() == 0;
    const passwd* user = asRoot ? ::getpwnam("nobody") : nullptr;
    const group* serial = ::getgrnam(qPrintable(unit.value(QStringLiteral("SupplementaryGroups"))));
    ASSERT_NE(serial, nullptr) << "no group "
                               << qPrintable(unit.value(QStringLiteral("SupplementaryGroups")));
    if (asRoot) {
        ASSERT_NE(user, nullptr) << "no user nobody";
    }
    const uid_t uid = asRoot ? user->pw_uid : ::geteuid();
    const gid_t gid = asRoot ? user->pw_gid : ::getegid();
    const gid_t serialGid = serial->gr_gid;

    ASSERT_TRUE(QDir().mkpath(settingsFolder));
    const quint16 port = FreePort();
    ASSERT_NE(port, 0);
    vfosim::EepromImage image{};
    std::string error;
    ASSERT_TRUE(vfosim::LoadImageFile(VFO_DEMO_IMAGE, &image, &error)) << error;
    vfosim::PtyVfo vfo(image);
    const QString adapter =
        root.filePath(QStringLiteral("dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(adapter).path()));
    ASSERT_TRUE(vfo.MakeLink(adapter.toStdString(), &error)) << error;
    {
        QSettings settings(settingsFolder + "/vfocontrol.conf", QSettings::IniFormat);
        settings.setValue(QStringLiteral("Ports/COM1"), adapter);
        settings.setValue(QStringLiteral("Settings/COMPORT"), 1);
        settings.setValue(QStringLiteral("RigControl/Port"), port);
    }
    if (asRoot) {
        // What the user may reach: the unpacked package, the scratch root;
        // the settings folder and file its own, the line root:dialout 0660.
        for (const QString& folder : {m_root.path(), root.path(), root.filePath("etc")})
            ASSERT_EQ(::chmod(qPrintable(folder), 0755), 0) << qPrintable(folder);
        ASSERT_EQ(::chown(qPrintable(settingsFolder), uid, gid), 0);
        ASSERT_EQ(::chown(qPrintable(settingsFolder + "/vfocontrol.conf"), uid, gid), 0);
        ASSERT_EQ(::chown(vfo.SlavePath().c_str(), 0, serialGid), 0);
        ASSERT_EQ(::chmod(vfo.SlavePath().c_str(), 0660), 0);
    }

    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(QStringLiteral("/"));
    if (asRoot)
        program.setChildProcessModifier([uid, gid, serialGid] {
            if (::setgroups(1, &serialGid) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) ::_exit(126);
        });
    const QString executable = Installed(command.takeFirst().mid(1));
    program.start(executable, command);
    ASSERT_TRUE(program.waitForStarted()) << qPrintable(program.errorString());
    QByteArray out;
    QByteArray err;
    const QByteArray listening = QStringLiteral("rig control listening on 127.0.0.1:%1\n").arg(port).toUtf8();
    const bool listens = WaitUntil(
        [&] {
            out += program.readAllStandardOutput();
            err += program.readAllStandardError();
            return out.contains(listening) || program.state() == QProcess::NotRunning;
        },
        60000);
    ASSERT_TRUE(listens && out.contains(listening)) << out.constData() << err.constData();
    ASSERT_TRUE(WaitUntil(
        [&] {
            err += program.readAllStandardError();
            return err.contains("vfocontrol: band table: read from the VFO\n");
        },
        60000))
        << err.constData();
    EXPECT_TRUE(err.contains(QStringLiteral("vfocontrol: COM1: %1 is open.").arg(adapter).toUtf8()))
        << err.constData();

    RigctlClient client;
    ASSERT_TRUE(client.Connect(port));
    EXPECT_EQ(client.Ask("F 14074000\n", "\n"), "RPRT 0\n");
    EXPECT_EQ(client.Ask("f\n", "\n"), "14074000\n");

    // Stopped as systemctl stop does: SIGTERM, status 0, the tuning stored.
    ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), SIGTERM), 0);
    ASSERT_TRUE(program.waitForFinished(60000));
    err += program.readAllStandardError();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << err.constData();
    const QFileInfo stored(settingsFolder + "/vfocontrol.conf");
    EXPECT_EQ(
        QSettings(stored.filePath(), QSettings::IniFormat).value(QStringLiteral("Headless/Band")).toInt(), 4);
    EXPECT_EQ(stored.ownerId(), uid) << "written by the service's user";
}

// The service runs once the administrator enables it, not because the
// package was installed: no maintainer script enables or starts it (what
// debhelper's systemd addon would have added).
TEST_F(Package, MaintainerScriptsEnableNoService) {
    QTemporaryDir control;
    ASSERT_TRUE(control.isValid());
    const Result extracted =
        RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("--control"), m_deb, control.path()});
    ASSERT_EQ(extracted.exitCode, 0) << qPrintable(extracted.err);
    for (const QString& name :
         {QStringLiteral("postinst"), QStringLiteral("prerm"), QStringLiteral("postrm")}) {
        SCOPED_TRACE(qPrintable(name));
        QFile script(control.filePath(name));
        ASSERT_TRUE(script.open(QIODevice::ReadOnly));
        for (const QString& line : QString::fromUtf8(script.readAll()).split(QLatin1Char('\n'))) {
            if (line.trimmed().startsWith(QLatin1Char('#'))) continue;
            EXPECT_FALSE(line.contains(QRegularExpression(QStringLiteral("\\b(enable|start|restart)\\b"))))
                << qPrintable(line);
        }
    }
}

TEST_F(Package, DependsOnTheLibrariesItLinksAndTheDialogsFont) {
    const Result depends = RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), m_deb, "Depends"});
    ASSERT_EQ(depends.exitCode, 0);
    for (const char* package :
         {VFO_FONT_PACKAGE, "adduser", "libqt6widgets6", "libqt6serialport6", "libqrencode4", "libc6"})
        EXPECT_TRUE(depends.out.contains(QRegularExpression(QStringLiteral("(^|, )%1( |,|$)").arg(package))))
            << package << " missing from " << qPrintable(depends.out);
}

TEST_F(Package, ManPagesAreMadeFromEachProgramsHelp) {
    for (const QString& program : {QStringLiteral("vfocontrol"), QStringLiteral("vfo-sim")}) {
        SCOPED_TRACE(qPrintable(program));
        const Result page =
            RunTool(QStringLiteral("zcat"), {Installed("usr/share/man/man1/" + program + ".1.gz")});
        ASSERT_EQ(page.exitCode, 0);
        EXPECT_TRUE(page.out.contains(QStringLiteral("\"%1 %2\"").arg(program, kVersion)))
            << "version in .TH";
        const Result help = RunTool(Installed("usr/bin/" + program), {QStringLiteral("--help")});
        const QRegularExpression longOption(QStringLiteral("--([a-z][a-z-]*)"));
        int options = 0;
        for (const QRegularExpressionMatch& option : longOption.globalMatch(help.out)) {
            ++options;
            // The page escapes every hyphen of an option: \-\-rigctl\-port.
            QString escaped = option.captured(0);
            escaped.replace(QLatin1Char('-'), QStringLiteral("\\-"));
            EXPECT_TRUE(page.out.contains(escaped)) << qPrintable(option.captured(0));
        }
        EXPECT_GE(options, 2) << qPrintable(help.out);
    }
}

// The Windows icon, made beside the hicolor images: one PNG per size.
TEST(WindowsIcon, HoldsEachSizeAsAPngImage) {
    QFile file(QStringLiteral(VFO_ICON_ICO));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray ico = file.readAll();
    const auto word = [&](int at) { return quint16(quint8(ico[at]) | quint8(ico[at + 1]) << 8); };
    const auto dword = [&](int at) { return quint32(word(at)) | quint32(word(at + 2)) << 16; };
    ASSERT_GE(ico.size(), 6);
    EXPECT_EQ(word(0), 0);
    EXPECT_EQ(word(2), 1);  // an icon, not a cursor
    const int count = word(4);
    ASSERT_GE(ico.size(), 6 + 16 * count);
    QList<int> sizes;
    for (int i = 0; i < count; ++i) {
        const int entry = 6 + 16 * i;
        const int side = quint8(ico[entry]) == 0 ? 256 : quint8(ico[entry]);
        EXPECT_EQ(ico[entry + 1], ico[entry]) << "square";
        const quint32 length = dword(entry + 8);
        const quint32 offset = dword(entry + 12);
        ASSERT_LE(qint64(offset) + length, ico.size());
        const QImage image = QImage::fromData(ico.mid(int(offset), int(length)), "PNG");
        EXPECT_EQ(image.size(), QSize(side, side)) << "entry " << i;
        sizes << side;
    }
    EXPECT_EQ(sizes, QList<int>({16, 24, 32, 48, 256}));
}

}  // namespace
