#pragma once
// The digits of the frequency read-out as something to tune: where each one
// stands in the text "   dd.ddd.ddd Hz " and what it is worth, the number a
// text shows, and the wheel's turns counted in whole notches. Free of Qt.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

struct ReadoutDigit {
    std::size_t column;    // index into the read-out text
    std::uint32_t weight;  // hertz
};

// Tens of megahertz first, hertz last.
inline constexpr std::array<ReadoutDigit, 8> kReadoutDigits = {{
    {3, 10000000},
    {4, 1000000},
    {6, 100000},
    {7, 10000},
    {8, 1000},
    {10, 100},
    {11, 10},
    {12, 1},
}};
inline constexpr int kReadoutDigitCount = static_cast<int>(kReadoutDigits.size());
// The largest frequency the eight digits hold.
inline constexpr std::uint32_t kLargestShownFrequency = 99999999;

// The frequency a read-out text shows, when the text is the plain form that
// FormatReadout gives for 0 .. 99 999 999; nothing for the short forms of a
// negative value and for any other text.
std::optional<std::uint32_t> ReadoutNumber(std::string_view text);

// Wheel turns arrive in 120ths of a notch, from a notched wheel 120 at a
// time, from a touchpad or a free-spinning wheel in smaller parts. The parts
// add up, a turn back first cancels what was turned forward, and only whole
// notches come out: none is lost or counted twice.
class WheelNotches {
public:
    static constexpr int kNotch = 120;

    // Adds one event's delta and returns the whole notches it completes
    // (negative: towards the user).
    int Add(int delta);

private:
    int m_remainder = 0;  // always within one notch either way
};
