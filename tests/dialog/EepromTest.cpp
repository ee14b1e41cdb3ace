// Programming the VFO's EEPROM: band corrections, limits, configuration and
// clock trim, checked byte for byte at the simulated VFO.

#include "dialog/VfoControlDlg.h"
#include "res/resource.h"
#include "tests/support/DialogFixture.h"
#include "vfo/VfoLink.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>

#include <utility>
#include <vector>

namespace {

const QString kPositive = QString::fromLatin1(kMsgNotPositiveInteger);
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
        RefusedCase{"CorrA_50000000", {{IDC_CORR_A, "50000000"}}, IDC_WRITE_A, RangeMessage(0, 40000000)},
        // Band I is taken in before band A: A's typed correction never reaches its field.
        RefusedCase{
            "CorrI_abc_BeforeCorrA", {{IDC_CORR_A, "1234567"}, {IDC_CORR_I, "abc"}}, IDC_WRITE_A, kPositive},
        RefusedCase{"CorrH_x_BeforeCorrA", {{IDC_CORR_A, "1234"}, {IDC_CORR_H, "x"}}, IDC_WRITE_A, kPositive},
        // A field that is no part of the frame holds it back just the same.
        RefusedCase{"Speed_0_Config", {{IDC_SPEED, "0"}}, IDC_SEND_CONFIG, RangeMessage(100, 10000)},
        RefusedCase{"Memory3_12000001_BandK",
                    {{IDC_FIXED_FREQU1 + 2, "12000001"}},
                    IDC_WRITE_K,
                    RangeMessage(0, 12000000)}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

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
