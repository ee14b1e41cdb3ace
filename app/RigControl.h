#pragma once
// Network rig control wired into the program: the rigctld-compatible server,
// with the dialog's VFO as what it tunes, and the status line's switch and
// state text. The dialog knows nothing of the network; this is where the two
// meet, so the server stays free of widgets and the dialog of sockets.

#include "remote/RigTarget.h"
#include "remote/RigctlServer.h"
#include "vfo/FrequencyRule.h"

#include <QObject>

class CVfoControlDlg;

class RigControl : public QObject, public RigTarget {
    Q_OBJECT

public:
    // Listens nowhere until SetEnabled(true).
    RigControl(CVfoControlDlg& dlg, const RigctlConfig& config);

    // Starts or stops the server; the status line shows what came of it.
    // False when it was to listen and could not (Status().error says why).
    bool SetEnabled(bool on);
    bool IsEnabled() const { return m_enabled; }
    // The user switched it in the window during this run.
    bool IsSwitchedInWindow() const { return m_switchedInWindow; }

    const RigctlStatus& Status() const { return m_server.Status(); }

    // RigTarget: the dialog's VFO, as the read-out shows it. A frequency
    // the selected band cannot reach takes the band that can (TuningFor).
    std::uint32_t TransceiverFrequency() const override;
    TuneResult SetTransceiverFrequency(std::uint32_t hz) override;
    std::vector<FrequencyRange> TransceiverRanges() const override;

private:
    void ShowStatus();
    TuningBounds Bounds() const;

    CVfoControlDlg& m_dlg;
    RigctlConfig m_config;
    RigctlServer m_server{*this};
    bool m_enabled = false;
    bool m_switchedInWindow = false;
};
