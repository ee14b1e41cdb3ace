// The memory read: "Read from VFO" clicked against the simulator pacing its
// 64-byte reply at 57 600 baud, timed until the click returns with the fields
// decoded. Beside it, in the same loop: the bare round trip to a second
// simulator through a plain descriptor (what the simulator's pacing costs),
// and the port's re-open alone (what the read does before it asks).

#include "bench/wire/WireHarness.h"

#include "res/resource.h"
#include "sim/PtyVfo.h"
#include "sim/VfoModel.h"
#include "vfo/VfoLink.h"

#include <QAbstractButton>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cstdio>

namespace wire {
namespace {

constexpr int kRepetitions = 100;
// 64 bytes of 10 bits (start, 8 data, stop) at 57 600 baud.
constexpr double kWireMs = 64.0 * 10.0 * 1000.0 / 57600.0;
constexpr int kReplyTimeoutMs = 2000;

// An image whose values no dialog field holds before the read.
vfosim::EepromImage DistinctImage() {
    vfosim::EepromImage image = vfosim::VfoModel::DefaultImage();
    for (std::size_t band = 0; band < vfosim::kBandCount; ++band) {
        const std::uint32_t correction = 1000000u + 12345u * static_cast<std::uint32_t>(band);
        for (std::size_t i = 0; i < vfosim::kCorrectionWidth; ++i)
            image[vfosim::kCorrectionOffset + vfosim::kCorrectionWidth * band + i] =
                static_cast<std::uint8_t>(correction >> (8 * i));
    }
    image[vfosim::kClockTrimOffset] = 77;
    return image;
}

// The simulator's reply on its own: 'X' written to a raw slave descriptor,
// timed until 64 bytes are read back.
class BareRead {
public:
    explicit BareRead(const vfosim::EepromImage& image) : m_vfo(image) {
        m_vfo.SetPaced(true);
        m_fd = ::open(m_vfo.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        termios tio{};
        if (m_fd >= 0 && ::tcgetattr(m_fd, &tio) == 0) {
            ::cfmakeraw(&tio);
            ::tcsetattr(m_fd, TCSANOW, &tio);
        }
    }
    ~BareRead() {
        if (m_fd >= 0) ::close(m_fd);
    }
    BareRead(const BareRead&) = delete;
    BareRead& operator=(const BareRead&) = delete;

    // Milliseconds, or a negative number when the reply did not come whole.
    double Once() {
        const char command = 'X';
        const Clock::time_point start = Clock::now();
        if (m_fd < 0 || ::write(m_fd, &command, 1) != 1) return -1.0;
        std::array<char, 64> reply{};
        std::size_t count = 0;
        while (count < reply.size()) {
            pollfd fd{m_fd, POLLIN, 0};
            if (::poll(&fd, 1, kReplyTimeoutMs) <= 0) return -1.0;
            const ssize_t got = ::read(m_fd, reply.data() + count, reply.size() - count);
            if (got <= 0) return -1.0;
            count += static_cast<std::size_t>(got);
        }
        return Microseconds(Clock::now() - start) / 1000.0;
    }

private:
    vfosim::PtyVfo m_vfo;
    int m_fd = -1;
};

void BM_MemoryRead(benchmark::State& state) {
    const vfosim::EepromImage image = DistinctImage();
    const vfosim::VfoModel model(image);
    BareRead bare(image);
    vfosim::PtyVfo vfo(image);
    vfo.SetPaced(true);
    MessageLog messages;
    OpenDialog dialog(vfo.SlavePath());
    CVfoControlDlg& dlg = dialog.Dialog();
    auto* button = qobject_cast<QAbstractButton*>(dialog.Control(IDC_READ_VFO));

    std::vector<double> roundTrip;
    std::vector<double> simulator;
    std::vector<double> reopen;
    // The loop variable is how the library counts iterations.
    // NOLINTNEXTLINE(clang-analyzer-deadcode.DeadStores)
    for (auto _ : state) {
        simulator.push_back(bare.Once());

        Clock::time_point start = Clock::now();
        dlg.GetStation().Open(QStringLiteral("COM1"));
        reopen.push_back(Microseconds(Clock::now() - start) / 1000.0);

        dlg.m_vfo.correction[BandOfLetter('K')] = 0;
        dlg.m_vfo.clockTrim = 0;
        dlg.UpdateData(FALSE);  // the read takes the controls in first
        start = Clock::now();
        button->click();
        // The reply is awaited from the event loop: the read ends when the
        // fields are decoded.
        RunUntil([&dlg] { return !dlg.Link().IsReading(); }, std::chrono::seconds(10));
        const Clock::duration took = Clock::now() - start;
        state.SetIterationTime(std::chrono::duration<double>(took).count());
        roundTrip.push_back(Microseconds(took) / 1000.0);
        Settle();

        if (dlg.m_vfo.correction[BandOfLetter('K')] != model.Correction(10) ||
            dlg.m_vfo.clockTrim != model.ClockTrim() || !messages.texts.isEmpty() || simulator.back() < 0.0) {
            std::fprintf(stderr, "bench_wire: the read did not decode the image (%s)\n",
                         qPrintable(messages.texts.join(QStringLiteral("; "))));
            Fail(state, "the memory read failed");
            break;
        }
    }
    if (roundTrip.size() != static_cast<std::size_t>(kRepetitions)) return;

    const double median = Median(roundTrip);
    std::printf(
        "memory read, %d repetitions: wire time %.2f ms; click to decoded fields median %.2f ms, "
        "p90 %.2f ms; the simulator alone %.2f ms; re-opening the port %.2f ms\n",
        kRepetitions, kWireMs, median, Percentile(roundTrip, 0.9), Median(simulator), Median(reopen));
    state.counters["ratio"] = median / kWireMs;
    AddFigure("read_wire_ms", kWireMs);
    AddFigure("read_roundtrip_ms", median);
    AddFigure("read_roundtrip_ratio", median / kWireMs);
    AddFigure("read_simulator_ms", Median(simulator));
    AddFigure("read_open_ms", Median(reopen));
}

BENCHMARK(BM_MemoryRead)->Iterations(kRepetitions)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace wire
