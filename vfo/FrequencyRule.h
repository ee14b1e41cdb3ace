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

// The read-out's value: the tuned frequency, with the band's correction when
// a band is selected. Its digits are what the read-out shows, but for bands
// A and B (DropsTensOfMegahertz).
std::uint32_t ReadoutValue(const VfoState& vfo);

// Bands A and B (160 m and 80 m, band 0 and 1) show their value without its
// tens-of-megahertz digit: the transceiver is below 10 MHz there, and in the
// calculator's normal sense their value lies 10 MHz above it.
bool DropsTensOfMegahertz(int band);

// What the transceiver is on, as the read-out shows it: the read-out's value,
// on bands A and B with its tens-of-megahertz digit made 0 (unless the value
// is below 0 Hz, 2^31 and up, which is no frequency). From 100 MHz on the
// read-out shows only the last eight digits of this, on every band.
std::uint32_t ReadoutFrequency(const VfoState& vfo);

// For a read-out tuned in steps, which stop at an end instead of being
// refused: the DDS frequency whose read-out value (ReadoutValue, before bands
// A and B drop a digit) on band (0 .. 10, or kNoBand) is value or, where the
// limits (while a band is selected) or 0 .. cap stand in the way, the nearest
// they allow.
// value may lie below 0 Hz or past the read-out's range. An inverse of 2^31
// or more counts as below 0 Hz: the VFO takes 24 bits, nothing near that.
std::uint32_t NearestDdsFrequencyFor(const VfoState& vfo, int band, std::int64_t value, std::uint32_t cap);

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

// A band reaches a read-out frequency (ReadoutFrequency, what a client speaks)
// when the rule's inverse gives a DDS frequency within the bounds for it, and
// the read-out is no negative number (2^31 and up, as the read-out shows
// them): the DDS frequency, or none.
// On bands A and B a frequency whose tens-of-megahertz digit is not 0 is never
// shown; one whose digit is 0 is shown by each of the ten values that have any
// digit there. Of those the bounds allow, the DDS frequency nearest the tuned
// one is taken (the lower on a tie): asking for what is shown leaves the VFO
// where it is, and the calculator puts every band's working stretch round the
// same DDS frequency, so 10 MHz away lies a value the transceiver is not on.
std::optional<std::uint32_t> ReachingDdsFrequency(const VfoState& vfo, int band, std::uint32_t readout,
                                                  const TuningBounds& bounds);

// Every read-out frequency band reaches, as ReachingDdsFrequency has it, from
// the lowest up: one range, or on bands A and B the pieces their values show
// as (each ten megahertz of values as one with its tens made 0, merged); none
// when it reaches none (limits crossed, or only negative read-outs).
std::vector<ReadoutRange> ReachedReadouts(const VfoState& vfo, int band, const TuningBounds& bounds);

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
