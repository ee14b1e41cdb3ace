#include "sim/DescribeFrame.h"

#include <cstdio>

namespace vfosim {

namespace {

std::string Hex(std::uint8_t byte) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", byte);
    return text;
}

std::string DescribeBand(std::uint8_t bandByte) {
    constexpr std::uint8_t kLastBandByte = kBandStep * (kBandCount - 1);
    if (bandByte % kBandStep != 0 || bandByte > kLastBandByte) {
        return "band byte " + std::to_string(bandByte) + " (names no band)";
    }
    const std::string text = std::string("band ") + static_cast<char>('A' + bandByte / kBandStep);
    // The program sends K's byte for "no band" too.
    return bandByte == kLastBandByte ? text + " (or 0)" : text;
}

std::string DescribeMemoryWrite(const Frame& frame) {
    const auto& d = frame.data;
    const std::uint32_t value = std::uint32_t{d[1]} | (std::uint32_t{d[2]} << 8) |
                                (std::uint32_t{d[3]} << 16) | (std::uint32_t{d[4]} << 24);
    const MemoryTarget* target = FindMemoryTarget(d[0]);
    if (!target) {
        return "write to unknown address " + std::to_string(d[0]) + " (value " + std::to_string(value) +
               ") ignored";
    }
    if (target->hasAddFlag) {
        return std::string("write band ") + target->band + " correction " + std::to_string(value) +
               ((d[0] & kAddBit) ? " add" : " subtract");
    }
    const std::string text =
        std::string(target->address == kAddressMinimum ? "write minimum " : "write maximum ") +
        std::to_string(value & 0xFFFFFF) + " Hz";
    // A limit keeps three bytes; a nonzero fourth byte is worth seeing.
    return d[4] == 0 ? text : text + " (fourth byte " + Hex(d[4]) + " not stored)";
}

std::string DescribeRead(const ReadAnswer& answer) {
    if (answer.bytes == 0) return "read memory (no answer)";
    std::string text = "read memory (" + std::to_string(answer.bytes) + " bytes ";
    if (answer.garbage) text += "of garbage ";
    text += "sent";
    if (answer.paced) text += " at " + std::to_string(kBaudRate) + " baud";
    return text + ")";
}

}  // namespace

std::string DescribeFrame(const Frame& frame, const ReadAnswer& answer) {
    const int length = FrameSplitter::DataLength(frame.lead, frame.data.size() == 2);
    if (frame.stray || length < 0) return "stray byte " + Hex(frame.lead) + " skipped";
    if (frame.data.size() != static_cast<std::size_t>(length)) return "malformed frame " + HexBytes(frame);
    const auto& d = frame.data;
    switch (frame.lead) {
        case kLeadSetFrequency:
            return "set frequency " +
                   std::to_string((std::uint32_t{d[0]} << 16) | (std::uint32_t{d[1]} << 8) | d[2]) + " Hz";
        case kLeadMemoryWrite:
            return DescribeMemoryWrite(frame);
        case kLeadPtt:
            return d[0] == 0 ? "PTT to ground" : "PTT high";
        case kLeadY:
            if (d.size() == 2) {
                return "mode: split " + std::to_string(d[0]) + ", two VFOs " + std::to_string(d[1]);
            }
            return "clock trim " + std::to_string(d[0]);
        case kLeadMemoryRead:
            return DescribeRead(answer);
        case kLeadBand:
            return DescribeBand(d[0]);
    }
    return "stray byte " + Hex(frame.lead) + " skipped";
}

std::string HexBytes(const Frame& frame) {
    std::string text;
    for (std::uint8_t byte : frame.Bytes()) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X", byte);
        if (!text.empty()) text += ' ';
        text += hex;
    }
    return text;
}

std::ostream& operator<<(std::ostream& out, const Frame& frame) {
    return out << HexBytes(frame) << " (" << DescribeFrame(frame) << ")";
}

}  // namespace vfosim
