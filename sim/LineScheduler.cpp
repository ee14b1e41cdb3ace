#include "sim/LineScheduler.h"

#include <algorithm>
#include <utility>

namespace vfosim {

LineScheduler::LineScheduler(NowFunction now) : m_now(std::move(now)) {}

void LineScheduler::Queue(const std::vector<std::uint8_t>& bytes, bool droppable) {
    const Clock::time_point now = m_now();
    if (!m_paced) {
        for (std::uint8_t byte : bytes) {
            m_outgoing.push_back({byte, droppable, now});
        }
        return;
    }
    // A paced burst follows whatever is still on its way, as on a real line.
    const Clock::time_point start = (!m_outgoing.empty() && m_lastDue > now) ? m_lastDue : now;
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        m_outgoing.push_back({bytes[k], droppable, start + PacedArrival(k)});
    }
    if (!bytes.empty()) m_lastDue = m_outgoing.back().due;
}

std::chrono::nanoseconds LineScheduler::UntilDue() const {
    return m_outgoing.front().due - m_now();
}

std::size_t LineScheduler::SendDue(const Writer& write) {
    const Clock::time_point now = m_now();
    std::vector<std::uint8_t> due;
    for (const Outgoing& out : m_outgoing) {
        if (out.due > now) break;
        due.push_back(out.byte);
    }
    if (due.empty()) return 0;
    const Written written = write(due.data(), due.size());
    if (written.broken) {
        m_waitingForRoom = false;
        m_outgoing.clear();
        return 0;
    }
    const std::size_t taken = std::min(written.taken, due.size());
    m_waitingForRoom = taken < due.size();
    m_outgoing.erase(m_outgoing.begin(), m_outgoing.begin() + static_cast<std::ptrdiff_t>(taken));
    return m_waitingForRoom ? DropRefusedChatter(now) : 0;
}

std::size_t LineScheduler::DropRefusedChatter(Clock::time_point now) {
    // A real VFO's UART sends on whether or not the far end has room; what the
    // program's side cannot take is lost there (an overrun). Held back here,
    // it would pile up without bound and reach the program long after it was
    // sent, ahead of the answers queued behind it.
    std::size_t dropped = 0;
    while (!m_outgoing.empty() && m_outgoing.front().droppable && m_outgoing.front().due <= now) {
        m_outgoing.pop_front();
        ++dropped;
    }
    // Only an answer waits for room.
    m_waitingForRoom = !m_outgoing.empty() && !m_outgoing.front().droppable && m_outgoing.front().due <= now;
    return dropped;
}

void LineScheduler::Clear() {
    m_outgoing.clear();
}

void LineScheduler::SetInputPaced(bool paced) {
    m_inputPaced = paced;
    m_inputCredit = kInputFifo * kByteTime;
    m_inputCreditAt = m_now();
}

std::size_t LineScheduler::Readable(std::size_t most) {
    if (!m_inputPaced) return most;
    const Clock::time_point now = m_now();
    m_inputCredit =
        std::min<std::chrono::nanoseconds>(m_inputCredit + (now - m_inputCreditAt), kInputFifo * kByteTime);
    m_inputCreditAt = now;
    return std::min(most, static_cast<std::size_t>(m_inputCredit / kByteTime));
}

void LineScheduler::Took(std::size_t count) {
    m_inputCredit -= static_cast<long long>(count) * kByteTime;
}

}  // namespace vfosim
