// Tuning on the read-out against the simulated VFO: real wheel, mouse and key
// events on its digits, and what reaches the VFO byte for byte, what the
// fields, the frequency edit, the slider and the read-out then hold.

#include "dialog/FrequencyReadout.h"
#include "res/resource.h"
#include "tests/support/DialogFixture.h"
#include "vfo/FrequencyRule.h"
#include "vfo/ReadoutDigits.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QLineEdit>
#include <QSlider>
#include <QTest>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr UINT kStartFrequency = 5000000;  // what the dialog opens with

// Digits by weight, as indices into kReadoutDigits.
enum Digit { k10MHz, k1MHz, k100kHz, k10kHz, k1kHz, k100Hz, k10Hz, k1Hz };

template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

// The ways of stepping a digit once up or down.
enum class Input {
    Wheel,      // one notch, 120
    FineWheel,  // 15 x 8, as a high-resolution wheel or a touchpad gives it
    Click,      // the upper or the lower half
    Keys,       // Up or Down with the cursor on the digit
};

const char* InputName(Input input) {
    switch (input) {
        case Input::Wheel:
            return "Wheel";
        case Input::FineWheel:
            return "FineWheel";
        case Input::Click:
            return "Click";
        case Input::Keys:
            return "Keys";
    }
    return "?";
}

class ReadoutTuningTest : public DialogTest {
protected:
    CFrequencyReadout& Readout() const { return *dlg->findChild<CFrequencyReadout*>(); }
    QRect Cell(int digit) const { return Readout().Digits().cells[static_cast<std::size_t>(digit)]; }
    QString Shown() const { return Readout().Text(); }

    // The band, its correction and the limits as the fields hold them,
    // shown as any handler shows them.
    void SetUp(char band, UINT correction, bool subtract, UINT minFreq, UINT maxFreq, UINT frequency) {
        dlg->m_strBand = band == '0' ? QStringLiteral("0") : QString(QLatin1Char(band));
        for (const Band& b : kBands) {
            dlg->m_vfo.correction[static_cast<std::size_t>(BandIndex(b))] = b.letter == band ? correction : 0;
            dlg->m_vfo.subtract[static_cast<std::size_t>(BandIndex(b))] =
                b.letter == band && subtract ? 1 : 0;
        }
        dlg->m_vfo.minFrequency = minFreq;
        dlg->m_vfo.maxFrequency = maxFreq;
        dlg->m_vfo.frequency = frequency;
        dlg->UpdateData(FALSE);
        dlg->ShowFrequency();
    }

    void Wheel(QPoint at, int delta) { SendWheel(Readout(), at, delta); }
    void ClickHalf(int digit, bool upper) {
        const QRect cell = Cell(digit);
        const int y = upper ? cell.top() + cell.height() / 4 : cell.bottom() - cell.height() / 4;
        QTest::mouseClick(&Readout(), Qt::LeftButton, Qt::NoModifier, QPoint(cell.center().x(), y));
    }
    // A key to whatever has the focus, as the keyboard sends it.
    void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, static_cast<Qt::Key>(key), modifiers);
    }
    void PutCursorOn(int digit) {
        Readout().setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(Readout().hasFocus());
        Press(Qt::Key_Home);
        for (int i = 0; i < digit; ++i)
            Press(Qt::Key_Right);
        ASSERT_EQ(Readout().CursorDigit(), digit);
    }

    // One step of the digit, up or down, by the given way in.
    void StepOnce(Input input, int digit, bool up) {
        const int sign = up ? 1 : -1;
        switch (input) {
            case Input::Wheel:
                Wheel(Cell(digit).center(), sign * 120);
                break;
            case Input::FineWheel:
                for (int i = 0; i < 8; ++i)
                    Wheel(Cell(digit).center(), sign * 15);
                break;
            case Input::Click:
                ClickHalf(digit, up);
                break;
            case Input::Keys:
                if (!Readout().hasFocus() || Readout().CursorDigit() != digit) PutCursorOn(digit);
                Press(up ? Qt::Key_Up : Qt::Key_Down);
                break;
        }
    }

    // The frequency went out once, and the dialog shows it everywhere.
    void ExpectTunedTo(UINT hz, const char* readout) {
        EXPECT_EQ(TakeBytes(4), FrequencyFrame(hz));
        EXPECT_EQ(dlg->m_vfo.frequency, hz);
        EXPECT_EQ(Edit(IDC_FREQUENCY)->text(), QString::number(hz));
        EXPECT_EQ(Shown().toStdString(), readout);
    }

    bool Scanning() const {
        return dlg->IsTimerRunning(CVfoControlDlg::kScanTimer) && Button(IDC_SCAN_SELECTION)->isChecked();
    }
    // Memory 1 included at the slowest speed, and the button pressed down:
    // no tick comes while the test runs.
    void StartScanNow() {
        dlg->m_FixedFrequ1 = 7000000;
        dlg->m_bScan1 = 1;
        dlg->m_nSpeed = 10000;
        dlg->UpdateData(FALSE);
        dlg->CheckDlgButton(IDC_SCAN_SELECTION, BST_CHECKED);
        dlg->SendNotify(IDC_SCAN_SELECTION, Notify::Clicked);
        ASSERT_TRUE(Scanning());
    }
};

