// The web page's station beside the window, on one station: the page's
// controls send what the window's own controls send in the same place, a
// page's refusal opens no box in the window, and each sees what the other
// changes (the band, the frequency, the memories, the scan).

#include "app/StationWeb.h"
#include "dialog/FrequencyReadout.h"
#include "res/resource.h"
#include "tests/support/DialogFixture.h"

#include <QAbstractButton>
#include <QCoreApplication>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace {

constexpr std::size_t kDigit1kHz = 4;  // in kReadoutDigits

class StationWebBesideTheWindow : public DialogTest {
protected:
    // The window opened on band E of a table that subtracts there, with
    // memory 3 above the band's maximum, and the page on its station.
    void OpenBoth() {
        OpenDialog();
        dlg->m_vfo.correction[4] = 19'500'000;
        dlg->m_vfo.subtract[4] = 1;
        dlg->m_FixedFrequ3 = 11'000'000;
        dlg->m_FixedFrequ5 = 7'050'000;
        dlg->UpdateData(FALSE);
        for (int i = 0; i < 5; ++i)  // "0" to E
            Click(IDC_BAND_UP);
        TakeBytes(std::size_t{5} * 2);
        web = std::make_unique<StationWeb>(dlg->GetStation());
        QObject::connect(web.get(), &StationWeb::changed, [this] { ++pageChanges; });
        Settle();
        messages.clear();
    }
    // What the event loop has queued for the window and the page.
    static void Settle() {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    bool WindowScans() const {
        return dlg->IsTimerRunning(CVfoControlDlg::kScanTimer) && Button(IDC_SCAN_SELECTION)->isChecked() &&
               dlg->m_bScanSelection != 0;
    }
    bool WindowIdle() const {
        return !dlg->IsTimerRunning(CVfoControlDlg::kScanTimer) && !Button(IDC_SCAN_SELECTION)->isChecked() &&
               dlg->m_bScanSelection == 0;
    }
    void WheelOnTheDigit(std::size_t digit, int delta) {
        CFrequencyReadout& readout = *dlg->findChild<CFrequencyReadout*>();
        SendWheel(readout, readout.Digits().cells[digit].center(), delta);
    }

    std::unique_ptr<StationWeb> web;
    int pageChanges = 0;
};

struct SameFramesCase {
    const char* name;
    int control;     // the window's control clicked; 0: the wheel over the 1 kHz digit
    int wheelDelta;  // 120 a notch
    std::function<QString(StationWeb&)> page;
    Bytes frames;
};

void PrintTo(const SameFramesCase& c, std::ostream* os) {
    *os << c.name;
}

class SameFrames : public StationWebBesideTheWindow, public ::testing::WithParamInterface<SameFramesCase> {
protected:
    // The window's control, then the page's in a window opened alike: the
    // frames each sends, and the read-out the window then draws.
    std::pair<Bytes, QString> Run(bool byThePage) {
        OpenBoth();
        const SameFramesCase& c = GetParam();
        if (byThePage) {
            EXPECT_EQ(c.page(*web), QString());
        } else {
            if (c.control != 0)
                Click(c.control);
            else
                WheelOnTheDigit(kDigit1kHz, c.wheelDelta);
        }
        const Bytes sent = TakeBytes(c.frames.size());
        EXPECT_TRUE(NothingMoreSent());
        Settle();
        EXPECT_EQ(dlg->ReadoutText(), web->View().readout);
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
        return {sent, dlg->ReadoutText()};
    }
};

TEST_P(SameFrames, ThePageSendsWhatTheWindowsControlSends) {
    const auto [byTheWindow, windowShows] = Run(false);
    const auto [byThePage, pageShows] = Run(true);
    EXPECT_EQ(byTheWindow, GetParam().frames);
    EXPECT_EQ(byThePage, byTheWindow);
    EXPECT_EQ(pageShows, windowShows);
}

INSTANTIATE_TEST_SUITE_P(
    Controls, SameFrames,
    ::testing::Values(
        SameFramesCase{"BandUp", IDC_BAND_UP, 0, [](StationWeb& page) { return page.BandUp(); },
                       Bytes{0x5A, 25}},
        SameFramesCase{"BandDown", IDC_BAND_DOWN, 0, [](StationWeb& page) { return page.BandDown(); },
                       Bytes{0x5A, 15}},
        // Memory 3 is above band E's maximum: held to it.
        SameFramesCase{"RecallHeldToTheMaximum", IDC_RECALL1 + 2, 0,
                       [](StationWeb& page) { return page.RecallMemory(3); }, FrequencyFrame(10'000'000)},
        SameFramesCase{"Recall", IDC_RECALL1 + 4, 0, [](StationWeb& page) { return page.RecallMemory(5); },
                       FrequencyFrame(7'050'000)},
        // On a subtracting band the DDS frequency goes the other way.
        SameFramesCase{"DigitUp", 0, 120, [](StationWeb& page) { return page.StepShown(1000, 1); },
                       FrequencyFrame(4'999'000)},
        SameFramesCase{"DigitTwiceDown", 0, -240, [](StationWeb& page) { return page.StepShown(1000, -2); },
                       FrequencyFrame(5'002'000)}),
    [](const ::testing::TestParamInfo<SameFramesCase>& info) { return std::string(info.param.name); });

// A memory the window's exchange refused but kept in its field: the page's
// recall is refused with the window's words, sends nothing, and opens no box
// in the window.
TEST_F(StationWebBesideTheWindow, APageRefusalSendsNothingAndOpensNoBox) {
    OpenBoth();
    for (int i = 0; i < 5; ++i)  // E to "0", which holds no limits
        Click(IDC_BAND_DOWN);
    TakeBytes(std::size_t{5} * 2);
    ASSERT_EQ(ControlText(IDC_BAND), "0");
    TypeInto(IDC_FIXED_FREQU1 + 1, QStringLiteral("12000001"));
    dlg->UpdateData(TRUE);
    ASSERT_EQ(dlg->m_FixedFrequ2, 12'000'001u);
    Settle();
    messages.clear();

    EXPECT_EQ(web->RecallMemory(2), QStringLiteral("Incorrect Frequency!"));
    Settle();
    EXPECT_TRUE(NothingMoreSent());
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(web->View().memories[1], 12'000'001u);
}

// What one does, the other shows: the band and frequency either way, the
// memories the window's exchange took in, and the scan, which the window
// runs on its own timer whoever started it.
TEST_F(StationWebBesideTheWindow, TheWindowAndThePageSeeEachOthersChanges) {
    OpenBoth();

    // The page's band and recall show in the window, as another client's do.
    EXPECT_EQ(web->BandUp(), QString());
    EXPECT_EQ(web->RecallMemory(5), QString());
    TakeBytes(2 + 4);
    Settle();
    EXPECT_EQ(ControlText(IDC_BAND), "F");
    EXPECT_EQ(ControlText(IDC_FREQUENCY), "7050000");
    EXPECT_EQ(dlg->ReadoutText(), web->View().readout);

    // The window's show in the page.
    const int before = pageChanges;
    Click(IDC_BAND_DOWN);
    TypeInto(IDC_FIXED_FREQU1 + 6, QStringLiteral("3573000"));
    Click(IDC_RECALL1 + 6);  // its exchange takes memory 7 in
    TakeBytes(2 + 4);
    Settle();
    EXPECT_GT(pageChanges, before);
    EXPECT_EQ(web->View().band, QStringLiteral("E"));
    EXPECT_EQ(web->View().memories[6], 3'573'000u);
    EXPECT_EQ(web->View().readout, dlg->ReadoutText());
    EXPECT_EQ(web->View().readout, QStringLiteral("   15.927.000 Hz "));

    // The page starts the scan: the window runs it, and its ticks send.
    dlg->m_bScan7 = 1;  // memory 7 chosen, at the quickest speed
    dlg->m_nSpeed = 100;
    dlg->UpdateData(FALSE);
    EXPECT_EQ(web->SetScan(true), QString());
    EXPECT_TRUE(web->View().scanning);
    Settle();
    EXPECT_TRUE(WindowScans());
    // From here the scan's steps come between the frames: counted, not taken.
    const std::size_t scanFrom = vfo.Frames().size();
    const auto sentSinceTheScan = [&](const Bytes& frame) {
        const std::vector<vfosim::Frame> frames = vfo.Frames();
        return std::count_if(frames.begin() + static_cast<std::ptrdiff_t>(scanFrom), frames.end(),
                             [&](const vfosim::Frame& f) { return f.Bytes() == frame; });
    };
    // Memory 7 alone: every second tick of the window's timer sends it.
    ScanTickCounter ticks(*dlg);
    ASSERT_TRUE(WaitUntil([&] { return ticks.ticks >= 2; }));
    ASSERT_TRUE(WaitUntil([&] { return sentSinceTheScan(FrequencyFrame(3'573'000)) >= 1; }));

    // The page's band change leaves it running, as UP does; the window's
    // click stops it for the page.
    EXPECT_EQ(web->BandUp(), QString());
    ASSERT_TRUE(WaitUntil([&] { return sentSinceTheScan({0x5A, 25}) == 1; }));
    Settle();
    EXPECT_TRUE(WindowScans());
    dlg->CheckDlgButton(IDC_SCAN_SELECTION, BST_UNCHECKED);
    dlg->SendNotify(IDC_SCAN_SELECTION, Notify::Clicked);
    EXPECT_TRUE(WindowIdle());
    EXPECT_FALSE(web->View().scanning);

    // The window starts it, the page stops it.
    dlg->CheckDlgButton(IDC_SCAN_SELECTION, BST_CHECKED);
    dlg->SendNotify(IDC_SCAN_SELECTION, Notify::Clicked);
    EXPECT_TRUE(web->View().scanning);
    EXPECT_EQ(web->SetScan(false), QString());
    Settle();
    EXPECT_TRUE(WindowIdle());
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
}

}  // namespace
