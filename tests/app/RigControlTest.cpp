// Network rig control in front of the running dialog: Debian's Hamlib
// clients tune the simulated VFO through it, the window and the clients agree
// on the frequency, and what cannot be done changes nothing.

#include "app/RigControl.h"
#include "app/VfoControlApp.h"
#include "dialog/FrequencyReadout.h"
#include "dialog/VfoControlDlg.h"
#include "res/resource.h"
#include "tests/remote/HamlibPeers.h"
#include "tests/support/DialogFixture.h"
#include "tests/support/LayoutCheck.h"

#include <QApplication>
#include <QCheckBox>
#include <QSettings>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace {

constexpr std::uint32_t kCorrection = 7'000'000;  // the transceiver is on DDS + 7 MHz

class RigControlTest : public DialogTest {
protected:
    // The dialog on COM1 and rig control listening on a free loopback port.
    void Start(int comPort = 1) {
        OpenDialog(comPort);
        RigctlConfig config;
        config.port = 0;
        rig = std::make_unique<RigControl>(*dlg, config);
        ASSERT_TRUE(rig->SetEnabled(true)) << rig->Status().error.toStdString();
        port = rig->Status().port;
    }

    // Band A with the correction (none: band "0"), selected as UP does but
    // without a frame, and the DDS frequency; the window shows it.
    void OnBand(std::optional<std::uint32_t> correction, bool subtract, std::uint32_t dds) {
        dlg->m_vfo.correction[0] = correction.value_or(0);
        dlg->m_vfo.subtract[0] = subtract ? 1 : 0;
        dlg->m_strBand = correction ? QStringLiteral("A") : QStringLiteral("0");
        dlg->m_vfo.frequency = dds;
        dlg->UpdateData(FALSE);
        dlg->ShowFrequency();
    }

    // The simulator received exactly one set-frequency frame since the last
    // take, for the DDS frequency dds.
    void ExpectOneFrameFor(std::uint32_t dds) {
        TakeBytes(4);
        EXPECT_TRUE(WaitUntil([&] { return vfo.Frequency() == dds; }))
            << "the VFO is on " << *vfo.Frequency();
        EXPECT_TRUE(NothingMoreSent());
    }

    std::unique_ptr<RigControl> rig;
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
    EXPECT_EQ(dlg->ReadoutText().simplified(), "04.074.000 Hz");  // band A drops the tens of MHz

    // Tuned in the window: what the next client reads.
    dlg->m_FixedFrequ1 = 7'020'000;
    dlg->UpdateData(FALSE);
    Click(IDC_RECALL1);
    ExpectOneFrameFor(7'020'000);
    const ProcessRun next = Rigctl(port, {"f", "m"});
    ASSERT_EQ(next.exitCode, 0) << next.err.toStdString();
    EXPECT_EQ(next.out, "14020000\nPKTUSB\n0\n");

    // A wheel notch on the read-out's last digit, as the user turns it.
    CFrequencyReadout& readout = *dlg->findChild<CFrequencyReadout*>();
    const QPoint digit = readout.Digits().cells.back().center();
    QWheelEvent notch(digit, readout.mapToGlobal(digit), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&readout, &notch);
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
        {"below the minimum", false, 10'000'000, "7005000", "set_freq -1\nget_freq 0 13000000\n", 0},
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
        const char* request;
        const char* answer;
    };
    const Case cases[] = {
        {"out of reach", 1, false, "F 12000001\n", "RPRT -1\n"},
        {"no port", 0, false, "F 7100000\n", "RPRT -6\n"},
        {"a memory read waits", 1, true, "F 7100000\n", "RPRT -6\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(c.comPort);
        if (c.readWaiting) {
            vfo.SetReplyMode(vfosim::ReplyMode::kSilent);
            dlg->SendNotify(IDC_READ_VFO, Notify::Clicked);
            TakeBytes(1);  // the memory-read frame
        }
        const QStringList before = State();
        const QString readout = dlg->ReadoutText();

        RigctlClient client;
        ASSERT_TRUE(client.Connect(port));
        EXPECT_EQ(client.Ask(c.request, "\n"), c.answer);
        EXPECT_EQ(client.Ask("f\n", "\n"), "5000000\n");
        EXPECT_EQ(State(), before);
        EXPECT_EQ(dlg->ReadoutText(), readout);
        if (c.comPort) {
            EXPECT_TRUE(NothingMoreSent());
        }

        rig.reset();
        dlg.reset();
        messages.clear();
    }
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

// The state dump's ranges are the read-out frequencies the VFO reaches now:
// the DDS range within the limits and below the cap, through the band's rule.
TEST_F(RigControlTest, RangesFollowTheBand) {
    const struct {
        const char* what;
        std::optional<std::uint32_t> correction;  // none: band "0"
        bool subtract;
        std::uint32_t maxDds;
        FrequencyRange range;
    } cases[] = {
        {"band 0: no limits", std::nullopt, false, 10'000'000, {0, 12'000'000}},
        {"added, the cap below the maximum", kCorrection, false, 13'000'000, {11'000'000, 19'000'000}},
        {"subtracted", 16'000'000, true, 10'000'000, {6'000'000, 12'000'000}},
        {"subtracted past 0 Hz: the part below is left out", kCorrection, true, 10'000'000, {0, 3'000'000}},
    };
    Start();
    dlg->m_vfo.minFrequency = 4'000'000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dlg->m_vfo.maxFrequency = c.maxDds;
        OnBand(c.correction, c.subtract, 5'000'000);
        // The receive range, the first after protocol version, model and region.
        RigctlClient client;
        ASSERT_TRUE(client.Connect(port));
        client.Send("\\dump_state\n");
        const QByteArray range =
            QByteArray::number(c.range.low) + ".000000 " + QByteArray::number(c.range.high) + ".000000 ";
        EXPECT_TRUE(WaitUntil([&] {
            client.received += client.socket.readAll();
            return client.received.count('\n') > 3;
        }));
        EXPECT_TRUE(client.received.split('\n').value(3).startsWith(range)) << client.received.toStdString();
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
    RigControl second(*dlg, taken);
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
    EXPECT_EQ(dlg->m_statusLine.LinkText(), QStringLiteral("COM1: %1 is open.").arg(device));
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

}  // namespace
