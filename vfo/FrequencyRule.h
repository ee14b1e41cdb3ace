#pragma once
// The frequency rule: what the transceiver is on, from the DDS frequency and
// the band, and the way back. All arithmetic is modulo 2^32 on purpose: the
// calculator's corrections wrap, and the VFO adds and subtracts the same way.

#include "vfo/VfoState.h"

#include <cstdint>
#include <optional>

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

// The DDS frequency that makes the read-out show readout on band (0 .. 10, or
// kNoBand), with the state's band table and limits; none when that frequency
// lies outside the limits, where the VFO would not stay on it.
std::optional<std::uint32_t> DdsFrequencyFor(const VfoState& vfo, int band, std::uint32_t readout);

// For a read-out tuned in steps, which stop at an end instead of being
// refused: the DDS frequency DdsFrequencyFor gives or, where the limits (while
// a band is selected) or 0 .. cap stand in the way, the nearest they allow.
// readout may lie below 0 Hz or past the read-out's range. An inverse of 2^31
// or more counts as below 0 Hz: the VFO takes 24 bits, nothing near that.
std::uint32_t NearestDdsFrequencyFor(const VfoState& vfo, int band, std::int64_t readout, std::uint32_t cap);
