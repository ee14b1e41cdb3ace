// Event to wire: a slider step posted as a key press to the real dialog, and
// a wheel notch posted on a digit of the read-out, each timed until its
// 4-byte frequency frame is read at the pty's master. The baseline, on the
// same pty in the same run, is a plain 4-byte write to the slave and its read
// at the master. The three kinds of sample take turns, in an order that
// rotates, so load on the machine hits them alike; they are taken in rounds
// until the medians of the rounds settle, and the spread of the rounds is
// printed beside each comparison.

#include "bench/wire/WireHarness.h"
#include "dialog/FrequencyReadout.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QSlider>
#include <QWheelEvent>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace wire {
namespace {

constexpr std::chrono::seconds kSampleTimeout{2};

// The dialog starts on the 25 kHz scale from 0 Hz with the thumb at 200.
// The steps go right and left in turn, so they never reach an end.
constexpr std::uint32_t kStepHertz = 25000;
constexpr int kStartPosition = 200;
// The wheel turns the read-out's 1 kHz digit up and down in turn. Neither
// moves the thumb off the 25 kHz position the slider steps expect.
constexpr int kWheelDigit = 4;
constexpr std::uint32_t kWheelHertz = 1000;

struct Sample {
    bool ok = false;
    double us = 0.0;
};

class LatencyRig {
public:
    LatencyRig() : m_reader(m_pty.Master()), m_dialog(m_pty.SlavePath()) {
        m_slider = m_dialog.Slider();
        m_readout = m_dialog.Dialog().findChild<CFrequencyReadout*>();
        m_received = m_reader.Count();
    }

    // The program: one slider step, from the posted key press to the last of
    // the frame's bytes at the master.
    Sample Program() {
        const bool right = m_position == kStartPosition;
        m_position += right ? 1 : -1;
        const Bytes frame = FrequencyFrame(static_cast<std::uint32_t>(m_position) * kStepHertz);

        // Made before the clock starts, as the wheel event is: constructing
        // an input event looks up its device, which is no work of the program.
        auto* press = new QKeyEvent(QEvent::KeyPress, right ? Qt::Key_Right : Qt::Key_Left, Qt::NoModifier);

        const Clock::time_point start = Clock::now();
        QCoreApplication::postEvent(m_slider, press);
        return Finish(start, frame);
    }

