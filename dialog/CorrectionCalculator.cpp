// "Calculate": the whole band table from the VFO frequency measured at 7.0 MHz.
// With "VFO invers" the transceiver frequency falls as the VFO rises, so each
// band subtracts the DDS frequency from (reference + VFO); otherwise each band
// adds the DDS frequency to (reference - VFO).

#include "dialog/VfoControlDlg.h"

void CVfoControlDlg::OnCalculate() {
    UpdateData(TRUE);  // a range message does not stop it: the value typed is used

    const UINT vfo = m_nVfo7MHz;
    const bool inverted = m_bVfoInvers != 0;
    for (const Band& band : kBands) {
        // Unsigned on purpose: in the normal mode band C goes below zero for a
        // VFO above 7 MHz. The VFO adds modulo 2^32, so the wrapped value
        // still puts band C on 7 MHz.
        const int b = BandIndex(band);
        m_vfo.correction[b] = inverted ? band.refInverted + vfo : band.refNormal - vfo;
        m_vfo.subtract[b] = inverted ? 1 : 0;
    }

    UpdateData(FALSE);
}
