#include "sim/LineScheduler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

using namespace std::chrono_literals;
using vfosim::LineScheduler;
using vfosim::PacedArrival;

namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = LineScheduler::Clock;
constexpr std::size_t kAnyRoom = std::numeric_limits<std::size_t>::max();
constexpr std::size_t kBroken = kAnyRoom - 1;
constexpr auto kByte = LineScheduler::kByteTime;

// A scheduler on a clock that moves only when told, and a far side that
// takes what fits in its room.
struct Line {
    Clock::time_point start{1000s};
    Clock::time_point now = start;
    LineScheduler line{[this] { return now; }};
    Bytes sent;

    void At(std::chrono::nanoseconds since) { now = start + since; }
    // Offers what is due to a side with room for that many bytes (kBroken: a
    // broken line); returns the chatter dropped.
    std::size_t Send(std::size_t room = kAnyRoom) {
        return line.SendDue([&](const std::uint8_t* bytes, std::size_t count) {
            EXPECT_GT(count, 0u) << "offered nothing";
            if (room == kBroken) return LineScheduler::Written{0, true};
            const std::size_t taken = std::min(count, room);
            sent.insert(sent.end(), bytes, bytes + taken);
            return LineScheduler::Written{taken, false};
        });
    }
};

Bytes Numbered(std::size_t count, std::uint8_t first) {
    Bytes bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>(first + i);
    return bytes;
}

}  // namespace

