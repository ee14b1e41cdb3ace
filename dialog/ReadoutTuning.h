#pragma once
// Tuning on the read-out, the dialog's side: the read-out asks for its shown
// frequency to move, and this rule says which DDS frequency shows it. Free of
// Qt, so that each case can be tested on its own.

#include <cstdint>
#include <optional>

struct TuningLimits {
    std::uint32_t min;
    std::uint32_t max;
};

// The DDS frequency whose read-out is `shown`: the inverse of ShownFrequency
// (shown minus the correction on an adding band, the correction minus shown
// on a subtracting one; correction 0 and adding for no band), then held to
// the limits, where given, as ShowFrequency holds them (the maximum tested
// first), and always to 0 .. cap. `shown` is exact, neither wrapped nor
// clipped: a step past either end stops at the end.
std::uint32_t DdsFrequencyFor(std::int64_t shown, std::uint32_t correction, bool subtract,
                              std::optional<TuningLimits> limits, std::uint32_t cap);
