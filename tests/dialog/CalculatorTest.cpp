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
    std::array<UINT, 11> corrections;  // A..K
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

    void ExpectBandTable(const std::array<UINT, 11>& corrections, BOOL subtract) {
        for (const Band& band : kBands) {
            const std::size_t i = static_cast<std::size_t>(BandIndex(band));
            SCOPED_TRACE(std::string("band ") + band.letter);
            EXPECT_EQ(dlg->m_vfo.correction[BandIndex(band)], corrections[i]);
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
    TypeInto(IDC_VFO_7MHZ, QString::number(c.vfo));
    if (Button(IDC_VFO_INVERS)->isChecked() != c.inverted) Click(IDC_VFO_INVERS);

    Click(IDC_CALCULATE);

    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
    ExpectBandTable(c.corrections, c.inverted ? 1 : 0);
    EXPECT_EQ(dlg->m_nVfo7MHz, c.vfo);
    EXPECT_EQ(dlg->m_bVfoInvers, c.inverted ? 1 : 0);
}

// Normal mode, band C above 7 MHz: 7 000 000 - v wraps to 2^32 - (v - 7 000 000).
INSTANTIATE_TEST_SUITE_P(
    Cases, CalculatorTest,
    ::testing::Values(CalcCase{5500000,
                               true,
                               {7000000, 9000000, 12500000, 15500000, 19500000, 23500000, 26500000, 30000000,
                                33500000, 34000000, 34600000}},
                      CalcCase{5500000,
                               false,
                               {6000000, 8000000, 1500000, 4500000, 8500000, 12500000, 15500000, 19000000,
                                22500000, 23000000, 23500000}},
                      CalcCase{7000000,
                               true,
                               {8500000, 10500000, 14000000, 17000000, 21000000, 25000000, 28000000, 31500000,
                                35000000, 35500000, 36100000}},
                      CalcCase{7000000,
                               false,
                               {4500000, 6500000, 0, 3000000, 7000000, 11000000, 14000000, 17500000, 21000000,
                                21500000, 22000000}},
                      CalcCase{7500000,
                               true,
                               {9000000, 11000000, 14500000, 17500000, 21500000, 25500000, 28500000, 32000000,
                                35500000, 36000000, 36600000}},
                      CalcCase{7500000,
                               false,
                               {4000000, 6000000, 4294467296u, 2500000, 6500000, 10500000, 13500000, 17000000,
                                20500000, 21000000, 21500000}},
                      CalcCase{9500000,
                               true,
                               {11000000, 13000000, 16500000, 19500000, 23500000, 27500000, 30500000,
                                34000000, 37500000, 38000000, 38600000}},
                      CalcCase{9500000,
                               false,
                               {2000000, 4000000, 4292467296u, 500000, 4500000, 8500000, 11500000, 15000000,
                                18500000, 19000000, 19500000}}),
    [](const ::testing::TestParamInfo<CalcCase>& info) {
        return std::to_string(info.param.vfo) + (info.param.inverted ? "_Inverted" : "_Normal");
    });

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
