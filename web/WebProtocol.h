#pragma once
// The messages between the page and the server: small JSON objects, one a
// WebSocket text message (doc/web-page.md lists them). Parsing is strict: a
// message that is not exactly one of the commands is refused with a reason and
// nothing is done.

#include "web/WebStation.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace web {

// A page's command, checked: every field within its range.
struct Command {
    enum class Kind { Step, Tune, BandUp, BandDown, SelectBand, Recall, Scan };

    Kind kind = Kind::Step;
    std::uint32_t weight = 0;  // Step: a digit's weight, 1 .. 10 000 000
    int count = 0;             // Step: -kMaxStepCount .. kMaxStepCount, not 0
    std::uint32_t hz = 0;      // Tune
    char band = 0;             // SelectBand: 'A' .. 'K'
    int memory = 0;            // Recall: 1 .. 10
    bool on = false;           // Scan
};

// Steps of one message: a fast wheel or drag sends a few at once, not more.
inline constexpr int kMaxStepCount = 100;

struct Parsed {
    std::optional<Command> command;  // nothing: refused, see error
    std::optional<qint64> id;        // the page's number for the answer, when it gave a valid one
    QString error;
};

Parsed ParseCommand(const QString& text);

// Carries the command out on the station; the station's refusal, if any.
QString Perform(WebStation& station, const Command& command);

// The first message to a page: the read-out's digits (columns of the text and
// their weights), so the page knows what a tap on each character does.
QString HelloMessage();
// What the page shows, sent on connecting and after each change.
QString StateMessage(const WebView& view);
// The answer to a command: done (empty message) or refused with the message.
QString ResultMessage(std::optional<qint64> id, const QString& message);

}  // namespace web
