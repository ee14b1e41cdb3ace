// Event to wire: a slider step posted as a key press to the real dialog,
// timed until its 4-byte frequency frame is read at the pty's master. The
// baseline, on the same pty in the same run, is a plain 4-byte write to the
// slave and its read at the master. Samples alternate, so load on the
// machine hits both alike.

#include "bench/wire/WireHarness.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QSlider>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>

namespace wire {
namespace {

constexpr int kSamples = 2000;
constexpr std::chrono::seconds kSampleTimeout{2};

// The dialog starts on the 25 kHz scale from 0 Hz with the thumb at 200.
// The steps go right and left in turn, so they never reach an end.
constexpr std::uint32_t kStepHertz = 25000;
constexpr int kStartPosition = 200;

struct Sample {
    bool ok = false;
    double us = 0.0;
};

class LatencyRig {
public:
    LatencyRig() : m_reader(m_pty.Master()), m_dialog(m_pty.SlavePath()) {
        m_slider = m_dialog.Slider();
        m_received = m_reader.Count();
    }

    // The program: one slider step, from the posted key press to the last of
    // the frame's bytes at the master.
    Sample Program() {
        const bool right = m_position == kStartPosition;
        m_position += right ? 1 : -1;
        const Bytes frame = FrequencyFrame(static_cast<std::uint32_t>(m_position) * kStepHertz);

        const Clock::time_point start = Clock::now();
        QCoreApplication::postEvent(
            m_slider, new QKeyEvent(QEvent::KeyPress, right ? Qt::Key_Right : Qt::Key_Left, Qt::NoModifier));
        return Finish(start, frame);
    }

    // The baseline: the same four bytes written straight to the slave.
    Sample Baseline() {
        const Bytes frame = FrequencyFrame(static_cast<std::uint32_t>(m_position) * kStepHertz);
        const Clock::time_point start = Clock::now();
        if (::write(m_pty.Slave(), frame.data(), frame.size()) != static_cast<ssize_t>(frame.size()))
            return {};
        return Finish(start, frame);
    }

    bool NoMessages() const { return m_messages.texts.isEmpty(); }

private:
    Sample Finish(Clock::time_point start, const Bytes& frame) {
        const std::size_t target = m_received + frame.size();
        const bool arrived = RunUntil([&] { return m_reader.Count() >= target; }, kSampleTimeout);
        const Clock::time_point at = m_reader.ArrivalOf(target);
        // Whatever the step queued (its repaint) runs now, outside the next sample.
        Settle();
        // Exactly the frame and nothing else: a stray byte would show here.
        const bool exact =
            arrived && m_reader.Count() == target && m_reader.Range(m_received, target) == frame;
        m_received = m_reader.Count();
        if (!exact) {
            std::fprintf(stderr,
                         "bench_wire: the frame did not arrive as sent (%zu bytes in, %zu expected)\n",
                         m_received, target);
            return {};
        }
        return {true, Microseconds(at - start)};
    }

    PtyPair m_pty;
    ArrivalReader m_reader;
    MessageLog m_messages;
    OpenDialog m_dialog;
    QSlider* m_slider = nullptr;
    std::size_t m_received = 0;
    int m_position = kStartPosition;
};

void BM_EventToWire(benchmark::State& state) {
    LatencyRig rig;
    std::vector<double> baseline;
    std::vector<double> program;
    bool programFirst = false;
    // The loop variable is how the library counts iterations.
    // NOLINTNEXTLINE(clang-analyzer-deadcode.DeadStores)
    for (auto _ : state) {
        Sample a;
        Sample b;
        if (programFirst) {
            b = rig.Program();
            a = rig.Baseline();
        } else {
            a = rig.Baseline();
            b = rig.Program();
        }
        programFirst = !programFirst;
        if (!a.ok || !b.ok) {
            Fail(state, "a frame was late, lost or not as sent");
            break;
        }
        baseline.push_back(a.us);
        program.push_back(b.us);
        state.SetIterationTime(b.us * 1e-6);
    }
    if (!rig.NoMessages()) Fail(state, "the dialog showed a message box");
    if (program.size() != static_cast<std::size_t>(kSamples)) return;

    const double baseMedian = Median(baseline);
    const double baseP99 = Percentile(baseline, 0.99);
    const double progMedian = Median(program);
    const double progP99 = Percentile(program, 0.99);
    state.counters["base_median_us"] = baseMedian;
    state.counters["prog_median_us"] = progMedian;
    std::printf(
        "event to wire, %d interleaved samples: baseline median %.1f us, p99 %.1f us; "
        "program median %.1f us, p99 %.1f us\n",
        kSamples, baseMedian, baseP99, progMedian, progP99);
    AddFigure("latency_samples", kSamples);
    AddFigure("latency_baseline_median_us", baseMedian);
    AddFigure("latency_baseline_p99_us", baseP99);
    AddFigure("latency_program_median_us", progMedian);
    AddFigure("latency_program_p99_us", progP99);
    AddFigure("latency_added_median_us", progMedian - baseMedian);
    AddFigure("latency_added_p99_us", progP99 - baseP99);
}

BENCHMARK(BM_EventToWire)->Iterations(kSamples)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace wire
