#include "app/RigControl.h"

#include "app/RigControlModule.h"

#include "dialog/VfoControlDlg.h"
#include "vfo/FrequencyRule.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace {

// What the status line says of the server: off, listening where and for how
// many clients, or why it could not listen.
QString RigControlStateText(bool enabled, const RigctlConfig& config, const RigctlStatus& status) {
    if (!enabled) return QString::fromLatin1(kRigControlOffText);
    const QString host = config.address.protocol() == QAbstractSocket::IPv6Protocol
                             ? QLatin1Char('[') + config.address.toString() + QLatin1Char(']')
                             : config.address.toString();
    const QString where = QStringLiteral("%1:%2").arg(host).arg(status.listening ? status.port : config.port);
    if (!status.listening) return QStringLiteral("cannot listen on %1: %2").arg(where, status.error);
    return QStringLiteral("listening on %1, %2 %3")
        .arg(where)
        .arg(status.clients)
        .arg(status.clients == 1 ? QStringLiteral("client") : QStringLiteral("clients"));
}

}  // namespace

RigControl::RigControl(CVfoControlDlg& dlg, const RigctlConfig& config) : m_dlg(dlg), m_config(config) {
    connect(&m_server, &RigctlServer::StatusChanged, this, &RigControl::ShowStatus);
    connect(&m_dlg.m_statusLine, &CStatusLine::rigControlToggled, this, [this](bool on) {
        m_switchedInWindow = true;
        SetEnabled(on);
    });
    ShowStatus();
}

bool RigControl::SetEnabled(bool on) {
    m_enabled = on;
    bool listening = false;
    if (on)
        listening = m_server.Start(m_config);
    else
        m_server.Stop();
    ShowStatus();  // also when nothing changed in the server's status
    return listening || !on;
}

void RigControl::ShowStatus() {
    m_dlg.m_statusLine.SetRigControlChecked(m_enabled);
    m_dlg.m_statusLine.SetRigControlText(RigControlStateText(m_enabled, m_config, m_server.Status()));
}

std::uint32_t RigControl::TransceiverFrequency() const {
    return ReadoutFrequency(m_dlg.m_vfo);
}

// What a client may tune: no more than by hand, within the limits wherever
// the dialog holds them.
TuningBounds RigControl::Bounds() const {
    return {CVfoControlDlg::kMaxTunedFrequency, m_dlg.HoldsTuningLimits()};
}

RigTarget::TuneResult RigControl::SetTransceiverFrequency(std::uint32_t hz) {
    const std::optional<BandTuning> tuning = TuningFor(m_dlg.m_vfo, hz, Bounds());
    if (!tuning) return TuneResult::Unreachable;
    // Checked before the window changes: a frame that cannot leave must not
    // leave the window showing a band or frequency the VFO is not on. A line
    // so far behind that a band frame and a frequency might find no room
    // (a client that floods band changes) refuses too: that is the client's
    // backpressure.
    constexpr qint64 kTuningBytes = BandSelectFrame(0).size() + SetFrequencyFrame(0).size();
    const VfoLink& link = m_dlg.m_link;
    if (link.IsReading() || !link.IsHeld() || link.BytesWaiting() > kMaxWaitingBytes - kTuningBytes)
        return TuneResult::IoError;
    const std::optional<SendStatus> sent = m_dlg.TuneTo(*tuning);
    return sent == SendStatus::Sent ? TuneResult::Ok : TuneResult::IoError;
}

std::vector<FrequencyRange> RigControl::TransceiverRanges() const {
    std::vector<FrequencyRange> ranges;
    for (const ReadoutRange& range : ReachableReadouts(m_dlg.m_vfo, Bounds()))
        ranges.push_back({range.low, range.high});
    return ranges;
}
