#pragma once
// The frequency rule: what the transceiver is on, from the DDS frequency and
// the band, and the way back. All arithmetic is modulo 2^32 on purpose: the
// calculator's corrections wrap, and the VFO adds and subtracts the same way.

#include "vfo/VfoState.h"

#include <cstdint>
#include <optional>
#include <vector>

// The limits hold while a band is selected; the maximum is tested first (so
// with a maximum below the minimum, a frequency above the maximum lands on it).
std::uint32_t ClampToLimits(std::uint32_t frequency, std::uint32_t minimum, std::uint32_t maximum);

// The DDS frequency the VFO is on: the state's frequency, clamped to the
// limits while a band is selected.
std::uint32_t TunedFrequency(const VfoState& vfo);

// A band's read-out value for a DDS frequency: correction + frequency, or
// correction - frequency on a subtract band.
std::uint32_t ShownFrequency(std::uint32_t frequency, std::uint32_t correction, bool subtract);

// What the transceiver is on: the tuned frequency, with the band's correction
// when a band is selected.
std::uint32_t ReadoutFrequency(const VfoState& vfo);

// For a read-out tuned in steps, which stop at an end instead of being
// refused: the DDS frequency that shows readout on band (0 .. 10, or kNoBand)
// or, where the limits (while a band is selected) or 0 .. cap stand in the
// way, the nearest they allow.
// readout may lie below 0 Hz or past the read-out's range. An inverse of 2^31
// or more counts as below 0 Hz: the VFO takes 24 bits, nothing near that.
std::uint32_t NearestDdsFrequencyFor(const VfoState& vfo, int band, std::int64_t readout, std::uint32_t cap);

// What a caller outside the window may tune: no DDS frequency above cap
// (below 2^31: the VFO takes 24 bits), and within the tuning limits wherever
// they hold. They hold on every band A .. K, and on band "0" only when
// limitsOnNoBand (the dialog keeps them for a band text that names no band).
struct TuningBounds {
    std::uint32_t cap = 0;
    bool limitsOnNoBand = false;
};

// Read-out frequencies from low to high, both included.
struct ReadoutRange {
    std::uint32_t low = 0;
    std::uint32_t high = 0;

    friend bool operator==(const ReadoutRange& a, const ReadoutRange& b) {
        return a.low == b.low && a.high == b.high;
    }
};

// A band reaches a read-out frequency when the rule's inverse gives a DDS
// frequency within the bounds for it, and the read-out is no negative number
// (2^31 and up, as the read-out shows them): the DDS frequency, or none.
std::optional<std::uint32_t> ReachingDdsFrequency(const VfoState& vfo, int band, std::uint32_t readout,
                                                  const TuningBounds& bounds);

// Every read-out frequency band reaches, as ReachingDdsFrequency has it; none
// when it reaches none (limits crossed, or only negative read-outs).
std::optional<ReadoutRange> ReachedReadouts(const VfoState& vfo, int band, const TuningBounds& bounds);

// Where the VFO goes for a read-out frequency asked for from outside.
struct BandTuning {
    int band = kNoBand;  // 0 (A) .. 10 (K), or kNoBand
    std::uint32_t dds = 0;

    friend bool operator==(const BandTuning& a, const BandTuning& b) {
        return a.band == b.band && a.dds == b.dds;
    }
};

// A transceiver follows a frequency into another band, and so does the VFO:
// the selected band (band "0" included) while it reaches readout; else the
// band of A .. K whose amateur band holds readout (160 m on A .. 10 m split
// between I, J and K), if it reaches it; else the first of A .. K that does.
// Band "0" is never chosen. None when no band reaches readout.
std::optional<BandTuning> TuningFor(const VfoState& vfo, std::uint32_t readout, const TuningBounds& bounds);

// Every read-out frequency TuningFor can tune: what the bands A .. K reach,
// and band "0" while it is selected, merged where they overlap or touch, from
// the lowest up.
std::vector<ReadoutRange> ReachableReadouts(const VfoState& vfo, const TuningBounds& bounds);
