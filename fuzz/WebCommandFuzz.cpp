// What a web page may send as a command: any text of one WebSocket message.
// Its promises: it is a command or refused with a reason, never both; a
// command's every field is within its range; and carried out, it is exactly
// one operation of the station.

#include "fuzz/FuzzCheck.h"
#include "tests/web/FakeWebStation.h"
#include "vfo/ReadoutDigits.h"
#include "web/WebProtocol.h"

#include <QString>

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const web::Parsed parsed = web::ParseCommand(text);
    FUZZ_CHECK(parsed.command.has_value() == parsed.error.isEmpty());
    if (parsed.id) FUZZ_CHECK(*parsed.id >= 0 && *parsed.id <= 0x7fffffff);
    if (!parsed.command) return 0;

    const web::Command& command = *parsed.command;
    switch (command.kind) {
        case web::Command::Kind::Step:
            FUZZ_CHECK(
                std::any_of(kReadoutDigits.begin(), kReadoutDigits.end(),
                            [&](const ReadoutDigit& digit) { return digit.weight == command.weight; }));
            FUZZ_CHECK(command.count != 0 && command.count >= -web::kMaxStepCount &&
                       command.count <= web::kMaxStepCount);
            break;
        case web::Command::Kind::SelectBand:
            FUZZ_CHECK(command.band >= 'A' && command.band <= 'K');
            break;
        case web::Command::Kind::Recall:
            FUZZ_CHECK(command.memory >= 1 && command.memory <= WebView::kMemories);
            break;
        default:
            break;
    }
    FakeWebStation station;
    web::Perform(station, command);
    FUZZ_CHECK(station.calls.size() == 1);
    return 0;
}
