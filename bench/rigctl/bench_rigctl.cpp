// Network rig control, timed on loopback against Hamlib's own rigctld with
// its dummy rig (model 1), run beside it:
//
//   get round trip   `f\n` to its answer, ours against rigctld's
//   set round trip   `F <hz>\n` to `RPRT 0`, ours against rigctld's `f`
//   set to wire      `F <hz>\n` written to the frame's 4 bytes arriving at a
//                    pty, against a plain 4-byte write on the same pty
//
//   through the dialog   the same `F` round trip with the program's own
//                    wiring: the real dialog (offscreen) on a simulated VFO
//   get during read  the worst `f` round trip while "Read from VFO" waits on
//                    a VFO that stays silent
//   flood            `F` as fast as the answers come for 2 s, through the
//                    dialog, to a VFO that takes its bytes at the line's 5760
//                    bytes a second: the last `F` to its frame at the VFO,
//                    against the line time of what the pty's kernel buffer
//                    holds (no program can take back what it gave the kernel)
//
// Our server runs on the main thread's event loop in front of a target that
// writes each frame to the pty through QSerialPort, as the VFO link does; one
// client thread does all the timing with blocking sockets. Ours and rigctld's
// take turns in rounds until the rounds' ratios settle. It prints figures as
// `name: value` lines (ratios with their spread) and never judges them.

#include "app/RigControl.h"
#include "app/StationHost.h"
#include "dialog/VfoControlDlg.h"
#include "framework/Afx.h"
#include "remote/RigctlServer.h"
#include "res/resource.h"
#include "sim/PtyVfo.h"
#include "vfo/VfoCommands.h"

#include <QApplication>
#include <QEventLoop>
#include <QProcess>
#include <QSerialPort>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// Ours and rigctld's are measured in turns, in rounds of kRoundTrips each
// after kWarmUp on a fresh connection; a round's medians give one ratio, and
// rounds go on until the median of the ratios settles (kSettled), from
// kMinRounds to kMaxRounds.
constexpr int kRoundTrips = 250;
constexpr int kWarmUp = 20;
constexpr int kMinRounds = 6;
constexpr int kMaxRounds = 24;
constexpr double kSettled = 0.01;
constexpr int kWaitMs = 10000;  // bound of every single wait

double Micros(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// The half-width of the middle half of values: the spread printed beside a
// median of rounds.
double Spread(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const auto at = [&values](double q) {
        return values[static_cast<std::size_t>(std::lround(q * static_cast<double>(values.size() - 1)))];
    };
    return (at(0.75) - at(0.25)) / 2;
}

// Per-round values of one comparison, and whether their median has settled.
struct Rounds {
    std::vector<double> values;
    double last = 0;
    bool Add(double value) {
        values.push_back(value);
        const double now = Median(values);
        const bool settled = std::abs(now - last) < kSettled * std::max(1.0, std::abs(now));
        last = now;
        return settled;
    }
};

// The transceiver on the DDS frequency (no band), each frame written to the
// pty in one write, as the VFO link does.
class PtyTarget : public RigTarget {
public:
    explicit PtyTarget(const QString& device) : m_port(device) {
        m_open = m_port.open(QIODevice::ReadWrite) && m_port.setBaudRate(57600);
    }
    bool IsOpen() const { return m_open; }

    std::uint32_t TransceiverFrequency() const override { return m_dds; }
    TuneResult SetTransceiverFrequency(std::uint32_t hz) override {
        if (hz > 12000000) return TuneResult::Unreachable;
        const char frame[] = {char(kCmdSetFrequency), char(ByteOf(hz, 2)), char(ByteOf(hz, 1)),
                              char(ByteOf(hz, 0))};
        // Out to the port before the client hears RPRT 0.
        if (m_port.write(frame, sizeof frame) != qint64{sizeof frame} || !m_port.flush())
            return TuneResult::IoError;
        m_dds = hz;
        return TuneResult::Ok;
    }
    std::vector<FrequencyRange> TransceiverRanges() const override { return {{0, 12000000}}; }

private:
    QSerialPort m_port;
    bool m_open = false;
    std::uint32_t m_dds = 7074000;
};

// Blocking reads of at most kWaitMs; false on time-out, error or end.
bool ReadSome(int fd, std::string& into) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, kWaitMs) <= 0) return false;
    char buffer[4096];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) return false;
    into.append(buffer, static_cast<std::size_t>(n));
    return true;
}

