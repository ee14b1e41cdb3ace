// Whole-process figures of the program against a bare Qt dialog:
//   start-up to first paint and peak RSS  rounds of runs, program and baseline
//                                         alternating, until the rounds' median settles
//   idle cost                             CPU time and voluntary context switches of all
//                                         threads over 10 s of the open dialog
//   scan soak                             RSS, scan ticks and frames on the wire while
//                                         scanning at 100 ms
// Each child runs offscreen with a private settings home whose COM1 is a pty
// held here. Times and memory come from wait4 and /proc, not from the child.
//
//   bench_process [--runs N] [--rounds N] [--soak-ticks N] [--only startup|idle|soak]

#include "bench/process/Child.h"
#include "sim/FrameSplitter.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace std::chrono_literals;

namespace {

constexpr int kFrequencyEditId = 1001;  // IDC_FREQUENCY; the driver links nothing of the program

struct Options {
    int runs = 20;       // each way, per round; start-up times of a few ms scatter by several per cent
    int maxRounds = 15;  // rounds end sooner once their median settles
    int soakTicks = 600;
    std::string only;
    std::string program;   // the program's bench build
    std::string baseline;  // the bare dialog
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double CpuMs(const rusage& usage) {
    const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

void Figure(const char* name, double value, int decimals = 1) {
    std::printf("%s: %.*f\n", name, decimals, value);
}

[[noreturn]] void RunFailed(const std::string& what, const Child& child) {
    throw std::runtime_error(what + ": " + child.Describe());
}

Launch LaunchOf(const std::string& executable, const char* run, const SettingsHome& home) {
    Launch launch;
    launch.executable = executable;
    launch.argv0 = "vfocontrol";
    launch.run = run;
    launch.configHome = home.Path();
    return launch;
}

// ---------------------------------------------------------------------------
// Start-up to first paint, peak RSS

// A program and the COM1 and settings home its runs share: a batch, as one
// user's successive starts. The first run writes the settings the program
// keeps; the runs after it find them.
struct Batch {
    explicit Batch(std::string exe) : executable(std::move(exe)), home(pty.SlavePath()) {}
    std::string executable;
    Pty pty;
    SettingsHome home;
    std::vector<double> wallMs, cpuMs, rssKib;

    void Run() {
        Child child(LaunchOf(executable, "startup", home));
        if (!child.Wait(60s)) RunFailed(executable + " did not end cleanly after its first paint", child);
        wallMs.push_back(child.WallMs());
        cpuMs.push_back(CpuMs(child.Usage()));
        rssKib.push_back(static_cast<double>(child.Usage().ru_maxrss));
        pty.ReadAvailable();
    }
    void Forget() {
        wallMs.clear();
        cpuMs.clear();
        rssKib.clear();
    }
};

// The half-width of the middle half of values: the spread printed beside a
// median of rounds.
double Spread(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const auto at = [&values](double q) {
        return values[static_cast<std::size_t>(std::lround(q * static_cast<double>(values.size() - 1)))];
    };
    return (at(0.75) - at(0.25)) / 2;
}

void MeasureStartup(const Options& options) {
    std::printf("== Start-up to first paint and peak RSS: rounds of %d runs each, alternating ==\n",
                options.runs);
    Batch baseline(options.baseline), program(options.program);
    // Warm the page cache, and let the program write its settings once.
    for (int i = 0; i < 2; ++i) {
        baseline.Run();
        program.Run();
    }
    baseline.Forget();
    program.Forget();
    // Each round pairs the two in the same minutes of the machine's load, and
    // its ratio is one sample; rounds go on until the median of the ratios
    // moves by less than kSettled between two rounds.
    constexpr int kMinRounds = 5;
    constexpr double kSettled = 0.002;
    std::vector<double> wallRatios, rssRatios;
    std::vector<double> allBaselineWall, allProgramWall, allBaselineCpu, allProgramCpu, allBaselineRss,
        allProgramRss;
    double settledAt = 0;
    for (int round = 0; round < options.maxRounds; ++round) {
        for (int i = 0; i < options.runs; ++i) {
            // Alternate which goes first, so neither always follows the other.
            if (i % 2 == 0) baseline.Run();
            program.Run();
            if (i % 2 == 1) baseline.Run();
        }
        wallRatios.push_back(Median(program.wallMs) / Median(baseline.wallMs));
        rssRatios.push_back(Median(program.rssKib) / Median(baseline.rssKib));
        std::printf("  round %2d: start-up ratio %.3f (%.1f vs %.1f ms), RSS ratio %.3f\n", round + 1,
                    wallRatios.back(), Median(program.wallMs), Median(baseline.wallMs), rssRatios.back());
        const auto keep = [](std::vector<double>& all, const std::vector<double>& round) {
            all.insert(all.end(), round.begin(), round.end());
        };
        keep(allBaselineWall, baseline.wallMs);
        keep(allProgramWall, program.wallMs);
        keep(allBaselineCpu, baseline.cpuMs);
        keep(allProgramCpu, program.cpuMs);
        keep(allBaselineRss, baseline.rssKib);
        keep(allProgramRss, program.rssKib);
        baseline.Forget();
        program.Forget();
        const double median = Median(wallRatios);
        const bool settled = std::abs(median - settledAt) < kSettled * median;
        settledAt = median;
        if (round + 1 >= kMinRounds && settled) break;
    }
    std::printf("whole process, fork to wait4, medians of all rounds    baseline    program\n");
    std::printf("  wall time (ms)                         %8.1f   %8.1f\n", Median(allBaselineWall),
                Median(allProgramWall));
    std::printf("  CPU time, user + system (ms)           %8.1f   %8.1f\n", Median(allBaselineCpu),
                Median(allProgramCpu));
    std::printf("  peak RSS, ru_maxrss (KiB)              %8.0f   %8.0f\n", Median(allBaselineRss),
                Median(allProgramRss));
    std::printf("  fastest / slowest wall (ms)            %.1f / %.1f   %.1f / %.1f\n",
                *std::min_element(allBaselineWall.begin(), allBaselineWall.end()),
                *std::max_element(allBaselineWall.begin(), allBaselineWall.end()),
                *std::min_element(allProgramWall.begin(), allProgramWall.end()),
                *std::max_element(allProgramWall.begin(), allProgramWall.end()));
    Figure("startup_rounds", static_cast<double>(wallRatios.size()), 0);
    Figure("startup_baseline_ms", Median(allBaselineWall));
    Figure("startup_program_ms", Median(allProgramWall));
    Figure("startup_ratio", Median(wallRatios), 3);
    Figure("startup_ratio_spread", Spread(wallRatios), 3);
    Figure("startup_baseline_cpu_ms", Median(allBaselineCpu));
    Figure("startup_program_cpu_ms", Median(allProgramCpu));
    Figure("startup_cpu_ratio", Median(allProgramCpu) / Median(allBaselineCpu), 3);
    Figure("rss_baseline_kib", Median(allBaselineRss), 0);
    Figure("rss_program_kib", Median(allProgramRss), 0);
    Figure("rss_ratio", Median(rssRatios), 3);
    Figure("rss_ratio_spread", Spread(rssRatios), 3);
}

// ---------------------------------------------------------------------------
// Idle cost

void StartOrFail(Child& child, const char* what) {
    if (child.WaitForLine("ready", 60s).empty()) RunFailed(std::string(what) + " never became ready", child);
}

struct IdleCost {
    double cpuMs = 0;
    std::uint64_t wakeups = 0;
};

// 10 s of the open dialog without input; focusId: the control the user
// clicked into before (0: the focus as the dialog starts, on "Exit").
IdleCost MeasureIdleOnce(const Options& options, int focusId) {
    Pty pty;
    const SettingsHome home(pty.SlavePath());
    Launch launch = LaunchOf(options.program, "ready", home);
    launch.pipeStdout = true;
    if (focusId) launch.extraEnv.push_back("VFO_BENCH_FOCUS=" + std::to_string(focusId));
    Child child(launch);
    StartOrFail(child, "the program");
    std::this_thread::sleep_for(1s);  // let start-up work settle
    const std::vector<ThreadSample> before = SampleThreads(child.Pid());
    std::this_thread::sleep_for(10s);
    const std::vector<ThreadSample> after = SampleThreads(child.Pid());
    pty.ReadAvailable();
    if (!child.Stop()) RunFailed("the program ended while idle", child);

    std::map<int, ThreadSample> start;
    for (const ThreadSample& t : before)
        start[t.tid] = t;
    IdleCost cost;
    std::printf("  thread            CPU (ms)   voluntary switches\n");
    for (const ThreadSample& t : after) {
        const ThreadSample& s = start.count(t.tid) ? start[t.tid] : ThreadSample{};
        const double ms = static_cast<double>(t.cpuNs - s.cpuNs) / 1e6;
        const std::uint64_t switches = t.voluntarySwitches - s.voluntarySwitches;
        std::printf("  %-16s %9.3f   %llu\n", t.name.c_str(), ms, static_cast<unsigned long long>(switches));
        cost.cpuMs += ms;
        cost.wakeups += switches;
    }
    return cost;
}

void MeasureIdle(const Options& options) {
    std::printf("== Idle: the open dialog, COM1 open on a pty, 10 s without input ==\n");
    std::printf("-- as started (the focus on \"Exit\")\n");
    const IdleCost started = MeasureIdleOnce(options, 0);
    std::printf("-- after a click into the frequency edit (its caret shown)\n");
    const IdleCost caret = MeasureIdleOnce(options, kFrequencyEditId);
    Figure("idle_started_cpu_ms", started.cpuMs, 3);
    Figure("idle_started_wakeups", static_cast<double>(started.wakeups), 0);
    Figure("idle_caret_cpu_ms", caret.cpuMs, 3);
    Figure("idle_caret_wakeups", static_cast<double>(caret.wakeups), 0);
    // The headline is the worse of the two.
    Figure("idle_cpu_ms", std::max(started.cpuMs, caret.cpuMs), 3);
    Figure("idle_wakeups", static_cast<double>(std::max(started.wakeups, caret.wakeups)), 0);
}

// ---------------------------------------------------------------------------
// Scan soak

struct WireCount {
    vfosim::FrameSplitter splitter;
    long frames = 0, strays = 0;
    void Take(Pty& pty) {
        for (const vfosim::Frame& frame : splitter.Feed(pty.ReadAvailable()))
            ++(frame.stray ? strays : frames);
    }
};

// Keeps reading the wire until line arrives or timeout passes.
std::string AwaitLine(Child& child, Pty& pty, WireCount& wire, const std::string& prefix,
                      std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        std::string line = child.WaitForLine(prefix, 50ms);
        wire.Take(pty);
        if (!line.empty() || std::chrono::steady_clock::now() > deadline) return line;
    }
}

// Reads the wire for a while, awaiting no line (none starts with a newline).
void KeepReading(Child& child, Pty& pty, WireCount& wire, std::chrono::milliseconds duration) {
    AwaitLine(child, pty, wire, "\n", duration);
}

long Counted(const std::string& line) {
    return std::strtol(line.c_str() + line.find(':') + 1, nullptr, 10);
}

void MeasureSoak(const Options& options) {
    std::printf("== Scan soak: memory 1 at 7 050 000 Hz ticked, scanning at 100 ms, %d ticks ==\n",
                options.soakTicks);
    Pty pty;
    const SettingsHome home(pty.SlavePath(), "FixedFrequ1=7050000\n");
    Launch launch = LaunchOf(options.program, "soak", home);
    launch.pipeStdout = true;
    launch.extraEnv.push_back("VFO_BENCH_SOAK_TICKS=" + std::to_string(options.soakTicks));
    Child child(launch);
    WireCount wire;
    if (AwaitLine(child, pty, wire, "ready", 60s).empty()) RunFailed("the scan did not start", child);
    const long rssAtStart = VmRssKib(child.Pid());
    // The first ticks do first-time work (the port's write buffer, the
    // read-out's glyphs); growth is counted from one second in.
    KeepReading(child, pty, wire, 1s);
    const long rssStart = VmRssKib(child.Pid());
    const auto bound = std::chrono::milliseconds(options.soakTicks * 100 * 3) + 60s;
    const std::string ticksLine = AwaitLine(child, pty, wire, "soak_ticks:", bound);
    const std::string sendingLine = AwaitLine(child, pty, wire, "soak_sending_ticks:", 5s);
    if (ticksLine.empty() || sendingLine.empty()) RunFailed("the scan did not finish", child);
    const long rssEnd = VmRssKib(child.Pid());
    KeepReading(child, pty, wire, 300ms);  // the last frame on its way
    if (!child.Stop()) RunFailed("the program ended during the soak", child);

    const long ticks = Counted(ticksLine), sending = Counted(sendingLine);
    std::printf("  ticks %ld, of which sent a memory %ld (a tick that runs past memory 10 sends nothing)\n",
                ticks, sending);
    std::printf("  frames on the wire %ld, stray bytes %ld\n", wire.frames, wire.strays);
    std::printf("  VmRSS when scanning began %ld KiB, 1 s later %ld KiB, at the end %ld KiB\n", rssAtStart,
                rssStart, rssEnd);
    Figure("soak_ticks", static_cast<double>(ticks), 0);
    Figure("soak_sending_ticks", static_cast<double>(sending), 0);
    Figure("soak_frames", static_cast<double>(wire.frames), 0);
    Figure("soak_stray_bytes", static_cast<double>(wire.strays), 0);
    Figure("soak_rss_start_kib", static_cast<double>(rssStart), 0);
    Figure("soak_rss_end_kib", static_cast<double>(rssEnd), 0);
    Figure("soak_rss_growth_kib", static_cast<double>(rssEnd - rssStart), 0);
}

// ---------------------------------------------------------------------------

std::string BesideMe(const char* name) {
    char self[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string dir = n > 0 ? std::string(self, static_cast<std::size_t>(n)) : std::string("./x");
    return dir.substr(0, dir.rfind('/') + 1) + name;
}

Options ParseOptions(int argc, char* argv[]) {
    Options options;
    options.program = BesideMe("bench_vfocontrol");
    options.baseline = BesideMe("bench_baseline_dialog");
    if (argc % 2 == 0) throw std::invalid_argument("every option takes a value");
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        if (key == "--runs")
            options.runs = std::max(1, std::atoi(argv[i + 1]));
        else if (key == "--rounds")
            options.maxRounds = std::max(1, std::atoi(argv[i + 1]));
        else if (key == "--soak-ticks")
            options.soakTicks = std::max(2, std::atoi(argv[i + 1]));
        else if (key == "--only")
            options.only = argv[i + 1];
        else
            throw std::invalid_argument("unknown option " + key);
    }
    return options;
}

}  // namespace

int main(int argc, char* argv[]) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // in step with stderr when piped
    try {
        const Options options = ParseOptions(argc, argv);
        const auto wanted = [&options](const char* part) {
            return options.only.empty() || options.only == part;
        };
        if (wanted("startup")) MeasureStartup(options);
        if (wanted("idle")) MeasureIdle(options);
        if (wanted("soak")) MeasureSoak(options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_process: %s\n", error.what());
        return 1;
    }
    return 0;
}
