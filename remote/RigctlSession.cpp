#include "remote/RigctlSession.h"

namespace rigctl {

void Session::Receive(std::string_view bytes) {
    if (m_ended) return;
    // Answered lines go only now, so answering a write of many lines is linear.
    m_received.erase(0, m_answered);
    m_answered = 0;
    m_received.append(bytes);
}

void Session::End() {
    m_ended = true;
    m_received = std::string();  // what came after the end is never read
    m_answered = 0;
}

std::optional<std::string> Session::AnswerNext(RigTarget& target, RigState& state) {
    if (m_ended) return std::nullopt;
    const std::string_view waiting = std::string_view(m_received).substr(m_answered);
    const std::size_t end = waiting.find('\n');
    if ((end == std::string_view::npos ? waiting.size() : end) > kMaxLineLength) {
        End();
        return "RPRT " + std::to_string(kInvalidParameter) + '\n';
    }
    if (end == std::string_view::npos) return std::nullopt;
    // A copy: the commands run on the target, which may come back with more
    // bytes for this session before they are done.
    const std::string line(waiting.substr(0, end));
    m_answered += end + 1;
    LineAnswer answer = AnswerLine(line, target, state);
    if (answer.quit) End();
    return std::move(answer.text);
}

}  // namespace rigctl
