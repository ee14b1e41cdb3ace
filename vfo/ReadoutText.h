#pragma once
// The text of the frequency read-out, free of Qt so
// that every odd case can be tested on its own.

#include "vfo/VfoState.h"

#include <cstdint>
#include <string>

// The read-out's value comes from the frequency rule (vfo/FrequencyRule.h:
// ReadoutValue). "   dd.ddd.ddd Hz " (17 characters) for 0 <= shown < 100 000 000.
// zeroTensOfMegahertz (DropsTensOfMegahertz: bands A and B) forces the first
// digit to '0'; up to 899 999 999 the digits are then ReadoutFrequency's last
// eight, what network rig control tells a client. Values
// outside the normal range give the design's own results: shown + 10^8 is read
// as a signed 32-bit number, and a text shorter than nine characters cuts the
// read-out off where the first missing character would go.
std::string FormatReadout(std::uint32_t shown, bool zeroTensOfMegahertz);

// The read-out of a VFO state as the window draws it: its value
// (ReadoutValue, the frequency held to the limits while a band is selected)
// in the band's form.
std::string FormatReadoutOf(const VfoState& vfo);
