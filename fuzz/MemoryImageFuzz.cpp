// The memory-read reply: 64 bytes decoded with the EEPROM image layout into
// the VFO's state, as "Read from VFO" does with a whole reply, and encoded
// again. Shorter inputs are padded with zeros, longer ones cut to 64 bytes.
// The core alone: no application object, no dialog.

#include "fuzz/FuzzCheck.h"
#include "sim/VfoModel.h"
#include "vfo/VfoLayouts.h"

#include <algorithm>
#include <cstdint>

namespace {

// The image as the core writes it back: PTT and the add flags are 0 or 1
// (only zero or not counts), the unused byte is 0.
VfoRecord Normalised(const VfoRecord& image) {
    VfoRecord record = image;
    record[51] = record[51] != 0 ? 1 : 0;
    for (int flag = 53; flag <= 63; ++flag)
        record[static_cast<std::size_t>(flag)] = record[static_cast<std::size_t>(flag)] != 0 ? 1 : 0;
    record[50] = 0;
    return record;
}

// The simulated VFO reads its EEPROM on its own; both must agree on every image.
void CheckAgreesWithTheVfo(const VfoState& state, const VfoRecord& image) {
    vfosim::EepromImage eeprom{};
    std::copy(image.begin(), image.end(), eeprom.begin());
    const vfosim::VfoModel vfo(eeprom);
    for (int band = 0; band < kBandCount; ++band) {
        const auto b = static_cast<std::size_t>(band);
        FUZZ_CHECK(state.correction[b] == vfo.Correction(band));
        FUZZ_CHECK((state.subtract[b] != 0) == !vfo.Adds(band));
    }
    FUZZ_CHECK(state.minFrequency == vfo.Minimum());
    FUZZ_CHECK(state.maxFrequency == vfo.Maximum());
    FUZZ_CHECK((state.pttToGround != 0) == (vfo.PttByte() == 0));
    FUZZ_CHECK(state.clockTrim == vfo.ClockTrim());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    VfoRecord image{};
    std::copy(data, data + std::min(size, image.size()), image.begin());
    // What the image does not hold keeps what it was.
    VfoState state;
    state.frequency = 7050000;
    state.band = 4;
    state.trxSplit = 1;
    state.twoVfo = 0;

    ReadRecord(kEepromImageLayout, image, state);

    FUZZ_CHECK(state.frequency == 7050000 && state.band == 4);
    FUZZ_CHECK(state.trxSplit == 1 && state.twoVfo == 0);
    FUZZ_CHECK(WriteRecord(kEepromImageLayout, state) == Normalised(image));
    CheckAgreesWithTheVfo(state, image);
    return 0;
}
