#include "vfo/FrequencyRule.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

namespace {

// Read-outs of 2^31 and up are below 0 Hz, as the read-out shows them.
constexpr std::uint32_t kBelowZero = 0x8000'0000u;

constexpr std::uint32_t kTenMegahertz = 10'000'000;

std::uint32_t TensOfMegahertz(std::uint32_t value) {
    return value / kTenMegahertz % 10;
}

// What band shows of a read-out value.
std::uint32_t FrequencyShown(int band, std::uint32_t value) {
    if (!DropsTensOfMegahertz(band) || value >= kBelowZero) return value;
    return value - TensOfMegahertz(value) * kTenMegahertz;
}

}  // namespace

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

std::uint32_t ReadoutValue(const VfoState& vfo) {
    const std::uint32_t tuned = TunedFrequency(vfo);
    if (vfo.band == kNoBand) return tuned;
    const auto b = static_cast<std::size_t>(vfo.band);
    return ShownFrequency(tuned, vfo.correction[b], vfo.subtract[b] != 0);
}

bool DropsTensOfMegahertz(int band) {
    return band == 0 || band == 1;
}

std::uint32_t ReadoutFrequency(const VfoState& vfo) {
    return FrequencyShown(vfo.band, ReadoutValue(vfo));
}

namespace {

// The amateur band each of A .. K is for, as its button names it. 10 m is
// split between I, J and K at the calculator's references for them.
constexpr std::array<ReadoutRange, kBandCount> kAmateurBands{{
    {1'800'000, 2'000'000},    // A 160 m
    {3'500'000, 4'000'000},    // B 80 m
    {7'000'000, 7'300'000},    // C 40 m
    {10'100'000, 10'150'000},  // D 30 m
    {14'000'000, 14'350'000},  // E 20 m
    {18'068'000, 18'168'000},  // F 17 m
    {21'000'000, 21'450'000},  // G 15 m
    {24'890'000, 24'990'000},  // H 12 m
    {28'000'000, 28'499'999},  // I 10 m from 28.0 MHz
    {28'500'000, 28'999'999},  // J 10 m from 28.5 MHz
    {29'000'000, 29'700'000},  // K 10 m from 29.0 MHz
}};

bool Holds(const ReadoutRange& range, std::uint32_t readout) {
    return range.low <= readout && readout <= range.high;
}

bool Subtracts(const VfoState& vfo, int band) {
    return band != kNoBand && vfo.subtract[static_cast<std::size_t>(band)] != 0;
}

// The read-out value on band for a DDS frequency.
std::uint32_t ValueOn(const VfoState& vfo, int band, std::uint32_t dds) {
    if (band == kNoBand) return dds;
    return ShownFrequency(dds, vfo.correction[static_cast<std::size_t>(band)], Subtracts(vfo, band));
}

// DDS frequencies from low to high, both included.
struct DdsRange {
    std::uint32_t low;
    std::uint32_t high;
};

// The DDS frequencies band may be tuned to within the bounds; none when the
// limits cross.
std::optional<DdsRange> DdsBounds(int band, const VfoState& vfo, const TuningBounds& bounds) {
    if (band == kNoBand && !bounds.limitsOnNoBand) return DdsRange{0, bounds.cap};
    const std::uint32_t high = std::min(vfo.maxFrequency, bounds.cap);
    if (vfo.minFrequency > high) return std::nullopt;
    return DdsRange{vfo.minFrequency, high};
}

// The DDS frequency whose read-out value on band is value, whatever the limits.
std::uint32_t InverseFrequency(const VfoState& vfo, int band, std::uint32_t value) {
    if (band == kNoBand) return value;
    const auto b = static_cast<std::size_t>(band);
    const std::uint32_t correction = vfo.correction[b];
    // Both senses are their own inverse modulo 2^32.
    return vfo.subtract[b] != 0 ? correction - value : value - correction;
}

// The read-out values of band's DDS frequencies within the bounds that are at
// or above 0 Hz; none when there are none.
std::optional<ReadoutRange> ReachedValues(const VfoState& vfo, int band, const TuningBounds& bounds) {
    const std::optional<DdsRange> dds = DdsBounds(band, vfo, bounds);
    if (!dds) return std::nullopt;
    // The values run up one arc modulo 2^32 from that of the lowest DDS
    // frequency, or of the highest on a subtract band. With the cap below
    // 2^31 the arc is shorter than 2^31, so at most one piece of it is at or
    // above 0 Hz: before it crosses into the negative, or after it wrapped.
    const std::uint32_t first = ValueOn(vfo, band, Subtracts(vfo, band) ? dds->high : dds->low);
    const std::uint64_t last = std::uint64_t{first} + (dds->high - dds->low);
    constexpr std::uint64_t kWrap = std::uint64_t{std::numeric_limits<std::uint32_t>::max()} + 1;
    if (first < kBelowZero)
        return ReadoutRange{first, static_cast<std::uint32_t>(std::min<std::uint64_t>(last, kBelowZero - 1))};
    if (last >= kWrap) return ReadoutRange{0, static_cast<std::uint32_t>(last - kWrap)};
    return std::nullopt;
}

// The ranges sorted from the lowest up, those that overlap or touch merged.
std::vector<ReadoutRange> Merged(std::vector<ReadoutRange> ranges) {
    std::sort(ranges.begin(), ranges.end(),
              [](const ReadoutRange& a, const ReadoutRange& b) { return a.low < b.low; });
    std::vector<ReadoutRange> merged;
    for (const ReadoutRange& range : ranges) {
        // Every high is below 2^31: one more cannot wrap.
        if (!merged.empty() && range.low <= merged.back().high + 1)
            merged.back().high = std::max(merged.back().high, range.high);
        else
            merged.push_back(range);
    }
    return merged;
}

}  // namespace

