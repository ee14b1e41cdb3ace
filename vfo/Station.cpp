#include "vfo/Station.h"

#include "vfo/VfoCommands.h"
#include "vfo/VfoLayouts.h"

#include <QMetaObject>

QString LinkStateText(const QString& portName, const VfoLink& link) {
    if (portName.isEmpty()) return QStringLiteral("No COM port selected.");
    return QStringLiteral("%1: %2").arg(portName, link.StateText());
}

Station::Station(QObject* parent) : QObject(parent) {
    connect(&m_scanTimer, &QTimer::timeout, this, &Station::OnScanTimer);
    connect(&m_link, &VfoLink::readFinished, this, &Station::OnReadFinished);
    connect(&m_link, &VfoLink::reported, this, &Station::reported);
    connect(&m_link, &VfoLink::stateChanged, this, [this](LinkState state) {
        if (state == LinkState::Reopened) ReadSoon();
        emit linkStateChanged(state);
    });
}

Station::~Station() = default;

bool Station::Open(const QString& name) {
    // While a read waits the link keeps its port and refuses the open.
    if (!m_link.IsReading()) m_portName = name;
    const bool open = m_link.Open(name);
    if (open) ReadSoon();
    return open;
}

void Station::ChangeLater() {
    if (m_changePending) return;
    m_changePending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_changePending = false;
            emit changed();
        },
        Qt::QueuedConnection);
}

void Station::SetTable(const VfoState& table, bool limitsOnNoBand) {
    m_limitsOnNoBand = limitsOnNoBand;
    Change([&] {
        m_vfo.correction = table.correction;
        m_vfo.subtract = table.subtract;
        m_vfo.minFrequency = table.minFrequency;
        m_vfo.maxFrequency = table.maxFrequency;
        m_hasTable = true;
    });
}

SendStatus Station::Send(const VfoFrame& frame) {
    return m_link.Send(frame);
}

SendStatus Station::SetFrequency(std::uint32_t dds) {
    StopScan();
    Change([&] { m_vfo.frequency = dds; });
    return Send(SetFrequencyFrame(dds));
}

SendStatus Station::SelectBand(int band) {
    Change([&] { m_vfo.band = band; });
    return Send(BandSelectFrame(band));
}

std::optional<SendStatus> Station::TuneTo(const BandTuning& tuning) {
    if (tuning.dds > kMaxTunedFrequency) return std::nullopt;
    StopScan();
    const bool newBand = tuning.band != m_vfo.band;
    Change([&] {
        m_vfo.band = tuning.band;
        m_vfo.frequency = tuning.dds;
        if (m_vfo.band == kNoBand && m_limitsOnNoBand)
            m_vfo.frequency = ClampToLimits(m_vfo.frequency, m_vfo.minFrequency, m_vfo.maxFrequency);
        else
            m_vfo.frequency = TunedFrequency(m_vfo);
    });
    if (newBand) {
        // The VFO must not take a frequency meant for a band it is not on.
        const SendStatus selected = Send(BandSelectFrame(tuning.band));
        if (selected != SendStatus::Sent) return selected;
    }
    return Send(SetFrequencyFrame(m_vfo.frequency));
}

TuningBounds Station::Bounds() const {
    return {kMaxTunedFrequency, m_limitsOnNoBand};
}

Station::TuneOutcome Station::TuneTransceiver(std::uint32_t hz) {
    if (!m_hasTable) return TuneOutcome::Refused;
    const std::optional<BandTuning> tuning = TuningFor(m_vfo, hz, Bounds());
    if (!tuning) return TuneOutcome::Unreachable;
    if (m_link.IsReading() || !m_link.IsHeld() ||
        m_link.BytesWaiting() > kMaxWaitingBytes - kTransceiverTuningBytes)
        return TuneOutcome::Refused;
    return TuneTo(*tuning) == SendStatus::Sent ? TuneOutcome::Tuned : TuneOutcome::Refused;
}

std::uint32_t Station::TransceiverFrequency() const {
    return ReadoutFrequency(m_vfo);
}

std::vector<ReadoutRange> Station::TransceiverRanges() const {
    if (!m_hasTable) return {};
    return ReachableReadouts(m_vfo, Bounds());
}

SendStatus Station::WriteBand(int band, std::uint32_t correction, bool subtract) {
    const SendStatus status = Send(BandCorrectionFrame(band, correction, subtract));
    if (status == SendStatus::Sent && band >= 0 && band < kBandCount) {
        Change([&] {
            m_vfo.correction[static_cast<std::size_t>(band)] = correction;
            m_vfo.subtract[static_cast<std::size_t>(band)] = subtract ? 1 : 0;
        });
    }
    return status;
}

SendStatus Station::WriteMinimum(std::uint32_t minimum) {
    const SendStatus status = Send(MinimumFrame(minimum));
    if (status == SendStatus::Sent) Change([&] { m_vfo.minFrequency = minimum; });
    return status;
}

SendStatus Station::WriteMaximum(std::uint32_t maximum) {
    const SendStatus status = Send(MaximumFrame(maximum));
    if (status == SendStatus::Sent) Change([&] { m_vfo.maxFrequency = maximum; });
    return status;
}

SendStatus Station::WriteConfiguration(bool pttToGround, bool trxSplit, bool twoVfo) {
    const SendStatus status = Send(ConfigurationFrame(pttToGround, trxSplit, twoVfo));
    if (status == SendStatus::Sent) {
        Change([&] {
            m_vfo.pttToGround = pttToGround ? 1 : 0;
            m_vfo.trxSplit = trxSplit ? 1 : 0;
            m_vfo.twoVfo = twoVfo ? 1 : 0;
        });
    }
    return status;
}

SendStatus Station::WriteClockTrim(std::uint8_t trim) {
    const SendStatus status = Send(ClockTrimFrame(trim));
    if (status == SendStatus::Sent) Change([&] { m_vfo.clockTrim = trim; });
    return status;
}

SendStatus Station::RequestMemory() {
    return Send(MemoryReadFrame());
}

bool Station::StartRead() {
    return m_link.StartRead();
}

void Station::ReadMemory() {
    if (m_link.IsReading()) return;
    RequestMemory();
    StartRead();
}

// From the event loop: an open and a device's return are told from inside
// the link's own calls, and a read must not start under them.
void Station::ReadSoon() {
    if (!m_readsOnOpen || m_readPending) return;
    m_readPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_readPending = false;
            if (m_link.IsHeld()) ReadMemory();
        },
        Qt::QueuedConnection);
}

void Station::OnReadFinished(const ReadResult& result) {
    // Only a whole image is the VFO's memory; split and two-VFO mode are
    // not in it.
    if (result.status == ReadStatus::Complete) {
        Change([&] {
            ReadRecord(kEepromImageLayout, result.block, m_vfo);
            m_hasTable = true;
        });
    }
    emit readFinished(result);
}
