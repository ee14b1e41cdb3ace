// Programming the VFO's EEPROM: band corrections, limits, configuration and
// clock trim, checked byte for byte at the simulated VFO.

#include "dialog/VfoControlDlg.h"
#include "res/resource.h"
#include "tests/support/DialogFixture.h"
#include "vfo/VfoLink.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

const QString kInteger = QString::fromLatin1(kMsgNotInteger);

struct FrameCase {
    const char* name;
    std::vector<std::pair<int, QString>> typed;  // edit, text
    std::vector<int> clicked;                    // check boxes and radios, clicked once each
    int button;
    Bytes frame;
    QStringList messages;  // of the data exchange
};

void PrintTo(const FrameCase& c, std::ostream* os) {
    *os << c.name;
}

class EepromFrameTest : public DialogTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(EepromFrameTest, SendsTheFrameOfTheFieldsAsExchanged) {
    const FrameCase& c = GetParam();
    OpenDialog();
    messages.clear();
    for (const auto& [id, text] : c.typed)
        TypeInto(id, text);
    for (int id : c.clicked)
        Click(id);

    Click(c.button);

    EXPECT_EQ(TakeBytes(c.frame.size()), c.frame);
    EXPECT_TRUE(NothingMoreSent());
    EXPECT_EQ(messages.texts(), c.messages);
}

// Address byte 5 x band index, +128 when the band adds; correction low byte
// first. Limits: three value bytes and a 0. Config: W ptt Y split two-vfo.
INSTANTIATE_TEST_SUITE_P(
    Frames, EepromFrameTest,
    ::testing::Values(
        FrameCase{
            "BandA_Subtract_0", {{IDC_CORR_A, "0"}}, {IDC_SUB_A}, IDC_WRITE_A, {0x56, 0, 0, 0, 0, 0}, {}},
        FrameCase{"BandA_Add_40M",
                  {{IDC_CORR_A, "40000000"}},
                  {},
                  IDC_WRITE_A,
                  {0x56, 128, 0x00, 0x5A, 0x62, 0x02},
                  {}},
        FrameCase{
            "BandC_Add_1M", {{IDC_CORR_C, "1000000"}}, {}, IDC_WRITE_C, {0x56, 138, 0x40, 0x42, 0x0F, 0}, {}},
        FrameCase{"BandK_Add_0", {{IDC_CORR_K, "0"}}, {}, IDC_WRITE_K, {0x56, 178, 0, 0, 0, 0}, {}},
        FrameCase{"BandK_Subtract_40M",
                  {{IDC_CORR_K, "40000000"}},
                  {IDC_SUB_K},
                  IDC_WRITE_K,
                  {0x56, 50, 0x00, 0x5A, 0x62, 0x02},
                  {}},
        // Below zero the VFO adds the correction modulo 2^32; either spelling
        // of it is the same four bytes.
        FrameCase{"BandC_Add_Minus500000",
                  {{IDC_CORR_C, "-500000"}},
                  {},
                  IDC_WRITE_C,
                  {0x56, 0x8A, 0xE0, 0x5E, 0xF8, 0xFF},
                  {}},
        FrameCase{"BandC_Add_4294467296",
                  {{IDC_CORR_C, "4294467296"}},
                  {},
                  IDC_WRITE_C,
                  {0x56, 0x8A, 0xE0, 0x5E, 0xF8, 0xFF},
                  {}},
        FrameCase{"BandA_Add_Minus40M",
                  {{IDC_CORR_A, "-40000000"}},
                  {},
                  IDC_WRITE_A,
                  {0x56, 128, 0x00, 0xA6, 0x9D, 0xFD},
                  {}},
        FrameCase{
            "Min_10000", {{IDC_MIN_FREQ, "10000"}}, {}, IDC_SEND_MIN, {0x56, 72, 0x10, 0x27, 0x00, 0}, {}},
        FrameCase{
            "Max_12M", {{IDC_MAX_FREQ, "12000000"}}, {}, IDC_SEND_MAX, {0x56, 67, 0x00, 0x1B, 0xB7, 0}, {}},
        FrameCase{"Config_PttGnd_TrxSplit",
                  {},
                  {IDC_PTT_GND, IDC_MODE_TRX_SPLIT},
                  IDC_SEND_CONFIG,
                  {0x57, 0, 0x59, 1, 0},
                  {}},
        FrameCase{
            "Config_PttHigh_DdsTrx", {}, {IDC_MODE_DDS_TRX}, IDC_SEND_CONFIG, {0x57, 1, 0x59, 0, 0}, {}},
        // "2 VFOs A/B Mode" is the radio checked at start.
        FrameCase{"Config_PttGnd_TwoVfo", {}, {IDC_PTT_GND}, IDC_SEND_CONFIG, {0x57, 0, 0x59, 0, 1}, {}},
        FrameCase{"ClockTrim_0", {{IDC_CLOCK_TRIM, "0"}}, {}, IDC_SEND_CLOCK_TRIM, {0x59, 0x00}, {}},
        FrameCase{"ClockTrim_200", {{IDC_CLOCK_TRIM, "200"}}, {}, IDC_SEND_CLOCK_TRIM, {0x59, 0xC8}, {}},
        FrameCase{"ClockTrim_255", {{IDC_CLOCK_TRIM, "255"}}, {}, IDC_SEND_CLOCK_TRIM, {0x59, 0xFF}, {}}),
    [](const ::testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.name); });

