#pragma once
// When the simulated VFO's bytes travel on its 57 600 baud 8N1 line, both
// ways, without the device: what the simulator sends (answers and chatter)
// and how much of the program's input it may take. Time comes from the
// clock the owner gives, so the schedule can be driven step by step.
//
//   sent:     each byte of a paced burst is due when the line would have
//             delivered it, a burst following whatever is still on its way;
//             unpaced, everything is due at once. Chatter the far side has
//             no room for is dropped, an answer waits for room.
//   received: paced, the input takes bytes as a UART would, with line time
//             saved up to a receive FIFO's depth and no more.
//
// Not thread-safe: the owner (PtyVfo) calls it under its own lock.

#include "sim/VfoProtocol.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

namespace vfosim {

class LineScheduler {
public:
    using Clock = std::chrono::steady_clock;
    using NowFunction = std::function<Clock::time_point()>;

    // One byte's time on the line.
    static constexpr std::chrono::nanoseconds kByteTime = PacedArrival(0);
    // A paced input takes bytes as a UART with this deep a receive FIFO would.
    static constexpr int kInputFifo = 16;

    explicit LineScheduler(NowFunction now = Clock::now);

    // Pacing of what is sent, from the next bytes queued on.
    void SetPaced(bool paced) { m_paced = paced; }
    bool Paced() const { return m_paced; }

    // Queues bytes to send. droppable: chatter, lost when refused.
    void Queue(const std::vector<std::uint8_t>& bytes, bool droppable = false);
    bool HasOutgoing() const { return !m_outgoing.empty(); }
    // The line refused the bytes due and an answer is among them: nothing
    // more is offered until RoomAgain().
    bool WaitingForRoom() const { return m_waitingForRoom; }
    void RoomAgain() { m_waitingForRoom = false; }
    // How long until the first byte queued is due (zero or less: it is).
    // Only meaningful while HasOutgoing().
    std::chrono::nanoseconds UntilDue() const;

    // What one write of the bytes due came to: how many the line took, from
    // the front (fewer than offered: it had no room for the rest), or that
    // the line is broken, and everything queued lost with it.
    struct Written {
        std::size_t taken = 0;
        bool broken = false;
    };
    using Writer = std::function<Written(const std::uint8_t* bytes, std::size_t count)>;
    // Offers the bytes due now, in order, to write (not called when none is
    // due). Returns how many chatter bytes were dropped because the line
    // refused them.
    std::size_t SendDue(const Writer& write);
    // Forgets everything queued (the device went away).
    void Clear();

    // Pacing of what is received. Switching starts with a full FIFO's credit.
    void SetInputPaced(bool paced);
    bool InputPaced() const { return m_inputPaced; }
    // How many bytes the input may take now, at most `most`; paced, the line
    // time saved up, capped at the FIFO's depth.
    std::size_t Readable(std::size_t most);
    // Paced and nothing readable: how long until a byte is.
    std::chrono::nanoseconds UntilReadable() const { return kByteTime - m_inputCredit; }
    // The paced input took count bytes: spends their line time.
    void Took(std::size_t count);

private:
    struct Outgoing {
        std::uint8_t byte;
        bool droppable;
        Clock::time_point due;
    };
    std::size_t DropRefusedChatter(Clock::time_point now);

    NowFunction m_now;
    bool m_paced = false;
    std::deque<Outgoing> m_outgoing;
    Clock::time_point m_lastDue{};
    bool m_waitingForRoom = false;
    bool m_inputPaced = false;
    // Line time the paced input may still use, up to the FIFO's depth.
    std::chrono::nanoseconds m_inputCredit{};
    Clock::time_point m_inputCreditAt{};
};

}  // namespace vfosim
