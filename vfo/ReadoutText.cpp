#include "vfo/ReadoutText.h"

#include "vfo/FrequencyRule.h"

#include <string_view>

std::string FormatReadout(std::uint32_t shown, bool zeroTensOfMegahertz) {
    // The offset makes the normal range nine characters "1dddddddd", so every
    // digit has its place; the wrapped sum is then read as signed, as the
    // design does.
    const std::uint32_t offset = shown + 100000000u;
    const std::int64_t asSigned =
        offset < 0x80000000u ? std::int64_t{offset} : std::int64_t{offset} - (std::int64_t{1} << 32);
    std::string t = std::to_string(asSigned);

    if (zeroTensOfMegahertz && t.size() > 1) t[1] = '0';

    // Each digit names the index into t that goes there; '.' stands for itself.
    // t[0] is never shown.
    constexpr char kLayout[] = "12.345.678";
    std::string readout = "   ";
    for (const char slot : std::string_view(kLayout)) {
        if (slot == '.') {
            readout += '.';
            continue;
        }
        const auto index = static_cast<std::size_t>(slot - '0');
        if (index >= t.size()) return readout;  // the design's string ended here
        readout += t[index];
    }
    return readout + " Hz ";
}

std::string FormatReadoutOf(const VfoState& vfo) {
    return FormatReadout(ReadoutValue(vfo), DropsTensOfMegahertz(vfo.band));
}
