#pragma once
// The VFO's command set. Every frame starts with its lead byte and goes out
// through SendByte, one call per byte; no length, checksum or terminator.
//
//   0x55 'U'  F2 F1 F0             set frequency: 24 bits, high byte first
//   0x56 'V'  addr F0 F1 F2 F3     memory write, band: correction, low byte first;
//                                  addr = BandAddressByte(index, subtract)
//   0x56 'V'  72 F0 F1 F2 0        memory write, minimum frequency ('H')
//   0x56 'V'  67 F0 F1 F2 0        memory write, maximum frequency ('C')
//   0x57 'W'  ptt                  PTT: 0 with "PTT => GND", else 1 ...
//   0x59 'Y'  split two-vfo        ... followed at once by the mode bytes (0/1 each)
//   0x59 'Y'  trim                 sent alone: DDS clock fine tuning, 0..255
//   0x58 'X'                       memory read: the VFO answers with the 64-byte image
//   0x5A 'Z'  band                 band select: BandByte(index), band "0" as 50
//
// Fn below is bits 8n .. 8n+7 of the value: ByteOf(value, n). Only the memory
// read is answered; nothing is acknowledged.

#include <cstdint>

// Lead bytes.
constexpr int kCmdSetFrequency = 0x55;  // 'U'
constexpr int kCmdMemoryWrite = 0x56;   // 'V'
constexpr int kCmdPtt = 0x57;           // 'W'
constexpr int kCmdMemoryRead = 0x58;    // 'X'
constexpr int kCmdY = 0x59;             // 'Y': mode bytes after a PTT frame, else clock trim
constexpr int kCmdBandSelect = 0x5A;    // 'Z'

// Address bytes of the tuning limits in a memory-write frame (bit 7 clear).
constexpr int kAddrMinFrequency = 72;  // 'H'
constexpr int kAddrMaxFrequency = 67;  // 'C'

// Set on a band's address byte when the correction is added (subtract flag 0).
constexpr int kAddFlag = 0x80;

// Band A is index 0 .. band K index 10; the VFO numbers them in steps of five.
constexpr int kBandCount = 11;
constexpr int kBandByteStep = 5;

// The band-select byte that enters band "0" (the bare DDS frequency).
constexpr int kNoBandByte = 50;

// Length of the memory-read reply (the EEPROM image).
constexpr int kImageLength = 64;

// Bits 8n .. 8n+7 of value; n = 0 is the least significant byte.
constexpr std::uint8_t ByteOf(std::uint32_t value, int n) {
    return static_cast<std::uint8_t>((value >> (8 * n)) & 0xFFu);
}

// Band-select byte of band index 0 (A) .. 10 (K).
constexpr int BandByte(int index) {
    return kBandByteStep * index;
}

// Address byte of a band's memory-write frame: the band byte, with the add
// flag unless the correction is subtracted.
constexpr int BandAddressByte(int index, bool subtract) {
    return BandByte(index) + (subtract ? 0 : kAddFlag);
}
