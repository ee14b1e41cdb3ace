#pragma once
// The two 64-byte layouts of a VFO configuration. Both hold the band table,
// but not at the same places nor in the same sense:
//
//   byte     EEPROM image (memory-read reply)   ".vfo" data file
//   0..43    corrections A..K, 4 bytes each     the same
//   44..46   maximum frequency, 3 bytes         44..54  subtract flags A..K, 1 = subtract
//   47..49   minimum frequency, 3 bytes
//   50       unused                             55      0
//   51       PTT, 0 = PTT to ground             56..59  minimum frequency, 4 bytes
//   52       DDS clock trim                     60..63  maximum frequency, 4 bytes
//   53..63   add flags A..K, 0 = subtract
//
// Numbers are little-endian. Each layout is declared once, as a table of
// (offset, width, rule, field), and reading and writing both walk that table,
// so the two directions cannot drift apart.

#include "dialog/VfoControlDlg.h"

#include <array>
#include <cstddef>
#include <cstdint>

constexpr int kRecordLength = 64;
using VfoRecord = std::array<std::uint8_t, kRecordLength>;

enum class ByteRule {
    Number,     // unsigned, `width` bytes, least significant first
    Value,      // one byte, its value 0..255
    ZeroIsSet,  // flag in a whole byte: 0 = set, anything else = clear; written 0 / 1
    LowBit,     // flag: written 0 / 1, only bit 0 counts when read
    Padding,    // written 0, ignored when read
};

struct ByteField {
    int offset;
    int width;
    ByteRule rule;
    UINT CVfoControlDlg::*number;  // Number
    int CVfoControlDlg::*integer;  // Value and the flags
};

constexpr ByteField NumberAt(int offset, int width, UINT CVfoControlDlg::*field) {
    return {offset, width, ByteRule::Number, field, nullptr};
}
constexpr ByteField ByteAt(int offset, ByteRule rule, int CVfoControlDlg::*field) {
    return {offset, 1, rule, nullptr, field};
}
constexpr ByteField PaddingAt(int offset) {
    return {offset, 1, ByteRule::Padding, nullptr, nullptr};
}

// What the VFO sends back on a memory read. Split and two-VFO mode are not in
// it.
inline constexpr std::array<ByteField, 27> kEepromImageLayout = {{
    NumberAt(0, 4, &CVfoControlDlg::m_nCorrA),
    NumberAt(4, 4, &CVfoControlDlg::m_nCorrB),
    NumberAt(8, 4, &CVfoControlDlg::m_nCorrC),
    NumberAt(12, 4, &CVfoControlDlg::m_nCorrD),
    NumberAt(16, 4, &CVfoControlDlg::m_nCorrE),
    NumberAt(20, 4, &CVfoControlDlg::m_nCorrF),
    NumberAt(24, 4, &CVfoControlDlg::m_nCorrG),
    NumberAt(28, 4, &CVfoControlDlg::m_nCorrH),
    NumberAt(32, 4, &CVfoControlDlg::m_nCorrI),
    NumberAt(36, 4, &CVfoControlDlg::m_nCorrJ),
    NumberAt(40, 4, &CVfoControlDlg::m_nCorrK),
    NumberAt(44, 3, &CVfoControlDlg::m_nMaxFreq),  // maximum before minimum
    NumberAt(47, 3, &CVfoControlDlg::m_nMinFreq),
    PaddingAt(50),
    ByteAt(51, ByteRule::ZeroIsSet, &CVfoControlDlg::m_bPttGnd),
    ByteAt(52, ByteRule::Value, &CVfoControlDlg::m_byClockTrim),
    // The VFO keeps "add" here (a band written with bit 7 of its address set).
    ByteAt(53, ByteRule::ZeroIsSet, &CVfoControlDlg::m_bSubA),
    ByteAt(54, ByteRule::ZeroIsSet, &CVfoControlDlg::m_bSubB),
    ByteAt(55, ByteRule::ZeroIsSet, &CVfoControlDlg::m_bSubC),
    ByteAt(56, ByteRule::ZeroIsSet, &CVfoControlDlg::m_bSubD),
    ByteAt(57, ByteRule::ZeroIsSet, &CVfoControlDlg::m_bSubE),
    ByteAt(58, ByteRule::ZeroIsSet, &CVfoControlDlg::m_bSubF),
    ByteAt(59, ByteRule::ZeroIsSet, &CVfoControlDlg::m_bSubG),
    ByteAt(60, ByteRule::ZeroIsSet, &CVfoControlDlg::m_bSubH),
    ByteAt(61, ByteRule::ZeroIsSet, &CVfoControlDlg::m_bSubI),
    ByteAt(62, ByteRule::ZeroIsSet, &CVfoControlDlg::m_bSubJ),
    ByteAt(63, ByteRule::ZeroIsSet, &CVfoControlDlg::m_bSubK),
}};