// ---------------------------------------------------------------------------
// Every digit, every way in

class ReadoutEveryDigit : public ReadoutTuningTest, public ::testing::WithParamInterface<Input> {};

// From 10 555 555 Hz every digit can go one step down and back up on band
// "0" without meeting 0 Hz or the 12 MHz cap.
TEST_P(ReadoutEveryDigit, StepsByItsWeightBothWaysOnBandZero) {
    constexpr UINT kFrom = 10555555;
    OpenDialog();
    SetUp('0', 0, false, 10000, 10000000, kFrom);
    ASSERT_EQ(Shown(), QStringLiteral("   10.555.555 Hz "));
    for (int digit = 0; digit < kReadoutDigitCount; ++digit) {
        const UINT weight = kReadoutDigits[static_cast<std::size_t>(digit)].weight;
        SCOPED_TRACE(weight);
        StepOnce(GetParam(), digit, false);
        EXPECT_EQ(TakeBytes(4), FrequencyFrame(kFrom - weight));
        EXPECT_EQ(Edit(IDC_FREQUENCY)->text(), QString::number(kFrom - weight));
        EXPECT_EQ(Readout().Frequency(), kFrom - weight);
        StepOnce(GetParam(), digit, true);
        EXPECT_EQ(TakeBytes(4), FrequencyFrame(kFrom));
        EXPECT_EQ(Shown(), QStringLiteral("   10.555.555 Hz "));
    }
    EXPECT_TRUE(NothingMoreSent());
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Inputs, ReadoutEveryDigit,
                         ::testing::Values(Input::Wheel, Input::FineWheel, Input::Click, Input::Keys),
                         [](const ::testing::TestParamInfo<Input>& info) { return InputName(info.param); });

// ---------------------------------------------------------------------------
// Bands, limits, the cap and the carry

struct StepCase {
    const char* name;
    char band;
    UINT correction;
    bool subtract;
    UINT minFreq, maxFreq;
    UINT startHz;
    int digit;
    int key;  // Up, Down, Page Up, Page Down or a digit to type; 0: one wheel event of `delta`
    int delta;
    UINT expectedHz;  // the start again: nothing is sent
    const char* readout;
};

void PrintTo(const StepCase& c, std::ostream* os) {
    *os << c.name;
}

constexpr UINT kMin = 10000;
constexpr UINT kMax = 10000000;

