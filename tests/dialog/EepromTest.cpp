// Programming the VFO's EEPROM: band corrections, limits, configuration and
// clock trim, checked byte for byte at the simulated VFO.

#include "dialog/VfoControlDlg.h"
#include "res/resource.h"
#include "tests/support/DialogFixture.h"
#include "vfo/VfoLink.h"

#include <QAbstractButton>

#include <utility>
#include <vector>

namespace {

const QString kPositive = QString::fromLatin1(kMsgNotPositiveInteger);
QString Range(UINT min, UINT max) {
    return QString::fromLatin1(kMsgOutOfRange).arg(min).arg(max);
}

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
        FrameCase{"ClockTrim_255", {{IDC_CLOCK_TRIM, "255"}}, {}, IDC_SEND_CLOCK_TRIM, {0x59, 0xFF}, {}},
        // The exchange stops at band H's correction, which it takes just before
        // band A's: A's subtract box is already in, its typed correction is not.
        FrameCase{"FailedExchange_BandA_KeepsOldCorrection",
                  {{IDC_CORR_A, "1234"}, {IDC_CORR_H, "x"}},
                  {IDC_SUB_A},
                  IDC_WRITE_A,
                  {0x56, 0, 0, 0, 0, 0},
                  {kPositive}},
        // Out of range is stored before it is refused, and bits 24..31 of a
        // limit never go out.
        FrameCase{"OutOfRangeMin_SentAsTyped",
                  {{IDC_MIN_FREQ, "20000000"}},
                  {},
                  IDC_SEND_MIN,
                  {0x56, 72, 0x00, 0x2D, 0x31, 0},
                  {Range(1, 10000000)}}),
    [](const ::testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.name); });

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
