// The frequency read-out: what the transceiver is on, from the DDS frequency
// and the selected band's correction.

#include "dialog/FrequencyReadout.h"
#include "dialog/VfoControlDlg.h"
#include "vfo/FrequencyRule.h"
#include "vfo/ReadoutText.h"

void CVfoControlDlg::DrawFrequency() {
    // A band text that names no band shows the DDS frequency, as band "0"
    // does; unlike "0" it still keeps the frequency within the limits.
    const Band* band = FindBand(m_strBand);
    m_vfo.band = band ? BandIndex(*band) : kNoBand;
    if (!band && HoldsTuningLimits())
        m_vfo.frequency = ClampToLimits(m_vfo.frequency, m_vfo.minFrequency, m_vfo.maxFrequency);

    // The text first: ReadoutValue holds the frequency itself, and holding
    // it twice, with the minimum above the maximum, gives the other end.
    const std::string text = FormatReadoutOf(m_vfo);
    m_vfo.frequency = TunedFrequency(m_vfo);
    m_pReadout->SetText(QString::fromStdString(text));
}

void CVfoControlDlg::ShowFrequency() {
    DrawFrequency();
    // Every change of frequency or band a handler makes ends here, whoever
    // asked for it.
    if (m_vfo.frequency != m_toldFrequency || m_vfo.band != m_toldBand) {
        m_toldFrequency = m_vfo.frequency;
        m_toldBand = m_vfo.band;
        emit vfoChanged(m_vfo);
    }
}

QString CVfoControlDlg::ReadoutText() const {
    return m_pReadout->Text();
}
