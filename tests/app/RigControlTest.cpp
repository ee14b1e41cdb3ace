// Network rig control in front of the running dialog: Debian's Hamlib
// clients tune the simulated VFO through it, the window and the clients agree
// on the frequency, and what cannot be done changes nothing.

#include "app/RigControl.h"
#include "app/StationHost.h"
#include "app/VfoControlApp.h"
#include "dialog/FrequencyReadout.h"
#include "dialog/VfoControlDlg.h"
#include "res/resource.h"
#include "sim/VfoModel.h"
#include "tests/remote/HamlibPeers.h"
#include "tests/support/DialogFixture.h"
#include "tests/support/LayoutCheck.h"
#include "vfo/ReadoutDigits.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QSettings>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace {

constexpr std::uint32_t kCorrection = 7'000'000;  // the transceiver is on DDS + 7 MHz
constexpr int kBandE = 4;                         // 20 m

// What an F that may change band sends: the band-select frame when it takes
// another band, then the set-frequency frame.
Bytes TuningFrames(std::optional<std::uint8_t> bandByte, std::uint32_t dds) {
    Bytes frames;
    if (bandByte) frames = {0x5A, *bandByte};
    const Bytes frequency = FrequencyFrame(dds);
    frames.insert(frames.end(), frequency.begin(), frequency.end());
    return frames;
}

// A serial port as a CAT program has it: the other end of a pty whose slave
// side a program like rigctlcom opens by its path.
class CatPort {
public:
    CatPort() {
        if (::openpty(&m_master, &m_slave, nullptr, nullptr, nullptr) != 0) return;
        termios raw{};
        ::tcgetattr(m_master, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(m_master, TCSANOW, &raw);
        ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    }
    ~CatPort() {
        if (m_master >= 0) ::close(m_master);
        if (m_slave >= 0) ::close(m_slave);
    }
    CatPort(const CatPort&) = delete;
    CatPort& operator=(const CatPort&) = delete;

    bool IsOpen() const { return m_master >= 0; }
    std::string SlavePath() const { return ::ttyname(m_slave); }
    void Write(const QByteArray& bytes) {
        ASSERT_EQ(::write(m_master, bytes.constData(), static_cast<std::size_t>(bytes.size())), bytes.size());
    }
    QByteArray ReadAvailable() {
        char buffer[256];
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        return n > 0 ? QByteArray(buffer, static_cast<qsizetype>(n)) : QByteArray();
    }

private:
    int m_master = -1;
    int m_slave = -1;  // held open, so that the master end reads no hang-up before rigctlcom opens it
};

// Calls back on every event of the objects it filters.
class EventSpy : public QObject {
public:
    using Callback = std::function<void(QObject* watched, QEvent* event)>;
    explicit EventSpy(Callback callback) : m_callback(std::move(callback)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        m_callback(watched, event);
        return false;
    }

private:
    Callback m_callback;
};

// Rig control in front of the window as the application wires it: the
// station through its host, rig control's state on the status line, and the
// status line's switch.
class RigInWindow {
public:
    RigInWindow(CVfoControlDlg& dlg, const RigctlConfig& config)
        : m_host(dlg.GetStation(), nullptr,
                 [&dlg](bool on, const QString& text) {
                     dlg.m_statusLine.SetRigControlChecked(on);
                     dlg.m_statusLine.SetRigControlText(text);
                 }),
          m_rig(m_host, config) {
        QObject::connect(&dlg.m_statusLine, &CStatusLine::rigControlToggled, &m_rig, [this](bool on) {
            m_switchedInWindow = true;
            m_rig.SetEnabled(on);
        });
    }

    bool SetEnabled(bool on) { return m_rig.SetEnabled(on); }
    bool IsEnabled() const { return m_rig.IsEnabled(); }
    bool IsSwitchedInWindow() const { return m_switchedInWindow; }
    const RigctlStatus& Status() const { return m_rig.Status(); }

private:
    StationHost m_host;
    RigControl m_rig;
    bool m_switchedInWindow = false;
};

class RigControlTest : public DialogTest {
protected:
    // The dialog on COM1 and rig control listening on a free loopback port.
    void Start(int comPort = 1) {
        OpenDialog(comPort);
        RigctlConfig config;
        config.port = 0;
        rig = std::make_unique<RigInWindow>(*dlg, config);
        ASSERT_TRUE(rig->SetEnabled(true)) << rig->Status().error.toStdString();
        port = rig->Status().port;
    }

    // Band E with the correction (none: band "0") in the window's table, and
    // the station tuned to it and the DDS frequency (its frames taken); the
    // window shows it.
    void OnBand(std::optional<std::uint32_t> correction, bool subtract, std::uint32_t dds) {
        dlg->m_vfo.correction[kBandE] = correction.value_or(0);
        dlg->m_vfo.subtract[kBandE] = subtract ? 1 : 0;
        dlg->UpdateData(FALSE);
        const int band = correction ? kBandE : kNoBand;
        const bool newBand = dlg->GetStation().State().band != band;
        ASSERT_EQ(dlg->GetStation().TuneTo({band, dds}), std::optional<SendStatus>(SendStatus::Sent));
        TakeBytes(newBand ? 6 : 4);
        ASSERT_TRUE(WaitUntil([&] { return dlg->m_strBand == BandText(band); }));
    }

