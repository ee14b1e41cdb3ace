// UP and DOWN walk the ring "0", A .. K, "0", ... and tell the VFO the new
// band. Only the band goes out; the DDS frequency is not sent again, and a
// running scan goes on.

#include "dialog/VfoControlDlg.h"
#include "vfo/BandRing.h"
#include "vfo/VfoCommands.h"

namespace {

void StepBand(CVfoControlDlg& dlg, int direction) {
    // The band as the last exchange left it: text typed into the band edit
    // counts only once some handler's exchange has taken it over. Text that
    // names no band (lower case, say) leads to "0", and the VFO is told of
    // entering "0", so it never waits on half a frame.
    const Band* band = FindBand(dlg.m_strBand);
    const int from = band ? BandIndex(*band) : dlg.m_strBand == QLatin1String("0") ? kNoBand : kNotABand;
    Station& station = dlg.GetStation();
    const SendStatus status = station.StepBand(from, direction);
    const int to = station.State().band;
    dlg.Tell(status, BandSelectFrame(to));

    dlg.m_strBand = BandText(to);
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
