// vfocontrol --headless as a process, with no display and no Qt platform
// named: it reads the VFO's memory for the band table, serves rig control,
// follows the adapter when it is pulled and plugged back in, and keeps the
// band and frequency a client tuned when the system asks it to end. It loads
// nothing of Qt Gui or Widgets, which only the window brings.

#include "sim/PtyVfo.h"
#include "sim/VfoModel.h"
#include "tests/remote/RigctlClient.h"
#include "tests/support/TestSupport.h"
#include "tests/web/WebClients.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// 14 074 000 Hz on the demo's table: band E subtracts from 19.5 MHz.
const Bytes kTo20m = {0x5A, 20, 0x55, 0x52, 0xCB, 0x50};

quint16 FreePort() {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

vfosim::EepromImage DemoImage() {
    vfosim::EepromImage image{};
    std::string error;
    EXPECT_TRUE(vfosim::LoadImageFile(VFO_DEMO_IMAGE, &image, &error)) << error;
    return image;
}

class Headless : public ::testing::Test {
protected:
    Headless() {
        std::string error;
        EXPECT_TRUE(vfo->MakeLink(link.toStdString(), &error)) << error;
        QSettings settings(SettingsFile(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Ports/COM1"), link);
        settings.setValue(QStringLiteral("RigControl/Port"), port);
    }
    ~Headless() override {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
    }

    QString SettingsFile() const {
        return home.filePath(QStringLiteral("config/ZORVAN_DDS/vfocontrol.conf"));
    }

    QProcessEnvironment Environment() const {
        QProcessEnvironment environment = BareEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        return environment;
    }

    // Started with nothing of a desktop in its environment; it says where
    // rig control listens once it does.
    void Start(const QStringList& more = {}) {
        program.setProcessEnvironment(Environment());
        out.clear();
        err.clear();
        program.start(QStringLiteral(VFO_CONTROL_EXECUTABLE),
                      QStringList{QStringLiteral("--headless")} + more);
        ASSERT_TRUE(program.waitForStarted());
        const QByteArray listening =
            QStringLiteral("rig control listening on 127.0.0.1:%1\n").arg(port).toUtf8();
        ASSERT_TRUE(WaitUntil([&] { return Output().contains(listening); }, 60000))
            << Output().constData() << Errors().constData();
    }

    QByteArray Output() {
        out += program.readAllStandardOutput();
        return out;
    }
    QByteArray Errors() {
        err += program.readAllStandardError();
        return err;
    }
    bool Logged(const QByteArray& line, int times = 1) {
        return WaitUntil([&] { return Errors().count("vfocontrol: " + line + '\n') >= times; }, 60000);
    }

    // Waits for the VFO to have received n more bytes and returns them.
    Bytes TakeBytes(vfosim::PtyVfo& device, std::size_t n) {
        const std::size_t want = taken + n;
        EXPECT_TRUE(WaitUntil([&] { return device.ReceivedBytes().size() >= want; }, 60000))
            << "received " << device.ReceivedBytes().size() - taken << " of " << n;
        const Bytes all = device.ReceivedBytes();
        const std::size_t end = std::min(all.size(), want);
        Bytes bytes(all.begin() + static_cast<std::ptrdiff_t>(std::min(taken, end)),
                    all.begin() + static_cast<std::ptrdiff_t>(end));
        taken = end;
        return bytes;
    }

    // The files the process has mapped, from /proc/<pid>/maps: the libraries
    // by their file names, the modules by their copies' ("memfd:...").
    QStringList Mapped() {
        QFile maps(QStringLiteral("/proc/%1/maps").arg(program.processId()));
        QStringList files;
        if (!maps.open(QIODevice::ReadOnly)) return files;
        for (const QByteArray& line : maps.readAll().split('\n')) {
            const qsizetype path = line.indexOf('/') >= 0 ? line.indexOf('/') : line.indexOf("memfd:");
            if (path >= 0) files << QFileInfo(QString::fromLocal8Bit(line.mid(path))).fileName();
        }
        files.removeDuplicates();
        return files;
    }

    void EndWith(int signal) {
        ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), signal), 0);
        ASSERT_TRUE(program.waitForFinished(60000)) << "still running";
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0) << Errors().constData();
    }

    QTemporaryDir home;
    QTemporaryDir folder;
    const QString link = folder.filePath(QStringLiteral("usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"));
    const quint16 port = FreePort();
    std::unique_ptr<vfosim::PtyVfo> vfo = std::make_unique<vfosim::PtyVfo>(DemoImage());
    QProcess program;
    QByteArray out;
    QByteArray err;
    std::size_t taken = 0;
};

