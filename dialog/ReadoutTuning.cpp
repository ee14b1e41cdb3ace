// Tuning on the read-out: the wheel, a click or a key on one of its digits
// moves the shown frequency by that digit's weight. The station works out
// the DDS frequency (Station::StepShown: the other way on a subtracting
// band, held to the tuning limits while a band is selected and to 12 MHz
// always) and sends it; the window shows it as for a slider step: scan
// stopped, frequency edit and slider updated.

#include "dialog/FrequencyReadout.h"
#include "dialog/VfoControlDlg.h"
#include "res/Template102.h"
#include "res/resource.h"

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
    // From the state ShowFrequency drew the read-out from; a band text that
    // names no band keeps its limits.
    const Station::HandTuning step = m_station.StepShown(m_vfo, HoldsTuningLimits(), hertz);
    // A read-out beyond its eight digits shows no frequency to step.
    if (step.outcome == Station::HandTuning::Outcome::NotShown) return;

    if (m_bScanSelection) StopScanning();

    // Held by ShowFrequency as the station held it. Tells the change to
    // whoever listens.
    m_vfo.frequency = step.requested;
    ShowFrequency();
    if (step.outcome == Station::HandTuning::Outcome::Unchanged) return;  // at a limit already

    // Only the frequency's own controls: the wheel leaves the focus where it
    // is, and a whole load exchange would throw away what is being typed in
    // another edit.
    SetDlgItemText(IDC_FREQUENCY, QString::number(m_vfo.frequency));
    if (QSlider* slider = m_Slider.GetSafeSlider())
        m_Slider.SetPos(SliderPositionFor(m_vfo.frequency, m_nSliderBase, m_nStep, *slider));
    ShowTuning(step);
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
