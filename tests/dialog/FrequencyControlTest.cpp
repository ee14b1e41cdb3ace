// Frequency control against the simulated VFO: the slider and its steps, the
// typed frequency, UP / DOWN, recalling the fixed frequencies and scanning
// them. Every check looks at what reached the VFO, byte for byte, and at the
// fields, controls and messages the user sees.

#include "res/resource.h"
#include "tests/support/DialogFixture.h"
#include "vfo/VfoLink.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSlider>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr UINT kScanTimer = CVfoControlDlg::kScanTimer;
constexpr UINT kStartFrequency = 5000000;  // what the dialog opens with
constexpr UINT kDefaultMaxFreq = 10000000;
constexpr UINT kQuickScanMs = 100;  // the shortest period the speed edit accepts

Bytes Concat(const std::vector<Bytes>& frames) {
    Bytes all;
    for (const Bytes& frame : frames)
        all.insert(all.end(), frame.begin(), frame.end());
    return all;
}

QString RangeMessage() {
    return QString::fromLatin1(kMsgOutOfRange).arg(0).arg(12000000);
}

// Memory n holds n MHz + n Hz: every memory distinct, all within range.
UINT MemoryHz(int n) {
    return static_cast<UINT>(n) * 1000000u + static_cast<UINT>(n);
}

// The scanning timer's handler, called as the framework calls it on a tick.
struct ScanTick : CVfoControlDlg {
    static void Deliver(CVfoControlDlg& dlg) { (dlg.*&ScanTick::OnTimer)(kScanTimer); }
};

class FrequencyControlTest : public DialogTest {
protected:
    // Fills the ten memories (MemoryHz), ticks the scan boxes of `included`
    // and sets the quick scan speed, as if the user had done so and an
    // exchange had taken it over.
    void LoadMemories(const std::vector<int>& included) {
        CVfoControlDlg& memories = *dlg;
        for (int n = 1; n <= 10; ++n) {
            memories.*kMemories[n - 1].frequency = MemoryHz(n);
            memories.*kMemories[n - 1].scan = 0;
        }
        for (int n : included)
            memories.*kMemories[n - 1].scan = 1;
        dlg->m_nSpeed = kQuickScanMs;
        dlg->UpdateData(FALSE);
    }

    bool Scanning() const {
        return dlg->IsTimerRunning(kScanTimer) && Button(IDC_SCAN_SELECTION)->isChecked();
    }
    bool Idle() const { return !dlg->IsTimerRunning(kScanTimer) && !Button(IDC_SCAN_SELECTION)->isChecked(); }

    // Presses "Scan Selection" down without running the event loop, so no
    // tick can come before the test's next step.
    void StartScanNow() {
        dlg->CheckDlgButton(IDC_SCAN_SELECTION, BST_CHECKED);
        dlg->SendNotify(IDC_SCAN_SELECTION, Notify::Clicked);
    }

    // Lets the scan run on its own timer until at least `ticks` ticks have
    // come, then stops it with the button. Returns how many ticks ran.
    int RunScanFor(int ticks) {
        ScanTickCounter counter(*dlg);
        Click(IDC_SCAN_SELECTION);
        EXPECT_TRUE(Scanning());
        EXPECT_TRUE(WaitUntil([&] { return counter.ticks >= ticks; })) << counter.ticks << " ticks";
        EXPECT_TRUE(Scanning()) << "the scan stopped by itself";
        Click(IDC_SCAN_SELECTION);
        EXPECT_TRUE(Idle());
        return counter.ticks;
    }

    void MoveSliderTo(int position) {
        // What a drag of the thumb does: every new position is a slider action.
        ASSERT_NE(Slider()->sliderPosition(), position);
        Slider()->setSliderPosition(position);
    }
};

// ---------------------------------------------------------------------------
// Slider and tuning steps

struct SliderCase {
    const char* name;
    UINT startHz;  // typed into the frequency edit before the step is chosen
    int stepRadio;
    int position;
    UINT expectedHz;
};

void PrintTo(const SliderCase& c, std::ostream* os) {
    *os << c.name;
}

class FrequencySlider : public FrequencyControlTest, public ::testing::WithParamInterface<SliderCase> {};

