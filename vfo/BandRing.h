#pragma once
// The bands by their letters and in the order UP and DOWN walk them: the
// ring "0", A .. K, "0", ... with no end stop. Band indices as everywhere
// in the core: 0 (A) .. 10 (K), kNoBand for band "0".

#include "vfo/VfoCommands.h"

#include <optional>

// 'A' .. 'K' for the bands, '0' for kNoBand and anything that is no band.
char BandLetter(int band);
// The band a letter 'A' .. 'K' names (upper case only); none for any other.
std::optional<int> BandNamed(char letter);

// A value that is neither a band nor kNoBand: a band text that names none.
inline constexpr int kNotABand = -2;

// The band after band on the ring, upwards for a positive direction and
// downwards otherwise. kNotABand (or any value that is neither a band nor
// kNoBand) is no place on the ring: it leads to "0".
int BandOnRing(int band, int direction);
