#pragma once
// The text of the frequency read-out, free of Qt so
// that every odd case can be tested on its own.

#include <cstdint>
#include <string>

// Step 2: the frequency the read-out shows for a band, from the DDS frequency
// and the band's correction value. Wraps modulo 2^32 on purpose: a subtract
// band whose correction is below the frequency gives a "negative" value.
std::uint32_t ShownFrequency(std::uint32_t frequency, std::uint32_t correction, bool subtract);

// Steps 3 to 5: "   dd.ddd.ddd Hz " (17 characters) for 0 <= shown < 100 000 000.
// zeroTensOfMegahertz (bands A and B) forces the first digit to '0'. Values
// outside the normal range give the design's own results: shown + 10^8 is read
// as a signed 32-bit number, and a text shorter than nine characters cuts the
// read-out off where the first missing character would go.
std::string FormatReadout(std::uint32_t shown, bool zeroTensOfMegahertz);
