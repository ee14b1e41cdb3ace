#include "framework/SliderCtrl.h"

#include <QSlider>

#include <algorithm>

void CSliderCtrl::SetRange(int nMin, int nMax, BOOL bRedraw) {
    m_pSlider->setRange(nMin, nMax);
    // A trackbar pages by a fifth of its range.
    m_pSlider->setPageStep(std::max(1, (nMax - nMin) / 5));
    if (bRedraw) m_pSlider->update();
}

// setValue moves the thumb without triggering a slider action, so the dialog
// hears nothing of it, as with TBM_SETPOS.
void CSliderCtrl::SetPos(int nPos) {
    m_pSlider->setValue(nPos);
}

// sliderPosition() already holds the new position while actionTriggered is
// being emitted; value() follows only after the handlers have run.
int CSliderCtrl::GetPos() const {
    return m_pSlider->sliderPosition();
}

void CSliderCtrl::SetTicFreq(int nFreq) {
    m_pSlider->setTickInterval(nFreq);
}