TEST_P(FrequencySlider, PositionGivesFrequencyInTheChosenStep) {
    const SliderCase& c = GetParam();
    OpenDialog();
    TypeInto(IDC_FREQUENCY, QString::number(c.startHz));
    Click(c.stepRadio);  // takes the focus from the edit: the typed frequency goes out
    EXPECT_EQ(TakeBytes(4), FrequencyFrame(c.startHz));
    EXPECT_EQ(Slider()->value(), 200) << "a fine step centres the slider; 25 kHz leaves it";

    MoveSliderTo(c.position);
    EXPECT_EQ(TakeBytes(4), FrequencyFrame(c.expectedHz));
    EXPECT_EQ(dlg->m_vfo.frequency, c.expectedHz);
    EXPECT_EQ(Edit(IDC_FREQUENCY)->text(), QString::number(c.expectedHz));
    EXPECT_TRUE(NothingMoreSent());
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Steps, FrequencySlider,
    ::testing::Values(SliderCase{"Absolute_201", 5000000, IDC_STEP_25KHZ, 201, 5025000},
                      SliderCase{"Absolute_400", 5000000, IDC_STEP_25KHZ, 400, 10000000},
                      SliderCase{"Absolute_0", 5000000, IDC_STEP_25KHZ, 0, 0},
                      SliderCase{"Step1Hz_0", 7050000, IDC_STEP_1HZ, 0, 7049800},
                      SliderCase{"Step1Hz_400", 7050000, IDC_STEP_1HZ, 400, 7050200},
                      SliderCase{"Step100Hz_0", 5000000, IDC_STEP_100HZ, 0, 4980000},
                      SliderCase{"Step500Hz_400", 5000000, IDC_STEP_500HZ, 400, 5100000},
                      // Origin below 0 Hz: the wrapped values land on the cap.
                      SliderCase{"Step1kHzNearZero_0", 100000, IDC_STEP_1KHZ, 0, 12000000},
                      SliderCase{"Step1kHzNearZero_99", 100000, IDC_STEP_1KHZ, 99, 12000000},
                      SliderCase{"Step1kHzNearZero_100", 100000, IDC_STEP_1KHZ, 100, 0},
                      SliderCase{"Step1kHzNearZero_400", 100000, IDC_STEP_1KHZ, 400, 300000},
                      SliderCase{"Step1kHzNearTop_249", 11950000, IDC_STEP_1KHZ, 249, 11999000},
                      SliderCase{"Step1kHzNearTop_250", 11950000, IDC_STEP_1KHZ, 250, 12000000},
                      SliderCase{"Step1kHzNearTop_251", 11950000, IDC_STEP_1KHZ, 251, 12000000},
                      SliderCase{"Step1kHzNearTop_400", 11950000, IDC_STEP_1KHZ, 400, 12000000}),
    [](const ::testing::TestParamInfo<SliderCase>& info) { return std::string(info.param.name); });

TEST_F(FrequencyControlTest, BackTo25kHzTheNextMoveJumpsToTheAbsoluteScale) {
    OpenDialog();
    TypeInto(IDC_FREQUENCY, QStringLiteral("7000000"));
    Click(IDC_STEP_1KHZ);
    EXPECT_EQ(TakeBytes(4), FrequencyFrame(7000000));
    MoveSliderTo(210);
    EXPECT_EQ(TakeBytes(4), FrequencyFrame(7010000));

    Click(IDC_STEP_25KHZ);
    EXPECT_EQ(Slider()->value(), 210);
    EXPECT_TRUE(NothingMoreSent()) << "choosing a step sends nothing";

    MoveSliderTo(211);
    EXPECT_EQ(TakeBytes(4), FrequencyFrame(211 * 25000));
}

