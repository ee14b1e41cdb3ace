// Writing the VFO's EEPROM: a band's correction and add/subtract sense, the
// tuning limits, PTT polarity with the VFO/split mode, and the DDS clock trim.
// Each button takes the controls in and sends one frame; an exchange message
// does not stop it (the fields go out as the exchange left them), and nothing
// is awaited.

#include "dialog/VfoControlDlg.h"

#include "vfo/VfoCommands.h"

#include <algorithm>

void CVfoControlDlg::OnWriteBand(int nID) {
    const auto band =
        std::find_if(kBands.begin(), kBands.end(), [nID](const Band& row) { return row.buttonId == nID; });
    if (band == kBands.end()) return;

    UpdateData(TRUE);
    const int b = BandIndex(*band);
    Send(BandCorrectionFrame(b, m_vfo.correction[b], m_vfo.subtract[b] != 0));
}

void CVfoControlDlg::OnSendMinFreq() {
    UpdateData(TRUE);
    Send(MinimumFrame(m_vfo.minFrequency));
}

void CVfoControlDlg::OnSendMaxFreq() {
    UpdateData(TRUE);
    Send(MaximumFrame(m_vfo.maxFrequency));
}

void CVfoControlDlg::OnSendConfig() {
    UpdateData(TRUE);
    Send(ConfigurationFrame(m_vfo.pttToGround != 0, m_vfo.trxSplit != 0, m_vfo.twoVfo != 0));
}

// Only the low byte of the field reaches the VFO.
void CVfoControlDlg::OnSendClockTrim() {
    UpdateData(TRUE);
    Send(ClockTrimFrame(ByteOf(static_cast<std::uint32_t>(m_vfo.clockTrim), 0)));
}
