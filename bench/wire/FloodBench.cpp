// Fast tuning: 10 000 slider steps posted at once, as a fast drag queues
// them. A thread reads the pty's master; the stream is cut into frames as the
// VFO would cut it and checked against the frequencies the steps stand for.

#include "bench/wire/WireHarness.h"

#include "sim/FrameSplitter.h"
#include "sim/VfoProtocol.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QSlider>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace wire {
namespace {

constexpr int kSteps = 10000;
// The thumb starts at 200 on the 25 kHz scale from 0 Hz and sweeps between
// these positions, so no step meets an end and every frame differs from the one before.
constexpr int kLowest = 10;
constexpr int kHighest = 390;
constexpr int kStartPosition = 200;
constexpr std::uint32_t kStepHertz = 25000;
// A frame found this far ahead of where it was due counts the ones skipped as missing.
constexpr std::size_t kLookAhead = 64;
constexpr std::chrono::seconds kQuietTimeout{3};

struct Tally {
    std::size_t received = 0;  // frequency frames
    std::size_t matched = 0;
    std::size_t missing = 0;
    std::size_t merged = 0;  // stray bytes and frames of another kind
    std::size_t outOfOrder = 0;
};

std::uint32_t FrequencyOf(const vfosim::Frame& frame) {
    return (std::uint32_t{frame.data[0]} << 16) | (std::uint32_t{frame.data[1]} << 8) | frame.data[2];
}

Tally Compare(const std::vector<vfosim::Frame>& frames, const std::vector<std::uint32_t>& expected) {
    Tally tally;
    std::size_t next = 0;
    for (const vfosim::Frame& frame : frames) {
        if (frame.stray || frame.lead != vfosim::kLeadSetFrequency) {
            ++tally.merged;
            continue;
        }
        ++tally.received;
        const std::uint32_t hertz = FrequencyOf(frame);
        std::size_t found = next;
        while (found < expected.size() && found < next + kLookAhead && expected[found] != hertz)
            ++found;
        if (found == expected.size() || found == next + kLookAhead) {
            ++tally.outOfOrder;
            continue;
        }
        tally.missing += found - next;
        ++tally.matched;
        next = found + 1;
    }
    tally.missing += expected.size() - next;
    return tally;
}

// Posts every step; returns the frequency each one should send.
std::vector<std::uint32_t> PostSweep(QSlider* slider) {
    std::vector<std::uint32_t> expected;
    expected.reserve(kSteps);
    int position = kStartPosition;
    int direction = 1;
    for (int i = 0; i < kSteps; ++i) {
        if (position + direction < kLowest || position + direction > kHighest) direction = -direction;
        position += direction;
        const Qt::Key key = direction > 0 ? Qt::Key_Right : Qt::Key_Left;
        QCoreApplication::postEvent(slider, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
        expected.push_back(static_cast<std::uint32_t>(position) * kStepHertz);
    }
    return expected;
}

void BM_FastTuning(benchmark::State& state) {
    PtyPair pty;
    ArrivalReader reader(pty.Master());
    MessageLog messages;
    OpenDialog dialog(pty.SlavePath());
    const std::size_t before = reader.Count();
    const std::size_t want = before + 4 * static_cast<std::size_t>(kSteps);

    std::vector<std::uint32_t> expected;
    Clock::time_point start;
    // The loop variable is how the library counts iterations.
    // NOLINTNEXTLINE(clang-analyzer-deadcode.DeadStores)
    for (auto _ : state) {
        start = Clock::now();
        expected = PostSweep(dialog.Slider());
        // Until every byte is in, or nothing more came for a while.
        std::size_t seen = reader.Count();
        Clock::time_point lastProgress = Clock::now();
        RunUntil(
            [&] {
                if (reader.Count() != seen) {
                    seen = reader.Count();
                    lastProgress = Clock::now();
                }
                return seen >= want || Clock::now() - lastProgress > kQuietTimeout;
            },
            std::chrono::seconds(60));
    }
    const std::size_t arrived = reader.Count();
    const double tookMs = Microseconds(reader.ArrivalOf(arrived) - start) / 1000.0;
    Settle();

    vfosim::FrameSplitter splitter;
    const std::vector<vfosim::Frame> frames = splitter.Feed(reader.Range(before, reader.Count()));
    const Tally tally = Compare(frames, expected);
    const std::size_t lost = tally.missing + tally.merged + tally.outOfOrder;
    std::printf(
        "fast tuning: %zu steps posted, %zu frequency frames received, %zu in order; "
        "%zu missing, %zu merged or stray, %zu out of order%s; the last byte in after %.1f ms\n",
        expected.size(), tally.received, tally.matched, tally.missing, tally.merged, tally.outOfOrder,
        splitter.InFrame() ? ", a frame cut short at the end" : "", tookMs);
    if (!messages.texts.isEmpty()) Fail(state, "the dialog showed a message box");
    state.counters["lost"] = static_cast<double>(lost);
    AddFigure("flood_frames_sent", static_cast<double>(expected.size()));
    AddFigure("flood_frames_received", static_cast<double>(tally.received));
    AddFigure("flood_frames_lost", static_cast<double>(lost));
    AddFigure("flood_ms", tookMs);
}

BENCHMARK(BM_FastTuning)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace wire
