#include "vfo/Memories.h"

int NextScanPosition(int position, const std::array<bool, kMemoryCount>& chosen) {
    // After the last memory comes the first.
    int next = position + 1;
    if (next > kMemoryCount || next < 1) next = 1;
    // Memories that are not chosen are skipped, but only forwards: past the
    // last one the step is idle rather than wrapping round.
    for (int n = next; n <= kMemoryCount; ++n)
        if (chosen[static_cast<std::size_t>(n - 1)]) return n;
    return kScanRanPastLast;
}
