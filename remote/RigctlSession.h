#pragma once
// One client's side of the rigctld protocol, free of sockets: the bytes it
// sends, in whatever pieces they arrive, become request lines, answered one at
// a time in the order sent. Quit, or a line too long to be a request, ends it.
// The server keeps one per connection; the fuzz target drives it directly.

#include "remote/RigTarget.h"
#include "remote/RigctlProtocol.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace rigctl {

class Session {
public:
    // A longer line is answered RPRT -1 and ends the session, as soon as that
    // many bytes arrived without its end: a client never makes us hold more.
    static constexpr std::size_t kMaxLineLength = 4096;

    // Takes what the client sent; after the end, nothing.
    void Receive(std::string_view bytes);

    // The answer to the oldest line not yet answered (empty for a blank line),
    // or nothing while no whole line waits or once the session ended. Runs its
    // commands on target, which may re-enter the caller.
    std::optional<std::string> AnswerNext(RigTarget& target, RigState& state);

    // The last answer was the last: quit, or a line too long.
    bool Ended() const { return m_ended; }

private:
    void End();

    std::string m_received;  // what arrived; the part from m_answered on is not answered yet
    std::size_t m_answered = 0;
    bool m_ended = false;
};

}  // namespace rigctl
