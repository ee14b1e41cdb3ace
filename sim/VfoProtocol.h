#pragma once
// The VFO's side of the serial protocol, as the simulator sees it.
//
//   U  0x55  F2 F1 F0          set the DDS frequency (24 bits, high byte first)
//   V  0x56  addr V0 V1 V2 V3  write EEPROM (value low byte first)
//   W  0x57  ptt               PTT polarity, 0 = PTT to ground
//   Y  0x59  split two-vfo     ... when it follows a W frame
//   Y  0x59  trim              ... otherwise: DDS clock trim
//   X  0x58                    read EEPROM, answered with the 64-byte image
//   Z  0x5A  band              select band, band byte 5 * index
//
// No length byte, no checksum: only the lead byte tells where a frame starts.
// The simulator is a device of its own, so it keeps its own copy of these
// numbers instead of borrowing the program's.

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>

namespace vfosim {

constexpr std::uint8_t kLeadSetFrequency = 0x55;  // 'U'
constexpr std::uint8_t kLeadMemoryWrite = 0x56;   // 'V'
constexpr std::uint8_t kLeadPtt = 0x57;           // 'W'
constexpr std::uint8_t kLeadMemoryRead = 0x58;    // 'X'
constexpr std::uint8_t kLeadY = 0x59;             // 'Y': mode or clock trim
constexpr std::uint8_t kLeadBand = 0x5A;          // 'Z'

constexpr std::size_t kImageSize = 64;
using EepromImage = std::array<std::uint8_t, kImageSize>;

constexpr int kBandCount = 11;          // A .. K
constexpr std::uint8_t kBandStep = 5;   // band byte = 5 * band index
constexpr std::uint8_t kAddBit = 0x80;  // set in a band's address byte: the correction is added

constexpr std::uint8_t kAddressMinimum = 72;  // 'H'
constexpr std::uint8_t kAddressMaximum = 67;  // 'C'

// Where things live in the EEPROM image (which is also the memory-read reply).
// Numbers are little-endian. Band i: correction at 4i .. 4i+3, add flag at 53+i.
constexpr std::size_t kCorrectionOffset = 0;
constexpr std::size_t kCorrectionWidth = 4;
constexpr std::size_t kMaximumOffset = 44;
constexpr std::size_t kMinimumOffset = 47;
constexpr std::size_t kLimitWidth = 3;
constexpr std::size_t kUnusedOffset = 50;
constexpr std::size_t kPttOffset = 51;
constexpr std::size_t kClockTrimOffset = 52;
constexpr std::size_t kAddFlagOffset = 53;

// One place a memory-write frame can store to. Band rows take the add/subtract
// sense from bit 7 of the address byte; the limits have no flag, and their
// fourth value byte is not stored.
struct MemoryTarget {
    std::uint8_t address;    // address byte, bit 7 clear
    bool hasAddFlag;         // bit 7 of the address byte is the add flag
    std::size_t offset;      // first image byte of the number
    std::size_t width;       // bytes stored, least significant first
    std::size_t flagOffset;  // image byte of the add flag (bands only)
    char band;               // 'A' .. 'K', or 0 for a limit
};

constexpr MemoryTarget BandTarget(int index) {
    return {static_cast<std::uint8_t>(kBandStep * index),
            true,
            kCorrectionOffset + kCorrectionWidth * static_cast<std::size_t>(index),
            kCorrectionWidth,
            kAddFlagOffset + static_cast<std::size_t>(index),
            static_cast<char>('A' + index)};
}

constexpr std::array<MemoryTarget, kBandCount + 2> kMemoryTargets{{
    BandTarget(0),
    BandTarget(1),
    BandTarget(2),
    BandTarget(3),
    BandTarget(4),
    BandTarget(5),
    BandTarget(6),
    BandTarget(7),
    BandTarget(8),
    BandTarget(9),
    BandTarget(10),
    {kAddressMinimum, false, kMinimumOffset, kLimitWidth, 0, 0},
    {kAddressMaximum, false, kMaximumOffset, kLimitWidth, 0, 0},
}};

// The target an address byte names, or nullptr when it names nothing.
constexpr const MemoryTarget* FindMemoryTarget(std::uint8_t address) {
    for (const MemoryTarget& target : kMemoryTargets) {
        const std::uint8_t plain =
            target.hasAddFlag ? static_cast<std::uint8_t>(address & ~kAddBit) : address;
        if (plain == target.address) return &target;
    }
    return nullptr;
}

// One byte on a 57 600 baud 8N1 line: start bit, 8 data bits, stop bit.
constexpr long long kBaudRate = 57600;
constexpr long long kBitsPerByte = 10;
// When byte k (from 0) of a paced burst has fully arrived, counted from the
// burst's start. Computed from the start, so rounding never accumulates.
constexpr std::chrono::nanoseconds PacedArrival(std::size_t k) {
    return std::chrono::nanoseconds(static_cast<long long>(k + 1) * kBitsPerByte * 1'000'000'000LL /
                                    kBaudRate);
}

}  // namespace vfosim
