// The dialog's one change signal: it tells of every new DDS frequency and
// band, whichever way they changed, and of nothing else.

#include "dialog/VfoControlDlg.h"
#include "res/resource.h"
#include "tests/support/DialogFixture.h"
#include "vfo/FrequencyRule.h"

#include <QSlider>

#include <utility>
#include <vector>

namespace {

using Told = std::pair<std::uint32_t, int>;  // DDS frequency, band

TEST_F(DialogTest, VfoChangedTellsOfEveryNewFrequencyAndBandOnce) {
    OpenDialog();
    dlg->m_FixedFrequ1 = 7'050'000;
    dlg->m_vfo.correction[0] = 1'000'000;
    dlg->m_vfo.maxFrequency = 6'000'000;
    dlg->UpdateData(FALSE);
    std::vector<Told> told;
    std::vector<std::uint32_t> readouts;
    QObject::connect(dlg.get(), &CVfoControlDlg::vfoChanged, [&](const VfoState& vfo) {
        told.emplace_back(vfo.frequency, vfo.band);
        readouts.push_back(ReadoutFrequency(vfo));
    });

    Slider()->triggerAction(QSlider::SliderSingleStepAdd);  // 25 kHz up
    dlg->repaint();                                         // nothing new
    Click(IDC_BAND_UP);                                     // band A
    Click(IDC_RECALL1);                                     // 7.05 MHz, held at band A's maximum
    Click(IDC_BAND_DOWN);

    EXPECT_EQ(told, (std::vector<Told>{
                        {5'025'000, kNoBand}, {5'025'000, 0}, {6'000'000, 0}, {6'000'000, kNoBand}}));
    EXPECT_EQ(readouts, (std::vector<std::uint32_t>{5'025'000, 6'025'000, 7'000'000, 6'000'000}));
    EXPECT_EQ(TakeBytes(4 + 2 + 4 + 2),
              (Bytes{0x55, 0x4C, 0xAC, 0xE8, 0x5A, 0, 0x55, 0x5B, 0x8D, 0x80, 0x5A, 50}));
}

}  // namespace
