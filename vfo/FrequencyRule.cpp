#include "vfo/FrequencyRule.h"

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

std::optional<std::uint32_t> DdsFrequencyFor(const VfoState& vfo, int band, std::uint32_t readout) {
    if (band == kNoBand) return readout;
    const auto b = static_cast<std::size_t>(band);
    const std::uint32_t correction = vfo.correction[b];
    // Both senses are their own inverse modulo 2^32.
    const std::uint32_t dds = vfo.subtract[b] != 0 ? correction - readout : readout - correction;
    if (ClampToLimits(dds, vfo.minFrequency, vfo.maxFrequency) != dds) return std::nullopt;
    return dds;
}
