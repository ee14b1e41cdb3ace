// Tuning by hand: the slider in the chosen step, the typed frequency and
// SendFrequency, which sends what the user tuned.

#include "dialog/FrequencyReadout.h"
#include "dialog/VfoControlDlg.h"
#include "res/resource.h"
#include "vfo/VfoCommands.h"

#include <array>

namespace {

// A fine step puts the thumb here and the current frequency under it, so the
// slider's 401 positions reach 200 steps either side.
constexpr int kSliderCentre = 200;

struct TuningStep {
    int radioId;
    UINT hertz;    // frequency change per slider position
    bool centred;  // false: an absolute scale from 0 Hz that leaves the thumb where it is
};

constexpr std::array<TuningStep, 5> kTuningSteps = {{
    {IDC_STEP_1HZ, 1, true},
    {IDC_STEP_100HZ, 100, true},
    {IDC_STEP_500HZ, 500, true},
    {IDC_STEP_1KHZ, 1000, true},
    {IDC_STEP_25KHZ, 25000, false},
}};

}  // namespace

void CVfoControlDlg::OnHScroll() {
    // The field as the last exchange left it: a scan started with the button.
    if (m_bScanSelection) StopScanning();

    // Wraps modulo 2^32 on purpose: a position below 0 Hz comes out as a huge
    // unsigned number and so lands on the cap like anything above 12 MHz.
    const UINT position = static_cast<UINT>(m_Slider.GetPos());
    const UINT frequency = position * static_cast<UINT>(m_nStep) + static_cast<UINT>(m_nSliderBase);
    m_vfo.frequency = frequency > kMaxTunedFrequency ? kMaxTunedFrequency : frequency;

    // The edit shows the slider's value; the band clamp in ShowFrequency
    // applies only to what is drawn and sent.
    UpdateData(FALSE);
    ShowFrequency();
    SendFrequency();
}

// A step radio was clicked. Works on the frequency as it stands: no
// exchange, no redraw, nothing sent.
void CVfoControlDlg::OnStep(int nID) {
    for (const TuningStep& step : kTuningSteps) {
        if (step.radioId != nID) continue;
        m_nStep = static_cast<int>(step.hertz);
        if (!step.centred) {
            m_nSliderBase = 0;
            return;
        }
        // Below 200 steps above 0 Hz the origin goes negative: the difference
        // is taken modulo 2^32 and read back as a signed number.
        m_nSliderBase = static_cast<int>(m_vfo.frequency - kSliderCentre * step.hertz);
        m_Slider.SetPos(kSliderCentre);
        return;
    }
}

void CVfoControlDlg::OnKillFocusFrequency() {
    StopScanning();
    // A refused field has had its message; go on with the fields as they
    // stand (a typed value out of range is already in m_vfo.frequency).
    UpdateData(TRUE);
    ShowFrequency();
    SendFrequency();
}

void CVfoControlDlg::SendFrequency() {
    // As ShowFrequency left it: held to the limits already.
    ShowTuning(m_station.TuneByHand(m_vfo.frequency));
}

void CVfoControlDlg::ShowTuning(const Station::HandTuning& tuning) {
    if (tuning.outcome == Station::HandTuning::Outcome::Refused) {
        // Stop the scan before the box opens, so no tick runs under it.
        StopScanning();
        UpdateData(TRUE);
        AfxMessageBox(QString::fromLatin1(kMsgIncorrectFrequency));
        return;
    }
    if (tuning.outcome != Station::HandTuning::Outcome::Tuned) return;
    // The scan's steps come here too. One the link refused (a line far
    // behind, a device lost under it) stops the scan before the user hears
    // of it: the box runs the timer's ticks, and every step into a line that
    // takes nothing would be refused and told again.
    if (tuning.status != SendStatus::Sent) StopScanning();
    Tell(tuning.status, SetFrequencyFrame(tuning.frequency));
}

// Command 1002: no control of the dialog carries it. Unlike SendFrequency it
// refuses 12 MHz itself, sends the field before any band clamp and draws last.
void CVfoControlDlg::OnConfirmFrequency() {
    StopScanning();
    UpdateData(TRUE);
    if (m_vfo.frequency >= kMaxTunedFrequency) {
        AfxMessageBox(QStringLiteral("Invalid frequeny"));  // spelled as the panel has always shown it
        return;
    }
    Tell(m_station.SetFrequency(m_vfo.frequency), SetFrequencyFrame(m_vfo.frequency));
    ShowFrequency();
}
