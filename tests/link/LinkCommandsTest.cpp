#include "link/VfoCommands.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(LinkCommandsTest, ByteOfPicksEachByteOfTheValue) {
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

TEST(LinkCommandsTest, BandBytesAndAddressBytes) {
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
