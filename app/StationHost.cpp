#include "app/StationHost.h"

#include "framework/UserSettingsProfile.h"
#include "vfo/Station.h"

#include <utility>

StationHost::StationHost(Station& station, UserProfile* profile, ShowFunction show)
    : m_station(station), m_profile(profile), m_show(std::move(show)) {}

QString StationHost::SettingText(const char* entry, const QString& fallback) {
    return m_profile ? m_profile->GetProfileString(kRigControlSection, entry, fallback) : fallback;
}

unsigned StationHost::SettingNumber(const char* entry, int fallback) {
    return m_profile ? m_profile->GetProfileInt(kRigControlSection, entry, fallback)
                     : static_cast<unsigned>(fallback);
}

void StationHost::ShowState(bool on, const QString& text) {
    if (m_show) m_show(on, text);
}

std::uint32_t StationHost::TransceiverFrequency() const {
    return m_station.TransceiverFrequency();
}

RigTarget::TuneResult StationHost::SetTransceiverFrequency(std::uint32_t hz) {
    switch (m_station.TuneTransceiver(hz)) {
        case Station::TuneOutcome::Tuned:
            return TuneResult::Ok;
        case Station::TuneOutcome::Unreachable:
            return TuneResult::Unreachable;
        case Station::TuneOutcome::Refused:
            break;
    }
    return TuneResult::IoError;
}

std::vector<FrequencyRange> StationHost::TransceiverRanges() const {
    std::vector<FrequencyRange> ranges;
    for (const ReadoutRange& range : m_station.TransceiverRanges())
        ranges.push_back({range.low, range.high});
    return ranges;
}
