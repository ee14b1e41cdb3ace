// Tuning on the read-out: the wheel, a click or a key on one of its digits
// moves the shown frequency by that digit's weight. The DDS frequency
// follows (the other way on a subtracting band), held to the tuning limits
// while a band is selected and to 12 MHz always, and goes out as for a
// slider step: scan stopped, frequency edit and slider updated, one frame.

#include "dialog/FrequencyReadout.h"
#include "dialog/ReadoutDigits.h"
#include "dialog/VfoControlDlg.h"
#include "res/Template102.h"
#include "res/resource.h"
#include "vfo/FrequencyRule.h"

#include <QSlider>

#include <algorithm>

namespace {

// The thumb position nearest to a frequency on the slider's scale
// (position x step + origin), held to the slider's ends.
int SliderPositionFor(UINT frequency, int origin, int step, const QSlider& slider) {
    if (step <= 0) return slider.value();
    const std::int64_t offset = std::int64_t{frequency} - origin;
    const std::int64_t nearest = (offset + step / 2) / step;
    return static_cast<int>(std::clamp<std::int64_t>(nearest, slider.minimum(), slider.maximum()));
}

}  // namespace

void CVfoControlDlg::OnReadoutStep(qint64 hertz) {
    // The value ShowFrequency drew the read-out from: its digits are the ones
    // shown (on bands A and B all but the tens of megahertz, which show 0
    // whatever they are), so a step of a shown digit is a step of the value.
    const std::uint32_t shown = ReadoutValue(m_vfo);
    // Beyond eight digits the read-out shows a wrapped or negative value: a
    // step from there would be no step of what the user sees.
    if (shown > kLargestShownFrequency) return;

    if (m_bScanSelection) StopScanning();

    const std::uint32_t before = m_vfo.frequency;
    m_vfo.frequency = NearestDdsFrequencyFor(m_vfo, m_vfo.band, qint64{shown} + hertz, kMaxTunedFrequency);
    // Tells the change to whoever listens; a band text that names no band
    // keeps its limits here.
    ShowFrequency();
    if (m_vfo.frequency == before) return;  // at a limit already: nothing to send

    // Only the frequency's own controls: the wheel leaves the focus where it
    // is, and a whole load exchange would throw away what is being typed in
    // another edit.
    SetDlgItemText(IDC_FREQUENCY, QString::number(m_vfo.frequency));
    if (QSlider* slider = m_Slider.GetSafeSlider())
        m_Slider.SetPos(SliderPositionFor(m_vfo.frequency, m_nSliderBase, m_nStep, *slider));
    SendFrequency();
}

void CVfoControlDlg::InstallReadoutTuning() {
    // The frame is no tab stop in the template; the read-out comes after the
    // last control of the tab order, and Tab goes on from it to the first.
    QWidget* lastTabStop = nullptr;
    const DlgTemplate& dialogTemplate = VfoControlTemplate();
    for (std::size_t i = 0; i < dialogTemplate.count; ++i)
        if (QWidget* w = GetDlgItem(dialogTemplate.items[i].id); w && w->focusPolicy() == Qt::StrongFocus)
            lastTabStop = w;
    m_pReadout->setFocusPolicy(Qt::StrongFocus);
    if (lastTabStop) QWidget::setTabOrder(lastTabStop, m_pReadout);
    connect(m_pReadout, &CFrequencyReadout::StepRequested, this, &CVfoControlDlg::OnReadoutStep);
}