// A value the exchange refuses, in the handler's own field or anywhere else.
struct RefusedCase {
    const char* name;
    std::vector<std::pair<int, QString>> typed;  // edit, text; the last one is refused
    int button;
    QString message;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class EepromRefusedTest : public DialogTest, public ::testing::WithParamInterface<RefusedCase> {};

// The VFO keeps what it is sent: after the exchange's message nothing goes
// out, and the message and the focus on the refused edit are left as they are.
TEST_P(EepromRefusedTest, SendsNothingAfterTheExchangeRefusedAValue) {
    const RefusedCase& c = GetParam();
    OpenDialog();
    messages.clear();
    for (const auto& [id, text] : c.typed)
        TypeInto(id, text);
    const auto& [refusedId, refusedText] = c.typed.back();

    Click(c.button);

    EXPECT_EQ(messages.texts(), QStringList{c.message});
    EXPECT_TRUE(NothingMoreSent()) << "a frame went out after the refusal";
    EXPECT_EQ(QApplication::focusWidget(), Edit(refusedId)) << "the refused edit keeps the focus";
    EXPECT_EQ(ControlText(refusedId), refusedText);
}

// Each of these used to be programmed: the refused value itself, or a stale
// field the refusal kept from being taken in.
INSTANTIATE_TEST_SUITE_P(
    HostileValues, EepromRefusedTest,
    ::testing::Values(
        RefusedCase{"ClockTrim_300", {{IDC_CLOCK_TRIM, "300"}}, IDC_SEND_CLOCK_TRIM, RangeMessage(0, 255)},
        RefusedCase{"ClockTrim_Minus1", {{IDC_CLOCK_TRIM, "-1"}}, IDC_SEND_CLOCK_TRIM, RangeMessage(0, 255)},
        RefusedCase{
            "Max_16777217", {{IDC_MAX_FREQ, "16777217"}}, IDC_SEND_MAX, RangeMessage(4000000, 12000000)},
        RefusedCase{"Min_0", {{IDC_MIN_FREQ, "0"}}, IDC_SEND_MIN, RangeMessage(1, 10000000)},
        RefusedCase{"Min_20000000", {{IDC_MIN_FREQ, "20000000"}}, IDC_SEND_MIN, RangeMessage(1, 10000000)},
        RefusedCase{"CorrA_50000000", {{IDC_CORR_A, "50000000"}}, IDC_WRITE_A, CorrectionRangeMessage()},
        RefusedCase{
            "CorrA_Minus40000001", {{IDC_CORR_A, "-40000001"}}, IDC_WRITE_A, CorrectionRangeMessage()},
        // Past 32 bits a number does not come round to a small correction.
        RefusedCase{"CorrA_4294967296", {{IDC_CORR_A, "4294967296"}}, IDC_WRITE_A, CorrectionRangeMessage()},
        RefusedCase{
            "CorrA_99999999999", {{IDC_CORR_A, "99999999999"}}, IDC_WRITE_A, CorrectionRangeMessage()},
        // Band I is taken in before band A: A's typed correction never reaches its field.
        RefusedCase{
            "CorrI_abc_BeforeCorrA", {{IDC_CORR_A, "1234567"}, {IDC_CORR_I, "abc"}}, IDC_WRITE_A, kInteger},
        RefusedCase{"CorrH_x_BeforeCorrA", {{IDC_CORR_A, "1234"}, {IDC_CORR_H, "x"}}, IDC_WRITE_A, kInteger},
        // A field that is no part of the frame, exchanged before its fields,
        // keeps them from being taken in: the frame is held back just the same.
        RefusedCase{"Speed_0_Config", {{IDC_SPEED, "0"}}, IDC_SEND_CONFIG, RangeMessage(100, 10000)},
        RefusedCase{"Memory3_12000001_BandK",
                    {{IDC_FIXED_FREQU1 + 2, "12000001"}},
                    IDC_WRITE_K,
                    RangeMessage(0, 12000000)}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

// Each button's frame for the values HoldBackTest types, spelled out.
Bytes TypedFrame(int button) {
    for (const Band& band : kBands)
        if (band.buttonId == button) return BandFrame(BandIndex(band), 1000000, false);
    switch (button) {
        case IDC_SEND_MIN:
            return {0x56, 72, 0x20, 0x4E, 0x00, 0};  // 20 000
        case IDC_SEND_MAX:
            return {0x56, 67, 0xC0, 0xD8, 0xA7, 0};  // 11 000 000
        case IDC_SEND_CONFIG:
            return {0x57, 0, 0x59, 0, 1};  // PTT to ground, two VFOs
        case IDC_SEND_CLOCK_TRIM:
            return {0x59, 200};
        default:
            ADD_FAILURE() << "no frame for button " << button;
            return {};
    }
}

// The write buttons of the bands named, in that order.
std::vector<int> Writes(std::string_view letters) {
    std::vector<int> buttons;
    for (const char letter : letters)
        buttons.push_back(kBands[static_cast<std::size_t>(BandOfLetter(letter))].buttonId);
    return buttons;
}

std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct HoldBackCase {
    const char* name;
    int refusedId;
    const char* refusedText;
    QString message;
    std::vector<int> sent;      // buttons whose fields all come before the refused edit
    std::vector<int> heldBack;  // the others
};

void PrintTo(const HoldBackCase& c, std::ostream* os) {
    *os << c.name;
}

class HoldBackTest : public DialogTest, public ::testing::WithParamInterface<HoldBackCase> {};

// A refusal holds back only what it kept from being taken in. Every value is
// typed anew, then one edit is refused: a button whose fields the exchange
// took in before it sends what was typed, after the same message; a button
// that needs the refused field or one after it sends nothing. Either way the
// refused edit has the focus again.
TEST_P(HoldBackTest, SendsWhatWasTakenInBeforeTheRefusedEditAndNothingElse) {
    const HoldBackCase& c = GetParam();
    OpenDialog();
    for (const Band& band : kBands)
        TypeInto(band.corrId, QStringLiteral("1000000"));
    TypeInto(IDC_MIN_FREQ, QStringLiteral("20000"));
    TypeInto(IDC_MAX_FREQ, QStringLiteral("11000000"));
    TypeInto(IDC_CLOCK_TRIM, QStringLiteral("200"));
    Click(IDC_PTT_GND);
    TypeInto(c.refusedId, QString::fromLatin1(c.refusedText));

    for (const int button : c.sent) {
        SCOPED_TRACE("sent by " + std::to_string(button));
        messages.clear();
        Click(button);
        EXPECT_EQ(messages.texts(), QStringList{c.message});
        const Bytes frame = TypedFrame(button);
        EXPECT_EQ(TakeBytes(frame.size()), frame);
        EXPECT_TRUE(WaitUntil([&] { return QApplication::focusWidget() == Edit(c.refusedId); }));
    }
    for (const int button : c.heldBack) {
        SCOPED_TRACE("held back by " + std::to_string(button));
        messages.clear();
        Click(button);
        EXPECT_EQ(messages.texts(), QStringList{c.message});
        EXPECT_TRUE(NothingMoreSent(50));
        EXPECT_EQ(QApplication::focusWidget(), Edit(c.refusedId));
    }
    EXPECT_TRUE(NothingMoreSent());
    EXPECT_EQ(ControlText(c.refusedId), QString::fromLatin1(c.refusedText));
}

// The exchange takes the band table as I J K G E C B, the limits, H A F D,
// then "PTT => GND", the clock trim, the calculator's VFO and last the mode
// radios.
const std::vector<int> kLimits = {IDC_SEND_MIN, IDC_SEND_MAX};
const std::vector<int> kAfterTheTable = {IDC_SEND_CONFIG, IDC_SEND_CLOCK_TRIM};
const std::vector<int> kAfterBandC = Writes("CB") + kLimits + Writes("HAFD") + kAfterTheTable;
const QString kVfoRange = QString::fromLatin1(kMsgOutOfRange).arg(4000000).arg(9500000);

INSTANTIATE_TEST_SUITE_P(
    Refusals, HoldBackTest,
    ::testing::Values(HoldBackCase{"CorrC_40000001", IDC_CORR_C, "40000001", CorrectionRangeMessage(),
                                   Writes("IJKGE"), kAfterBandC},
                      HoldBackCase{"CorrC_50000000", IDC_CORR_C, "50000000", CorrectionRangeMessage(),
                                   Writes("IJKGE"), kAfterBandC},
                      HoldBackCase{"CorrC_Minus40000001", IDC_CORR_C, "-40000001", CorrectionRangeMessage(),
                                   Writes("IJKGE"), kAfterBandC},
                      HoldBackCase{"CorrC_abc", IDC_CORR_C, "abc", kInteger, Writes("IJKGE"), kAfterBandC},
                      HoldBackCase{"Max_3999999", IDC_MAX_FREQ, "3999999", RangeMessage(4000000, 12000000),
                                   Writes("IJKGECB") + std::vector<int>{IDC_SEND_MIN},
                                   std::vector<int>{IDC_SEND_MAX} + Writes("HAFD") + kAfterTheTable},
                      // The mode radios come after the clock trim: PTT alone would be taken in.
                      HoldBackCase{"ClockTrim_300", IDC_CLOCK_TRIM, "300", RangeMessage(0, 255),
                                   Writes("IJKGECB") + kLimits + Writes("HAFD"), kAfterTheTable},
                      HoldBackCase{"Vfo7MHz_3000000",
                                   IDC_VFO_7MHZ,
                                   "3000000",
                                   kVfoRange,
                                   Writes("IJKGECB") + kLimits + Writes("HAFD") +
                                       std::vector<int>{IDC_SEND_CLOCK_TRIM},
                                   {IDC_SEND_CONFIG}},
                      // Before every field of every frame.
                      HoldBackCase{"Speed_99",
                                   IDC_SPEED,
                                   "99",
                                   RangeMessage(100, 10000),
                                   {},
                                   Writes("IJKGECB") + kLimits + Writes("HAFD") + kAfterTheTable}),
    [](const ::testing::TestParamInfo<HoldBackCase>& info) { return std::string(info.param.name); });

struct NoPortCase {
    const char* name;
    int button;
    int frameLength;
};

class EepromNoPortTest : public DialogTest, public ::testing::WithParamInterface<NoPortCase> {};

TEST_P(EepromNoPortTest, ReportsEveryByteThatCannotBeSent) {
    OpenDialog(0);
    messages.clear();

    Click(GetParam().button);

    QStringList expected;
    for (int n = 0; n < GetParam().frameLength; ++n)
        expected << QString::fromLatin1(kMsgPortNotSelected);
    EXPECT_EQ(messages.texts(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, EepromNoPortTest,
    ::testing::Values(NoPortCase{"BandA", IDC_WRITE_A, 6}, NoPortCase{"BandK", IDC_WRITE_K, 6},
                      NoPortCase{"Min", IDC_SEND_MIN, 6}, NoPortCase{"Max", IDC_SEND_MAX, 6},
                      NoPortCase{"Config", IDC_SEND_CONFIG, 5},
                      NoPortCase{"ClockTrim", IDC_SEND_CLOCK_TRIM, 2}),
    [](const ::testing::TestParamInfo<NoPortCase>& info) { return std::string(info.param.name); });

}  // namespace
