#pragma once
// What the two ".vfo" file targets share: the input written to a file, the
// state they start from, and the file's bytes as they would be stored again.

#include "fuzz/FuzzCheck.h"
#include "vfo/VfoLayouts.h"

#include <QFile>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>

inline void WriteInput(const QString& path, const unsigned char* data, std::size_t size) {
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) ==
               static_cast<qint64>(size));
}

// A band table unlike any seed, and set values of what no file holds.
inline VfoState PreparedState() {
    VfoState vfo;
    VfoRecord start{};
    for (std::size_t i = 0; i < start.size(); ++i)
        start[i] = static_cast<std::uint8_t>(0xA5 ^ (7 * i));
    ReadRecord(kDataFileLayout, start, vfo);
    vfo.pttToGround = 1;
    vfo.clockTrim = 99;
    vfo.frequency = 7050000;
    vfo.trxSplit = 1;
    vfo.twoVfo = 0;
    return vfo;
}

// The file's first 64 bytes as they would be stored again: a flag byte keeps
// bit 0, the padding byte is 0, every other byte is a number's.
inline VfoRecord Normalised(const unsigned char* data) {
    VfoRecord record{};
    std::copy(data, data + kRecordLength, record.begin());
    for (int flag = 44; flag <= 54; ++flag)
        record[static_cast<std::size_t>(flag)] &= 1;
    record[55] = 0;
    return record;
}