class ReadoutStep : public ReadoutTuningTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(ReadoutStep, MovesTheDdsFrequencyWithinTheLimits) {
    const StepCase& c = GetParam();
    OpenDialog();
    SetUp(c.band, c.correction, c.subtract, c.minFreq, c.maxFreq, c.startHz);
    if (c.key) {
        PutCursorOn(c.digit);
        Press(c.key);
    } else {
        Wheel(Cell(c.digit).center(), c.delta);
    }
    if (c.expectedHz != c.startHz) ExpectTunedTo(c.expectedHz, c.readout);
    EXPECT_EQ(dlg->m_vfo.frequency, c.expectedHz);
    EXPECT_EQ(Shown().toStdString(), c.readout);
    EXPECT_TRUE(NothingMoreSent()) << "more than one frame for one step";
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadoutStep,
    ::testing::Values(
        StepCase{"AddingBand", 'E', 9000000, false, kMin, kMax, 5200000, k1kHz, 0, 120, 5201000,
                 "   14.201.000 Hz "},
        StepCase{"AddingBandDown", 'E', 9000000, false, kMin, kMax, 5200000, k100kHz, Qt::Key_Down, 0,
                 5100000, "   14.100.000 Hz "},
        // Up on the read-out is down for the DDS.
        StepCase{"SubtractingBandUp", 'B', 9000000, true, kMin, kMax, 5400000, k1kHz, 0, 120, 5399000,
                 "   03.601.000 Hz "},
        StepCase{"SubtractingBandDown", 'B', 9000000, true, kMin, kMax, 5400000, k10Hz, Qt::Key_Down, 0,
                 5400010, "   03.599.990 Hz "},
        // Band A shows its tens of megahertz as 0 whatever they are: the
        // digits step as they stand.
        StepCase{"BandAWithItsTensShownAsZero", 'A', 6830000, false, kMin, kMax, 5000000, k1MHz, 0, 120,
                 6000000, "   02.830.000 Hz "},
        StepCase{"StopsAtTheMaximum", 'C', 0, false, 7000000, 7300000, 7250000, k100kHz, 0, 120, 7300000,
                 "   07.300.000 Hz "},
        StepCase{"StopsAtTheMinimum", 'C', 0, false, 7000000, 7300000, 7050000, k100kHz, 0, -120, 7000000,
                 "   07.000.000 Hz "},
        StepCase{"StopsAtTheMinimumGoingUpOnASubtractingBand", 'B', 9000000, true, 5000000, kMax, 5050000,
                 k100kHz, Qt::Key_Up, 0, 5000000, "   04.000.000 Hz "},
        StepCase{"AtTheLimitSendsNothing", 'C', 0, false, 7000000, 7300000, 7300000, k1Hz, 0, 120, 7300000,
                 "   07.300.000 Hz "},
        // A band text that names no band has no correction, but its limits hold.
        StepCase{"BandTextNamingNoBandAtItsLimitSendsNothing", 'x', 0, false, 7000000, 7300000, 7300000,
                 k1kHz, 0, 120, 7300000, "   07.300.000 Hz "},
        // The calculator's wrapped correction: band C on 7 MHz from 7.5 MHz.
        StepCase{"WrappedCorrection", 'C', 0u - 500000u, false, kMin, kMax, 7500000, k1kHz, 0, 120, 7501000,
                 "   07.001.000 Hz "},
        StepCase{"CapOnBandZero", '0', 0, false, kMin, kMax, 11900000, k1MHz, 0, 120, 12000000,
                 "   12.000.000 Hz "},
        // A maximum above 12 MHz (left in its field by a refused exchange)
        // does not lift the cap.
        StepCase{"CapOverAHigherMaximum", 'C', 0, false, kMin, 15000000, 11500000, k1MHz, Qt::Key_Up, 0,
                 12000000, "   12.000.000 Hz "},
        StepCase{"AtTheCapSendsNothing", '0', 0, false, kMin, kMax, 12000000, k1Hz, Qt::Key_Up, 0, 12000000,
                 "   12.000.000 Hz "},
        StepCase{"ZeroOnBandZero", '0', 0, false, kMin, kMax, 500000, k1MHz, 0, -120, 0, "   00.000.000 Hz "},
        StepCase{"CarryUp", '0', 0, false, kMin, kMax, 9999999, k1Hz, 0, 120, 10000000, "   10.000.000 Hz "},
        StepCase{"CarryDown", '0', 0, false, kMin, kMax, 10000000, k1Hz, Qt::Key_Down, 0, 9999999,
                 "   09.999.999 Hz "},
        StepCase{"TwoNotchesInOneEventOneFrame", '0', 0, false, kMin, kMax, 5000000, k1kHz, 0, 240, 5002000,
                 "   05.002.000 Hz "},
        StepCase{"PageUpIsTenSteps", '0', 0, false, kMin, kMax, 5000000, k1kHz, Qt::Key_PageUp, 0, 5010000,
                 "   05.010.000 Hz "},
        StepCase{"PageDownIsTenSteps", '0', 0, false, kMin, kMax, 5000000, k100Hz, Qt::Key_PageDown, 0,
                 4999000, "   04.999.000 Hz "},
        StepCase{"TypedDigitReplacesIt", '0', 0, false, kMin, kMax, 5000000, k100kHz, Qt::Key_7, 0, 5700000,
                 "   05.700.000 Hz "},
        StepCase{"TypedDigitOnASubtractingBand", 'B', 9000000, true, kMin, kMax, 5400000, k1MHz, Qt::Key_1, 0,
                 7400000, "   01.600.000 Hz "},
        StepCase{"TypingTheShownDigitSendsNothing", '0', 0, false, kMin, kMax, 5000000, k1MHz, Qt::Key_5, 0,
                 5000000, "   05.000.000 Hz "}),
    CaseName<StepCase>);

