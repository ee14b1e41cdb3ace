// The ten fixed frequencies: recall one with its radio button, or let the
// scanning timer step through those whose scan box is ticked.

#include "dialog/VfoControlDlg.h"
#include "res/resource.h"

#include <algorithm>
#include <array>

namespace {

constexpr int kMemoryCount = static_cast<int>(std::tuple_size<decltype(kMemories)>::value);

// m_nScanIndex after a tick that found no included memory up to the last one.
constexpr int kScanRanPastLast = 0;

}  // namespace

void CVfoControlDlg::OnScanSelection() {
    // A port that opened once but has since failed or lost its device would
    // take no frame: that is no port either. A scan its device left behind
    // stops here too.
    if (!Link().IsHeld()) {
        StopScanning();
        UpdateData(TRUE);
        AfxMessageBox(QStringLiteral("Please select COM Port"));
        return;
    }
    // A scan needs the memories, their scan boxes and the speed: when the
    // exchange refused one of them (or kept it from being taken in), nothing
    // starts, the button pops back up, and a scan that ran stops, as the
    // click up asked. A refusal after them holds back nothing of the scan.
    UpdateData(TRUE);
    if (!TookInScan()) {
        StopScanning();
        return;
    }
    // The button has toggled itself; the exchange tells which way. Nothing
    // goes out now: the first memory follows one period later. Starting again
    // while running replaces the timer, with the speed just read.
    if (m_bScanSelection)
        SetTimer(kScanTimer, m_nSpeed);
    else
        KillTimer(kScanTimer);
}

bool CVfoControlDlg::TookInScan() const {
    return TookIn({IDC_SCAN_SELECTION, IDC_SPEED}) &&
           std::all_of(kMemories.begin(), kMemories.end(), [this](const Memory& memory) {
               return TookIn({memory.editId, memory.scanId});
           });
}

void CVfoControlDlg::OnRecall(int nID) {
    for (const Memory& memory : kMemories) {
        if (memory.radioId != nID) continue;
        StopScanning();
        // Takes over what was typed into the memory edits. The scan position
        // stays, so a scan started again goes on after the memory it sent last.
        // A memory the exchange did not take in is not recalled: its field
        // holds a value its edit no longer shows.
        UpdateData(TRUE);
        if (!TookIn({memory.editId})) return;
        m_vfo.frequency = this->*memory.frequency;
        ShowFrequency();
        SendFrequency();
        return;
    }
}

// One tick of the scanning timer (the only timer, so its ID is not checked).
// It runs no exchange: it scans the memories and scan boxes as the last
// exchange of any handler left them.
void CVfoControlDlg::OnTimer(UINT nIDEvent) {
    // The device went away: the link has said so once. Stop instead of
    // stepping the read-out through memories that go nowhere, or raising a
    // "ComPort not selected!" for every byte of every tick.
    if (!Link().IsHeld()) {
        StopScanning();
        CDialog::OnTimer(nIDEvent);
        return;
    }
    // While "Read from VFO" waits for its reply no frame may cut into it: the
    // tick passes, as it would have waited behind the read.
    if (Link().IsReading()) {
        CDialog::OnTimer(nIDEvent);
        return;
    }

    // A client of the station tuned since the window last heard: that stops
    // the scan, before a step could take its frequency away.
    if (StationTunedElsewhere()) {
        OnStationChanged();
        CDialog::OnTimer(nIDEvent);
        return;
    }

    // After the last memory comes the first (and a position that is no
    // memory at all starts there too).
    if (++m_nScanIndex > kMemoryCount || m_nScanIndex < 1) m_nScanIndex = 1;

    // One forward pass: skip memories that are not included, but never wrap
    // round to memory 1 within a tick. Running past the last one leaves an
    // idle tick, and the next tick starts again at memory 1.
    for (int n = 1; n <= kMemoryCount; ++n) {
        if (m_nScanIndex == n && !(this->*kMemories[n - 1].scan))
            m_nScanIndex = n < kMemoryCount ? n + 1 : kScanRanPastLast;
    }

    if (m_nScanIndex != kScanRanPastLast) {
        m_vfo.frequency = this->*kMemories[m_nScanIndex - 1].frequency;
        // Drawn first: the read-out shows the memory even when it is refused.
        ShowFrequency();
        SendFrequency();
    }
    CDialog::OnTimer(nIDEvent);
}
