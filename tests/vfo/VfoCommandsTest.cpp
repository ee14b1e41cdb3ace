#include "vfo/VfoCommands.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<int>;

Bytes BytesOf(const VfoFrame& frame) {
    return Bytes(frame.begin(), frame.end());
}

TEST(VfoCommandsTest, ByteOfPicksEachByteOfTheValue) {
    struct Case {
        std::uint32_t value;
        int n;
        std::uint8_t byte;
    };
    constexpr Case kCases[] = {
        {7'050'000, 2, 0x6B},  {7'050'000, 1, 0x93},  {7'050'000, 0, 0x10},    {12'000'000, 2, 0xB7},
        {12'000'000, 1, 0x1B}, {12'000'000, 0, 0x00}, {40'000'000, 3, 0x02},   {40'000'000, 2, 0x62},
        {40'000'000, 1, 0x5A}, {40'000'000, 0, 0x00}, {0xFF00'0000u, 3, 0xFF}, {0xFF00'0000u, 2, 0x00},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(ByteOf(c.value, c.n), c.byte) << "value " << c.value << " byte " << c.n;
    }
}

TEST(VfoCommandsTest, BandBytesAndAddressBytes) {
    struct Case {
        int index;
        bool subtract;
        int bandByte;
        int addressByte;
    };
    constexpr Case kCases[] = {
        {0, false, 0, 128},                         // A, added
        {0, true, 0, 0},                            // A, subtracted
        {1, false, 5, 133},                         // B
        {2, false, 10, 138}, {2, true, 10, 10},     // C
        {10, true, 50, 50},  {10, false, 50, 178},  // K
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(BandByte(c.index), c.bandByte) << "band index " << c.index;
        EXPECT_EQ(BandAddressByte(c.index, c.subtract), c.addressByte)
            << "band index " << c.index << " subtract " << c.subtract;
    }
    // Band "0" shares its select byte with band K.
    EXPECT_EQ(kNoBandByte, BandByte(kBandCount - 1));
}

struct FrameCase {
    const char* name;
    VfoFrame frame;
    Bytes bytes;
};

void PrintTo(const FrameCase& c, std::ostream* os) {
    *os << c.name;
}

// Every command, byte by byte, with the values at the edges of its fields.
const FrameCase kFrameCases[] = {
    {"SetFrequency7050kHz", SetFrequencyFrame(7'050'000), {0x55, 0x6B, 0x93, 0x10}},
    {"SetFrequency12MHz", SetFrequencyFrame(12'000'000), {0x55, 0xB7, 0x1B, 0x00}},
    {"SetFrequencyZero", SetFrequencyFrame(0), {0x55, 0x00, 0x00, 0x00}},
    // Bits 24..31 have no place in the frame.
    {"SetFrequencyTopByteDropped", SetFrequencyFrame(0x12345678u), {0x55, 0x34, 0x56, 0x78}},
    {"BandSelectA", BandSelectFrame(0), {0x5A, 0}},
    {"BandSelectC", BandSelectFrame(2), {0x5A, 10}},
    {"BandSelectK", BandSelectFrame(10), {0x5A, 50}},
    {"BandSelectNoBand", BandSelectFrame(kNoBand), {0x5A, 50}},
    {"CorrectionCAdded", BandCorrectionFrame(2, 1'000'000, false), {0x56, 138, 0x40, 0x42, 0x0F, 0x00}},
    {"CorrectionCSubtracted", BandCorrectionFrame(2, 1'000'000, true), {0x56, 10, 0x40, 0x42, 0x0F, 0x00}},
    {"CorrectionKSubtracted", BandCorrectionFrame(10, 40'000'000, true), {0x56, 50, 0x00, 0x5A, 0x62, 0x02}},
    // All four bytes of a correction go out, the top one included.
    {"CorrectionAWrapped", BandCorrectionFrame(0, 0xFFFFFFFFu, false), {0x56, 128, 0xFF, 0xFF, 0xFF, 0xFF}},
    {"Minimum10kHz", MinimumFrame(10'000), {0x56, 72, 0x10, 0x27, 0x00, 0x00}},
    {"Maximum10MHz", MaximumFrame(10'000'000), {0x56, 67, 0x80, 0x96, 0x98, 0x00}},
    // A limit's fourth byte is 0 whatever the value's top byte holds.
    {"MaximumTopByteDropped", MaximumFrame(0xAB123456u), {0x56, 67, 0x56, 0x34, 0x12, 0x00}},
    {"ConfigGndSplit", ConfigurationFrame(true, true, false), {0x57, 0, 0x59, 1, 0}},
    {"ConfigOpenDdsTrx", ConfigurationFrame(false, false, false), {0x57, 1, 0x59, 0, 0}},
    {"ConfigOpenTwoVfo", ConfigurationFrame(false, false, true), {0x57, 1, 0x59, 0, 1}},
    {"ClockTrim200", ClockTrimFrame(200), {0x59, 0xC8}},
    {"ClockTrimZero", ClockTrimFrame(0), {0x59, 0x00}},
    {"MemoryRead", MemoryReadFrame(), {0x58}},
};

class VfoFrameTest : public ::testing::TestWithParam<FrameCase> {};

TEST_P(VfoFrameTest, IsTheCommandByteByByte) {
    EXPECT_EQ(BytesOf(GetParam().frame), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(Commands, VfoFrameTest, ::testing::ValuesIn(kFrameCases),
                         [](const ::testing::TestParamInfo<FrameCase>& info) { return info.param.name; });

TEST(VfoFrameTest, ComparesByItsBytes) {
    EXPECT_EQ(SetFrequencyFrame(7'050'000), (VfoFrame{0x55, 0x6B, 0x93, 0x10}));
    EXPECT_NE(SetFrequencyFrame(7'050'000), SetFrequencyFrame(7'050'001));
    // Same leading bytes, different length.
    EXPECT_NE(ClockTrimFrame(0x58), (VfoFrame{0x59, 0x58, 0}));
    EXPECT_EQ(std::string(MemoryReadFrame().data(), 1), "X");
}

}  // namespace