TEST_F(FrequencyControlTest, SliderOnABandSendsTheFrequencyClampedToTheMaximum) {
    OpenDialog();
    dlg->m_vfo.maxFrequency = 7300000;
    dlg->UpdateData(FALSE);
    Click(IDC_BAND_UP);
    EXPECT_EQ(TakeBytes(2), Bytes({0x5A, 0}));

    MoveSliderTo(400);  // 10 MHz on the absolute scale
    EXPECT_EQ(TakeBytes(4), FrequencyFrame(7300000));
    EXPECT_EQ(dlg->m_vfo.frequency, 7300000u);
    EXPECT_EQ(Edit(IDC_FREQUENCY)->text(), QStringLiteral("10000000")) << "the edit shows the slider's value";
}

TEST_F(FrequencyControlTest, FastDragLosesAndReordersNoFrame) {
    OpenDialog();
    Click(IDC_STEP_1HZ);  // 1 Hz per position around 5 MHz: every position its own frame

    // Posted all at once, as a fast drag queues them: up to the top, then
    // all the way down.
    std::vector<Bytes> expected;
    int position = 200;
    const auto post = [&](Qt::Key key, int count, int direction) {
        for (int i = 0; i < count; ++i) {
            QCoreApplication::postEvent(Slider(), new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
            position += direction;
            expected.push_back(FrequencyFrame(kStartFrequency - 200 + static_cast<UINT>(position)));
        }
    };
    post(Qt::Key_Right, 200, +1);
    post(Qt::Key_Left, 400, -1);

    EXPECT_EQ(TakeBytes(expected.size() * 4), Concat(expected));
    EXPECT_TRUE(NothingMoreSent());
    EXPECT_EQ(vfo.Frequency(), kStartFrequency - 200);
}

// ---------------------------------------------------------------------------
// Typed frequency

struct TypedCase {
    const char* name;
    const char* text;
    bool onBand;  // band "A" (maximum 10 MHz) instead of "0"
    std::vector<QString> messages;
    Bytes sent;
};

void PrintTo(const TypedCase& c, std::ostream* os) {
    *os << c.name;
}

class FrequencyTyped : public FrequencyControlTest, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(FrequencyTyped, OkTakesTheTypedFrequencyOver) {
    const TypedCase& c = GetParam();
    OpenDialog();
    if (c.onBand) {
        Click(IDC_BAND_UP);
        EXPECT_EQ(TakeBytes(2), Bytes({0x5A, 0}));
    }
    TypeInto(IDC_FREQUENCY, QString::fromLatin1(c.text));
    Click(IDC_FREQUENCY_OK);

    if (!c.sent.empty()) {
        EXPECT_EQ(TakeBytes(c.sent.size()), c.sent);
    }
    EXPECT_TRUE(NothingMoreSent());
    EXPECT_EQ(messages.texts(), QStringList(c.messages.begin(), c.messages.end()));
}

INSTANTIATE_TEST_SUITE_P(
    Entries, FrequencyTyped,
    ::testing::Values(
        TypedCase{"InRange", "7050000", false, {}, {0x55, 0x6B, 0x93, 0x10}},
        TypedCase{"TopOfRange", "12000000", false, {}, {0x55, 0xB7, 0x1B, 0x00}},
        // Refused twice by the exchange (once on leaving the edit, once
        // before refusing to send), then by the send itself.
        TypedCase{"AboveRangeNoBand",
                  "12000001",
                  false,
                  {RangeMessage(), RangeMessage(), QStringLiteral("Incorrect Frequency!")},
                  {}},
        // On a band the read-out clamps it first, and the maximum goes out.
        TypedCase{"AboveRangeOnBand", "12000001", true, {RangeMessage()}, FrequencyFrame(kDefaultMaxFreq)}),
    [](const ::testing::TestParamInfo<TypedCase>& info) { return std::string(info.param.name); });

TEST_F(FrequencyControlTest, OkSendsOnceASecondClickSendsNothing) {
    OpenDialog();
    TypeInto(IDC_FREQUENCY, QStringLiteral("3650000"));
    Click(IDC_FREQUENCY_OK);
    EXPECT_EQ(TakeBytes(4), FrequencyFrame(3650000));

    Click(IDC_FREQUENCY_OK);  // the edit no longer has the focus
    EXPECT_TRUE(NothingMoreSent());
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(FrequencyControlTest, TuningByHandStopsTheScan) {
    OpenDialog();
    LoadMemories({});  // nothing included: the scan's own ticks send nothing

    // Into the edit and out again without typing: the frequency goes out again.
    Click(IDC_SCAN_SELECTION);
    ASSERT_TRUE(Scanning());
    Click(IDC_FREQUENCY);
    Click(IDC_FREQUENCY_OK);
    EXPECT_EQ(TakeBytes(4), FrequencyFrame(kStartFrequency));
    EXPECT_TRUE(Idle());

    Click(IDC_SCAN_SELECTION);
    ASSERT_TRUE(Scanning());
    MoveSliderTo(201);
    EXPECT_TRUE(Idle());
    EXPECT_EQ(dlg->m_bScanSelection, 0);
    EXPECT_EQ(TakeBytes(4), FrequencyFrame(5025000));
    EXPECT_TRUE(NothingMoreSent());
}

TEST_F(FrequencyControlTest, ConfirmCommandRefusesTwelveMegahertz) {
    OpenDialog();
    LoadMemories({});
    Click(IDC_SCAN_SELECTION);
    ASSERT_TRUE(Scanning());

    Edit(IDC_FREQUENCY)->setText(QStringLiteral("11999999"));
    dlg->SendNotify(IDC_CONFIRM_FREQUENCY, Notify::Clicked);
    EXPECT_EQ(TakeBytes(4), Bytes({0x55, 0xB7, 0x1A, 0xFF}));
    EXPECT_TRUE(Idle());
    EXPECT_TRUE(messages.texts().isEmpty());

    Edit(IDC_FREQUENCY)->setText(QStringLiteral("12000000"));
    dlg->SendNotify(IDC_CONFIRM_FREQUENCY, Notify::Clicked);
    EXPECT_TRUE(NothingMoreSent());
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Invalid frequeny")});
}

// ---------------------------------------------------------------------------
// Band switching

struct RingStep {
    const char* from;
    const char* up;
    int upByte;
    const char* down;
    int downByte;
};

constexpr RingStep kRing[] = {
    {"0", "A", 0, "K", 50},  {"A", "B", 5, "0", 50},  {"B", "C", 10, "A", 0},  {"C", "D", 15, "B", 5},
    {"D", "E", 20, "C", 10}, {"E", "F", 25, "D", 15}, {"F", "G", 30, "E", 20}, {"G", "H", 35, "F", 25},
    {"H", "I", 40, "G", 30}, {"I", "J", 45, "H", 35}, {"J", "K", 50, "I", 40}, {"K", "0", 50, "J", 45},
};

TEST_F(FrequencyControlTest, UpAndDownWalkTheWholeRing) {
    OpenDialog();
    for (bool up : {true, false}) {
        // Twelve presses in one direction pass every band once and end at "0".
        for (int press = 0; press < 12; ++press) {
            const RingStep* step = nullptr;
            for (const RingStep& s : kRing)
                if (dlg->m_strBand == QLatin1String(s.from)) step = &s;
            ASSERT_NE(step, nullptr) << dlg->m_strBand.toStdString();
            SCOPED_TRACE(std::string(up ? "UP from " : "DOWN from ") + step->from);

            Click(up ? IDC_BAND_UP : IDC_BAND_DOWN);
            const QString to = QLatin1String(up ? step->up : step->down);
            EXPECT_EQ(TakeBytes(2),
                      Bytes({0x5A, static_cast<std::uint8_t>(up ? step->upByte : step->downByte)}));
            EXPECT_EQ(dlg->m_strBand, to);
            EXPECT_EQ(Edit(IDC_BAND)->text(), to);
        }
        EXPECT_EQ(dlg->m_strBand, QStringLiteral("0"));
    }
    EXPECT_TRUE(NothingMoreSent()) << "band switching does not send the frequency";
}

TEST_F(FrequencyControlTest, BandTextThatNamesNoBandLeadsToZero) {
    OpenDialog();
    for (const char* text : {"c", "k", "AB", "", " A"}) {
        for (int button : {IDC_BAND_UP, IDC_BAND_DOWN}) {
            SCOPED_TRACE(std::string("band text '") + text + "'");
            Edit(IDC_BAND)->setText(QString::fromLatin1(text));
            dlg->UpdateData(TRUE);  // some handler's exchange takes the text over
            ASSERT_EQ(dlg->m_strBand, QString::fromLatin1(text));

            Click(button);
            EXPECT_EQ(TakeBytes(2), Bytes({0x5A, 50})) << "the frame is finished with the byte for band 0";
            EXPECT_EQ(dlg->m_strBand, QStringLiteral("0"));
            EXPECT_EQ(Edit(IDC_BAND)->text(), QStringLiteral("0"));
        }
    }
    EXPECT_TRUE(NothingMoreSent());
}

TEST_F(FrequencyControlTest, EnteringABandClampsTheFrequencyWithoutSendingIt) {
    OpenDialog();
    dlg->m_vfo.maxFrequency = 7300000;
    dlg->UpdateData(FALSE);
    TypeInto(IDC_FREQUENCY, QStringLiteral("11000000"));
    Click(IDC_FREQUENCY_OK);
    EXPECT_EQ(TakeBytes(4), FrequencyFrame(11000000));

    Click(IDC_BAND_UP);
    EXPECT_EQ(TakeBytes(2), Bytes({0x5A, 0}));
    EXPECT_TRUE(NothingMoreSent());
    EXPECT_EQ(dlg->m_vfo.frequency, 7300000u);
    EXPECT_EQ(dlg->ReadoutText(), QStringLiteral("   07.300.000 Hz "));
    EXPECT_EQ(Edit(IDC_FREQUENCY)->text(), QStringLiteral("11000000"));
}

// ---------------------------------------------------------------------------
// Fixed frequencies and scanning

struct ScanCase {
    const char* name;
    std::vector<int> included;
    std::vector<int> ticks;  // memory sent on each tick; 0 = idle tick
};

void PrintTo(const ScanCase& c, std::ostream* os) {
    *os << c.name;
}

class FrequencyScanOrder : public FrequencyControlTest, public ::testing::WithParamInterface<ScanCase> {};

TEST_P(FrequencyScanOrder, TicksVisitTheIncludedMemories) {
    const ScanCase& c = GetParam();
    OpenDialog();
    LoadMemories(c.included);

    UINT shown = kStartFrequency;
    for (std::size_t i = 0; i < c.ticks.size(); ++i) {
        SCOPED_TRACE("tick " + std::to_string(i + 1));
        ScanTick::Deliver(*dlg);
        const int n = c.ticks[i];
        EXPECT_EQ(dlg->m_nScanIndex, n);
        if (n != 0) {
            shown = MemoryHz(n);
            EXPECT_EQ(TakeBytes(4), FrequencyFrame(shown));
        }
        EXPECT_EQ(dlg->m_vfo.frequency, shown);
    }
    EXPECT_TRUE(NothingMoreSent()) << "an idle tick sends nothing";
    EXPECT_EQ(Edit(IDC_FREQUENCY)->text(), QString::number(kStartFrequency))
        << "the scan shows only in the read-out";
}

INSTANTIATE_TEST_SUITE_P(
    Selections, FrequencyScanOrder,
    ::testing::Values(ScanCase{"AllTen", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {2, 3, 4, 5, 6, 7, 8, 9, 10, 1, 2}},
                      ScanCase{"ThreeAndFive", {3, 5}, {3, 5, 0, 3, 5, 0}},
                      ScanCase{"OnlyOne", {1}, {0, 1, 0, 1}}, ScanCase{"OnlyTen", {10}, {10, 10, 10}},
                      ScanCase{"None", {}, {0, 0, 0}}),
    [](const ::testing::TestParamInfo<ScanCase>& info) { return std::string(info.param.name); });

TEST_F(FrequencyControlTest, ScanBoxesCountFromTheNextExchange) {
    OpenDialog();
    LoadMemories({3});
    Click(IDC_SCAN1 + 2);  // memory 3 out, memory 5 in, on screen only
    Click(IDC_SCAN1 + 4);

    ScanTick::Deliver(*dlg);
    EXPECT_EQ(TakeBytes(4), FrequencyFrame(MemoryHz(3)));
    ScanTick::Deliver(*dlg);  // past the last memory: idle

    dlg->UpdateData(TRUE);  // any handler's exchange
    ScanTick::Deliver(*dlg);
    EXPECT_EQ(TakeBytes(4), FrequencyFrame(MemoryHz(5)));
    EXPECT_TRUE(NothingMoreSent());
}

TEST_F(FrequencyControlTest, ScanRunsOnItsTimerAndGoesOnAfterARestart) {
    OpenDialog();
    LoadMemories({2, 4, 6, 8});
    // The order from the first tick on, across stops and restarts.
    constexpr int kCycle[] = {2, 4, 6, 8, 0};

    const int first = RunScanFor(3);
    const int second = RunScanFor(3);

    std::vector<Bytes> expected;
    for (int tick = 0; tick < first + second; ++tick)
        if (const int n = kCycle[tick % 5]) expected.push_back(FrequencyFrame(MemoryHz(n)));
    EXPECT_EQ(TakeBytes(expected.size() * 4), Concat(expected)) << first << " + " << second << " ticks";
    EXPECT_TRUE(NothingMoreSent());
}

TEST_F(FrequencyControlTest, ScanWithNothingIncludedKeepsTickingAndSendsNothing) {
    OpenDialog();
    LoadMemories({});
    EXPECT_GE(RunScanFor(3), 3);
    EXPECT_TRUE(NothingMoreSent());
}

TEST_F(FrequencyControlTest, ScanGoesOnAcrossABandChange) {
    OpenDialog();
    LoadMemories({2});
    dlg->m_FixedFrequ2 = 11000000;  // above band A's maximum
    dlg->UpdateData(FALSE);

    Click(IDC_SCAN_SELECTION);
    Click(IDC_BAND_UP);
    EXPECT_TRUE(Scanning());

    // Whatever ticks came before the band frame sent the memory itself; those
    // after it send it clamped to the band's maximum.
    const auto bandFrame = [&](const std::vector<vfosim::Frame>& frames) {
        for (std::size_t i = 0; i < frames.size(); ++i)
            if (frames[i].lead == 0x5A) return i;
        return frames.size();
    };
    ASSERT_TRUE(WaitUntil([&] {
        const auto frames = vfo.Frames();
        return bandFrame(frames) + 1 < frames.size();
    }));
    EXPECT_TRUE(Scanning());
    Click(IDC_SCAN_SELECTION);

    const auto frames = vfo.Frames();
    const std::size_t band = bandFrame(frames);
    EXPECT_EQ(frames[band].Bytes(), Bytes({0x5A, 0}));
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (i == band) continue;
        EXPECT_EQ(frames[i].Bytes(), FrequencyFrame(i < band ? 11000000 : kDefaultMaxFreq)) << "frame " << i;
    }
}

TEST_F(FrequencyControlTest, MemoryAboveTwelveMegahertzStopsTheScan) {
    OpenDialog();
    LoadMemories({2});
    StartScanNow();
    ASSERT_TRUE(Scanning());

    // The exchange of a handler that leaves the scan on refuses the memory
    // but keeps it in its field.
    Edit(IDC_FIXED_FREQU1 + 1)->setText(QStringLiteral("12000001"));
    dlg->UpdateData(TRUE);
    ASSERT_EQ(dlg->m_FixedFrequ2, 12000001u);

    ASSERT_TRUE(WaitUntil([&] { return !dlg->IsTimerRunning(kScanTimer); }));
    EXPECT_TRUE(Idle());
    EXPECT_EQ(messages.texts(),
              QStringList({RangeMessage(), RangeMessage(), QStringLiteral("Incorrect Frequency!")}));
    EXPECT_TRUE(NothingMoreSent());
}

TEST_F(FrequencyControlTest, RecallSendsTheMemoryEachTimeAndKeepsTheScanPosition) {
    OpenDialog();
    LoadMemories({2, 4});
    ScanTick::Deliver(*dlg);
    EXPECT_EQ(TakeBytes(4), FrequencyFrame(MemoryHz(2)));

    // Typed into memory 9's edit and recalled, twice: the recall takes it over.
    TypeInto(IDC_FIXED_FREQU1 + 8, QStringLiteral("7123456"));
    Click(IDC_RECALL1 + 8);
    Click(IDC_RECALL1 + 8);
    EXPECT_EQ(TakeBytes(8), Concat({FrequencyFrame(7123456), FrequencyFrame(7123456)}));
    EXPECT_EQ(Edit(IDC_FREQUENCY)->text(), QString::number(kStartFrequency))
        << "recall leaves the edit as it was";

    ScanTick::Deliver(*dlg);
    EXPECT_EQ(TakeBytes(4), FrequencyFrame(MemoryHz(4)));
    EXPECT_TRUE(NothingMoreSent());
}

TEST_F(FrequencyControlTest, RecallWhileTheFrequencyEditHasTheFocusSendsBoth) {
    OpenDialog();
    LoadMemories({});
    TypeInto(IDC_FREQUENCY, QStringLiteral("7050000"));
    Click(IDC_RECALL1 + 2);
    EXPECT_EQ(TakeBytes(8), Concat({FrequencyFrame(7050000), FrequencyFrame(MemoryHz(3))}));
    EXPECT_TRUE(NothingMoreSent());
}

TEST_F(FrequencyControlTest, RecallWhileScanningStopsTheScan) {
    OpenDialog();
    LoadMemories({});  // idle ticks: only the recall sends
    Click(IDC_SCAN_SELECTION);
    ASSERT_TRUE(Scanning());

    Click(IDC_RECALL1 + 4);
    EXPECT_TRUE(Idle());
    EXPECT_EQ(TakeBytes(4), FrequencyFrame(MemoryHz(5)));
    EXPECT_TRUE(NothingMoreSent());
}

// A line that takes nothing (a pty nobody reads), its backlog full up to the
// link's limit with frames a frequency cannot take the place of: the scan's
// first step is refused. The scan stops before the box opens, so no tick
// runs under it and no close brings the next box.
TEST_F(FrequencyControlTest, AScanStepIntoAStalledLineStopsTheScanAndIsToldOnce) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    const auto closeMaster = qScopeGuard([master] { ::close(master); });
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    SetPortDevice(QStringLiteral("COM1"), QString::fromLocal8Bit(::ptsname(master)));
    OpenDialog();
    ASSERT_TRUE(dlg->Link().IsHeld());
    LoadMemories({1, 2});

    // Topped up right before every tick: the kernel's side of the pty may
    // still take some of what waits, and the step must find no room.
    ScanTickCounter counter(*dlg);
    counter.onTick = [this] {
        for (int n = 0; dlg->GetStation().SelectBand(kNoBand) == SendStatus::Sent; ++n) {
            if (n == 1'000'000) {
                ADD_FAILURE() << "the line never filled";
                return;
            }
        }
    };
    std::vector<bool> scanningUnderTheBox;
    messages.onMessage = [&](const MessageBoxRequest&) {
        scanningUnderTheBox.push_back(dlg->IsTimerRunning(kScanTimer));
    };
    Click(IDC_SCAN_SELECTION);
    ASSERT_TRUE(WaitUntil([&] { return !messages.requests.empty(); }));

    EXPECT_EQ(counter.ticks, 1);
    EXPECT_EQ(scanningUnderTheBox, std::vector<bool>{false});
    EXPECT_TRUE(Idle());
    EXPECT_EQ(dlg->m_bScanSelection, 0);
    EXPECT_EQ(messages.texts(), QStringList{QString::fromLatin1(kMsgComBufferError)});
    EXPECT_TRUE(dlg->Link().IsHeld()) << "backpressure is no lost device";
}

