// The correction calculator: the whole band table from the VFO frequency at
// 7.0 MHz, in both senses.

#include "dialog/VfoControlDlg.h"
#include "res/resource.h"
#include "tests/support/DialogFixture.h"

#include <QAbstractButton>
#include <QLineEdit>

#include <array>

namespace {

struct CalcCase {
    UINT vfo;
    bool inverted;
    // A..K as the edits show them: a correction below zero is one the VFO
    // adds modulo 2^32, and the field holds it so.
    std::array<int, 11> corrections;
};

void PrintTo(const CalcCase& c, std::ostream* os) {
    *os << c.vfo << (c.inverted ? " inverted" : " normal");
}

class CalculatorTest : public DialogTest, public ::testing::WithParamInterface<CalcCase> {
protected:
    // Puts the opposite of what the calculation gives into the band table, so
    // that a band left alone shows.
    void FillBandTable(UINT correction, BOOL subtract) {
        for (const Band& band : kBands) {
            dlg->m_vfo.correction[BandIndex(band)] = correction;
            dlg->m_vfo.subtract[BandIndex(band)] = subtract;
        }
        dlg->UpdateData(FALSE);
    }

    void Calculate(UINT vfo, bool inverted) {
        TypeInto(IDC_VFO_7MHZ, QString::number(vfo));
        if (Button(IDC_VFO_INVERS)->isChecked() != inverted) Click(IDC_VFO_INVERS);
        Click(IDC_CALCULATE);
    }

    void ExpectBandTable(const std::array<int, 11>& corrections, BOOL subtract) {
        for (const Band& band : kBands) {
            const std::size_t i = static_cast<std::size_t>(BandIndex(band));
            SCOPED_TRACE(std::string("band ") + band.letter);
            EXPECT_EQ(dlg->m_vfo.correction[BandIndex(band)], static_cast<UINT>(corrections[i]));
            EXPECT_EQ(dlg->m_vfo.subtract[BandIndex(band)], subtract);
            EXPECT_EQ(Edit(band.corrId)->text(), QString::number(corrections[i]));
            EXPECT_EQ(Button(band.subId)->isChecked(), subtract != 0);
        }
    }
};

TEST_P(CalculatorTest, FillsEveryBandFromTheVfoFrequency) {
    const CalcCase& c = GetParam();
    OpenDialog();
    FillBandTable(123, c.inverted ? 0 : 1);
    messages.clear();

    Calculate(c.vfo, c.inverted);

    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
    ExpectBandTable(c.corrections, c.inverted ? 1 : 0);
    EXPECT_EQ(dlg->m_nVfo7MHz, c.vfo);
    EXPECT_EQ(dlg->m_bVfoInvers, c.inverted ? 1 : 0);
}

// What the calculator gives is what the VFO gets: each band's button sends
// the computed correction and sense, with no message, whatever band C came to.
TEST_P(CalculatorTest, EveryBandButtonSendsTheComputedValues) {
    const CalcCase& c = GetParam();
    OpenDialog();
    Calculate(c.vfo, c.inverted);
    messages.clear();

    for (const Band& band : kBands) {
        SCOPED_TRACE(std::string("band ") + band.letter);
        const auto i = static_cast<std::size_t>(BandIndex(band));
        Click(band.buttonId);
        EXPECT_EQ(TakeBytes(6), BandFrame(BandIndex(band), static_cast<UINT>(c.corrections[i]), c.inverted));
    }
    EXPECT_TRUE(NothingMoreSent());
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
}

// Normal mode, band C above 7 MHz: 7 000 000 - v goes below zero.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, CalculatorTest,
    ::testing::Values(
        CalcCase{4000000, true,
                 {5500000, 7500000, 11000000, 14000000, 18000000, 22000000, 25000000, 28500000, 32000000,
                  32500000, 33100000}},
        CalcCase{4000000, false,
                 {7500000, 9500000, 3000000, 6000000, 10000000, 14000000, 17000000, 20500000, 24000000,
                  24500000, 25000000}},
        CalcCase{5500000, true,
                 {7000000, 9000000, 12500000, 15500000, 19500000, 23500000, 26500000, 30000000, 33500000,
                  34000000, 34600000}},
        CalcCase{5500000, false,
                 {6000000, 8000000, 1500000, 4500000, 8500000, 12500000, 15500000, 19000000, 22500000,
                  23000000, 23500000}},
        CalcCase{6999999, true,
                 {8499999, 10499999, 13999999, 16999999, 20999999, 24999999, 27999999, 31499999, 34999999,
                  35499999, 36099999}},
        CalcCase{6999999, false,
                 {4500001, 6500001, 1, 3000001, 7000001, 11000001, 14000001, 17500001, 21000001, 21500001,
                  22000001}},
        CalcCase{7000000, true,
                 {8500000, 10500000, 14000000, 17000000, 21000000, 25000000, 28000000, 31500000, 35000000,
                  35500000, 36100000}},
        CalcCase{7000000, false,
                 {4500000, 6500000, 0, 3000000, 7000000, 11000000, 14000000, 17500000, 21000000, 21500000,
                  22000000}},
        CalcCase{7000001, true,
                 {8500001, 10500001, 14000001, 17000001, 21000001, 25000001, 28000001, 31500001, 35000001,
                  35500001, 36100001}},
        CalcCase{7000001, false,
                 {4499999, 6499999, -1, 2999999, 6999999, 10999999, 13999999, 17499999, 20999999, 21499999,
                  21999999}},
        CalcCase{7500000, true,
                 {9000000, 11000000, 14500000, 17500000, 21500000, 25500000, 28500000, 32000000, 35500000,
                  36000000, 36600000}},
        CalcCase{7500000, false,
                 {4000000, 6000000, -500000, 2500000, 6500000, 10500000, 13500000, 17000000, 20500000,
                  21000000, 21500000}},
        CalcCase{9500000, true,
                 {11000000, 13000000, 16500000, 19500000, 23500000, 27500000, 30500000, 34000000, 37500000,
                  38000000, 38600000}},
        CalcCase{9500000, false,
                 {2000000, 4000000, -2500000, 500000, 4500000, 8500000, 11500000, 15000000, 18500000,
                  19000000, 19500000}}),
    [](const ::testing::TestParamInfo<CalcCase>& info) {
        return std::to_string(info.param.vfo) + (info.param.inverted ? "_Inverted" : "_Normal");
    });
