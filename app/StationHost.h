#pragma once
// The program's side of rig control (app/RigControlModule.h): the station in
// a client's terms, the settings of the run's profile (the window's
// application object, or the headless run's own), and where rig control's
// state shows (the window's status line, or a log line).

#include "app/RigControlModule.h"
#include "remote/RigTarget.h"

#include <QString>

#include <functional>

class UserProfile;
class Station;

class StationHost : public RigControlHost, public RigTarget {
public:
    using ShowFunction = std::function<void(bool on, const QString& text)>;
    // profile null: every setting its fallback.
    StationHost(Station& station, UserProfile* profile, ShowFunction show);

    RigTarget& Target() override { return *this; }
    QString SettingText(const char* entry, const QString& fallback) override;
    unsigned SettingNumber(const char* entry, int fallback) override;
    void ShowState(bool on, const QString& text) override;

    // RigTarget: what the station's read-out shows, and tuning by it.
    std::uint32_t TransceiverFrequency() const override;
    TuneResult SetTransceiverFrequency(std::uint32_t hz) override;
    std::vector<FrequencyRange> TransceiverRanges() const override;

private:
    Station& m_station;
    UserProfile* m_profile;
    ShowFunction m_show;
};