// ---------------------------------------------------------------------------
// Read-outs that show no plain frequency

struct OddCase {
    const char* name;
    char band;
    UINT correction;
    bool subtract;
    UINT frequency;
    const char* readout;
    bool looksPlain;  // the digits show a frequency, though not this one
};

void PrintTo(const OddCase& c, std::ostream* os) {
    *os << c.name;
}

class ReadoutOdd : public ReadoutTuningTest, public ::testing::WithParamInterface<OddCase> {};

TEST_P(ReadoutOdd, TakesNoInputAndSendsNothing) {
    const OddCase& c = GetParam();
    OpenDialog();
    StartScanNow();
    SetUp(c.band, c.correction, c.subtract, kMin, kMax, c.frequency);
    ASSERT_EQ(Shown().toStdString(), c.readout);
    const QStringList before = State();

    // Where the digits would be, had the text any.
    const QPoint middle = Readout().rect().center();
    Wheel(middle, 120);
    Wheel(middle, -120);
    QTest::mouseClick(&Readout(), Qt::LeftButton, Qt::NoModifier, middle);
    Readout().setFocus(Qt::OtherFocusReason);
    for (const int key : {Qt::Key_Up, Qt::Key_PageDown, Qt::Key_3})
        Press(key);
    Readout().RequestFrequency(7000000);
    QAccessibleValueInterface* value = QAccessible::queryAccessibleInterface(&Readout())->valueInterface();
    EXPECT_EQ(value->currentValue().isValid(), c.looksPlain) << "a screen reader hears what is shown";
    value->setCurrentValue(7000000u);

    EXPECT_EQ(State(), before);
    EXPECT_TRUE(Scanning()) << "input that was not taken stopped the scan";
    dlg->KillTimer(CVfoControlDlg::kScanTimer);
    EXPECT_TRUE(NothingMoreSent());
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadoutOdd,
    ::testing::Values(OddCase{"NegativeCutShort", 'C', 0, true, 250000, "   97.500.00", false},
                      // Beyond eight digits: 104 000 000 Hz shows as 04.000.000, a
                      // value the digits do not hold (a correction left above its
                      // range by a refused exchange).
                      OddCase{"BeyondEightDigits", 'E', 99000000, false, 5000000, "   04.000.000 Hz ", true}),
    CaseName<OddCase>);

// ---------------------------------------------------------------------------
// What else a step does

TEST_F(ReadoutTuningTest, StepStopsARunningScanEvenWhereNothingChanges) {
    OpenDialog();
    StartScanNow();
    Wheel(Cell(k1kHz).center(), 120);
    EXPECT_FALSE(Scanning());
    EXPECT_FALSE(dlg->m_bScanSelection);
    EXPECT_EQ(TakeBytes(4), FrequencyFrame(kStartFrequency + 1000));

    SetUp('0', 0, false, kMin, kMax, 12000000);
    StartScanNow();
    Wheel(Cell(k1Hz).center(), 120);  // at the cap: nothing to send
    EXPECT_FALSE(Scanning());
    EXPECT_TRUE(NothingMoreSent());
}

