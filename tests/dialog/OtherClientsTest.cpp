// The window beside other clients of the station (network rig control): its
// change signal, which tells of every new DDS frequency and band the window
// shows, whichever way they changed, and of nothing else; and what another
// client tunes, shown without a word to the user.

#include "dialog/VfoControlDlg.h"
#include "res/resource.h"
#include "tests/support/DialogFixture.h"
#include "vfo/FrequencyRule.h"

#include <QCoreApplication>
#include <QSlider>

#include <optional>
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

// Tuning for another client: the VFO and the window follow, a scan stops,
// and neither a half-typed edit nor a message box is touched.
TEST_F(DialogTest, TuneToSendsShowsAndSaysWhatBecameOfTheFrame) {
    OpenDialog();
    dlg->m_FixedFrequ1 = 7'000'000;
    dlg->m_bScan1 = 1;
    dlg->UpdateData(FALSE);
    Click(IDC_SCAN_SELECTION);
    TypeInto(IDC_CORR_A, "12");  // half-typed, not taken in
    messages.clear();
    std::vector<Told> told;
    QObject::connect(dlg.get(), &CVfoControlDlg::vfoChanged,
                     [&](const VfoState& vfo) { told.emplace_back(vfo.frequency, vfo.band); });

    EXPECT_EQ(dlg->GetStation().TuneTo({kNoBand, 7'050'000}), std::optional<SendStatus>(SendStatus::Sent));
    EXPECT_EQ(TakeBytes(4), (Bytes{0x55, 0x6B, 0x93, 0x10}));
    QCoreApplication::processEvents();  // the window hears of it from the event loop
    EXPECT_FALSE(dlg->IsTimerRunning(CVfoControlDlg::kScanTimer));
    EXPECT_FALSE(IsChecked(IDC_SCAN_SELECTION));
    EXPECT_EQ(ControlText(IDC_FREQUENCY), "7050000");
    EXPECT_EQ(dlg->ReadoutText(), "   07.050.000 Hz ");
    EXPECT_EQ(told, (std::vector<Told>{{7'050'000, kNoBand}}));
    EXPECT_EQ(ControlText(IDC_CORR_A), "12");
    EXPECT_EQ(dlg->m_vfo.correction[0], 0u);

    // Above 12 MHz nothing changes and nothing is sent.
    EXPECT_EQ(dlg->GetStation().TuneTo({kNoBand, 12'000'001}), std::nullopt);
    EXPECT_EQ(dlg->m_vfo.frequency, 7'050'000u);
    EXPECT_TRUE(NothingMoreSent());
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
}

// Without a port the caller hears why; the user sees no box for it.
TEST_F(DialogTest, TuneToWithoutAPortOpensNoBox) {
    OpenDialog(0);
    messages.clear();
    EXPECT_EQ(dlg->GetStation().TuneTo({kNoBand, 7'050'000}),
              std::optional<SendStatus>(SendStatus::NoPortSelected));
    QCoreApplication::processEvents();  // the window hears of it from the event loop
    EXPECT_EQ(dlg->ReadoutText(), "   07.050.000 Hz ");
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
}

}  // namespace
