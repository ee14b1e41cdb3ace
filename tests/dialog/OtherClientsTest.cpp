// The window beside other clients of the station (network rig control): its
// change signal, which tells of every new DDS frequency and band the window
// shows, whichever way they changed, and of nothing else; and what another
// client tunes, shown without a word to the user.

#include "dialog/VfoControlDlg.h"
#include "res/resource.h"
#include "tests/support/DialogFixture.h"
#include "vfo/FrequencyRule.h"
#include "vfo/VfoCommands.h"

#include <QCoreApplication>
#include <QSlider>
#include <QString>

#include <optional>
#include <ostream>
#include <string>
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

// A client tunes, and before the event loop tells the window of it the
// window sends a frame of its own. What the client tuned and the window's
// frame did not undo still shows: the window ends on what the VFO is on.
struct OwnFrameCase {
    const char* name;
    BandTuning client;
    int control;  // the window's own frame
    std::size_t bytes;
    std::uint32_t frequency;  // the VFO's at the end
    int band;
};

void PrintTo(const OwnFrameCase& c, std::ostream* os) {
    *os << c.name;
}

class OwnFrameAfterAClientTest : public DialogTest, public ::testing::WithParamInterface<OwnFrameCase> {};

TEST_P(OwnFrameAfterAClientTest, LeavesTheWindowOnWhatTheVfoIsOn) {
    const OwnFrameCase& c = GetParam();
    OpenDialog();
    dlg->m_FixedFrequ1 = 6'000'000;
    dlg->UpdateData(FALSE);
    messages.clear();

    ASSERT_EQ(dlg->GetStation().TuneTo(c.client), std::optional<SendStatus>(SendStatus::Sent));
    Click(c.control);
    TakeBytes(c.bytes);
    QCoreApplication::processEvents();  // the window hears of the client from the event loop

    EXPECT_EQ(vfo.Frequency(), std::optional<std::uint32_t>(c.frequency));
    EXPECT_EQ(vfo.BandByte(), std::optional<std::uint8_t>(static_cast<std::uint8_t>(BandByte(c.band))));
    EXPECT_EQ(ControlText(IDC_BAND), BandText(c.band));
    EXPECT_EQ(ControlText(IDC_FREQUENCY), QString::number(c.frequency));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Frames, OwnFrameAfterAClientTest,
    ::testing::Values(
        // Neither band nor frequency is the window's: both are the client's.
        OwnFrameCase{"EepromWrite", {2, 7'050'000}, IDC_WRITE_A, 2 + 4 + 6, 7'050'000, 2},
        // The window's frequency on the client's band.
        OwnFrameCase{"Recall", {2, 7'050'000}, IDC_RECALL1, 2 + 4 + 4, 6'000'000, 2},
        // The window's band with the client's frequency.
        OwnFrameCase{"BandUp", {kNoBand, 5'050'000}, IDC_BAND_UP, 4 + 2, 5'050'000, 0}),
    [](const ::testing::TestParamInfo<OwnFrameCase>& info) { return std::string(info.param.name); });

}  // namespace
