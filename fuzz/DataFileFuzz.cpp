// A ".vfo" file of any content read through the core alone (no application
// object, no dialog): the bytes are written to a file and ReadVfoFile decodes
// it into a state.

#include "fuzz/DataFileInput.h"
#include "fuzz/FuzzCheck.h"
#include "vfo/VfoFile.h"
#include "vfo/VfoLayouts.h"

#include <QTemporaryDir>

namespace {

const QString& InputFile() {
    static QTemporaryDir* dir = new QTemporaryDir;  // never torn down: it lives as long as the fuzzer
    static const QString path = dir->filePath(QStringLiteral("input.vfo"));
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    WriteInput(InputFile(), data, size);
    VfoState before = PreparedState();
    before.band = 3;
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
