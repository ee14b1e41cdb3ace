// A ".vfo" file of any content read through the core alone (no application
// object, no dialog): the bytes are written to a file and ReadVfoFile decodes
// it into a state.

#include "fuzz/FuzzCheck.h"
#include "vfo/VfoFile.h"
#include "vfo/VfoLayouts.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>

namespace {

const QString& InputFile() {
    static QTemporaryDir* dir = new QTemporaryDir;  // never torn down: it lives as long as the fuzzer
    static const QString path = dir->filePath(QStringLiteral("input.vfo"));
    return path;
}

void WriteInput(const unsigned char* data, std::size_t size) {
    QFile file(InputFile());
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) ==
               static_cast<qint64>(size));
}

// A state unlike any file, with what no file holds set too.
VfoState Prepared() {
    VfoState vfo;
    VfoRecord start{};
    for (std::size_t i = 0; i < start.size(); ++i)
        start[i] = static_cast<std::uint8_t>(0xA5 ^ (7 * i));
    ReadRecord(kDataFileLayout, start, vfo);
    vfo.pttToGround = 1;
    vfo.clockTrim = 99;
    vfo.frequency = 7050000;
    vfo.band = 3;
    vfo.trxSplit = 1;
    vfo.twoVfo = 0;
    return vfo;
}

// The file's first 64 bytes as the core writes them again: a flag byte keeps
// bit 0, the padding byte is 0, every other byte is a number's.
VfoRecord Normalised(const unsigned char* data) {
    VfoRecord record{};
    std::copy(data, data + kRecordLength, record.begin());
    for (int flag = 44; flag <= 54; ++flag)
        record[static_cast<std::size_t>(flag)] &= 1;
    record[55] = 0;
    return record;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    WriteInput(data, size);
    const VfoState before = Prepared();
    VfoState vfo = before;
    QString reason;

    const bool read = ReadVfoFile(InputFile(), vfo, reason);

    if (size < static_cast<std::size_t>(kRecordLength)) {
        // Too short: refused with a reason, and nothing changed.
        FUZZ_CHECK(!read && !reason.isEmpty());
        FUZZ_CHECK(vfo == before);
        return 0;
    }
    // Whole (longer files by their first 64 bytes): the table is taken, the rest kept.
    FUZZ_CHECK(read && reason.isEmpty());
    FUZZ_CHECK(WriteRecord(kDataFileLayout, vfo) == Normalised(data));
    VfoState rest = vfo;
    ReadRecord(kDataFileLayout, WriteRecord(kDataFileLayout, before), rest);
    FUZZ_CHECK(rest == before);
    return 0;
}
