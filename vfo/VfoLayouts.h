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
// (offset, width, rule, field), and decoding and encoding both walk that
// table, so the two directions cannot drift apart. A record decodes into a
// VfoState and leaves the fields its layout does not hold as they were.

#include "vfo/VfoState.h"

#include <array>
#include <cstddef>
#include <cstdint>

// Both are as long as the memory-read reply, the EEPROM image the VFO sends.
constexpr int kRecordLength = 64;
using VfoRecord = std::array<std::uint8_t, kRecordLength>;

enum class ByteRule {
    Number,     // unsigned, `width` bytes, least significant first
    Value,      // one byte, its value 0..255
    ZeroIsSet,  // flag in a whole byte: 0 = set, anything else = clear; written 0 / 1
    LowBit,     // flag: written 0 / 1, only bit 0 counts when read
    Padding,    // written 0, ignored when read
};

// The fields of VfoState a record can hold.
enum class VfoField { None, Correction, Subtract, Minimum, Maximum, PttToGround, ClockTrim };

struct ByteField {
    int offset = 0;
    int width = 1;
    ByteRule rule = ByteRule::Padding;
    VfoField field = VfoField::None;
    int band = kNoBand;  // for the band table's fields
};

// Builds a layout row by row; a run of eleven rows, one per band, is one call.
template <std::size_t N>
class LayoutBuilder {
public:
    constexpr LayoutBuilder& At(int offset, int width, ByteRule rule, VfoField field) {
        m_rows[m_count++] = {offset, width, rule, field, kNoBand};
        return *this;
    }
    // Bands A..K from offset on, width bytes each.
    constexpr LayoutBuilder& Bands(int offset, int width, ByteRule rule, VfoField field) {
        for (int band = 0; band < kBandCount; ++band)
            m_rows[m_count++] = {offset + band * width, width, rule, field, band};
        return *this;
    }
    constexpr LayoutBuilder& Padding(int offset) { return At(offset, 1, ByteRule::Padding, VfoField::None); }
    // The rows, when there are exactly N of them (else no constant expression).
    constexpr std::array<ByteField, N> Rows() const {
        return m_count == N ? m_rows : throw "wrong row count";
    }

private:
    std::array<ByteField, N> m_rows{};
    std::size_t m_count = 0;
};

// What the VFO sends back on a memory read. Split and two-VFO mode are not in
// it.
inline constexpr std::array<ByteField, 27> kEepromImageLayout =
    LayoutBuilder<27>()
        .Bands(0, 4, ByteRule::Number, VfoField::Correction)
        .At(44, 3, ByteRule::Number, VfoField::Maximum)  // maximum before minimum
        .At(47, 3, ByteRule::Number, VfoField::Minimum)
        .Padding(50)
        .At(51, 1, ByteRule::ZeroIsSet, VfoField::PttToGround)
        .At(52, 1, ByteRule::Value, VfoField::ClockTrim)
        // The VFO keeps "add" here (a band written with bit 7 of its address set).
        .Bands(53, 1, ByteRule::ZeroIsSet, VfoField::Subtract)
        .Rows();

// The ".vfo" data file: band table and limits only; no PTT, mode or clock
// trim. The flags read as three little-endian words A-D, E-H, I-K + 0.
inline constexpr std::array<ByteField, 25> kDataFileLayout =
    LayoutBuilder<25>()
        .Bands(0, 4, ByteRule::Number, VfoField::Correction)
        .Bands(44, 1, ByteRule::LowBit, VfoField::Subtract)
        .Padding(55)
        .At(56, 4, ByteRule::Number, VfoField::Minimum)  // minimum before maximum
        .At(60, 4, ByteRule::Number, VfoField::Maximum)
        .Rows();

constexpr bool IsFlag(VfoField field) {
    return field == VfoField::Subtract || field == VfoField::PttToGround;
}

// Every byte of the record belongs to exactly one row, and each row's rule
// fits its width and field.
template <std::size_t N>
constexpr bool IsWellFormed(const std::array<ByteField, N>& layout) {
    int owners[kRecordLength] = {};
    for (const ByteField& row : layout) {
        if (row.offset < 0 || row.width < 1 || row.offset + row.width > kRecordLength) return false;
        const bool perBand = row.field == VfoField::Correction || row.field == VfoField::Subtract;
        if (perBand != (row.band >= 0 && row.band < kBandCount)) return false;
        bool fits = false;
        switch (row.rule) {
            case ByteRule::Number:
                fits = row.width <= 4 && (row.field == VfoField::Correction ||
                                          row.field == VfoField::Minimum || row.field == VfoField::Maximum);
                break;
            case ByteRule::Value:
                fits = row.width == 1 && row.field == VfoField::ClockTrim;
                break;
            case ByteRule::ZeroIsSet:
            case ByteRule::LowBit:
                fits = row.width == 1 && IsFlag(row.field);
                break;
            case ByteRule::Padding:
                fits = row.width == 1 && row.field == VfoField::None;
                break;
        }
        if (!fits) return false;
        for (int b = row.offset; b < row.offset + row.width; ++b)
            ++owners[b];
    }
    for (int count : owners)
        if (count != 1) return false;
    return true;
}
static_assert(IsWellFormed(kEepromImageLayout));
static_assert(IsWellFormed(kDataFileLayout));

// The row's field of vfo as a number (a flag as 0 / 1), and the other way.
std::uint32_t FieldValue(const VfoState& vfo, const ByteField& row);
void SetFieldValue(VfoState& vfo, const ByteField& row, std::uint32_t value);

// Sets the fields the layout names from record; nothing is range checked.
template <std::size_t N>
void ReadRecord(const std::array<ByteField, N>& layout, const VfoRecord& record, VfoState& vfo) {
    for (const ByteField& row : layout) {
        const auto bytes = record.begin() + row.offset;
        switch (row.rule) {
            case ByteRule::Number: {
                std::uint32_t value = 0;
                for (int n = row.width - 1; n >= 0; --n)
                    value = (value << 8) | bytes[n];
                SetFieldValue(vfo, row, value);
                break;
            }
            case ByteRule::Value:
                SetFieldValue(vfo, row, bytes[0]);
                break;
            case ByteRule::ZeroIsSet:
                SetFieldValue(vfo, row, bytes[0] == 0 ? 1 : 0);
                break;
            case ByteRule::LowBit:
                SetFieldValue(vfo, row, bytes[0] & 1u);
                break;
            case ByteRule::Padding:
                break;
        }
    }
}

// The record of the fields the layout names.
template <std::size_t N>
VfoRecord WriteRecord(const std::array<ByteField, N>& layout, const VfoState& vfo) {
    VfoRecord record{};
    for (const ByteField& row : layout) {
        const std::uint32_t value = FieldValue(vfo, row);
        const auto bytes = record.begin() + row.offset;
        switch (row.rule) {
            case ByteRule::Number:
            case ByteRule::Value:  // only the low byte: the clock trim may hold more
                for (int n = 0; n < row.width; ++n)
                    bytes[n] = static_cast<std::uint8_t>(value >> (8 * n));
                break;
            case ByteRule::ZeroIsSet:
                bytes[0] = value != 0 ? 0 : 1;
                break;
            case ByteRule::LowBit:
                bytes[0] = value != 0 ? 1 : 0;
                break;
            case ByteRule::Padding:
                bytes[0] = 0;
                break;
        }
    }
    return record;
}