TEST_F(Headless, TunesByTheVfosTableFollowsTheAdapterAndKeepsTheTuningAtTheEnd) {
    ASSERT_NE(port, 0);
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_EQ(TakeBytes(*vfo, 1), Bytes{0x58}) << "the memory is read when the port opens";
    ASSERT_TRUE(Logged("band table: read from the VFO")) << Errors().constData();
    EXPECT_TRUE(Errors().contains(QStringLiteral("vfocontrol: COM1: %1 is open.").arg(link).toUtf8()))
        << Errors().constData();

    RigctlClient client;
    ASSERT_TRUE(client.Connect(port));
    EXPECT_EQ(client.Ask("F 14074000\n", "\n"), "RPRT 0\n");
    EXPECT_EQ(TakeBytes(*vfo, kTo20m.size()), kTo20m) << "band-select, then the frequency";
    EXPECT_EQ(client.Ask("f\n", "\n"), "14074000\n");

    // Pulled: the link goes, then the line. Plugged back: the memory is read
    // again and the VFO put back on what it was tuned to.
    ASSERT_TRUE(QFile::remove(link));
    vfo->HangUp();
    const QByteArray gone = QStringLiteral("vfocontrol: COM1: %1 is gone.").arg(link).toUtf8();
    ASSERT_TRUE(WaitUntil([&] { return Errors().contains(gone); }, 60000)) << Errors().constData();
    vfosim::PtyVfo back(DemoImage());
    std::string error;
    ASSERT_TRUE(back.MakeLink(link.toStdString(), &error)) << error;
    taken = 0;
    Bytes expected = {0x58};
    expected.insert(expected.end(), kTo20m.begin(), kTo20m.end());
    EXPECT_EQ(TakeBytes(back, expected.size()), expected);
    ASSERT_TRUE(Logged("band table: read from the VFO", 2)) << Errors().constData();
    EXPECT_EQ(client.Ask("f\n", "\n"), "14074000\n");

    ASSERT_NO_FATAL_FAILURE(EndWith(SIGTERM));
    QSettings stored(SettingsFile(), QSettings::IniFormat);
    EXPECT_EQ(stored.value(QStringLiteral("Headless/Band")).toInt(), 4);
    EXPECT_EQ(stored.value(QStringLiteral("Headless/Frequency")).toInt(), 19'500'000 - 14'074'000);
}

