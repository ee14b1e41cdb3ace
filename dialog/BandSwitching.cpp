// UP and DOWN walk the ring "0", A .. K, "0", ... and tell the VFO the new
// band. Only the band goes out; the DDS frequency is not sent again, and a
// running scan goes on.

#include "dialog/VfoControlDlg.h"
#include "vfo/VfoCommands.h"

#include <array>

namespace {

// Ring positions: 0 is band "0", 1 .. 11 are the bands A .. K of kBands.
constexpr int kRingSize = 1 + static_cast<int>(std::tuple_size<decltype(kBands)>::value);
constexpr int kNotOnRing = -1;

int RingPosition(const QString& bandText) {
    if (bandText == QLatin1String("0")) return 0;
    const Band* band = FindBand(bandText);
    return band ? 1 + BandIndex(*band) : kNotOnRing;
}

// The band index of a ring position.
int BandOf(int position) {
    return position == 0 ? kNoBand : position - 1;
}

void StepBand(CVfoControlDlg& dlg, int direction) {
    // The band as the last exchange left it: text typed into the band edit
    // counts only once some handler's exchange has taken it over. Text that
    // names no band (lower case, say) leads to "0", and the VFO is told of
    // entering "0", so it never waits on half a frame.
    const int from = RingPosition(dlg.m_strBand);
    const int to = from == kNotOnRing ? 0 : (from + direction + kRingSize) % kRingSize;
    dlg.Tell(dlg.GetStation().SelectBand(BandOf(to)), BandSelectFrame(BandOf(to)));

    dlg.m_strBand = BandText(BandOf(to));
    // The edit 1001 gets the frequency before ShowFrequency clamps it to the
    // new band's limits; the clamped value is not sent.
    dlg.UpdateData(FALSE);
    dlg.ShowFrequency();
}

}  // namespace

void CVfoControlDlg::OnBandUp() {
    StepBand(*this, +1);
}

void CVfoControlDlg::OnBandDown() {
    StepBand(*this, -1);
}
