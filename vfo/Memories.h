#pragma once
// The ten fixed frequencies (memories 1 .. 10) and the scan over them: which
// memories the scan visits, how long it holds each, and the order it goes
// through them in. The memories are DDS frequencies; the window keeps them
// in its fields and the settings, and tells the station after every exchange.

#include <array>
#include <cstdint>

inline constexpr int kMemoryCount = 10;

// The scan holds each memory this many milliseconds at the least and at the most.
inline constexpr std::uint32_t kMinScanPeriodMs = 100;
inline constexpr std::uint32_t kMaxScanPeriodMs = 10000;

struct MemoryTable {
    std::array<std::uint32_t, kMemoryCount> frequency{};  // memory n at n - 1, DDS hertz
    std::array<bool, kMemoryCount> chosen{};              // visited by the scan
    std::uint32_t periodMs = 2000;                        // how long the scan holds each

    friend bool operator==(const MemoryTable& a, const MemoryTable& b) {
        return a.frequency == b.frequency && a.chosen == b.chosen && a.periodMs == b.periodMs;
    }
    friend bool operator!=(const MemoryTable& a, const MemoryTable& b) { return !(a == b); }
};

// The scan's position after the memory it recalled last: 1 .. 10, or 0 after
// a step that ran past memory 10 without finding a chosen one.
inline constexpr int kScanRanPastLast = 0;

// The scan's next position after position: the next memory onwards that is
// chosen, in one forward pass that never wraps round to memory 1 within a
// step. Running past the last memory gives kScanRanPastLast (an idle step),
// and the step after it starts again at memory 1. A position that is no
// memory starts at memory 1 too.
int NextScanPosition(int position, const std::array<bool, kMemoryCount>& chosen);
