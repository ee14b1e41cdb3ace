#include "app/StationWeb.h"

#include "vfo/BandRing.h"
#include "vfo/ReadoutText.h"
#include "vfo/Station.h"

namespace {

// While "Read from VFO" waits the window takes no input; a page hears why.
constexpr char kMsgReadWaits[] = "The VFO's memory is being read: try again in a moment.";
// Before the VFO's memory has been read (a run without a window) no band
// table is known to tune by.
constexpr char kMsgNoTable[] = "The band table is not known yet: the VFO's memory has not been read.";

// What the window would say of a frame the link did not take: once, where
// the window says it for every byte the frame would have sent.
QString SendText(SendStatus status) {
    switch (status) {
        case SendStatus::Sent:
            return {};
        case SendStatus::NoPortSelected:
        case SendStatus::PortClosed:
            return QString::fromLatin1(kMsgPortNotSelected);
        case SendStatus::Backlogged:
            return QString::fromLatin1(kMsgComBufferError);
        case SendStatus::Lost:
            return QString::fromLatin1(kMsgConnectionLost);
        case SendStatus::Busy:
            return QString::fromLatin1(kMsgReadWaits);
    }
    return {};
}

QString TuningText(const Station::HandTuning& tuning) {
    switch (tuning.outcome) {
        case Station::HandTuning::Outcome::Refused:
            return QString::fromLatin1(kMsgIncorrectFrequency);
        case Station::HandTuning::Outcome::Tuned:
            return SendText(tuning.status);
        case Station::HandTuning::Outcome::Unchanged:
        case Station::HandTuning::Outcome::NotShown:
            return {};  // the window says nothing either: there is nothing to send
    }
    return {};
}

}  // namespace

StationWeb::StationWeb(Station& station, QObject* parent) : QObject(parent), m_station(station) {
    // The station tells its changes from the event loop already; the link
    // tells its state from inside its own calls, so that is passed on queued.
    connect(&m_station, &Station::changed, this, &StationWeb::changed);
    connect(&m_station, &Station::linkStateChanged, this, &StationWeb::changed, Qt::QueuedConnection);
}

WebView StationWeb::View() const {
    WebView view;
    view.readout = QString::fromStdString(FormatReadoutOf(m_station.State()));
    view.band = QString(QLatin1Char(BandLetter(m_station.State().band)));
    view.link = m_station.LinkStateText();
    view.memories = m_station.Memories().frequency;
    view.scanning = m_station.Scanning();
    return view;
}

QString StationWeb::StepShown(std::uint32_t weight, int count) {
    const std::int64_t hertz = std::int64_t{weight} * count;
    return TuningText(m_station.StepShown(m_station.State(), m_station.LimitsHold(), hertz));
}

QString StationWeb::SetTransceiverFrequency(std::uint32_t hz) {
    // As a frequency typed into the window: the scan stops, whatever follows.
    m_station.StopScan();
    switch (m_station.TuneTransceiver(hz)) {
        case Station::TuneOutcome::Tuned:
            return {};
        case Station::TuneOutcome::Unreachable:
            return QString::fromLatin1(kMsgIncorrectFrequency);
        case Station::TuneOutcome::Refused:
            break;
    }
    // Refused before anything changed: what stood in the way is still there.
    const VfoLink& link = m_station.Link();
    if (!m_station.HasTable()) return QString::fromLatin1(kMsgNoTable);
    if (link.IsReading()) return QString::fromLatin1(kMsgReadWaits);
    if (!link.IsHeld()) return QString::fromLatin1(kMsgPortNotSelected);
    if (link.BytesWaiting() > kMaxWaitingBytes - Station::kTransceiverTuningBytes)
        return QString::fromLatin1(kMsgComBufferError);
    return QString::fromLatin1(kMsgConnectionLost);
}

QString StationWeb::BandUp() {
    return SendText(m_station.StepBand(m_station.State().band, +1));
}

QString StationWeb::BandDown() {
    return SendText(m_station.StepBand(m_station.State().band, -1));
}

QString StationWeb::SelectBand(char letter) {
    const std::optional<int> band = BandNamed(letter);
    if (!band) return QStringLiteral("There is no band %1.").arg(QLatin1Char(letter));
    return SendText(m_station.SelectBand(*band));
}

QString StationWeb::RecallMemory(int memory) {
    if (memory < 1 || memory > kMemoryCount) return QStringLiteral("There is no memory %1.").arg(memory);
    return TuningText(m_station.RecallMemory(memory, m_station.LimitsHold()));
}

QString StationWeb::SetScan(bool on) {
    if (!on) {
        m_station.StopScan();
        return {};
    }
    return m_station.StartScan(Station::ScanClock::Station) ? QString()
                                                            : QString::fromLatin1(kMsgSelectComPort);
}