// The ".vfo" data file: band table and limits only; no PTT, mode or clock
// trim. The flags read as three little-endian words A-D, E-H, I-K + 0.
inline constexpr std::array<ByteField, 25> kDataFileLayout = {{
    NumberAt(0, 4, &CVfoControlDlg::m_nCorrA),
    NumberAt(4, 4, &CVfoControlDlg::m_nCorrB),
    NumberAt(8, 4, &CVfoControlDlg::m_nCorrC),
    NumberAt(12, 4, &CVfoControlDlg::m_nCorrD),
    NumberAt(16, 4, &CVfoControlDlg::m_nCorrE),
    NumberAt(20, 4, &CVfoControlDlg::m_nCorrF),
    NumberAt(24, 4, &CVfoControlDlg::m_nCorrG),
    NumberAt(28, 4, &CVfoControlDlg::m_nCorrH),
    NumberAt(32, 4, &CVfoControlDlg::m_nCorrI),
    NumberAt(36, 4, &CVfoControlDlg::m_nCorrJ),
    NumberAt(40, 4, &CVfoControlDlg::m_nCorrK),
    ByteAt(44, ByteRule::LowBit, &CVfoControlDlg::m_bSubA),
    ByteAt(45, ByteRule::LowBit, &CVfoControlDlg::m_bSubB),
    ByteAt(46, ByteRule::LowBit, &CVfoControlDlg::m_bSubC),
    ByteAt(47, ByteRule::LowBit, &CVfoControlDlg::m_bSubD),
    ByteAt(48, ByteRule::LowBit, &CVfoControlDlg::m_bSubE),
    ByteAt(49, ByteRule::LowBit, &CVfoControlDlg::m_bSubF),
    ByteAt(50, ByteRule::LowBit, &CVfoControlDlg::m_bSubG),
    ByteAt(51, ByteRule::LowBit, &CVfoControlDlg::m_bSubH),
    ByteAt(52, ByteRule::LowBit, &CVfoControlDlg::m_bSubI),
    ByteAt(53, ByteRule::LowBit, &CVfoControlDlg::m_bSubJ),
    ByteAt(54, ByteRule::LowBit, &CVfoControlDlg::m_bSubK),
    PaddingAt(55),
    NumberAt(56, 4, &CVfoControlDlg::m_nMinFreq),  // minimum before maximum
    NumberAt(60, 4, &CVfoControlDlg::m_nMaxFreq),
}};

// Every byte of the record belongs to exactly one row, and each row's rule
// fits its width and field.
template <std::size_t N>
constexpr bool IsWellFormed(const std::array<ByteField, N>& layout) {
    int owners[kRecordLength] = {};
    for (const ByteField& field : layout) {
        if (field.offset < 0 || field.width < 1 || field.offset + field.width > kRecordLength) return false;
        const bool number = field.rule == ByteRule::Number;
        if (number ? (field.number == nullptr || field.width > 4) : field.width != 1) return false;
        if (!number && (field.integer == nullptr) != (field.rule == ByteRule::Padding)) return false;
        for (int b = field.offset; b < field.offset + field.width; ++b)
            ++owners[b];
    }
    for (int count : owners)
        if (count != 1) return false;
    return true;
}
static_assert(IsWellFormed(kEepromImageLayout));
static_assert(IsWellFormed(kDataFileLayout));

// Sets the fields the layout names from record; nothing is range checked.
template <std::size_t N>
void ReadRecord(const std::array<ByteField, N>& layout, const VfoRecord& record, CVfoControlDlg& dlg) {
    for (const ByteField& field : layout) {
        const std::uint8_t first = record[static_cast<std::size_t>(field.offset)];
        switch (field.rule) {
            case ByteRule::Number: {
                const auto bytes = record.begin() + field.offset;
                UINT value = 0;
                for (int n = field.width - 1; n >= 0; --n)
                    value = (value << 8) | bytes[n];
                dlg.*field.number = value;
                break;
            }
            case ByteRule::Value:
                dlg.*field.integer = first;
                break;
            case ByteRule::ZeroIsSet:
                dlg.*field.integer = first == 0 ? 1 : 0;
                break;
            case ByteRule::LowBit:
                dlg.*field.integer = first & 1;
                break;
            case ByteRule::Padding:
                break;
        }
    }
}

// The record of the fields the layout names; a flag counts as set when nonzero.
template <std::size_t N>
VfoRecord WriteRecord(const std::array<ByteField, N>& layout, const CVfoControlDlg& dlg) {
    VfoRecord record{};
    for (const ByteField& field : layout) {
        auto& first = record[static_cast<std::size_t>(field.offset)];
        switch (field.rule) {
            case ByteRule::Number: {
                const UINT value = dlg.*field.number;
                const auto bytes = record.begin() + field.offset;
                for (int n = 0; n < field.width; ++n)
                    bytes[n] = static_cast<std::uint8_t>(value >> (8 * n));
                break;
            }
            case ByteRule::Value:
                first = static_cast<std::uint8_t>(dlg.*field.integer);
                break;
            case ByteRule::ZeroIsSet:
                first = dlg.*field.integer != 0 ? 0 : 1;
                break;
            case ByteRule::LowBit:
                first = dlg.*field.integer != 0 ? 1 : 0;
                break;
            case ByteRule::Padding:
                first = 0;
                break;
        }
    }
    return record;
}