// Network clients hear of a step as of any other change, and of nothing
// where a step changes nothing.
TEST_F(ReadoutTuningTest, StepTellsOfTheNewFrequencyOnce) {
    OpenDialog();
    SetUp('E', 9000000, false, 5000000, 5300000, 5299000);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> told;  // DDS frequency, read-out
    QObject::connect(dlg.get(), &CVfoControlDlg::vfoChanged, [&](const VfoState& vfo) {
        EXPECT_EQ(vfo.band, BandOfLetter('E'));
        told.emplace_back(vfo.frequency, ReadoutFrequency(vfo));
    });
    Wheel(Cell(k1kHz).center(), 120);  // onto the maximum
    Wheel(Cell(k1kHz).center(), 120);  // held there
    EXPECT_EQ(told, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{5300000, 14300000}}));
    EXPECT_EQ(TakeBytes(4), FrequencyFrame(5300000));
    EXPECT_TRUE(NothingMoreSent());
}

// The wheel leaves the focus in the edit being typed into; a step must not
// put the field's old value back over what is typed there.
TEST_F(ReadoutTuningTest, StepKeepsWhatIsBeingTypedInAnotherEdit) {
    OpenDialog();
    TypeInto(IDC_CORR_C, QStringLiteral("7100000"));
    Wheel(Cell(k1kHz).center(), 120);
    EXPECT_EQ(TakeBytes(4), FrequencyFrame(kStartFrequency + 1000));
    EXPECT_EQ(Edit(IDC_FREQUENCY)->text(), QString::number(kStartFrequency + 1000));
    EXPECT_EQ(Edit(IDC_CORR_C)->text(), QStringLiteral("7100000"));
    EXPECT_TRUE(Edit(IDC_CORR_C)->hasFocus());
}

TEST_F(ReadoutTuningTest, SliderFollowsOnItsScaleAndGoesOnFromThere) {
    OpenDialog();
    // 25 kHz from 0 Hz: 5 100 000 is position 204.
    Wheel(Cell(k100kHz).center(), 120);
    EXPECT_EQ(TakeBytes(4), FrequencyFrame(5100000));
    EXPECT_EQ(Slider()->value(), 204);
    Slider()->setSliderPosition(205);
    EXPECT_EQ(TakeBytes(4), FrequencyFrame(5125000));

    // 1 kHz round 5 125 000 (position 200): 10 kHz up is ten positions on,
    // and the next slider step is 1 kHz from there.
    Click(IDC_STEP_1KHZ);
    EXPECT_EQ(Slider()->value(), 200);
    Wheel(Cell(k10kHz).center(), 120);
    EXPECT_EQ(TakeBytes(4), FrequencyFrame(5135000));
    EXPECT_EQ(Slider()->value(), 210);
    Slider()->setSliderPosition(211);
    EXPECT_EQ(TakeBytes(4), FrequencyFrame(5136000));

    // Beyond the slider's span the thumb waits at its end.
    Wheel(Cell(k1MHz).center(), 120);
    EXPECT_EQ(TakeBytes(4), FrequencyFrame(6136000));
    EXPECT_EQ(Slider()->value(), 400);
    EXPECT_TRUE(NothingMoreSent());
}

