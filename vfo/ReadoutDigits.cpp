#include "vfo/ReadoutDigits.h"

#include "vfo/ReadoutText.h"

std::optional<std::uint32_t> ReadoutNumber(std::string_view text) {
    std::uint32_t number = 0;
    for (const ReadoutDigit& digit : kReadoutDigits) {
        if (digit.column >= text.size()) return std::nullopt;
        const char c = text[digit.column];
        if (c < '0' || c > '9') return std::nullopt;
        number += static_cast<std::uint32_t>(c - '0') * digit.weight;
    }
    // Everything between the digits as the formatter writes it.
    if (FormatReadout(number, false) != text) return std::nullopt;
    return number;
}

int WheelNotches::Add(int delta) {
    // In 64 bits: a hostile delta near INT_MAX must not overflow the sum.
    const long long total = static_cast<long long>(m_remainder) + delta;
    const long long notches = total / kNotch;  // towards zero: the part left keeps its sign
    m_remainder = static_cast<int>(total - notches * kNotch);
    return static_cast<int>(notches);
}
