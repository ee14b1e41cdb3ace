// The two 64-byte layouts over the VFO's state, against a fixture written by
// hand byte by byte.

#include "vfo/VfoLayouts.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// A state whose every field the layouts hold differs from its neighbours.
VfoState Varied() {
    VfoState vfo;
    for (std::size_t b = 0; b < kBandCount; ++b) {
        vfo.correction[b] = 0x01020304u * static_cast<std::uint32_t>(b + 1);
        vfo.subtract[b] = b % 3 == 0 ? 1 : 0;
    }
    vfo.minFrequency = 0x00ABCDEF;
    vfo.maxFrequency = 0x00123456;
    vfo.pttToGround = 1;
    vfo.clockTrim = 0xC8;
    return vfo;
}

void PutNumber(VfoRecord& record, std::size_t offset, int width, std::uint32_t value) {
    for (int n = 0; n < width; ++n)
        record[offset + static_cast<std::size_t>(n)] = ByteOf(value, n);
}

VfoRecord ImageOf(const VfoState& vfo) {
    VfoRecord image{};
    for (std::size_t b = 0; b < kBandCount; ++b) {
        PutNumber(image, 4 * b, 4, vfo.correction[b]);
        image[53 + b] = vfo.subtract[b] != 0 ? 0 : 1;
    }
    PutNumber(image, 44, 3, vfo.maxFrequency);
    PutNumber(image, 47, 3, vfo.minFrequency);
    image[51] = vfo.pttToGround != 0 ? 0 : 1;
    image[52] = static_cast<std::uint8_t>(vfo.clockTrim);
    return image;
}

VfoRecord FileOf(const VfoState& vfo) {
    VfoRecord file{};
    for (std::size_t b = 0; b < kBandCount; ++b) {
        PutNumber(file, 4 * b, 4, vfo.correction[b]);
        file[44 + b] = vfo.subtract[b] != 0 ? 1 : 0;
    }
    PutNumber(file, 56, 4, vfo.minFrequency);
    PutNumber(file, 60, 4, vfo.maxFrequency);
    return file;
}

TEST(VfoLayouts, EncodeEveryFieldAtItsPlace) {
    EXPECT_EQ(WriteRecord(kEepromImageLayout, Varied()), ImageOf(Varied()));
    EXPECT_EQ(WriteRecord(kDataFileLayout, Varied()), FileOf(Varied()));
}

// Decoding sets what the layout holds and leaves everything else alone.
TEST(VfoLayouts, DecodeIntoAStateAndKeepTheRest) {
    VfoState kept;
    kept.frequency = 7'050'000;
    kept.band = 4;
    kept.trxSplit = 1;
    kept.twoVfo = 1;
    kept.pttToGround = 0;
    kept.clockTrim = 17;

    VfoState fromImage = kept;
    ReadRecord(kEepromImageLayout, ImageOf(Varied()), fromImage);
    VfoState expected = Varied();
    expected.frequency = kept.frequency;
    expected.band = kept.band;
    expected.trxSplit = kept.trxSplit;
    expected.twoVfo = kept.twoVfo;
    EXPECT_EQ(fromImage, expected);

    // The file holds neither PTT nor clock trim.
    VfoState fromFile = kept;
    ReadRecord(kDataFileLayout, FileOf(Varied()), fromFile);
    expected.pttToGround = kept.pttToGround;
    expected.clockTrim = kept.clockTrim;
    EXPECT_EQ(fromFile, expected);
}

TEST(VfoLayouts, FlagsAndBytesReadByTheirRules) {
    VfoRecord image = ImageOf(VfoState{});
    image[53] = 0x80;  // any nonzero add byte: band A adds
    image[54] = 0;     // band B subtracts
    image[51] = 0x7F;  // PTT not to ground
    image[50] = 0xFF;  // unused
    VfoState vfo;
    ReadRecord(kEepromImageLayout, image, vfo);
    EXPECT_EQ(vfo.subtract[0], 0);
    EXPECT_EQ(vfo.subtract[1], 1);
    EXPECT_EQ(vfo.pttToGround, 0);
    EXPECT_EQ(WriteRecord(kEepromImageLayout, vfo)[50], 0) << "the unused byte is written 0";

    VfoRecord file{};
    file[44] = 0xFE;  // only bit 0 counts: band A adds
    file[45] = 0x03;  // band B subtracts
    file[55] = 0xFF;  // padding
    ReadRecord(kDataFileLayout, file, vfo);
    EXPECT_EQ(vfo.subtract[0], 0);
    EXPECT_EQ(vfo.subtract[1], 1);
    EXPECT_EQ(WriteRecord(kDataFileLayout, vfo)[55], 0);

    // A clock trim the exchange let through out of range leaves its low byte;
    // a flag field holding 7 counts as set and is written 1.
    vfo.clockTrim = 300;
    vfo.subtract[2] = 7;
    EXPECT_EQ(WriteRecord(kEepromImageLayout, vfo)[52], 300 & 0xFF);
    EXPECT_EQ(WriteRecord(kDataFileLayout, vfo)[46], 1);
}

}  // namespace
