#pragma once
// The text of the frequency read-out, free of Qt so
// that every odd case can be tested on its own.

#include <cstdint>
#include <string>

// The read-out's value comes from the frequency rule (vfo/FrequencyRule.h).
// "   dd.ddd.ddd Hz " (17 characters) for 0 <= shown < 100 000 000.
// zeroTensOfMegahertz (bands A and B) forces the first digit to '0'. Values
// outside the normal range give the design's own results: shown + 10^8 is read
// as a signed 32-bit number, and a text shorter than nine characters cuts the
// read-out off where the first missing character would go.
std::string FormatReadout(std::uint32_t shown, bool zeroTensOfMegahertz);