    // The simulator received exactly one set-frequency frame since the last
    // take, for the DDS frequency dds.
    void ExpectOneFrameFor(std::uint32_t dds) {
        TakeBytes(4);
        EXPECT_TRUE(WaitUntil([&] { return vfo.Frequency() == dds; }))
            << "the VFO is on " << *vfo.Frequency();
        EXPECT_TRUE(NothingMoreSent());
    }

    // One wheel notch up on a digit of the read-out (kReadoutDigits order),
    // as the user turns it.
    void WheelNotchOn(std::size_t digit) {
        CFrequencyReadout& readout = *dlg->findChild<CFrequencyReadout*>();
        const QPoint at = readout.Digits().cells.at(digit).center();
        QWheelEvent notch(at, readout.mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&readout, &notch);
    }

    // The receive ranges of the state dump, "low high" joined by commas: they
    // follow protocol version, model and region, up to the line of zeros
    // that ends them.
    std::string DumpedRanges() const {
        RigctlClient client;
        if (!client.Connect(port)) return "no connection";
        const QList<QByteArray> lines = client.Ask("\\dump_state\n", "0x0\n").split('\n');
        QStringList ranges;
        for (int i = 3; i < lines.size() && !lines[i].startsWith("0 0 "); ++i) {
            const QList<QByteArray> fields = lines[i].split(' ');
            ranges << QString("%1 %2")
                          .arg(fields.value(0).toDouble(), 0, 'f', 0)
                          .arg(fields.value(1).toDouble(), 0, 'f', 0);
        }
        return ranges.join(',').toStdString();
    }

