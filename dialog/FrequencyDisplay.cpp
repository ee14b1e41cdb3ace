// The frequency read-out: what the transceiver is on, from the DDS frequency
// and the selected band's correction.

#include "dialog/FrequencyReadout.h"
#include "dialog/ReadoutText.h"
#include "dialog/VfoControlDlg.h"

namespace {
// Bands A and B show without their tens-of-megahertz digit.
bool DropsTensOfMegahertz(const Band& band) {
    return band.letter == 'A' || band.letter == 'B';
}
}  // namespace

void CVfoControlDlg::ShowFrequency() {
    const bool noBand = m_strBand == QLatin1String("0");
    // While a band is selected the tuning limits hold; the maximum is tested first.
    if (!noBand) {
        if (m_nMaxFreq < m_nFrequency)
            m_nFrequency = m_nMaxFreq;
        else if (m_nFrequency < m_nMinFreq)
            m_nFrequency = m_nMinFreq;
    }

    // A band text that names no band shows the DDS frequency, as band "0" does.
    const Band* band = FindBand(m_strBand);
    const std::uint32_t shown =
        band ? ShownFrequency(m_nFrequency, this->*band->corr, this->*band->sub != 0) : m_nFrequency;
    const std::string text = FormatReadout(shown, band && DropsTensOfMegahertz(*band));
    m_pReadout->SetText(QString::fromStdString(text));
}

QString CVfoControlDlg::ReadoutText() const {
    return m_pReadout->Text();
}
