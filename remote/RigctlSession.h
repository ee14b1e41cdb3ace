#pragma once
// One client's side of the rigctld protocol, free of sockets: the bytes it
// sends, in whatever pieces they arrive, become request lines, answered one at
// a time in the order sent. Quit, a line too long to be a request, or a line
// of HTTP ends it. The server keeps one per connection; the fuzz target drives
// it directly.

#include "remote/RigTarget.h"
#include "remote/RigctlProtocol.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace rigctl {

// A line of HTTP, which a web page in any browser on this machine can make
// its browser send here (a "simple" POST needs no permission): its body
// would otherwise be run as rig control. Either a request line, an HTTP
// method, a target and the version ("GET / HTTP/1.1", "PRI * HTTP/2.0"),
// or a header line: at its start a name (a letter, then letters, digits or
// '-') and a colon with a blank or the line's end after it ("Host: ...").
// No rig-control request has either form: no command is named like a
// method and none takes an HTTP version for an argument; and a mark such as
// ':' goes in front of the command it marks (":f", "f:m"), so a first word
// that ends in one names nothing.
bool IsHttpLine(std::string_view line);

class Session {
public:
    // A longer line is answered RPRT -1 and ends the session, as soon as that
    // many bytes arrived without its end: a client never makes us hold more.
    static constexpr std::size_t kMaxLineLength = 4096;

    // Takes what the client sent; after the end, nothing.
    void Receive(std::string_view bytes);

    // The answer to the oldest line not yet answered (empty for a blank line),
    // or nothing while no whole line waits or once the session ended. Runs its
    // commands on target, which may re-enter the caller. A line of HTTP ends
    // the session unanswered, before anything of it or after it runs.
    std::optional<std::string> AnswerNext(RigTarget& target, RigState& state);

    // No more answers: quit, a line too long, or a line of HTTP.
    bool Ended() const { return m_ended; }

private:
    void End();

    std::string m_received;  // what arrived; the part from m_answered on is not answered yet
    std::size_t m_answered = 0;
    bool m_ended = false;
};

}  // namespace rigctl
