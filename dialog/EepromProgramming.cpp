// Writing the VFO's EEPROM: a band's correction and add/subtract sense, the
// tuning limits, PTT polarity with the VFO/split mode, and the DDS clock trim.
// Each button takes the controls in and sends one frame; nothing is awaited.
// A refused value stops the button before its frame: the VFO keeps whatever it
// receives, so it must never get a value the user was just told is wrong, nor
// one the refusal kept from being taken in. The message and the focus on the
// refused field stay as the exchange left them.

#include "dialog/VfoControlDlg.h"

#include "vfo/VfoCommands.h"

#include <algorithm>

void CVfoControlDlg::OnWriteBand(int nID) {
    const auto band =
        std::find_if(kBands.begin(), kBands.end(), [nID](const Band& row) { return row.buttonId == nID; });
    if (band == kBands.end()) return;

    if (!UpdateData(TRUE)) return;
    const int b = BandIndex(*band);
    Send(BandCorrectionFrame(b, m_vfo.correction[b], m_vfo.subtract[b] != 0));
}

void CVfoControlDlg::OnSendMinFreq() {
    if (!UpdateData(TRUE)) return;
    Send(MinimumFrame(m_vfo.minFrequency));
}

void CVfoControlDlg::OnSendMaxFreq() {
    if (!UpdateData(TRUE)) return;
    Send(MaximumFrame(m_vfo.maxFrequency));
}

void CVfoControlDlg::OnSendConfig() {
    if (!UpdateData(TRUE)) return;
    Send(ConfigurationFrame(m_vfo.pttToGround != 0, m_vfo.trxSplit != 0, m_vfo.twoVfo != 0));
}

// Only the low byte of the field reaches the VFO.
void CVfoControlDlg::OnSendClockTrim() {
    if (!UpdateData(TRUE)) return;
    Send(ClockTrimFrame(ByteOf(static_cast<std::uint32_t>(m_vfo.clockTrim), 0)));
}