// The next start puts the VFO back on the band and frequency kept, once its
// memory is read.
TEST_F(Headless, AStartResendsTheBandAndFrequencyKept) {
    ASSERT_NE(port, 0);
    {
        QSettings settings(SettingsFile(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Headless/Band"), 4);
        settings.setValue(QStringLiteral("Headless/Frequency"), 5'426'000);
    }
    ASSERT_NO_FATAL_FAILURE(Start());
    Bytes expected = {0x58};
    expected.insert(expected.end(), kTo20m.begin(), kTo20m.end());
    EXPECT_EQ(TakeBytes(*vfo, expected.size()), expected);
    ASSERT_TRUE(Logged("band table: read from the VFO")) << Errors().constData();
    RigctlClient client;
    ASSERT_TRUE(client.Connect(port));
    EXPECT_EQ(client.Ask("f\n", "\n"), "14074000\n");
    ASSERT_NO_FATAL_FAILURE(EndWith(SIGHUP));
}

// A VFO whose memory cannot be read: the frequency is answered, tuning by
// it refused with a clear status, and nothing reaches the VFO but the read.
TEST_F(Headless, WithoutTheTableTuningIsRefusedAndTheFrequencyAnswered) {
    ASSERT_NE(port, 0);
    vfo->SetReplyMode(vfosim::ReplyMode::kSilent);
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_EQ(TakeBytes(*vfo, 1), Bytes{0x58});
    ASSERT_TRUE(Logged("band table: unknown, the VFO's memory could not be read: tuning refused until it is"))
        << Errors().constData();
    RigctlClient client;
    ASSERT_TRUE(client.Connect(port));
    EXPECT_EQ(client.Ask("F 14074000\n", "\n"), "RPRT -6\n");
    EXPECT_EQ(client.Ask("f\n", "\n"), "5000000\n");
    EXPECT_FALSE(WaitUntil([&] { return vfo->ReceivedBytes().size() > 1; }, 300)) << "a frame was sent";
    ASSERT_NO_FATAL_FAILURE(EndWith(SIGINT));
}

// The web page's address as headless prints it, on the port of the command line.
QByteArray PageLine(quint16 webPort) {
    return QStringLiteral("vfocontrol: web page at http://127.0.0.1:%1/\n").arg(webPort).toUtf8();
}

// Asked for on the command line, the page is served beside rig control: the
// address printed, the page and its socket under that name only, a page's
// tap tuning the VFO as the window's read-out does, and rig control's tuning
// shown on the page.
TEST_F(Headless, ServesTheWebPageWhereItSays) {
    const quint16 webPort = FreePort();
    ASSERT_NE(port, 0);
    ASSERT_NE(webPort, 0);
    ASSERT_NO_FATAL_FAILURE(
        Start({QStringLiteral("--web"), QStringLiteral("--web-port"), QString::number(webPort)}));
    ASSERT_TRUE(WaitUntil([&] { return Output().contains(PageLine(webPort)); }, 60000))
        << Output().constData() << Errors().constData();
    ASSERT_TRUE(Logged(QStringLiteral("web page: listening on 127.0.0.1:%1, 0 pages").arg(webPort).toUtf8()))
        << Errors().constData();
    ASSERT_TRUE(Logged("band table: read from the VFO")) << Errors().constData();
    EXPECT_EQ(TakeBytes(*vfo, 1), Bytes{0x58});

    const QByteArray host = QStringLiteral("127.0.0.1:%1").arg(webPort).toLatin1();
    const HttpAnswer page = Get(QHostAddress::LocalHost, webPort, "/", host);
    EXPECT_EQ(page.status, 200) << page.head.constData();
    EXPECT_TRUE(page.body.contains("<html")) << page.body.left(200).constData();
    EXPECT_EQ(
        Get(QHostAddress::LocalHost, webPort, "/", "vfo.example.com:" + QByteArray::number(webPort)).status,
        403)
        << "a name another site made point here";

    const QString origin = QStringLiteral("http://") + QString::fromLatin1(host);
    const QUrl socketUrl(QStringLiteral("ws://%1/ws").arg(QString::fromLatin1(host)));
    PageClient socket(origin);
    PageClient other(origin);
    ASSERT_TRUE(socket.Open(socketUrl));
    ASSERT_TRUE(other.Open(socketUrl));
    const auto shows = [](PageClient& page, const QString& readout) {
        return WaitUntil([&] { return page.Last().value(QStringLiteral("readout")).toString() == readout; },
                         60000);
    };
    RigctlClient client;
    ASSERT_TRUE(client.Connect(port));
    EXPECT_EQ(client.Ask("F 14074000\n", "\n"), "RPRT 0\n");
    EXPECT_EQ(TakeBytes(*vfo, kTo20m.size()), kTo20m);
    for (PageClient* page : {&socket, &other})
        EXPECT_TRUE(shows(*page, QStringLiteral("   14.074.000 Hz ")))
            << qPrintable(page->messages.join('\n'));
    EXPECT_TRUE(Logged(QStringLiteral("web page: listening on 127.0.0.1:%1, 2 pages").arg(webPort).toUtf8()))
        << Errors().constData();

    // A frequency no band reaches: the window's words, and nothing sent (the
    // next bytes are the step's below).
    const QJsonObject refused = socket.Ask(QStringLiteral(R"({"op":"tune","hz":100000000})"));
    EXPECT_FALSE(refused.value(QStringLiteral("ok")).toBool(true));
    EXPECT_EQ(refused.value(QStringLiteral("message")).toString(), QStringLiteral("Incorrect Frequency!"));

    // The kilohertz digit up: band E subtracts, so the DDS goes 1 kHz down.
    const QJsonObject done = socket.Ask(QStringLiteral(R"({"op":"step","weight":1000,"count":1})"));
    EXPECT_TRUE(done.value(QStringLiteral("ok")).toBool()) << qPrintable(socket.messages.join('\n'));
    const std::uint32_t dds = 19'500'000 - 14'075'000;
    EXPECT_EQ(TakeBytes(*vfo, 4),
              (Bytes{0x55, std::uint8_t(dds >> 16), std::uint8_t(dds >> 8), std::uint8_t(dds)}));
    EXPECT_EQ(client.Ask("f\n", "\n"), "14075000\n");
    EXPECT_TRUE(shows(other, QStringLiteral("   14.075.000 Hz "))) << "another page's tuning";
    ASSERT_NO_FATAL_FAILURE(EndWith(SIGTERM));
}

// Qt Gui and Widgets and what they bring, each found by its file's name.
constexpr const char* kWindowLibraries[] = {
    "libQt6Gui.so",   "libQt6Widgets.so", "libQt6DBus.so",   "libfontconfig.so",
    "libfreetype.so", "libharfbuzz.so",   "libX11.so",       "libxcb.so",
    "libEGL.so",      "libGLX.so",        "libxkbcommon.so", "libvfocontrol-window.so"};

// The web page's server and its module (mapped from its sealed copy).
constexpr const char* kWebLibraries[] = {"libQt6HttpServer.so", "libQt6WebSockets.so",
                                         "libvfocontrol-web.so"};

template <std::size_t N>
QStringList LibrariesIn(const char* const (&libraries)[N], const QStringList& mapped) {
    QStringList found;
    for (const char* library : libraries)
        for (const QString& file : mapped)
            if (file.contains(QLatin1String(library))) found << file;
    return found;
}
QStringList WindowLibrariesIn(const QStringList& mapped) {
    return LibrariesIn(kWindowLibraries, mapped);
}
QStringList WebLibrariesIn(const QStringList& mapped) {
    return LibrariesIn(kWebLibraries, mapped);
}

// Serving rig control, headless has mapped Qt Core and rig control's module,
// and nothing of the window's libraries.
TEST_F(Headless, MapsNothingOfQtGuiOrWidgets) {
    ASSERT_NE(port, 0);
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(Logged("band table: read from the VFO")) << Errors().constData();
    const QStringList mapped = Mapped();
    EXPECT_TRUE(mapped.filter(QStringLiteral("libQt6Core.so")).size() == 1) << qPrintable(mapped.join(' '));
    EXPECT_EQ(mapped.filter(QStringLiteral("libvfocontrol-rigctl.so")).size(), 1)
        << qPrintable(mapped.join(' '));
    EXPECT_EQ(WindowLibrariesIn(mapped), QStringList());
    EXPECT_EQ(WebLibrariesIn(mapped), QStringList()) << "the page is off";
    ASSERT_NO_FATAL_FAILURE(EndWith(SIGTERM));
}

// Serving the page maps them: the check above looks where they would be.
TEST_F(Headless, TheWebPageMapsItsLibraries) {
    const quint16 webPort = FreePort();
    ASSERT_NE(webPort, 0);
    ASSERT_NO_FATAL_FAILURE(
        Start({QStringLiteral("--web"), QStringLiteral("--web-port"), QString::number(webPort)}));
    ASSERT_TRUE(WaitUntil([&] { return Output().contains(PageLine(webPort)); }, 60000))
        << Errors().constData();
    const QStringList found = WebLibrariesIn(Mapped());
    for (const char* library : kWebLibraries)
        EXPECT_FALSE(found.filter(QLatin1String(library)).isEmpty())
            << library << ": " << qPrintable(found.join(' '));
    ASSERT_NO_FATAL_FAILURE(EndWith(SIGTERM));
}

// The window's run of the same program maps them, its module among them: the
// check above looks where they would be.
TEST_F(Headless, TheWindowsRunMapsThem) {
    QProcessEnvironment environment = Environment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("FONTCONFIG_FILE"), qEnvironmentVariable("FONTCONFIG_FILE"));
    program.setProcessEnvironment(environment);
    // It reads the VFO once its window runs, and can then be ended as a
    // shutdown ends it.
    program.start(QStringLiteral(VFO_CONTROL_EXECUTABLE), {QStringLiteral("--read-vfo")});
    ASSERT_TRUE(program.waitForStarted());
    // Mapped as the module is loaded, before the window opens.
    const QStringList expected = {QStringLiteral("libQt6Gui.so"), QStringLiteral("libQt6Widgets.so"),
                                  QStringLiteral("libfontconfig.so"),
                                  QStringLiteral("libvfocontrol-window.so")};
    QStringList found;
    const auto missing = [&] {
        found = WindowLibrariesIn(Mapped());
        QStringList lacking;
        for (const QString& library : expected)
            if (found.filter(library).isEmpty()) lacking << library;
        return lacking;
    };
    ASSERT_TRUE(
        WaitUntil([&] { return missing().isEmpty() || program.state() == QProcess::NotRunning; }, 60000));
    EXPECT_EQ(missing(), QStringList()) << qPrintable(found.join(' ')) << Errors().constData();
    EXPECT_EQ(TakeBytes(*vfo, 1), Bytes{0x58});
    ASSERT_NO_FATAL_FAILURE(EndWith(SIGTERM));
}

}  // namespace
