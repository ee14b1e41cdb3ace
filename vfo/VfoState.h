#pragma once
// What the VFO holds: the DDS frequency it is tuned to, the band it is on,
// and what its EEPROM keeps (the band table, the tuning limits, PTT polarity,
// mode and clock trim). A plain value: the dialog binds its controls to one,
// the memory image and the ".vfo" file decode into one (VfoLayouts.h), and
// the frequency rule (FrequencyRule.h) reads one.

#include "vfo/VfoCommands.h"

#include <array>
#include <cstdint>

// Flags are ints, as the dialog's check boxes bind them: 0 is clear, anything
// else counts as set. Numbers may hold what the VFO would refuse (a typed
// frequency above 12 MHz, a clock trim of 300): the senders check, not the state.
struct VfoState {
    std::uint32_t frequency = 5000000;  // DDS frequency, Hz
    int band = kNoBand;                 // 0 (A) .. 10 (K), or kNoBand

    // Indexed by band. A correction is added to the DDS frequency, or the DDS
    // frequency is subtracted from it when the band's flag is set.
    std::array<std::uint32_t, kBandCount> correction{};
    std::array<int, kBandCount> subtract{};

    // While a band is selected the DDS frequency stays within these.
    std::uint32_t minFrequency = 10000;
    std::uint32_t maxFrequency = 10000000;

    int pttToGround = 0;  // "PTT => GND"
    int trxSplit = 0;     // mode: TRX controlled split ...
    int twoVfo = 0;       // ... or two VFOs A/B; neither is "DDS + TRX VFO"
    int clockTrim = 0;    // DDS clock fine tuning; only its low byte reaches the VFO

    friend bool operator==(const VfoState& a, const VfoState& b) {
        return a.frequency == b.frequency && a.band == b.band && a.correction == b.correction &&
               a.subtract == b.subtract && a.minFrequency == b.minFrequency &&
               a.maxFrequency == b.maxFrequency && a.pttToGround == b.pttToGround &&
               a.trxSplit == b.trxSplit && a.twoVfo == b.twoVfo && a.clockTrim == b.clockTrim;
    }
    friend bool operator!=(const VfoState& a, const VfoState& b) { return !(a == b); }
};