TEST_F(FrequencyControlTest, WithoutAPortNoScanStartsAndRecallReportsEachByte) {
    OpenDialog(0);
    ASSERT_FALSE(dlg->Link().HasOpened());

    Click(IDC_SCAN_SELECTION);
    EXPECT_TRUE(Idle());
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Please select COM Port")});

    messages.clear();
    Click(IDC_RECALL1);
    EXPECT_EQ(messages.texts(), QStringList(4, QString::fromLatin1(kMsgPortNotSelected)));
}

// A recall sends a memory the exchange took in; a memory the refusal kept
// out, or the refused one itself, stays where it was, with the one message.
TEST_F(FrequencyControlTest, RecallHoldsBackAMemoryTheRefusalKeptOut) {
    OpenDialog();
    LoadMemories({});
    TypeInto(IDC_FIXED_FREQU1 + 1, QStringLiteral("2100000"));  // memory 2: exchanged before memory 3
    TypeInto(IDC_FIXED_FREQU1 + 4, QStringLiteral("5100000"));  // memory 5: after it
    TypeInto(IDC_FIXED_FREQU1 + 2, QStringLiteral("12000001"));
    const struct {
        int memory;
        std::optional<UINT> sent;
    } recalls[] = {{2, 2100000}, {5, std::nullopt}, {3, std::nullopt}};
    for (const auto& [memory, sent] : recalls) {
        SCOPED_TRACE(memory);
        messages.clear();
        Click(IDC_RECALL1 + memory - 1);
        EXPECT_EQ(messages.texts(), QStringList{RangeMessage()});
        if (sent) {
            EXPECT_EQ(TakeBytes(4), FrequencyFrame(*sent));
        }
        EXPECT_TRUE(NothingMoreSent());
    }
}

