#pragma once
// Trackbar control wrapper: the trackbar messages the dialog sends, on a
// QSlider. Positions set here never notify the dialog; only the user's moves do.

#include "framework/Afx.h"

class QSlider;

class CSliderCtrl {
public:
    void Attach(QSlider* slider) { m_pSlider = slider; }
    QSlider* GetSafeSlider() const { return m_pSlider; }

    void SetRange(int nMin, int nMax, BOOL bRedraw = FALSE);
    void SetPos(int nPos);
    // The thumb's position, also while a notification about its move is
    // being handled.
    int GetPos() const;
    void SetTicFreq(int nFreq);

private:
    QSlider* m_pSlider = nullptr;
};