// clang-format on

// The correction below zero is the same 32 bits wherever it goes: the frame,
// the VFO's memory image, and the field and edit a memory read fills again.
TEST_F(CalculatorTest, BandCBelowZeroIsTheBitsTheVfoAdds) {
    OpenDialog();
    Calculate(7500000, false);
    EXPECT_EQ(Edit(IDC_CORR_C)->text(), "-500000");
    EXPECT_EQ(dlg->m_vfo.correction[BandOfLetter('C')], 4294467296u);

    Click(IDC_WRITE_C);
    EXPECT_EQ(TakeBytes(6), (Bytes{0x56, 0x8A, 0xE0, 0x5E, 0xF8, 0xFF}));
    const auto bandCInImage = [&] {
        const auto image = vfo.Image();
        return Bytes(image.begin() + 8, image.begin() + 12);
    };
    EXPECT_TRUE(WaitUntil([&] { return bandCInImage() == Bytes{0xE0, 0x5E, 0xF8, 0xFF}; }));

    TypeInto(IDC_CORR_C, "0");
    ReadFromVfo();
    EXPECT_EQ(Edit(IDC_CORR_C)->text(), "-500000");
    EXPECT_EQ(dlg->m_vfo.correction[BandOfLetter('C')], 4294467296u);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
}

// The exchange stores 3 000 000 before it refuses it and stops there, so
// "VFO invers", exchanged after it, keeps its earlier value (set), however the
// box was clicked.
TEST_F(CalculatorTest, UsesAnOutOfRangeVfoAsTypedWithTheEarlierSense) {
    OpenDialog();
    FillBandTable(123, 0);
    messages.clear();
    TypeInto(IDC_VFO_7MHZ, "3000000");
    Click(IDC_VFO_INVERS);
    ASSERT_FALSE(Button(IDC_VFO_INVERS)->isChecked());

    Click(IDC_CALCULATE);

    EXPECT_EQ(messages.texts(), QStringList{QString::fromLatin1(kMsgOutOfRange).arg(4000000).arg(9500000)});
    EXPECT_EQ(dlg->m_nVfo7MHz, 3000000u);
    EXPECT_EQ(dlg->m_bVfoInvers, 1);
    EXPECT_TRUE(Button(IDC_VFO_INVERS)->isChecked()) << "the closing exchange shows the field again";
    ExpectBandTable({4500000, 6500000, 10000000, 13000000, 17000000, 21000000, 24000000, 27500000, 31000000,
                     31500000, 32100000},
                    1);
    EXPECT_TRUE(NothingMoreSent());
}

}  // namespace
