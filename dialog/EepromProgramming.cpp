// Writing the VFO's EEPROM: a band's correction and add/subtract sense, the
// tuning limits, PTT polarity with the VFO/split mode, and the DDS clock trim.
// Each button takes the controls in and sends one frame; nothing is awaited.
// The VFO keeps whatever it receives, so a frame goes out only when the
// exchange took in every field it carries: never a value the user was just
// told is wrong, nor one the refusal kept from being taken in (the fields
// after the refused one). A frame whose fields came before the refusal goes
// out as usual. The message and the focus on the refused field stay as the
// exchange left them.

#include "dialog/VfoControlDlg.h"

#include "res/resource.h"
#include "vfo/VfoCommands.h"

#include <algorithm>

void CVfoControlDlg::OnWriteBand(int nID) {
    const auto band =
        std::find_if(kBands.begin(), kBands.end(), [nID](const Band& row) { return row.buttonId == nID; });
    if (band == kBands.end()) return;

    UpdateData(TRUE);
    if (!TookIn({band->corrId, band->subId})) return;
    const int b = BandIndex(*band);
    Tell(m_station.WriteBand(b, m_vfo.correction[b], m_vfo.subtract[b] != 0),
         BandCorrectionFrame(b, m_vfo.correction[b], m_vfo.subtract[b] != 0));
}

void CVfoControlDlg::OnSendMinFreq() {
    UpdateData(TRUE);
    if (!TookIn({IDC_MIN_FREQ})) return;
    Tell(m_station.WriteMinimum(m_vfo.minFrequency), MinimumFrame(m_vfo.minFrequency));
}

void CVfoControlDlg::OnSendMaxFreq() {
    UpdateData(TRUE);
    if (!TookIn({IDC_MAX_FREQ})) return;
    Tell(m_station.WriteMaximum(m_vfo.maxFrequency), MaximumFrame(m_vfo.maxFrequency));
}

void CVfoControlDlg::OnSendConfig() {
    UpdateData(TRUE);
    if (!TookIn({IDC_PTT_GND, IDC_MODE_TRX_SPLIT, IDC_MODE_TWO_VFO})) return;
    const bool ptt = m_vfo.pttToGround != 0;
    const bool split = m_vfo.trxSplit != 0;
    const bool two = m_vfo.twoVfo != 0;
    Tell(m_station.WriteConfiguration(ptt, split, two), ConfigurationFrame(ptt, split, two));
}

// Only the low byte of the field reaches the VFO.
void CVfoControlDlg::OnSendClockTrim() {
    UpdateData(TRUE);
    if (!TookIn({IDC_CLOCK_TRIM})) return;
    const std::uint8_t trim = ByteOf(static_cast<std::uint32_t>(m_vfo.clockTrim), 0);
    Tell(m_station.WriteClockTrim(trim), ClockTrimFrame(trim));
}