bool WriteAll(int fd, const std::string& bytes) {
    return ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

int Connect(quint16 port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Median of `request` to an answer ending in `ending`, on one connection.
std::optional<double> RoundTrip(quint16 port, const std::function<std::string(int)>& request,
                                const std::string& ending) {
    const int fd = Connect(port);
    if (fd < 0) return std::nullopt;
    std::vector<double> times;
    bool ok = true;
    for (int i = 0; i < kWarmUp + kRoundTrips && ok; ++i) {
        const auto start = Clock::now();
        std::string answer;
        ok = WriteAll(fd, request(i));
        while (ok && (answer.size() < ending.size() ||
                      answer.compare(answer.size() - ending.size(), ending.size(), ending) != 0))
            ok = ReadSome(fd, answer);
        if (i >= kWarmUp) times.push_back(Micros(Clock::now() - start));
    }
    ::close(fd);
    if (!ok) return std::nullopt;
    return Median(times);
}

std::string SetRequest(int i) {
    return "F " + std::to_string(7074000 + 1000 * (i % 2)) + "\n";  // a change every time
}

struct SetTimes {
    double toWire = 0;   // F written to the frame's 4 bytes at the pty
    double toReply = 0;  // F written to its RPRT 0
};

// Medians of `F`, written on one connection, to its frame at the pty master
// and to its answer.
std::optional<SetTimes> Set(quint16 port, int master) {
    const int fd = Connect(port);
    if (fd < 0) return std::nullopt;
    std::vector<double> toWire;
    std::vector<double> toReply;
    bool ok = true;
    for (int i = 0; i < kWarmUp + kRoundTrips && ok; ++i) {
        std::string frame;
        std::string answer;
        const auto start = Clock::now();
        ok = WriteAll(fd, SetRequest(i));
        std::optional<Clock::time_point> wire, reply;
        while (ok && !(wire && reply)) {
            pollfd p[2] = {{fd, POLLIN, 0}, {master, POLLIN, 0}};
            ok = ::poll(p, 2, kWaitMs) > 0;
            if (ok && (p[0].revents & POLLIN)) ok = ReadSome(fd, answer);
            if (ok && (p[1].revents & POLLIN)) ok = ReadSome(master, frame);
            const auto now = Clock::now();
            if (!wire && frame.size() >= 4) wire = now;
            if (!reply && answer.find('\n') != std::string::npos) reply = now;
        }
        ok = ok && frame.size() == 4 && answer == "RPRT 0\n";
        if (ok && i >= kWarmUp) {
            toWire.push_back(Micros(*wire - start));
            toReply.push_back(Micros(*reply - start));
        }
    }
    ::close(fd);
    if (!ok) return std::nullopt;
    return SetTimes{Median(toWire), Median(toReply)};
}

// Median of a plain 4-byte write on the pty to its arrival at the master.
std::optional<double> PtyWrite(int slave, int master) {
    std::vector<double> times;
    bool ok = true;
    for (int i = 0; i < kWarmUp + kRoundTrips && ok; ++i) {
        const auto start = Clock::now();
        std::string frame;
        ok = WriteAll(slave, std::string("\x55\x6b\xf0\xd0", 4));
        while (ok && frame.size() < 4)
            ok = ReadSome(master, frame);
        if (i >= kWarmUp) times.push_back(Micros(Clock::now() - start));
    }
    if (!ok) return std::nullopt;
    return Median(times);
}

void Print(const char* name, std::optional<double> value, int decimals = 1) {
    if (value) std::printf("%s: %.*f\n", name, decimals, *value);
}

quint16 FreePort() {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// rigctld takes connections a moment before it serves them: up once it answers.
bool WaitForAnswer(quint16 port) {
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const int fd = Connect(port);
        std::string answer;
        const bool answered = fd >= 0 && WriteAll(fd, "f\n") && ReadSome(fd, answer) && answer.back() == '\n';
        if (fd >= 0) ::close(fd);
        if (answered) return true;
        QThread::msleep(10);
    }
    return false;
}

// The program's own wiring on a simulated VFO: the real dialog with COM1 on
// it, and rig control in front of it on a free loopback port.
struct WiredDialog {
    CVfoControlDlg dlg;
    StationHost host{dlg.GetStation(), nullptr, {}};
    std::optional<RigControl> rig;

    // The port rig control listens on, once COM1 is held; else nothing.
    std::optional<quint16> Start(const vfosim::PtyVfo& vfo) {
        SetPortDevice(QStringLiteral("COM1"), QString::fromStdString(vfo.SlavePath()));
        dlg.m_nComPort = 1;
        dlg.Create();
        RigctlConfig config;
        config.port = 0;
        rig.emplace(host, config);
        if (!rig->SetEnabled(true) || !dlg.Link().IsHeld()) return std::nullopt;
        return rig->Status().port;
    }
};

struct DialogFigures {
    std::optional<double> setUs;             // median F round trip through the dialog
    Rounds setRatio;                         // against rigctld's f, round by round
    std::optional<double> worstGetDuringMs;  // worst f round trip while the read waits
    int getsDuringRead = 0;
};

// The program's own wiring: rig control in front of the real dialog, whose
// COM1 is a simulated VFO that never answers the memory read.
DialogFigures ThroughTheDialog(QApplication& app, std::optional<quint16> rigctldPort) {
    AfxSetMessageBoxHandler([](const MessageBoxRequest&) { return IDOK; });  // the read's time-out
    vfosim::PtyVfo vfo;
    vfo.SetReplyMode(vfosim::ReplyMode::kSilent);
    WiredDialog wired;
    CVfoControlDlg& dlg = wired.dlg;
    DialogFigures figures;
    const std::optional<quint16> listening = wired.Start(vfo);
    if (!listening) return figures;
    const quint16 port = *listening;

    std::atomic<bool> reading{false};
    std::atomic<bool> asked{false};
    QObject::connect(&dlg.GetStation(), &Station::readFinished, [&] { reading = false; });
    std::thread client([&] {
        std::vector<double> sets;
        const auto get = [](int) { return std::string("f\n"); };
        for (int round = 0; round < kMaxRounds; ++round) {
            const std::optional<double> set = RoundTrip(port, SetRequest, "\n");
            const std::optional<double> theirs =
                rigctldPort ? RoundTrip(*rigctldPort, get, "\n") : std::nullopt;
            if (!set) break;
            sets.push_back(*set);
            if (!theirs) {
                if (round + 1 >= kMinRounds) break;
                continue;
            }
            if (figures.setRatio.Add(*set / *theirs) && round + 1 >= kMinRounds) break;
        }
        if (!sets.empty()) figures.setUs = Median(sets);
        QMetaObject::invokeMethod(
            &dlg,
            [&] {
                dlg.SendNotify(IDC_READ_VFO, Notify::Clicked);
                reading = dlg.Link().IsReading();
                asked = true;
            },
            Qt::QueuedConnection);
        for (int i = 0; i < kWaitMs && !asked; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const int fd = Connect(port);
        double worst = 0;
        bool ok = fd >= 0;
        while (ok && reading) {
            const auto start = Clock::now();
            std::string answer;
            ok = WriteAll(fd, "f\n");
            while (ok && (answer.empty() || answer.back() != '\n'))
                ok = ReadSome(fd, answer);
            worst = std::max(worst, Micros(Clock::now() - start) / 1000);
            ++figures.getsDuringRead;
        }
        if (fd >= 0) ::close(fd);
        if (ok && figures.getsDuringRead > 0) figures.worstGetDuringMs = worst;
        QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
    });
    app.exec();
    client.join();
    return figures;
}

struct FloodFigures {
    std::optional<double> lastFrameMs;  // the flood's last F to its frame at the VFO
    double backlogMs = 0;               // line time of what the pty's kernel buffer holds
    int sets = 0;
};

constexpr std::chrono::seconds kFloodTime{2};
constexpr std::uint32_t kFloodFromHz = 7000000;

// A client that sets a new frequency as soon as the last one is answered,
// for kFloodTime, through the program's own wiring; the VFO takes its bytes
// at the pace of the line.
FloodFigures FloodThroughTheDialog(QApplication& app) {
    FloodFigures figures;
    constexpr double kLineBytesPerSecond = double(vfosim::kBaudRate) / vfosim::kBitsPerByte;
    figures.backlogMs = double(vfosim::PacedPtyBacklog()) * 1000 / kLineBytesPerSecond;

    vfosim::PtyVfo vfo;
    vfo.SetInputPaced(true);
    std::mutex mutex;
    std::vector<std::pair<std::uint32_t, Clock::time_point>> arrivals;  // each frequency frame
    vfo.SetFrameListener([&](const vfosim::Frame& frame, vfosim::FrameEffect, const std::string&) {
        if (frame.stray || frame.lead != vfosim::kLeadSetFrequency) return;
        const std::uint32_t hz =
            (std::uint32_t{frame.data[0]} << 16) | (std::uint32_t{frame.data[1]} << 8) | frame.data[2];
        const std::lock_guard<std::mutex> lock(mutex);
        arrivals.emplace_back(hz, Clock::now());
    });
    WiredDialog wired;
    const CVfoControlDlg& dlg = wired.dlg;
    const std::optional<quint16> listening = wired.Start(vfo);
    if (!listening) return figures;
    const quint16 port = *listening;

    Clock::time_point lastSet;
    bool ok = false;
    std::thread client([&] {
        const int fd = Connect(port);
        ok = fd >= 0;
        const auto end = Clock::now() + kFloodTime;
        for (std::uint32_t i = 0; ok && Clock::now() < end; ++i) {
            lastSet = Clock::now();
            std::string answer;
            ok = WriteAll(fd, "F " + std::to_string(kFloodFromHz + i) + "\n");
            while (ok && (answer.empty() || answer.back() != '\n'))
                ok = ReadSome(fd, answer);
            ok = ok && answer == "RPRT 0\n";
            ++figures.sets;
        }
        if (fd >= 0) ::close(fd);
        QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
    });
    app.exec();
    client.join();
    if (!ok) return figures;

    // The DDS frequency of the last F: its frame is the one waited for.
    const std::uint32_t last = dlg.m_vfo.frequency;
    const auto deadline = Clock::now() + std::chrono::minutes(2);
    while (!figures.lastFrameMs && Clock::now() < deadline) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        const std::lock_guard<std::mutex> lock(mutex);
        if (!arrivals.empty() && arrivals.back().first == last)
            figures.lastFrameMs = Micros(arrivals.back().second - lastSet) / 1000;
    }
    vfo.SetFrameListener({});
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    // The dialog's part runs offscreen, with settings of its own.
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    int master = -1;
    int slave = -1;
    std::array<char, 256> name{};
    termios raw{};
    ::cfmakeraw(&raw);
    if (::openpty(&master, &slave, name.data(), &raw, nullptr) != 0) {
        std::perror("openpty");
        return 1;
    }
    PtyTarget target{QString::fromLocal8Bit(name.data())};
    if (!target.IsOpen()) {
        std::fprintf(stderr, "bench_rigctl: cannot open the pty %s\n", name.data());
        return 1;
    }
    RigctlServer server(target);
    RigctlConfig config;
    config.port = 0;
    if (!server.Start(config)) {
        std::fprintf(stderr, "bench_rigctl: %s\n", qPrintable(server.Status().error));
        return 1;
    }

    QProcess rigctld;
    const quint16 dummyPort = FreePort();
    rigctld.start(QStringLiteral("rigctld"),
                  {QStringLiteral("-m"), QStringLiteral("1"), QStringLiteral("-T"),
                   QStringLiteral("127.0.0.1"), QStringLiteral("-t"), QString::number(dummyPort)});
    const bool haveRigctld = rigctld.waitForStarted(kWaitMs) && WaitForAnswer(dummyPort);
    if (!haveRigctld) std::fprintf(stderr, "bench_rigctl: rigctld -m 1 did not start; no ratios\n");

    // Round by round, each side in turn, so the machine's load hits them alike.
    std::vector<double> theirsGets, oursGets, oursSets, oursToWire, ptyWrites;
    Rounds getRatio, setRatio, toWireAdded;
    bool failed = false;
    const auto get = [](int) { return std::string("f\n"); };
    std::thread client([&] {
        for (int round = 0; round < kMaxRounds && !failed; ++round) {
            const std::optional<double> theirs = haveRigctld ? RoundTrip(dummyPort, get, "\n") : std::nullopt;
            const std::optional<double> ours = RoundTrip(server.Status().port, get, "\n");
            const std::optional<SetTimes> set = Set(server.Status().port, master);
            const std::optional<double> pty = PtyWrite(slave, master);
            if (!ours || !set || !pty || (haveRigctld && !theirs)) {
                failed = true;
                break;
            }
            oursGets.push_back(*ours);
            oursSets.push_back(set->toReply);
            oursToWire.push_back(set->toWire);
            ptyWrites.push_back(*pty);
            bool settled = toWireAdded.Add(set->toWire - *pty);
            if (theirs) {
                theirsGets.push_back(*theirs);
                const bool getSettled = getRatio.Add(*ours / *theirs);
                const bool setSettled = setRatio.Add(set->toReply / *theirs);
                settled = settled && getSettled && setSettled;
            }
            if (round + 1 >= kMinRounds && settled) break;
        }
        QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
    });
    app.exec();
    client.join();

    if (haveRigctld && theirsGets.empty())
        std::fprintf(stderr, "bench_rigctl: rigctld's round trips failed\n");
    const DialogFigures dialog =
        ThroughTheDialog(app, haveRigctld ? std::optional<quint16>(dummyPort) : std::nullopt);
    rigctld.kill();
    rigctld.waitForFinished(kWaitMs);

    const auto median = [](const std::vector<double>& v) {
        return v.empty() ? std::nullopt : std::optional<double>(Median(v));
    };
    const std::optional<double> theirsGet = median(theirsGets), oursGet = median(oursGets),
                                toReply = median(oursSets), toWire = median(oursToWire),
                                ptyWrite = median(ptyWrites);
    const FloodFigures flood = FloodThroughTheDialog(app);
    if (failed || !dialog.setUs || !dialog.worstGetDuringMs || !flood.lastFrameMs)
        std::fprintf(stderr, "bench_rigctl: a measurement of ours failed\n");
    std::printf("%zu rounds of %d round trips each after %d to warm up, medians in microseconds\n",
                oursGets.size(), kRoundTrips, kWarmUp);
    Print("rigctl_rigctld_get_us", theirsGet);
    Print("rigctl_get_us", oursGet);
    Print("rigctl_set_us", toReply);
    Print("rigctl_pty_write_us", ptyWrite);
    Print("rigctl_set_to_wire_us", toWire);
    // A ratio and its spread: the median of the rounds' ratios.
    const auto ratio = [](const char* name, const Rounds& rounds) {
        if (rounds.values.empty()) return;
        std::printf("%s: %.2f\n%s_spread: %.2f\n", name, Median(rounds.values), name, Spread(rounds.values));
    };
    ratio("rigctl_get_roundtrip_ratio", getRatio);
    ratio("rigctl_set_roundtrip_ratio", setRatio);
    if (!toWireAdded.values.empty())
        std::printf("rigctl_set_to_wire_added_us: %.1f\nrigctl_set_to_wire_added_us_spread: %.1f\n",
                    Median(toWireAdded.values), Spread(toWireAdded.values));
    Print("rigctl_dialog_set_us", dialog.setUs);
    ratio("rigctl_dialog_set_roundtrip_ratio", dialog.setRatio);
    std::printf("%d f round trips while a memory read waited on a silent VFO\n", dialog.getsDuringRead);
    Print("rigctl_get_during_read_ms", dialog.worstGetDuringMs, 2);
    std::printf("%d F set in %lld s, each after the last was answered, on a line of 5760 bytes/s\n",
                flood.sets, static_cast<long long>(kFloodTime.count()));
    Print("rigctl_flood_backlog_ms", flood.backlogMs);
    Print("rigctl_flood_last_frame_ms", flood.lastFrameMs);
    // The target: the line time of the kernel's backlog, and 5 % for the
    // frames the program itself may still hold and the reader's pace.
    Print("rigctl_flood_last_frame_bound_ms", flood.backlogMs * 1.05);
    if (flood.lastFrameMs && flood.backlogMs > 0)
        Print("rigctl_flood_last_frame_ratio", *flood.lastFrameMs / flood.backlogMs, 2);
    ::close(slave);
    ::close(master);
    return !failed && dialog.setUs && dialog.worstGetDuringMs && flood.lastFrameMs ? 0 : 1;
}