// Focus, cursor and keys, in one sequence as a keyboard user goes.
TEST_F(ReadoutTuningTest, FocusAndCursorKeys) {
    OpenDialog();
    CFrequencyReadout& readout = Readout();

    // Tab after the last control of the tab order reaches the read-out, at
    // its first digit.
    Control(IDC_CALCULATE)->setFocus(Qt::TabFocusReason);
    Press(Qt::Key_Tab);
    ASSERT_TRUE(readout.hasFocus());
    EXPECT_EQ(readout.CursorDigit(), k10MHz);
    Press(Qt::Key_Left);  // stays at the first
    EXPECT_EQ(readout.CursorDigit(), k10MHz);

    for (int i = 0; i < 4; ++i)
        Press(Qt::Key_Right);
    EXPECT_EQ(readout.CursorDigit(), k1kHz);
    Press(Qt::Key_Up);
    ExpectTunedTo(5001000, "   05.001.000 Hz ");
    Press(Qt::Key_PageDown);
    ExpectTunedTo(4991000, "   04.991.000 Hz ");
    Press(Qt::Key_Left);
    EXPECT_EQ(readout.CursorDigit(), k10kHz);
    // A typed digit replaces the 9 and the cursor moves on.
    Press(Qt::Key_2);
    ExpectTunedTo(4921000, "   04.921.000 Hz ");
    EXPECT_EQ(readout.CursorDigit(), k1kHz);
    Press(Qt::Key_End);
    Press(Qt::Key_Right);  // stays at the last
    EXPECT_EQ(readout.CursorDigit(), k1Hz);
    Press(Qt::Key_Down);
    ExpectTunedTo(4920999, "   04.920.999 Hz ");
    Press(Qt::Key_Home);
    EXPECT_EQ(readout.CursorDigit(), k10MHz);

    // Esc gives the focus back where it came from and leaves the dialog open.
    Press(Qt::Key_Escape);
    EXPECT_FALSE(readout.hasFocus());
    EXPECT_TRUE(Control(IDC_CALCULATE)->hasFocus());
    EXPECT_FALSE(dlg->IsEnded());

    // Tab goes on from the read-out to the status line's check box below
    // it, then to the first control; Shift+Tab comes back at the last digit.
    Press(Qt::Key_Tab);
    ASSERT_TRUE(readout.hasFocus());
    Press(Qt::Key_Tab);
    EXPECT_TRUE(dlg->m_statusLine.isAncestorOf(QApplication::focusWidget()));
    Press(Qt::Key_Tab);
    EXPECT_TRUE(Control(IDOK)->hasFocus());
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(readout.hasFocus());
    EXPECT_EQ(readout.CursorDigit(), k1Hz);

    // A click gives the focus with the cursor on the digit clicked.
    Control(IDOK)->setFocus(Qt::TabFocusReason);
    ClickHalf(k100Hz, true);
    EXPECT_TRUE(readout.hasFocus());
    EXPECT_EQ(readout.CursorDigit(), k100Hz);
    ExpectTunedTo(4921099, "   04.921.099 Hz ");
    EXPECT_TRUE(NothingMoreSent());
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
}

TEST_F(ReadoutTuningTest, AccessibleValueReadsAndSetsTheShownFrequency) {
    OpenDialog();
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&Readout());
    ASSERT_NE(face, nullptr);
    QAccessibleValueInterface* value = face->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Frequency read-out"));
    EXPECT_EQ(face->text(QAccessible::Value), QStringLiteral("05.000.000 Hz"));
    EXPECT_EQ(value->currentValue().toUInt(), kStartFrequency);

    value->setCurrentValue(7050000u);
    ExpectTunedTo(7050000, "   07.050.000 Hz ");
    EXPECT_EQ(value->currentValue().toUInt(), 7050000u);

    // On a subtracting band the value is what the transceiver is on.
    SetUp('B', 9000000, true, kMin, 8000000, 5400000);
    EXPECT_EQ(value->currentValue().toUInt(), 3600000u);
    value->setCurrentValue(3650000u);
    ExpectTunedTo(5350000, "   03.650.000 Hz ");

    // The limits hold as for any step: 500 kHz would need 8.5 MHz.
    value->setCurrentValue(500000u);
    ExpectTunedTo(8000000, "   01.000.000 Hz ");
    // A value no read-out shows is no frequency to tune to.
    for (const QVariant& refused : {QVariant(100000000u), QVariant(-5), QVariant(QStringLiteral("7 MHz"))})
        value->setCurrentValue(refused);
    EXPECT_EQ(dlg->m_vfo.frequency, 8000000u);
    EXPECT_TRUE(NothingMoreSent());
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
}

}  // namespace