std::uint32_t NearestDdsFrequencyFor(const VfoState& vfo, int band, std::int64_t value, std::uint32_t cap) {
    // The value is formed modulo 2^32, and so is its inverse.
    std::uint32_t dds = InverseFrequency(vfo, band, static_cast<std::uint32_t>(value));
    if (dds >= kBelowZero) dds = 0;
    if (band != kNoBand) dds = ClampToLimits(dds, vfo.minFrequency, vfo.maxFrequency);
    return std::min(dds, cap);
}

std::optional<std::uint32_t> ReachingDdsFrequency(const VfoState& vfo, int band, std::uint32_t readout,
                                                  const TuningBounds& bounds) {
    const std::optional<DdsRange> dds = DdsBounds(band, vfo, bounds);
    if (!dds || readout >= kBelowZero) return std::nullopt;
    const auto reached = [&](std::uint32_t value) -> std::optional<std::uint32_t> {
        const std::uint32_t wanted = InverseFrequency(vfo, band, value);
        if (wanted < dds->low || wanted > dds->high) return std::nullopt;
        return wanted;
    };
    if (!DropsTensOfMegahertz(band)) return reached(readout);

    if (TensOfMegahertz(readout) != 0) return std::nullopt;
    const std::uint32_t tuned = TunedFrequency(vfo);
    const auto distance = [tuned](std::uint32_t frequency) {
        return frequency > tuned ? frequency - tuned : tuned - frequency;
    };
    std::optional<std::uint32_t> nearest;
    for (std::uint32_t tens = 0; tens < 10; ++tens) {
        const std::uint64_t value = std::uint64_t{readout} + std::uint64_t{tens} * kTenMegahertz;
        if (value >= kBelowZero) break;
        const std::optional<std::uint32_t> candidate = reached(static_cast<std::uint32_t>(value));
        if (candidate && (!nearest || std::pair(distance(*candidate), *candidate) <
                                          std::pair(distance(*nearest), *nearest)))
            nearest = candidate;
    }
    return nearest;
}

std::vector<ReadoutRange> ReachedReadouts(const VfoState& vfo, int band, const TuningBounds& bounds) {
    const std::optional<ReadoutRange> values = ReachedValues(vfo, band, bounds);
    if (!values) return {};
    if (!DropsTensOfMegahertz(band)) return {*values};
    // The values fall into stretches of ten megahertz that share every digit
    // from the tens of megahertz up; each shows as one piece, its tens made 0.
    std::vector<ReadoutRange> shown;
    std::uint64_t low = values->low;
    while (low <= values->high) {
        const std::uint64_t stretchEnd = low - low % kTenMegahertz + (kTenMegahertz - 1);
        const auto high = static_cast<std::uint32_t>(std::min<std::uint64_t>(stretchEnd, values->high));
        shown.push_back({FrequencyShown(band, static_cast<std::uint32_t>(low)), FrequencyShown(band, high)});
        low = std::uint64_t{high} + 1;
    }
    return Merged(std::move(shown));
}

std::optional<BandTuning> TuningFor(const VfoState& vfo, std::uint32_t readout, const TuningBounds& bounds) {
    if (const std::optional<std::uint32_t> dds = ReachingDdsFrequency(vfo, vfo.band, readout, bounds))
        return BandTuning{vfo.band, *dds};
    const auto reaching = [&](int band) -> std::optional<BandTuning> {
        const std::optional<std::uint32_t> dds = ReachingDdsFrequency(vfo, band, readout, bounds);
        return dds ? std::optional(BandTuning{band, *dds}) : std::nullopt;
    };
    for (int band = 0; band < kBandCount; ++band) {
        if (Holds(kAmateurBands[static_cast<std::size_t>(band)], readout)) {
            if (std::optional<BandTuning> tuning = reaching(band)) return tuning;
            break;  // the amateur bands do not overlap
        }
    }
    for (int band = 0; band < kBandCount; ++band) {
        if (std::optional<BandTuning> tuning = reaching(band)) return tuning;
    }
    return std::nullopt;
}

std::vector<ReadoutRange> ReachableReadouts(const VfoState& vfo, const TuningBounds& bounds) {
    std::vector<ReadoutRange> ranges;
    const auto add = [&](int band) {
        const std::vector<ReadoutRange> reached = ReachedReadouts(vfo, band, bounds);
        ranges.insert(ranges.end(), reached.begin(), reached.end());
    };
    if (vfo.band == kNoBand) add(kNoBand);
    for (int band = 0; band < kBandCount; ++band)
        add(band);
    return Merged(std::move(ranges));
}
