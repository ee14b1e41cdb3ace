// Writing the VFO's EEPROM: a band's correction and add/subtract sense, the
// tuning limits, PTT polarity with the VFO/split mode, and the DDS clock trim.
// Each button takes the controls in and sends one frame; nothing is awaited.
// A refused value stops the button before its frame: the VFO keeps whatever it
// receives, so it must never get a value the user was just told is wrong, nor
// one the refusal kept from being taken in. The message and the focus on the
// refused field stay as the exchange left them.

#include "dialog/VfoControlDlg.h"

#include "link/SerialLink.h"
#include "link/VfoCommands.h"

#include <algorithm>

namespace {

// V addr F0 F1 F2 0: the VFO keeps the limits in three bytes, so the fourth
// byte is always 0, whatever bits 24..31 of the field hold.
void SendLimit(int address, UINT value) {
    SendByte(kCmdMemoryWrite);
    SendByte(address);
    for (int n = 0; n < 3; ++n)
        SendByte(ByteOf(value, n));
    SendByte(0);
}

}  // namespace

void CVfoControlDlg::OnWriteBand(int nID) {
    const auto band =
        std::find_if(kBands.begin(), kBands.end(), [nID](const Band& row) { return row.buttonId == nID; });
    if (band == kBands.end()) return;

    if (!UpdateData(TRUE)) return;
    const UINT correction = this->*band->corr;
    SendByte(kCmdMemoryWrite);
    SendByte(BandAddressByte(BandIndex(*band), this->*band->sub != 0));
    for (int n = 0; n < 4; ++n)
        SendByte(ByteOf(correction, n));
}

void CVfoControlDlg::OnSendMinFreq() {
    if (!UpdateData(TRUE)) return;
    SendLimit(kAddrMinFrequency, m_nMinFreq);
}

void CVfoControlDlg::OnSendMaxFreq() {
    if (!UpdateData(TRUE)) return;
    SendLimit(kAddrMaxFrequency, m_nMaxFreq);
}

// W ptt, then at once Y split two-vfo: the VFO takes two data bytes after Y
// only when Y follows a W frame.
void CVfoControlDlg::OnSendConfig() {
    if (!UpdateData(TRUE)) return;
    SendByte(kCmdPtt);
    SendByte(m_bPttGnd != 0 ? 0 : 1);
    SendByte(kCmdY);
    SendByte(m_bTrxSplit != 0 ? 1 : 0);
    SendByte(m_bTwoVfo != 0 ? 1 : 0);
}

// Y alone carries one byte: the clock trim.
void CVfoControlDlg::OnSendClockTrim() {
    if (!UpdateData(TRUE)) return;
    SendByte(kCmdY);
    SendByte(ByteOf(static_cast<std::uint32_t>(m_byClockTrim), 0));
}
