#include "vfo/FrequencyRule.h"

#include <algorithm>

std::uint32_t ClampToLimits(std::uint32_t frequency, std::uint32_t minimum, std::uint32_t maximum) {
    if (maximum < frequency) return maximum;
    if (frequency < minimum) return minimum;
    return frequency;
}

std::uint32_t TunedFrequency(const VfoState& vfo) {
    if (vfo.band == kNoBand) return vfo.frequency;
    return ClampToLimits(vfo.frequency, vfo.minFrequency, vfo.maxFrequency);
}

std::uint32_t ShownFrequency(std::uint32_t frequency, std::uint32_t correction, bool subtract) {
    return subtract ? correction - frequency : frequency + correction;  // unsigned: wraps
}

std::uint32_t ReadoutFrequency(const VfoState& vfo) {
    const std::uint32_t tuned = TunedFrequency(vfo);
    if (vfo.band == kNoBand) return tuned;
    const auto b = static_cast<std::size_t>(vfo.band);
    return ShownFrequency(tuned, vfo.correction[b], vfo.subtract[b] != 0);
}

namespace {

// The DDS frequency whose read-out on band is readout, whatever the limits.
std::uint32_t InverseFrequency(const VfoState& vfo, int band, std::uint32_t readout) {
    if (band == kNoBand) return readout;
    const auto b = static_cast<std::size_t>(band);
    const std::uint32_t correction = vfo.correction[b];
    // Both senses are their own inverse modulo 2^32.
    return vfo.subtract[b] != 0 ? correction - readout : readout - correction;
}

}  // namespace

std::optional<std::uint32_t> DdsFrequencyFor(const VfoState& vfo, int band, std::uint32_t readout) {
    const std::uint32_t dds = InverseFrequency(vfo, band, readout);
    if (band != kNoBand && ClampToLimits(dds, vfo.minFrequency, vfo.maxFrequency) != dds) return std::nullopt;
    return dds;
}

std::uint32_t NearestDdsFrequencyFor(const VfoState& vfo, int band, std::int64_t readout, std::uint32_t cap) {
    // The read-out is formed modulo 2^32, and so is its inverse.
    std::uint32_t dds = InverseFrequency(vfo, band, static_cast<std::uint32_t>(readout));
    constexpr std::uint32_t kBelowZero = 0x8000'0000u;  // 2^31 and up: a step below 0 Hz
    if (dds >= kBelowZero) dds = 0;
    if (band != kNoBand) dds = ClampToLimits(dds, vfo.minFrequency, vfo.maxFrequency);
    return std::min(dds, cap);
}
