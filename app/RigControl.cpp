#include "app/RigControl.h"

#include "dialog/VfoControlDlg.h"
#include "vfo/FrequencyRule.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// What the status line says of the server: off, listening where and for how
// many clients, or why it could not listen.
QString RigControlStateText(bool enabled, const RigctlConfig& config, const RigctlStatus& status) {
    if (!enabled) return QStringLiteral("off");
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

// The tuning limits hold while the VFO is on a band, and wherever the dialog
// holds them for its band text.
bool RigControl::IsLimited() const {
    return m_dlg.m_vfo.band != kNoBand || m_dlg.HoldsTuningLimits();
}

RigTarget::TuneResult RigControl::SetTransceiverFrequency(std::uint32_t hz) {
    const VfoState& vfo = m_dlg.m_vfo;
    const std::optional<std::uint32_t> dds = DdsFrequencyFor(vfo, vfo.band, hz);
    if (!dds || *dds > CVfoControlDlg::kMaxTunedFrequency ||
        (IsLimited() && ClampToLimits(*dds, vfo.minFrequency, vfo.maxFrequency) != *dds))
        return TuneResult::Unreachable;
    // Checked before the window changes: a frame that cannot leave must not
    // leave the window showing a frequency the VFO is not on.
    if (m_dlg.m_link.IsReading() || !m_dlg.m_link.IsHeld()) return TuneResult::IoError;
    const std::optional<SendStatus> sent = m_dlg.TuneTo(*dds);
    return sent == SendStatus::Sent ? TuneResult::Ok : TuneResult::IoError;
}

std::vector<FrequencyRange> RigControl::TransceiverRanges() const {
    const VfoState& vfo = m_dlg.m_vfo;
    constexpr std::uint32_t kCap = CVfoControlDlg::kMaxTunedFrequency;
    if (!IsLimited()) return {{0, kCap}};
    // The DDS frequencies the VFO stays on, below the cap of hand tuning.
    const std::uint32_t low = vfo.minFrequency;
    const std::uint32_t high = std::min(vfo.maxFrequency, kCap);
    if (low > high) return {};
    if (vfo.band == kNoBand) return {{low, high}};
    // Without the wrap modulo 2^32: a read-out below 0 Hz is no frequency a
    // client could ask for, so that part of the band is left out. The
    // correction is the signed number it stands for (the calculator's band C
    // lies below zero), as the dialog shows it.
    const auto b = static_cast<std::size_t>(vfo.band);
    const std::int64_t correction = static_cast<std::int32_t>(vfo.correction[b]);
    std::int64_t from = correction + low;
    std::int64_t to = correction + high;
    if (vfo.subtract[b] != 0) {
        from = correction - high;
        to = correction - low;
    }
    constexpr std::int64_t kTop = std::numeric_limits<std::uint32_t>::max();
    if (to < 0 || from > kTop) return {};
    return {{static_cast<std::uint32_t>(std::max<std::int64_t>(from, 0)),
             static_cast<std::uint32_t>(std::min(to, kTop))}};
}