// A scan runs on the memories, their scan boxes and the speed. A refusal
// among them starts nothing; one after them (a correction) holds back nothing
// of the scan: it starts, after the refusal's message.
TEST_F(FrequencyControlTest, ScanStartsOnlyWhenAllItRunsOnWasTakenIn) {
    const struct {
        int id;
        const char* typed;
        QString message;
        bool starts;
    } cases[] = {
        {IDC_FIXED_FREQU1 + 2, "12000001", RangeMessage(), false},
        {IDC_CORR_C, "50000000", CorrectionRangeMessage(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        OpenDialog();
        LoadMemories({1});
        TypeInto(c.id, QString::fromLatin1(c.typed));
        messages.clear();

        StartScanNow();

        EXPECT_EQ(messages.texts(), QStringList{c.message});
        EXPECT_EQ(Scanning(), c.starts);
        EXPECT_EQ(Idle(), !c.starts);
        if (c.starts) {
            EXPECT_EQ(TakeBytes(4), FrequencyFrame(MemoryHz(1))) << "the first tick";
        }
        dlg->KillTimer(kScanTimer);
        EXPECT_TRUE(NothingMoreSent());
    }
}

}  // namespace

// A speed the exchange refuses starts no scan: the button pops back up, no
// timer runs and nothing goes out. A good speed then starts it, and clicking it
// up with a refused speed still stops it.
TEST_F(FrequencyControlTest, RefusedScanSpeedStartsNoScan) {
    OpenDialog();
    LoadMemories({1, 2, 3});
    const QString speedRange = QString::fromLatin1(kMsgOutOfRange).arg(100).arg(10000);
    const struct {
        const char* typed;
        QString message;
    } refused[] = {{"0", speedRange},          {"1", speedRange},
                   {"99", speedRange},         {"10001", speedRange},
                   {"4294967295", speedRange}, {"abc", QString::fromLatin1(kMsgNotPositiveInteger)}};
    for (const auto& c : refused) {
        messages.clear();
        TypeInto(IDC_SPEED, QString::fromLatin1(c.typed));
        Click(IDC_SCAN_SELECTION);
        EXPECT_TRUE(Idle()) << c.typed;
        EXPECT_EQ(dlg->m_bScanSelection, 0) << c.typed;
        EXPECT_EQ(messages.texts(), QStringList{c.message}) << c.typed;
    }
    EXPECT_TRUE(NothingMoreSent());

    messages.clear();
    TypeInto(IDC_SPEED, QStringLiteral("250"));
    StartScanNow();
    const auto timers = QAbstractEventDispatcher::instance()->registeredTimers(&*dlg);
    ASSERT_EQ(timers.size(), 1);
    EXPECT_EQ(timers.front().interval, 250);
    EXPECT_TRUE(Scanning());

    TypeInto(IDC_SPEED, QStringLiteral("0"));
    Click(IDC_SCAN_SELECTION);
    EXPECT_TRUE(Idle());
    EXPECT_EQ(messages.texts(), QStringList{speedRange});
}