    std::unique_ptr<RigInWindow> rig;
    quint16 port = 0;
};

TEST_F(RigControlTest, RigctlDrivesTheRunningDialog) {
    Start();
    OnBand(kCorrection, false, 7'010'000);
    const ProcessRun run = Rigctl(port, {"F", "14074000", "f", "M", "PKTUSB", "3000", "m", "v", "s",
                                         "\\dump_state", "\\chk_vfo", "\\get_powerstat"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // rigctl keeps the passband it set; the server gives 0, as the next run shows.
    EXPECT_TRUE(run.out.startsWith("14074000\nPKTUSB\n3000\nVFOA\n0\nVFOA\n")) << run.out.toStdString();
    ExpectOneFrameFor(7'074'000);
    EXPECT_EQ(ControlText(IDC_FREQUENCY), "7074000");
    EXPECT_EQ(dlg->ReadoutText().simplified(), "14.074.000 Hz");

    // Tuned in the window: what the next client reads.
    dlg->m_FixedFrequ1 = 7'020'000;
    dlg->UpdateData(FALSE);
    Click(IDC_RECALL1);
    ExpectOneFrameFor(7'020'000);
    const ProcessRun next = Rigctl(port, {"f", "m"});
    ASSERT_EQ(next.exitCode, 0) << next.err.toStdString();
    EXPECT_EQ(next.out, "14020000\nPKTUSB\n0\n");

    // A wheel notch on the read-out's last digit.
    WheelNotchOn(kReadoutDigits.size() - 1);
    TakeBytes(4);
    ASSERT_NE(dlg->m_vfo.frequency, 7'020'000u);
    const ProcessRun wheeled = Rigctl(port, {"f"});
    ASSERT_EQ(wheeled.exitCode, 0) << wheeled.err.toStdString();
    EXPECT_EQ(wheeled.out.toStdString(), std::to_string(kCorrection + dlg->m_vfo.frequency) + "\n");
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
}

// What WSJT-X does when it starts and while it runs, through libhamlib.
TEST_F(RigControlTest, WsjtxSessionEndToEnd) {
    Start();
    OnBand(kCorrection, false, 7'074'000);
    const ProcessRun run = HamlibSession(port, {"wsjtx"});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_EQ(run.out.toStdString(), WsjtxTranscript());
    ExpectOneFrameFor(7'076'000);
}

// set_freq then get_freq through band corrections, the limits and the cap.
TEST_F(RigControlTest, SetAndGetAcrossBandsAndLimits) {
    struct Case {
        const char* what;
        std::optional<bool> subtract;  // none: band "0"
        std::uint32_t maxDds;
        const char* wanted;
        const char* output;  // after "open 0"
        std::uint32_t dds;   // sent; 0: nothing
    };
    const Case cases[] = {
        {"band 0: the DDS frequency", std::nullopt, 10'000'000, "11040000",
         "set_freq 0\nget_freq 0 11040000\n", 11'040'000},
        {"band 0, above the cap", std::nullopt, 10'000'000, "12000001", "set_freq -1\nget_freq 0 6000000\n",
         0},
        {"added correction", false, 10'000'000, "14200000", "set_freq 0\nget_freq 0 14200000\n", 7'200'000},
        {"subtracted correction", true, 10'000'000, "1840000", "set_freq 0\nget_freq 0 1840000\n", 5'160'000},
        {"above the maximum", false, 7'200'000, "14300000", "set_freq -1\nget_freq 0 13000000\n", 0},
        // The other bands have no correction: nothing below the minimum either.
        {"below the minimum on every band", false, 10'000'000, "5000", "set_freq -1\nget_freq 0 13000000\n",
         0},
    };
    Start();
    dlg->m_vfo.minFrequency = 10'000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dlg->m_vfo.maxFrequency = c.maxDds;
        // The transceiver on 6 MHz without a band, on 13 MHz or 6 MHz with one.
        const bool subtract = c.subtract.value_or(false);
        OnBand(c.subtract ? std::optional(kCorrection) : std::nullopt, subtract,
               subtract ? 1'000'000 : 6'000'000);
        const ProcessRun run = HamlibSession(port, {"tune", c.wanted});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(run.out.toStdString(), std::string("open 0\n") + c.output);
        if (c.dds)
            ExpectOneFrameFor(c.dds);
        else
            EXPECT_TRUE(NothingMoreSent());
    }
}

// An F that cannot be done answers its error, and the window stays as it
// was, byte for byte and control for control; f is still answered.
TEST_F(RigControlTest, RefusedTuningChangesNothing) {
    struct Case {
        const char* what;
        int comPort;
        bool readWaiting;  // a memory read waits on a silent VFO
        bool backlogged;   // the line is so far behind that a band change may find no room
        const char* request;
        const char* answer;
    };
    const Case cases[] = {
        {"out of reach", 1, false, false, "F 12000001\n", "RPRT -1\n"},
        {"no port", 0, false, false, "F 7100000\n", "RPRT -6\n"},
        {"a memory read waits", 1, true, false, "F 7100000\n", "RPRT -6\n"},
        {"the line far behind", 1, false, true, "F 7100000\n", "RPRT -6\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(c.comPort);
        if (c.readWaiting) {
            vfo.SetReplyMode(vfosim::ReplyMode::kSilent);
            dlg->SendNotify(IDC_READ_VFO, Notify::Clicked);
            TakeBytes(1);  // the memory-read frame
        }
        if (c.backlogged) {
            // A VFO at the line's pace, and band frames as a client that
            // floods band changes leaves them.
            vfo.SetInputPaced(true);
            while (dlg->Link().BytesWaiting() <= kMaxWaitingBytes - 6)
                ASSERT_EQ(dlg->GetStation().SelectBand(kNoBand), SendStatus::Sent);
        }
        const QStringList before = State();
        const QString readout = dlg->ReadoutText();

        RigctlClient client;
        ASSERT_TRUE(client.Connect(port));
        EXPECT_EQ(client.Ask(c.request, "\n"), c.answer);
        EXPECT_EQ(client.Ask("f\n", "\n"), "5000000\n");
        EXPECT_EQ(State(), before);
        EXPECT_EQ(dlg->ReadoutText(), readout);
        if (c.comPort && !c.backlogged) {
            EXPECT_TRUE(NothingMoreSent());
        }

        rig.reset();
        dlg.reset();
        messages.clear();
    }
}

// What the station programs poll with: CQRLOG's letters run together, and the
// PTT release QSSTV and WSJT-X send; neither reaches the VFO.
TEST_F(RigControlTest, PollsAndPttReleaseAsStationProgramsSendThem) {
    Start();
    OnBand(kCorrection, false, 7'074'000);
    RigctlClient client;
    ASSERT_TRUE(client.Connect(port));
    EXPECT_EQ(client.Ask("fmv\n", "VFOA\n"), "14074000\nUSB\n0\nVFOA\n");
    EXPECT_EQ(client.Ask("ff\n", "\n14074000\n"), "14074000\n14074000\n");
    EXPECT_EQ(client.Ask("tv\n", "VFOA\n"), "0\nVFOA\n");
    EXPECT_EQ(client.Ask("T 0\nT 0\nT 0\nT 0\n", "RPRT 0\nRPRT 0\nRPRT 0\nRPRT 0\n"),
              "RPRT 0\nRPRT 0\nRPRT 0\nRPRT 0\n");
    EXPECT_EQ(client.Ask("T 1\n", "\n"), "RPRT -11\n");

    const ProcessRun run = Rigctl(port, {"T", "0", "t"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "0\n");  // rigctl would have reported a refused T here
    EXPECT_TRUE(NothingMoreSent());
    EXPECT_EQ(ControlText(IDC_BAND), "E");
}

// A web page in any browser on this machine can have the browser send a
// request to the server ("simple" requests need no permission), with rig
// control in its body. Each form, whole or in pieces, is closed unanswered
// and tunes nothing, while a client beside it is served as ever.
TEST_F(RigControlTest, ABrowsersRequestTunesNothing) {
    Start();
    RigctlClient client;
    ASSERT_TRUE(client.Connect(port));
    const QByteArray body = "F 7074000\n";
    const QByteArray headers =
        "Host: 127.0.0.1:" + QByteArray::number(port) +
        "\r\nOrigin: https://example.org\r\nContent-Type: text/plain;charset=UTF-8\r\n";
    const struct {
        const char* what;
        QByteArray request;
    } forms[] = {
        {"a request line alone", "GET / HTTP/1.1\r\n"},
        {"with headers", "GET /F%207074000 HTTP/1.1\r\n" + headers + "\r\n"},
        {"with a body", "POST / HTTP/1.1\r\n" + headers + "Content-Length: 10\r\n\r\n" + body},
        {"after blank lines", "\r\n\r\nPOST / HTTP/1.1\r\n" + headers + "\r\n" + body},
        {"a preflight", "OPTIONS / HTTP/1.1\r\n" + headers + "Access-Control-Request-Method: PUT\r\n\r\n"},
        {"HTTP/2's preface", "PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n" + body},
        {"headers with no request line before them", headers + "\r\n" + body},
    };
    for (const auto& form : forms) {
        for (const bool inPieces : {false, true}) {
            SCOPED_TRACE(std::string(form.what) + (inPieces ? ", in pieces" : ", in one write"));
            RigctlClient browser;
            ASSERT_TRUE(browser.Connect(port));
            if (!inPieces) {
                browser.Send(form.request);
            } else {
                // Two bytes, then a line at a time, each out before the next.
                for (qsizetype at = 0;
                     at < form.request.size() && browser.socket.state() == QAbstractSocket::ConnectedState;) {
                    const qsizetype end = at == 0 ? 2 : form.request.indexOf('\n', at) + 1;
                    const qsizetype length = end > at ? end - at : form.request.size() - at;
                    browser.Send(form.request.mid(at, length));
                    at += length;
                    WaitUntil([&] { return browser.socket.bytesToWrite() == 0; });
                    QCoreApplication::processEvents();
                }
            }
            ASSERT_TRUE(browser.WaitClosed());
            EXPECT_EQ(browser.received, "");
        }
        EXPECT_EQ(client.Ask("f\n", "\n"), "5000000\n");
    }
    // The client's frequency is the first frame the VFO got.
    EXPECT_EQ(client.Ask("F 7050000\n", "\n"), "RPRT 0\n");
    ExpectOneFrameFor(7'050'000);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
}

// A client changes band by asking for a frequency of another band, as a
// transceiver takes it: on the band table "Calculate" gives, Hamlib's rigctl
// moves the VFO from band to band. The band-select frame goes first, then the
// frequency; the window shows the new band as after UP or DOWN.
TEST_F(RigControlTest, AFrequencyOfAnotherBandTakesTheBand) {
    Start();
    Click(IDC_CALCULATE);  // "VFO invers" on 5.5 MHz: A .. K subtract, limits 10 kHz .. 10 MHz
    dlg->m_FixedFrequ1 = 7'000'000;
    dlg->m_bScan1 = 1;
    dlg->m_nSpeed = 10'000;  // its first recall is due long after the first F
    dlg->UpdateData(FALSE);
    Click(IDC_SCAN_SELECTION);
    ASSERT_TRUE(dlg->IsTimerRunning(CVfoControlDlg::kScanTimer));

    const struct {
        const char* what;
        const char* wanted;
        const char* shown;                     // the read-out's digits afterwards
        const char* band;                      // the band edit afterwards
        std::optional<std::uint8_t> bandByte;  // sent before the frequency; none: no band frame
        std::uint32_t dds;                     // 0: nothing sent
    } steps[] = {
        {"band 0 reaches 7 MHz", "7074000", "07.074.000 Hz", "0", std::nullopt, 7'074'000},
        {"20 m is beyond band 0's 12 MHz", "14074000", "14.074.000 Hz", "E", 20, 5'426'000},
        {"40 m", "7074000", "07.074.000 Hz", "C", 10, 5'426'000},
        {"within 40 m the band stays", "7076000", "07.076.000 Hz", "C", std::nullopt, 5'424'000},
        {"160 m", "1840000", "01.840.000 Hz", "A", 0, 5'160'000},
        {"10 m from 28.5 MHz", "28500000", "28.500.000 Hz", "J", 45, 5'500'000},
        {"no band reaches it", "40000000", "28.500.000 Hz", "J", std::nullopt, 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        const ProcessRun run = Rigctl(port, {"F", step.wanted, "f"});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        if (step.dds) {
            EXPECT_EQ(run.out.toStdString(), std::string(step.wanted) + "\n");
            const Bytes frames = TuningFrames(step.bandByte, step.dds);
            EXPECT_EQ(TakeBytes(frames.size()), frames);
            EXPECT_EQ(vfo.Frequency(), step.dds);
        } else {
            // rigctl reports the refusal on its standard output and goes on.
            EXPECT_TRUE(run.out.contains("set_freq: error")) << run.out.toStdString();
            EXPECT_TRUE(run.out.endsWith("Invalid parameter\n\n28500000\n")) << run.out.toStdString();
        }
        EXPECT_TRUE(NothingMoreSent());
        EXPECT_EQ(dlg->ReadoutText().simplified(), step.shown);
        EXPECT_EQ(ControlText(IDC_BAND), step.band);
        EXPECT_EQ(dlg->m_strBand, step.band);
        EXPECT_EQ(ControlText(IDC_FREQUENCY).toUInt(), dlg->m_vfo.frequency);
        EXPECT_FALSE(dlg->IsTimerRunning(CVfoControlDlg::kScanTimer));
    }
    EXPECT_EQ(vfo.BandByte(), std::optional<std::uint8_t>(45));
    // UP goes on from the band the client chose.
    Click(IDC_BAND_UP);
    EXPECT_EQ(TakeBytes(2), Bytes({0x5A, 50}));
    EXPECT_EQ(ControlText(IDC_BAND), "K");
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
}

// In the calculator's normal sense ("VFO invers" clear) bands A and B lie
// 10 MHz above the transceiver, and their read-out drops that digit: clients
// speak what the read-out shows, in f, F and the state dump, and the read-out's
// own tuning agrees with them.
TEST_F(RigControlTest, BandsAAndBInTheNormalSenseAreWhatTheReadoutShows) {
    for (const std::uint32_t vfo7MHz : {7'000'000u, 5'500'000u}) {
        SCOPED_TRACE(vfo7MHz);
        Start();
        // A VFO that tunes 500 kHz either side of its frequency for 7 MHz.
        dlg->m_nVfo7MHz = vfo7MHz;
        dlg->m_bVfoInvers = 0;
        dlg->m_vfo.minFrequency = vfo7MHz - 500'000;
        dlg->m_vfo.maxFrequency = vfo7MHz + 500'000;
        dlg->UpdateData(FALSE);
        Click(IDC_CALCULATE);
        ASSERT_EQ(dlg->m_vfo.correction[0], 11'500'000 - vfo7MHz);  // band A: 11.5 MHz at vfo7MHz

        const struct {
            const char* what;
            const char* wanted;
            const char* shown;                     // the read-out's digits afterwards
            const char* band;                      // the band edit afterwards
            std::optional<std::uint8_t> bandByte;  // sent before the frequency; none: no band frame
            std::uint32_t ddsAbove;                // the DDS frequency sent, above vfo7MHz
        } steps[] = {
            {"20 m is beyond band 0's 12 MHz", "14074000", "14.074.000 Hz", "E", 20, 74'000},
            // Band A's value 11.84 MHz.
            {"160 m", "1840000", "01.840.000 Hz", "A", 0, 340'000},
            {"within 160 m the band stays", "1842000", "01.842.000 Hz", "A", std::nullopt, 342'000},
            // Band A would show 3.6 MHz only at a DDS frequency 2.1 MHz up.
            {"80 m", "3600000", "03.600.000 Hz", "B", 5, 100'000},
            {"40 m", "7074000", "07.074.000 Hz", "C", 10, 74'000},
            {"160 m again", "1840000", "01.840.000 Hz", "A", 0, 340'000},
        };
        for (const auto& step : steps) {
            SCOPED_TRACE(step.what);
            const ProcessRun run = Rigctl(port, {"F", step.wanted, "f"});
            ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
            EXPECT_EQ(run.out.toStdString(), std::string(step.wanted) + "\n");
            const Bytes frames = TuningFrames(step.bandByte, vfo7MHz + step.ddsAbove);
            EXPECT_EQ(TakeBytes(frames.size()), frames);
            EXPECT_TRUE(NothingMoreSent());
            EXPECT_EQ(dlg->ReadoutText().simplified(), step.shown);
            EXPECT_EQ(ControlText(IDC_BAND), step.band);
        }

        // What a client may ask for: each band round its amateur band.
        EXPECT_EQ(DumpedRanges(),
                  "1000000 2000000,3000000 4000000,6500000 7500000,9500000 10500000,13500000 14500000,"
                  "17500000 18500000,20500000 21500000,24000000 25000000,27500000 29500000");

        // A wheel notch on the 1 kHz digit: f follows the read-out.
        constexpr std::size_t kKilohertzDigit = 4;  // after 10 MHz, 1 MHz, 100 kHz and 10 kHz
        WheelNotchOn(kKilohertzDigit);
        EXPECT_EQ(TakeBytes(4), FrequencyFrame(vfo7MHz + 341'000));
        EXPECT_EQ(dlg->ReadoutText().simplified(), "01.841.000 Hz");
        const ProcessRun wheeled = Rigctl(port, {"f"});
        ASSERT_EQ(wheeled.exitCode, 0) << wheeled.err.toStdString();
        EXPECT_EQ(wheeled.out, "1841000\n");
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();

        rig.reset();
        dlg.reset();
    }
}

// What libhamlib's network rig makes of the state dump: every band's range,
// so that a client that checks them before tuning refuses none of them.
TEST_F(RigControlTest, HamlibClientsSeeEveryBand) {
    Start();
    dlg->m_vfo.minFrequency = 5'000'000;
    dlg->m_vfo.maxFrequency = 5'600'000;
    dlg->UpdateData(FALSE);
    Click(IDC_CALCULATE);
    Click(IDC_BAND_DOWN);  // band K: band "0" is no longer among them
    TakeBytes(2);
    const ProcessRun run = HamlibSession(port, {"ranges"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.toStdString(),
              "open 0\n"
              "rx 1400000 2000000\nrx 3400000 4000000\nrx 6900000 7500000\nrx 9900000 10500000\n"
              "rx 13900000 14500000\nrx 17900000 18500000\nrx 20900000 21500000\nrx 24400000 25000000\n"
              "rx 27900000 29600000\n");
}

// Programs that speak only a transceiver's own CAT on a serial port reach the
// VFO through Hamlib's rigctlcom: it plays a Kenwood TS-2000 on a pty and
// speaks rigctld's protocol to us.
TEST_F(RigControlTest, RigctlcomCarriesTs2000Cat) {
    Start();
    Click(IDC_CALCULATE);  // the band table of a VFO on 5.5 MHz at 7.0 MHz, "VFO invers"
    CatPort cat;
    ASSERT_TRUE(cat.IsOpen());
    QProcess rigctlcom;
    rigctlcom.start(QStringLiteral("rigctlcom"),
                    {QStringLiteral("-m"), QStringLiteral("2"), QStringLiteral("-r"),
                     QStringLiteral("127.0.0.1:%1").arg(port), QStringLiteral("-R"),
                     QString::fromStdString(cat.SlavePath())});
    ASSERT_TRUE(rigctlcom.waitForStarted(kProcessBound));

    // Asked again until rigctlcom has opened its end and answers.
    QByteArray answer;
    EXPECT_TRUE(WaitUntil(
        [&] {
            if (!answer.contains(';')) cat.Write("FA;");
            WaitUntil([&] { return (answer += cat.ReadAvailable()).contains(';'); }, 500);
            return answer.contains(';');
        },
        kProcessBound));
    EXPECT_EQ(answer, "FA00005000000;");

    // 20 m, beyond band "0": band E, then its DDS frequency.
    cat.Write("FA00014074000;");
    EXPECT_EQ(TakeBytes(6), (Bytes{0x5A, 20, 0x55, 0x52, 0xCB, 0x50}));
    QCoreApplication::processEvents();  // the window hears of it from the event loop
    EXPECT_EQ(ControlText(IDC_BAND), "E");
    EXPECT_EQ(dlg->ReadoutText(), "   14.074.000 Hz ");
    answer.clear();
    cat.Write("FA;");
    EXPECT_TRUE(WaitUntil([&] { return (answer += cat.ReadAvailable()).contains(';'); }));
    EXPECT_EQ(answer, "FA00014074000;");

    rigctlcom.kill();
    rigctlcom.waitForFinished(kProcessBound);
    EXPECT_TRUE(NothingMoreSent());
}

// Tuned from the network, the window follows at once and a running scan stops.
TEST_F(RigControlTest, TheWindowFollowsAndTheScanStops) {
    Start();
    dlg->m_FixedFrequ1 = 7'000'000;
    dlg->m_bScan1 = 1;
    dlg->UpdateData(FALSE);
    Click(IDC_SCAN_SELECTION);
    ASSERT_TRUE(dlg->IsTimerRunning(CVfoControlDlg::kScanTimer));

    RigctlClient client;
    ASSERT_TRUE(client.Connect(port));
    EXPECT_EQ(client.Ask("F 7050000.000000\n", "\n"), "RPRT 0\n");
    EXPECT_FALSE(dlg->IsTimerRunning(CVfoControlDlg::kScanTimer));
    EXPECT_FALSE(IsChecked(IDC_SCAN_SELECTION));
    EXPECT_EQ(ControlText(IDC_FREQUENCY), "7050000");
    EXPECT_EQ(dlg->ReadoutText(), "   07.050.000 Hz ");
    EXPECT_TRUE(WaitUntil([&] { return vfo.Frequency() == 7'050'000u; }));
}

// A client that sets frequency after frequency, in one write or each as the
// last is answered: every F sends its frames, none lost or out of order, and
// the window ends showing the last, painted, in the read-out and the edits
// (their repaints may wait for the screen's next frame); an F on its own
// shows too.
TEST_F(RigControlTest, SetsBackToBackSendEveryFrameAndTheLastShows) {
    Start();
    Click(IDC_CALCULATE);  // "VFO invers" on 5.5 MHz: A .. K subtract, limits 10 kHz .. 10 MHz
    CFrequencyReadout& readout = *dlg->findChild<CFrequencyReadout*>();
    // What each control showed at its last paint.
    QString readoutPainted;
    QString frequencyPainted;
    QString bandPainted;
    EventSpy paints([&](QObject* watched, QEvent* event) {
        if (event->type() != QEvent::Paint) return;
        if (watched == &readout) readoutPainted = readout.Text();
        if (watched == Edit(IDC_FREQUENCY)) frequencyPainted = ControlText(IDC_FREQUENCY);
        if (watched == Edit(IDC_BAND)) bandPainted = ControlText(IDC_BAND);
    });
    for (QObject* control : std::initializer_list<QObject*>{&readout, Edit(IDC_FREQUENCY), Edit(IDC_BAND)})
        control->installEventFilter(&paints);
    const auto showsAsPainted = [&] {
        return readoutPainted == dlg->ReadoutText() && frequencyPainted == ControlText(IDC_FREQUENCY) &&
               bandPainted == ControlText(IDC_BAND);
    };

    const struct {
        const char* wanted;
        std::optional<std::uint8_t> bandByte;  // sent before the frequency; none: no band frame
        std::uint32_t dds;
    } steps[] = {
        {"14074000", 20, 5'426'000}, {"14075000", std::nullopt, 5'425'000},
        {"7074000", 10, 5'426'000},  {"7076000", std::nullopt, 5'424'000},
        {"1840000", 0, 5'160'000},   {"28500000", 45, 5'500'000},
    };
    QByteArray requests;
    QByteArray answers;
    Bytes frames;
    for (int round = 0; round < 20; ++round) {
        for (const auto& step : steps) {
            requests += QByteArray("F ") + step.wanted + '\n';
            answers += "RPRT 0\n";
            const Bytes tuning = TuningFrames(step.bandByte, step.dds);
            frames.insert(frames.end(), tuning.begin(), tuning.end());
        }
    }
    RigctlClient client;
    ASSERT_TRUE(client.Connect(port));
    ASSERT_EQ(client.Ask(requests, answers), answers);
    for (int round = 0; round < 20; ++round) {
        for (const auto& step : steps) {
            ASSERT_EQ(client.Ask(QByteArray("F ") + step.wanted + '\n', "\n"), "RPRT 0\n");
            const Bytes tuning = TuningFrames(step.bandByte, step.dds);
            frames.insert(frames.end(), tuning.begin(), tuning.end());
        }
    }
    EXPECT_EQ(TakeBytes(frames.size()), frames);
    EXPECT_TRUE(NothingMoreSent());
    EXPECT_EQ(dlg->ReadoutText().simplified(), "28.500.000 Hz");
    EXPECT_EQ(ControlText(IDC_FREQUENCY), "5500000");
    EXPECT_EQ(ControlText(IDC_BAND), "J");
    EXPECT_TRUE(WaitUntil(showsAsPainted))
        << "painted: " << readoutPainted.toStdString() << ", " << frequencyPainted.toStdString() << ", "
        << bandPainted.toStdString();

    ASSERT_EQ(client.Ask("F 28400000\n", "\n"), "RPRT 0\n");
    EXPECT_EQ(TakeBytes(4), FrequencyFrame(5'600'000));
    EXPECT_EQ(dlg->ReadoutText().simplified(), "28.400.000 Hz");
    EXPECT_TRUE(WaitUntil(showsAsPainted)) << "painted: " << readoutPainted.toStdString();
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
}

// The state dump's ranges are the read-out frequencies a client can ask for:
// what each band reaches, the DDS range within the limits and below the cap
// through its rule, merged; band "0"'s only while it is selected.
TEST_F(RigControlTest, RangesAreWhatEveryBandReaches) {
    const struct {
        const char* what;
        std::optional<std::uint32_t> correction;  // of band E; none: band "0" selected
        bool subtract;
        std::uint32_t maxDds;
        const char* ranges;  // the others, without a correction, reach 4 MHz .. the maximum
    } cases[] = {
        {"band 0: up to the cap", std::nullopt, false, 10'000'000, "0 12000000"},
        // Bands A and B show the DDS frequencies 10 .. 12 MHz as 0 .. 2 MHz.
        {"added, the cap below the maximum", kCorrection, false, 13'000'000, "0 2000000,4000000 19000000"},
        {"subtracted", 16'000'000, true, 10'000'000, "4000000 12000000"},
        {"subtracted past 0 Hz: the part below is left out", kCorrection, true, 10'000'000,
         "0 3000000,4000000 10000000"},
        // As the calculator gives band C for a VFO above 7 MHz: the VFO adds
        // it modulo 2^32, so the read-out lies 500 kHz below the DDS.
        {"added, below zero", 0u - 500'000u, false, 10'000'000, "3500000 10000000"},
        {"added, below zero past 0 Hz", 0u - 6'000'000u, false, 10'000'000, "0 10000000"},
    };
    Start();
    dlg->m_vfo.minFrequency = 4'000'000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dlg->m_vfo.maxFrequency = c.maxDds;
        OnBand(c.correction, c.subtract, 5'000'000);
        EXPECT_EQ(DumpedRanges(), c.ranges);
    }
}

// The status line: the switch, and the state beside it in every case.
TEST_F(RigControlTest, StatusLineShowsAndSwitches) {
    Start();
    EXPECT_EQ(dlg->m_statusLine.RigControlText(),
              QStringLiteral("listening on 127.0.0.1:%1, 0 clients").arg(port));
    {
        RigctlClient client;
        ASSERT_TRUE(client.Connect(port));
        ASSERT_TRUE(WaitUntil([&] { return rig->Status().clients == 1; }));
        EXPECT_EQ(dlg->m_statusLine.RigControlText(),
                  QStringLiteral("listening on 127.0.0.1:%1, 1 client").arg(port));
        EXPECT_EQ(LayoutFaults(*dlg).join('\n').toStdString(), "");
    }

    // Switched off with the keyboard: Tab from the read-out reaches the
    // check box below it, and Space toggles it.
    auto* box = dlg->m_statusLine.findChild<QCheckBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isChecked());
    dlg->findChild<CFrequencyReadout*>()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(box->hasFocus());
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(rig->IsEnabled());
    EXPECT_TRUE(rig->IsSwitchedInWindow());
    EXPECT_EQ(dlg->m_statusLine.RigControlText(), "off");
    RigctlClient refused;
    EXPECT_FALSE(refused.Connect(port));

    // A real rigctld holding the port: said where and why, and nothing else happens.
    DummyRigctld rigctld;
    ASSERT_TRUE(rigctld.WaitListening());
    RigctlConfig taken;
    taken.port = rigctld.port;
    RigInWindow second(*dlg, taken);
    EXPECT_FALSE(second.SetEnabled(true));
    EXPECT_TRUE(dlg->m_statusLine.IsRigControlChecked());
    const QString text = dlg->m_statusLine.RigControlText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("cannot listen on 127.0.0.1:%1: ").arg(taken.port)))
        << text.toStdString();
    EXPECT_GT(text.size(), QStringLiteral("cannot listen on 127.0.0.1:%1: ").arg(taken.port).size());
    EXPECT_EQ(LayoutFaults(*dlg).join('\n').toStdString(), "");
    EXPECT_EQ(rigctld.process.state(), QProcess::Running);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();

    // The left of the line follows the serial link.
    const QString device = QString::fromStdString(vfo.SlavePath());
    EXPECT_EQ(dlg->m_statusLine.LinkText(),
              QStringLiteral("COM1: %1 is open. DTR/RTS could not be set.").arg(device));
    vfo.HangUp();
    EXPECT_TRUE(WaitUntil([&] {
        return dlg->m_statusLine.LinkText().startsWith("COM1: " + device + " is gone.");
    })) << dlg->m_statusLine.LinkText().toStdString();
}

// The application object: settings group RigControl and the command line.
class RigControlSettings : public DialogTest {
protected:
    // Runs InitInstance; duringRun sees the running dialog, which then ends.
    void RunApp(const RunOptions& options, const std::function<void(CVfoControlDlg&)>& duringRun) {
        CVfoControlApp app;
        app.m_options = options;
        QTimer::singleShot(0, [&] {
            auto* running = static_cast<CVfoControlDlg*>(app.m_pMainWnd);
            ASSERT_NE(running, nullptr);
            duringRun(*running);
            running->EndDialog(IDCANCEL);
        });
        app.InitInstance();
        app.FlushProfile();
    }

    static quint16 FreePort() {
        QTcpServer probe;
        return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
    }

    static QVariant Stored(const char* key) { return QSettings().value(QString("RigControl/") + key); }
    static void Store(const char* key, const QVariant& value) {
        QSettings().setValue(QString("RigControl/") + key, value);
    }
};

TEST_F(RigControlSettings, OffByDefaultAndNothingListens) {
    const quint16 free = FreePort();
    ASSERT_NE(free, 0);
    Store("Port", free);
    RunApp({}, [&](CVfoControlDlg& d) {
        EXPECT_EQ(d.m_statusLine.RigControlText(), "off");
        EXPECT_FALSE(d.m_statusLine.IsRigControlChecked());
        RigctlClient client;
        EXPECT_FALSE(client.Connect(free));
    });
    EXPECT_FALSE(Stored("Enabled").isValid());  // not switched in the window: not stored
}

TEST_F(RigControlSettings, StoredSettingsAndTheCommandLine) {
    struct Case {
        const char* what;
        QVariant enabled;  // stored; invalid: none
        bool rigctl;       // --rigctl
        bool portOnCommandLine;
        bool listens;
    };
    const Case cases[] = {
        {"enabled in the settings", 1, false, false, true},
        {"--rigctl", QVariant(), true, false, true},
        {"--rigctl-port with the settings' Enabled", 1, false, true, true},
        {"--rigctl-port alone", 0, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const quint16 free = FreePort();
        ASSERT_NE(free, 0);
        QSettings().remove("RigControl");
        if (c.enabled.isValid()) Store("Enabled", c.enabled);
        RunOptions options;
        options.rigctl = c.rigctl;
        if (c.portOnCommandLine) {
            Store("Port", 1);  // the command line's port wins
            options.rigctlPort = free;
        } else {
            Store("Port", free);
        }
        RunApp(options, [&](CVfoControlDlg& d) {
            RigctlClient client;
            EXPECT_EQ(client.Connect(free), c.listens);
            if (c.listens) {
                EXPECT_EQ(client.Ask("f\n", "\n"), "5000000\n");
                EXPECT_TRUE(d.m_statusLine.RigControlText().startsWith(
                    QStringLiteral("listening on 127.0.0.1:%1").arg(free)));
            }
        });
        // The command line holds for its run: nothing of it is stored.
        EXPECT_EQ(Stored("Enabled").toString(), c.enabled.toString());
        EXPECT_EQ(Stored("Port").toInt(), c.portOnCommandLine ? 1 : free);
    }
}

TEST_F(RigControlSettings, SwitchedOnInTheWindowIsStored) {
    const quint16 free = FreePort();
    ASSERT_NE(free, 0);
    Store("Port", free);
    Store("Address", "0");  // every interface, to the C library: falls back to loopback
    RunApp({}, [&](CVfoControlDlg& d) {
        d.m_statusLine.findChild<QCheckBox*>()->click();
        RigctlClient client;
        EXPECT_TRUE(client.Connect(free));
        EXPECT_TRUE(d.m_statusLine.RigControlText().startsWith(
            QStringLiteral("listening on 127.0.0.1:%1").arg(free)));
    });
    EXPECT_EQ(Stored("Enabled").toString(), "1");
}

// make demo: the simulated VFO starts with the memory of tools/demo-eeprom.bin
// and the program with --read-vfo --rigctl, so that F 14074000 works at once.
// That memory is the band table "Calculate" gives for its defaults, and
// the read brings it into the window before any client tunes.
TEST_F(RigControlSettings, TheDemoStartsOnTheCalculatorsBandTable) {
    vfosim::EepromImage image{};
    std::string error;
    ASSERT_TRUE(vfosim::LoadImageFile(VFO_DEMO_IMAGE, &image, &error)) << error;
    vfo.SetImage(image);
    const quint16 free = FreePort();
    ASSERT_NE(free, 0);
    Store("Port", free);
    RunOptions options;
    options.rigctl = true;
    options.readVfo = true;
    RunApp(options, [&](CVfoControlDlg& d) {
        EXPECT_EQ(TakeBytes(1), Bytes{0x58});  // the memory read, before anything else
        ASSERT_TRUE(
            WaitUntil([&] { return !d.Link().IsReading() && d.m_vfo.correction != VfoState{}.correction; }));
        const VfoState read = d.m_vfo;
        d.OnCalculate();
        EXPECT_EQ(d.m_vfo.correction, read.correction);
        EXPECT_EQ(d.m_vfo.subtract, read.subtract);
        EXPECT_EQ(read.minFrequency, 10'000u);
        EXPECT_EQ(read.maxFrequency, 10'000'000u);

        RigctlClient client;
        ASSERT_TRUE(client.Connect(free));
        EXPECT_EQ(client.Ask("F 14074000\n", "\n"), "RPRT 0\n");
        EXPECT_EQ(TakeBytes(6), TuningFrames(std::uint8_t{5 * kBandE}, 19'500'000 - 14'074'000));
        EXPECT_EQ(client.Ask("f\n", "\n"), "14074000\n");
    });
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
}

}  // namespace