    // The read-out: one wheel notch on a digit, from the posted wheel event to
    // the last of the frame's bytes at the master.
    Sample ReadoutWheel() {
        const bool up = !m_wheelUp;
        m_wheelUp = up;
        const std::uint32_t from = m_dialog.Dialog().m_vfo.frequency;
        const Bytes frame = FrequencyFrame(up ? from + kWheelHertz : from - kWheelHertz);
        const QPoint digit = m_readout->Digits().cells[kWheelDigit].center();
        auto* notch =
            new QWheelEvent(digit, m_readout->mapToGlobal(digit), QPoint(), QPoint(0, up ? 120 : -120),
                            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);

        const Clock::time_point start = Clock::now();
        QCoreApplication::postEvent(m_readout, notch);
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
    CFrequencyReadout* m_readout = nullptr;
    std::size_t m_received = 0;
    int m_position = kStartPosition;
    bool m_wheelUp = false;  // the way the last notch went
};

// The half-width of the middle half of values: the spread printed beside a
// median of rounds.
double Spread(const std::vector<double>& values) {
    return (Percentile(values, 0.75) - Percentile(values, 0.25)) / 2;
}

// Rounds of interleaved samples; each round's medians give one paired
// difference per comparison, taken in the same seconds of the machine's
// load. Rounds go on until the medians of those differences move by less
// than kSettledUs from one round to the next.
constexpr int kRoundSamples = 250;
constexpr int kMinRounds = 8;
constexpr int kMaxRounds = 40;
constexpr double kSettledUs = 0.3;

void BM_EventToWire(benchmark::State& state) {
    LatencyRig rig;
    // Baseline, slider step, read-out wheel: each sample kind and its figures.
    constexpr std::size_t kKinds = 3;
    const std::array<Sample (LatencyRig::*)(), kKinds> take = {&LatencyRig::Baseline, &LatencyRig::Program,
                                                               &LatencyRig::ReadoutWheel};
    std::array<std::vector<double>, kKinds> samples;
    std::vector<double> sliderAdded, wheelAdded, wheelOverSlider;  // one per round
    std::size_t first = 0;
    double programUs = 0;
    // One iteration holds every round: how many is known only as they settle.
    // The loop variable is how the library counts iterations.
    // NOLINTNEXTLINE(clang-analyzer-deadcode.DeadStores)
    for (auto _ : state) {
        double settledSlider = 0, settledWheel = 0;
        for (int round = 0; round < kMaxRounds; ++round) {
            std::array<std::vector<double>, kKinds> inRound;
            for (int n = 0; n < kRoundSamples; ++n) {
                std::array<Sample, kKinds> taken;
                for (std::size_t i = 0; i < kKinds; ++i) {
                    const std::size_t kind = (first + i) % kKinds;
                    taken[kind] = (rig.*take[kind])();
                }
                first = (first + 1) % kKinds;
                if (!std::all_of(taken.begin(), taken.end(), [](const Sample& s) { return s.ok; })) {
                    Fail(state, "a frame was late, lost or not as sent");
                    return;
                }
                for (std::size_t kind = 0; kind < kKinds; ++kind)
                    inRound[kind].push_back(taken[kind].us);
                programUs += taken[1].us;
            }
            const double base = Median(inRound[0]), slider = Median(inRound[1]), wheel = Median(inRound[2]);
            sliderAdded.push_back(slider - base);
            wheelAdded.push_back(wheel - base);
            wheelOverSlider.push_back(wheel - slider);
            for (std::size_t kind = 0; kind < kKinds; ++kind)
                samples[kind].insert(samples[kind].end(), inRound[kind].begin(), inRound[kind].end());
            const double nowSlider = Median(sliderAdded), nowWheel = Median(wheelOverSlider);
            const bool settled = std::abs(nowSlider - settledSlider) < kSettledUs &&
                                 std::abs(nowWheel - settledWheel) < kSettledUs;
            settledSlider = nowSlider;
            settledWheel = nowWheel;
            if (round + 1 >= kMinRounds && settled) break;
        }
        state.SetIterationTime(programUs * 1e-6);
    }
    if (!rig.NoMessages()) Fail(state, "the dialog showed a message box");
    const std::vector<double>& baseline = samples[0];
    const std::vector<double>& program = samples[1];
    const std::vector<double>& wheel = samples[2];
    if (program.empty()) return;

    const double baseMedian = Median(baseline);
    const double baseP99 = Percentile(baseline, 0.99);
    const double progMedian = Median(program);
    const double progP99 = Percentile(program, 0.99);
    state.counters["base_median_us"] = baseMedian;
    state.counters["prog_median_us"] = progMedian;
    std::printf(
        "event to wire, %zu interleaved samples in %zu rounds: baseline median %.1f us, p99 %.1f us; "
        "program median %.1f us, p99 %.1f us\n",
        program.size(), sliderAdded.size(), baseMedian, baseP99, progMedian, progP99);
    AddFigure("latency_samples", static_cast<double>(program.size()));
    AddFigure("latency_rounds", static_cast<double>(sliderAdded.size()));
    AddFigure("latency_baseline_median_us", baseMedian);
    AddFigure("latency_baseline_p99_us", baseP99);
    AddFigure("latency_program_median_us", progMedian);
    AddFigure("latency_program_p99_us", progP99);
    AddFigure("latency_added_median_us", Median(sliderAdded));
    AddFigure("latency_added_median_us_spread", Spread(sliderAdded));
    AddFigure("latency_added_p99_us", progP99 - baseP99);

    std::printf(
        "read-out wheel to wire: median %.1f us, p99 %.1f us; wheel against slider, per round: %+.1f us\n",
        Median(wheel), Percentile(wheel, 0.99), Median(wheelOverSlider));
    AddFigure("readout_wheel_median_us", Median(wheel));
    AddFigure("readout_wheel_to_wire_us", Median(wheelAdded));
    AddFigure("readout_wheel_to_wire_us_spread", Spread(wheelAdded));
    AddFigure("readout_wheel_over_slider_us", Median(wheelOverSlider));
    AddFigure("readout_wheel_over_slider_us_spread", Spread(wheelOverSlider));
}

BENCHMARK(BM_EventToWire)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace wire
