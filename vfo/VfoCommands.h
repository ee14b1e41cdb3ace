#pragma once
// The VFO's command set, one encoder per command. Each returns the whole frame
// as it goes on the wire: the lead byte, then its data bytes; no length,
// checksum or terminator.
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

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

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

// The band index of band "0", the bare DDS frequency.
constexpr int kNoBand = -1;
// The band-select byte that enters band "0".
constexpr int kNoBandByte = 50;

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

// One frame, held by value: the longest has six bytes, and a frame on the
// tuning path should cost no allocation.
class VfoFrame {
public:
    static constexpr std::size_t kMaxLength = 6;

    // Every frame is built below from a fixed list of at most kMaxLength bytes.
    constexpr VfoFrame(std::initializer_list<int> bytes) {
        for (const int byte : bytes)
            m_bytes[m_length++] = static_cast<std::uint8_t>(byte);
    }

    constexpr std::size_t size() const { return m_length; }
    constexpr const std::uint8_t* begin() const { return m_bytes.data(); }
    constexpr const std::uint8_t* end() const { return m_bytes.data() + m_length; }
    const char* data() const { return reinterpret_cast<const char*>(m_bytes.data()); }

    friend constexpr bool operator==(const VfoFrame& a, const VfoFrame& b) {
        if (a.m_length != b.m_length) return false;
        for (std::size_t i = 0; i < a.m_length; ++i)
            if (a.m_bytes[i] != b.m_bytes[i]) return false;
        return true;
    }
    friend constexpr bool operator!=(const VfoFrame& a, const VfoFrame& b) { return !(a == b); }

private:
    std::array<std::uint8_t, kMaxLength> m_bytes{};
    std::size_t m_length = 0;
};

// Bits 24..31 are not sent: every frequency we send is at most 12 MHz.
constexpr VfoFrame SetFrequencyFrame(std::uint32_t frequency) {
    return {kCmdSetFrequency, ByteOf(frequency, 2), ByteOf(frequency, 1), ByteOf(frequency, 0)};
}

// A whole set-frequency frame: one that a newer one makes moot.
constexpr bool IsSetFrequencyFrame(const VfoFrame& frame) {
    return frame.size() == SetFrequencyFrame(0).size() && *frame.begin() == kCmdSetFrequency;
}

// band: 0 (A) .. 10 (K), or kNoBand. The VFO has no byte of its own for band
// "0": entering it sends the byte of band K.
constexpr VfoFrame BandSelectFrame(int band) {
    return {kCmdBandSelect, band == kNoBand ? kNoBandByte : BandByte(band)};
}

// The whole 32-bit correction goes out.
constexpr VfoFrame BandCorrectionFrame(int band, std::uint32_t correction, bool subtract) {
    return {kCmdMemoryWrite,       BandAddressByte(band, subtract), ByteOf(correction, 0),
            ByteOf(correction, 1), ByteOf(correction, 2),           ByteOf(correction, 3)};
}

namespace detail {
// The VFO keeps the limits in three bytes, so the fourth byte is always 0,
// whatever bits 24..31 of the value hold.
constexpr VfoFrame LimitFrame(int address, std::uint32_t value) {
    return {kCmdMemoryWrite, address, ByteOf(value, 0), ByteOf(value, 1), ByteOf(value, 2), 0};
}
}  // namespace detail

constexpr VfoFrame MinimumFrame(std::uint32_t minimum) {
    return detail::LimitFrame(kAddrMinFrequency, minimum);
}
constexpr VfoFrame MaximumFrame(std::uint32_t maximum) {
    return detail::LimitFrame(kAddrMaxFrequency, maximum);
}

// W ptt, then at once Y split two-vfo: the VFO takes two data bytes after Y
// only when Y follows a W frame, so the two travel as one frame.
constexpr VfoFrame ConfigurationFrame(bool pttToGround, bool trxSplit, bool twoVfo) {
    return {kCmdPtt, pttToGround ? 0 : 1, kCmdY, trxSplit ? 1 : 0, twoVfo ? 1 : 0};
}

// Y alone carries one byte: the clock trim.
constexpr VfoFrame ClockTrimFrame(std::uint8_t trim) {
    return {kCmdY, trim};
}

// The VFO answers with its 64-byte EEPROM image.
constexpr VfoFrame MemoryReadFrame() {
    return {kCmdMemoryRead};
}
