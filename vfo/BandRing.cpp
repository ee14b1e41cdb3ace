#include "vfo/BandRing.h"

namespace {

// Ring positions: 0 is band "0", 1 .. 11 are the bands A .. K.
constexpr int kRingSize = 1 + kBandCount;

bool IsBand(int band) {
    return band >= 0 && band < kBandCount;
}

}  // namespace

char BandLetter(int band) {
    return IsBand(band) ? static_cast<char>('A' + band) : '0';
}

std::optional<int> BandNamed(char letter) {
    const int band = letter - 'A';
    if (!IsBand(band)) return std::nullopt;
    return band;
}

int BandOnRing(int band, int direction) {
    if (band != kNoBand && !IsBand(band)) return kNoBand;
    const int position = band == kNoBand ? 0 : band + 1;
    const int next = (position + (direction > 0 ? 1 : -1) + kRingSize) % kRingSize;
    return next == 0 ? kNoBand : next - 1;
}
