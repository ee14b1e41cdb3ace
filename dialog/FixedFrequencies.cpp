// The ten fixed frequencies: recall one with its radio button, or let the
// scanning timer step through those whose scan box is ticked. The station
// recalls and steps (vfo/Station.h); the window keeps the time of its own
// scan with its timer, tells the station its memories after every exchange,
// and shows what became of each step.

#include "dialog/VfoControlDlg.h"
#include "res/resource.h"

#include <algorithm>

void CVfoControlDlg::OnScanSelection() {
    // A port that opened once but has since failed or lost its device would
    // take no frame: that is no port either. A scan its device left behind
    // stops here too.
    if (!Link().IsHeld()) {
        StopScanning();
        UpdateData(TRUE);
        AfxMessageBox(QString::fromLatin1(kMsgSelectComPort));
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
        RunScan(m_nSpeed);
    else
        StopScanning();
}

bool CVfoControlDlg::TookInScan() const {
    return TookIn({IDC_SCAN_SELECTION, IDC_SPEED}) &&
           std::all_of(kMemories.begin(), kMemories.end(), [this](const Memory& memory) {
               return TookIn({memory.editId, memory.scanId});
           });
}

void CVfoControlDlg::RunScan(UINT periodMs) {
    // The window's timer keeps the time, the station steps.
    m_bScanSelection = 1;
    CheckDlgButton(IDC_SCAN_SELECTION, BST_CHECKED);
    SetTimer(kScanTimer, periodMs);
    m_seenScanning = m_station.StartScan(Station::ScanClock::Caller);
}

void CVfoControlDlg::TellMemories() {
    MemoryTable memories;
    for (std::size_t i = 0; i < kMemories.size(); ++i) {
        memories.frequency[i] = this->*kMemories[i].frequency;
        memories.chosen[i] = this->*kMemories[i].scan != 0;
    }
    memories.periodMs = m_nSpeed;
    m_station.SetMemories(memories);
}

void CVfoControlDlg::FollowStationScan() {
    const bool scanning = m_station.Scanning();
    if (scanning == m_seenScanning) return;
    // Another client stopped the scan, or tuned, which stops it.
    if (!scanning) {
        StopScanning();
        return;
    }
    // Another client started it: the window runs it from now on, as if
    // "Scan Selection" had been pressed, at the speed it told the station.
    RunScan(m_station.Memories().periodMs);
}

void CVfoControlDlg::OnRecall(int nID) {
    for (std::size_t i = 0; i < kMemories.size(); ++i) {
        const Memory& memory = kMemories[i];
        if (memory.radioId != nID) continue;
        StopScanning();
        // Takes over what was typed into the memory edits. The scan position
        // stays, so a scan started again goes on after the memory it sent last.
        // A memory the exchange did not take in is not recalled: its field
        // holds a value its edit no longer shows.
        UpdateData(TRUE);
        if (!TookIn({memory.editId})) return;
        const Station::HandTuning tuning =
            m_station.RecallMemory(static_cast<int>(i) + 1, HoldsTuningLimits());
        m_vfo.frequency = this->*memory.frequency;
        ShowFrequency();
        ShowTuning(tuning);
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

    // The fields as they stand are what the scan steps through.
    TellMemories();
    const Station::ScanStep step = m_station.StepScan(HoldsTuningLimits());
    m_nScanIndex = step.position;
    if (step.outcome == Station::ScanStep::Outcome::Recalled) {
        m_vfo.frequency = this->*kMemories[static_cast<std::size_t>(m_nScanIndex - 1)].frequency;
        // Drawn first: the read-out shows the memory even when it is refused.
        ShowFrequency();
        ShowTuning(step.tuning);
    }
    CDialog::OnTimer(nIDEvent);
}