// 64 bytes queued at once (a memory-read answer), looked at after `elapsed`.
TEST(LineScheduler, EachPacedByteIsDueWhenTheLineWouldHaveDeliveredIt) {
    const struct {
        const char* what;
        bool paced;
        std::chrono::nanoseconds elapsed;
        std::size_t due;
    } cases[] = {
        {"unpaced: all at once", false, 0ns, 64},
        {"paced: nothing at once", true, 0ns, 0},
        {"the first byte's ten bits not yet over", true, PacedArrival(0) - 1ns, 0},
        {"the first byte", true, PacedArrival(0), 1},
        {"ten bytes", true, PacedArrival(9), 10},
        // Counted from the burst's start: byte by byte, rounding would bring the last one early.
        {"the last byte not yet", true, PacedArrival(63) - 1ns, 63},
        {"the last byte at 11.1 ms", true, PacedArrival(63), 64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Line line;
        line.line.SetPaced(c.paced);
        line.line.Queue(Numbered(64, 0));
        line.At(c.elapsed);
        line.Send();
        EXPECT_EQ(line.sent, Numbered(c.due, 0));
        EXPECT_EQ(line.line.HasOutgoing(), c.due < 64);
        if (c.due < 64) {
            EXPECT_EQ(line.line.UntilDue(), PacedArrival(c.due) - c.elapsed);
        }
    }
}

// Three bytes go out from 0; two more are queued at `queued`: their first byte
// is due a byte's time after the third, or after `queued` where the line has
// been idle since or the far side had no `room` for the three.
TEST(LineScheduler, ABurstFollowsTheOneStillOnItsWay) {
    const struct {
        const char* what;
        std::chrono::nanoseconds queued;
        std::size_t room;
        std::chrono::nanoseconds next;
    } cases[] = {
        {"queued at once", 0ns, kAnyRoom, PacedArrival(2) + PacedArrival(0)},
        {"queued after one byte went", PacedArrival(0), kAnyRoom, PacedArrival(2) + PacedArrival(0)},
        {"queued in the middle of the last byte", PacedArrival(2) - kByte / 2, kAnyRoom,
         PacedArrival(2) + PacedArrival(0)},
        {"queued after a second of silence", 1s, kAnyRoom, 1s + PacedArrival(0)},
        {"queued while the three wait for room", 1s, 0, 1s + PacedArrival(0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Line line;
        line.line.SetPaced(true);
        line.line.Queue({1, 2, 3});
        line.At(c.queued);
        line.Send(c.room);
        line.line.Queue({4, 5});
        line.At(c.next - 1ns);
        line.Send();
        EXPECT_EQ(line.sent, Bytes({1, 2, 3}));
        line.At(c.next);
        line.Send();
        EXPECT_EQ(line.sent, Bytes({1, 2, 3, 4}));
        EXPECT_EQ(line.line.UntilDue(), PacedArrival(1) - PacedArrival(0));
        line.At(c.next + PacedArrival(1) - PacedArrival(0));
        line.Send();
        EXPECT_EQ(line.sent, Bytes({1, 2, 3, 4, 5}));
        EXPECT_FALSE(line.line.HasOutgoing());
    }
}

// The paced input starts with a full FIFO's worth, spent here at once; then
// it takes what the line time since allows, never more than the FIFO holds.
TEST(LineScheduler, PacedInputTakesTheLineTimeSavedUpToTheFifo) {
    constexpr std::size_t kFifo = LineScheduler::kInputFifo;
    const struct {
        const char* what;
        std::chrono::nanoseconds idle;
        std::size_t most;
        std::size_t readable;
    } cases[] = {
        {"nothing at once", 0ns, 256, 0},
        {"not yet a byte's time", kByte - 1ns, 256, 0},
        {"one byte's time", kByte, 256, 1},
        {"five and a half", kByte * 11 / 2, 256, 5},
        {"a FIFO's worth", kByte * kFifo, 256, kFifo},
        {"a second of silence saves no more", 1s, 256, kFifo},
        {"and the reader takes no more than it asks for", 1s, 4, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Line line;
        line.line.SetInputPaced(true);
        ASSERT_EQ(line.line.Readable(256), kFifo);
        line.line.Took(kFifo);
        line.At(c.idle);
        EXPECT_EQ(line.line.Readable(c.most), c.readable);
        EXPECT_EQ(line.line.Readable(c.most), c.readable) << "asked again at the same time";
        if (c.readable == 0) {
            EXPECT_EQ(line.line.UntilReadable(), kByte - c.idle);
        }
    }

    // What is left of a byte's time is kept: the input is never slower than the line.
    Line line;
    line.line.SetInputPaced(true);
    line.line.Took(line.line.Readable(256));
    line.At(kByte * 3 / 2);
    ASSERT_EQ(line.line.Readable(256), 1u);
    line.line.Took(1);
    line.At(kByte * 2);
    EXPECT_EQ(line.line.Readable(256), 1u);

    Line unpaced;
    EXPECT_EQ(unpaced.line.Readable(256), 256u);
    unpaced.line.Took(256);
    EXPECT_EQ(unpaced.line.Readable(256), 256u);
}

// Chatter bytes are 0xC0 on, answer bytes 0xA0 on. The far side has room
// for `room` bytes; then room comes again and everything still queued goes.
TEST(LineScheduler, RefusedChatterIsDroppedWhileAnswersWaitForRoom) {
    const Bytes chatter = Numbered(10, 0xC0);
    const Bytes answer = Numbered(4, 0xA0);
    const auto join = [](Bytes a, const Bytes& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const struct {
        const char* what;
        bool paced;
        std::chrono::nanoseconds elapsed;
        std::vector<std::pair<Bytes, bool>> queued;  // bytes, droppable
        std::size_t room;
        Bytes taken;
        std::size_t dropped;
        bool waiting;
        Bytes later;
    } cases[] = {
        {"chatter all taken", false, 0ns, {{chatter, true}}, kAnyRoom, chatter, 0, false, {}},
        {"chatter refused is lost", false, 0ns, {{chatter, true}}, 0, {}, 10, false, {}},
        {"chatter partly taken, the rest lost",
         false,
         0ns,
         {{chatter, true}},
         3,
         Numbered(3, 0xC0),
         7,
         false,
         {}},
        {"the answer behind refused chatter waits",
         false,
         0ns,
         {{chatter, true}, {answer, false}},
         3,
         Numbered(3, 0xC0),
         7,
         true,
         answer},
        {"an answer partly taken waits with the chatter behind it",
         false,
         0ns,
         {{answer, false}, {chatter, true}},
         2,
         Numbered(2, 0xA0),
         0,
         true,
         join(Numbered(2, 0xA2), chatter)},
        {"only the chatter before the answer is lost",
         false,
         0ns,
         {{chatter, true}, {answer, false}, {Bytes{0xD0, 0xD1}, true}},
         0,
         {},
         10,
         true,
         join(answer, {0xD0, 0xD1})},
        {"paced: only the chatter due is lost",
         true,
         PacedArrival(4),
         {{chatter, true}},
         2,
         Numbered(2, 0xC0),
         3,
         false,
         Numbered(5, 0xC5)},
        {"a broken line loses everything, nothing counted",
         false,
         0ns,
         {{chatter, true}, {answer, false}},
         kBroken,
         {},
         0,
         false,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Line line;
        line.line.SetPaced(c.paced);
        for (const auto& [bytes, droppable] : c.queued)
            line.line.Queue(bytes, droppable);
        line.At(c.elapsed);
        EXPECT_EQ(line.Send(c.room), c.dropped);
        EXPECT_EQ(line.sent, c.taken);
        EXPECT_EQ(line.line.WaitingForRoom(), c.waiting);

        line.sent.clear();
        line.line.RoomAgain();
        line.At(1s);
        EXPECT_EQ(line.Send(), 0u);
        EXPECT_EQ(line.sent, c.later);
        EXPECT_FALSE(line.line.HasOutgoing());
    }
}
