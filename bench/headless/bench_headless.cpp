// vfocontrol --headless, rig control on and COM1 on the simulated VFO, against
// Debian's rigctld -m 1 (the dummy rig) started beside it, in alternating
// rounds:
//   start      fork to the first rig-control connection accepted
//   f          a client's f round trip on loopback, median of kRoundTrips
//   peak RSS   ru_maxrss after the same client work, ended by SIGTERM
// and, alone, the cost of headless at rest: CPU time and voluntary context
// switches of all its threads over 10 s without a client.
// Each figure is printed as "name: value"; the ratios are ours over rigctld's,
// the median of the rounds with the half-width of their middle half as spread.

#include "bench/process/Child.h"
#include "sim/PtyVfo.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 12;
constexpr int kRoundTrips = 200;
constexpr int kWarmUp = 20;
constexpr auto kStartBound = std::chrono::seconds(10);
constexpr auto kIdle = std::chrono::seconds(10);

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

double Spread(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto at = [&values](double q) {
        return values[static_cast<std::size_t>(std::lround(q * static_cast<double>(values.size() - 1)))];
    };
    return (at(0.75) - at(0.25)) / 2;
}

// A connected loopback socket, or -1 when nothing listens there (yet).
int Connect(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

// The first connection, tried again every 100 us until bound.
int ConnectOnceListening(std::uint16_t port) {
    const auto deadline = Clock::now() + kStartBound;
    for (;;) {
        const int fd = Connect(port);
        if (fd >= 0 || Clock::now() > deadline) return fd;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
}

// One "f" and its answer line, in microseconds.
std::optional<double> AskF(int fd) {
    const auto started = Clock::now();
    if (::write(fd, "f\n", 2) != 2) return std::nullopt;
    char c = 0;
    do {
        if (::read(fd, &c, 1) != 1) return std::nullopt;
    } while (c != '\n');
    return std::chrono::duration<double, std::micro>(Clock::now() - started).count();
}

struct RunFigures {
    double startMs = 0;
    double fUs = 0;
    double rssKib = 0;
};

// One run: started, its first connection timed, kRoundTrips f asked on it,
// ended with SIGTERM.
std::optional<RunFigures> Run(const Launch& launch, std::uint16_t port) {
    const auto started = Clock::now();
    Child child(launch);
    const int fd = ConnectOnceListening(port);
    if (fd < 0) {
        std::fprintf(stderr, "bench_headless: %s never listened\n%s\n", launch.argv0.c_str(),
                     child.Describe().c_str());
        return std::nullopt;
    }
    RunFigures figures;
    figures.startMs = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
    std::vector<double> trips;
    for (int i = 0; i < kWarmUp + kRoundTrips; ++i) {
        const std::optional<double> us = AskF(fd);
        if (!us) break;
        if (i >= kWarmUp) trips.push_back(*us);
    }
    ::close(fd);
    if (trips.size() != static_cast<std::size_t>(kRoundTrips) || !child.Stop()) {
        std::fprintf(stderr, "bench_headless: %s failed\n%s\n", launch.argv0.c_str(),
                     child.Describe().c_str());
        return std::nullopt;
    }
    figures.fUs = Median(trips);
    figures.rssKib = static_cast<double>(child.Usage().ru_maxrss);
    return figures;
}

void Print(const char* name, double value, int decimals = 2) {
    std::printf("%s: %.*f\n", name, decimals, value);
}

void PrintRatio(const char* name, const std::vector<double>& ratios) {
    Print(name, Median(ratios), 3);
    std::printf("%s_spread: %.3f\n", name, Spread(ratios));
}

}  // namespace

int main(int argc, char* argv[]) {
    // The program of this build, and Debian's rigctld, unless named.
    const std::string program = argc > 1 ? argv[1] : VFO_CONTROL_EXECUTABLE;
    const std::string rigctld = argc > 2 ? argv[2] : "/usr/bin/rigctld";
    if (::access(rigctld.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "bench_headless: no %s (Debian's hamlib-utils); no ratios\n", rigctld.c_str());
        return 1;
    }

    vfosim::PtyVfo vfo;
    const std::uint16_t port = FreePort();
    const std::uint16_t theirPort = FreePort();
    if (port == 0 || theirPort == 0) return 1;
    const SettingsHome home(vfo.SlavePath(), "\n[RigControl]\nPort=" + std::to_string(port) + "\n");
    Launch ours{program, "vfocontrol", "headless", home.Path(), {}, false, {"--headless"}, true};
    ours.extraEnv = {"HOME=" + home.Path(), "XDG_DATA_HOME=" + home.Path() + "/data"};
    const Launch theirs{
        rigctld, "rigctld", "", home.Path(), {}, false, {"-m", "1", "-t", std::to_string(theirPort)}, true};

    std::printf("== vfocontrol --headless against rigctld -m 1: %d alternating rounds ==\n", kRounds);
    std::vector<double> startRatios, fRatios, rssRatios;
    std::vector<RunFigures> mine, rig;
    for (int round = 0; round < kRounds; ++round) {
        const std::optional<RunFigures> a = Run(ours, port);
        const std::optional<RunFigures> b = Run(theirs, theirPort);
        if (!a || !b) return 1;
        mine.push_back(*a);
        rig.push_back(*b);
        startRatios.push_back(a->startMs / b->startMs);
        fRatios.push_back(a->fUs / b->fUs);
        rssRatios.push_back(a->rssKib / b->rssKib);
        std::printf("  round %2d: start %.1f vs %.1f ms, f %.1f vs %.1f us, peak RSS %.0f vs %.0f KiB\n",
                    round + 1, a->startMs, b->startMs, a->fUs, b->fUs, a->rssKib, b->rssKib);
    }
    const auto median = [](const std::vector<RunFigures>& runs, double RunFigures::*field) {
        std::vector<double> values;
        values.reserve(runs.size());
        for (const RunFigures& run : runs)
            values.push_back(run.*field);
        return Median(values);
    };
    Print("headless_start_ms", median(mine, &RunFigures::startMs));
    Print("headless_rigctld_start_ms", median(rig, &RunFigures::startMs));
    PrintRatio("headless_start_ms_ratio", startRatios);
    Print("headless_f_us", median(mine, &RunFigures::fUs));
    Print("headless_rigctld_f_us", median(rig, &RunFigures::fUs));
    PrintRatio("headless_f_roundtrip_ratio", fRatios);
    Print("headless_rss_kib", median(mine, &RunFigures::rssKib), 0);
    Print("headless_rigctld_rss_kib", median(rig, &RunFigures::rssKib), 0);
    PrintRatio("headless_rss_ratio", rssRatios);

    // At rest: listening, the VFO's memory read, no client.
    std::printf("== vfocontrol --headless at rest, 10 s without a client ==\n");
    Child child(ours);
    const int fd = ConnectOnceListening(port);
    if (fd < 0) return 1;
    ::close(fd);
    std::this_thread::sleep_for(std::chrono::seconds(1));  // the read at open and the client's goodbye
    const std::vector<ThreadSample> before = SampleThreads(child.Pid());
    std::this_thread::sleep_for(kIdle);
    const std::vector<ThreadSample> after = SampleThreads(child.Pid());
    std::uint64_t cpuNs = 0;
    std::uint64_t switches = 0;
    for (const ThreadSample& t : after) {
        const auto was = std::find_if(before.begin(), before.end(),
                                      [&t](const ThreadSample& b) { return b.tid == t.tid; });
        cpuNs += t.cpuNs - (was == before.end() ? 0 : was->cpuNs);
        switches += t.voluntarySwitches - (was == before.end() ? 0 : was->voluntarySwitches);
    }
    if (!child.Stop()) return 1;
    Print("headless_idle_cpu_ms", static_cast<double>(cpuNs) / 1e6, 3);
    std::printf("headless_idle_wakeups: %llu\n", static_cast<unsigned long long>(switches));
    return 0;
}
