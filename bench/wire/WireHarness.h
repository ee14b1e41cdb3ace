#pragma once
// What the wire benchmarks share: a pseudo-terminal whose master they read
// themselves, a thread that timestamps every byte arriving there, the real
// dialog opened offscreen on COM1, message boxes recorded instead of shown,
// and the figures printed at the end as `name: value` lines.

#include "dialog/VfoControlDlg.h"
#include "framework/Afx.h"

#include <QStringList>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class QSlider;

namespace wire {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<std::uint8_t>;

// A raw pseudo-terminal. The slave descriptor held here is opened before the
// program opens its port, so it stays usable after the program's exclusive
// open, and the master never sees a hang-up when the program closes its side.
class PtyPair {
public:
    PtyPair();  // throws std::system_error
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    int Master() const { return m_master; }
    int Slave() const { return m_slave; }
    const std::string& SlavePath() const { return m_slavePath; }

private:
    int m_master = -1;
    int m_slave = -1;
    std::string m_slavePath;
};

// Reads a descriptor on its own thread and notes when each chunk came in, so
// the time a byte count was reached can be looked up afterwards.
class ArrivalReader {
public:
    explicit ArrivalReader(int fd);
    ~ArrivalReader();
    ArrivalReader(const ArrivalReader&) = delete;
    ArrivalReader& operator=(const ArrivalReader&) = delete;

    std::size_t Count() const { return m_count.load(std::memory_order_acquire); }
    // When the count first reached n; n must be at most Count().
    Clock::time_point ArrivalOf(std::size_t n) const;
    // The bytes from index from (inclusive) to to (exclusive).
    Bytes Range(std::size_t from, std::size_t to) const;

private:
    struct Chunk {
        std::size_t end;  // the count after this chunk
        Clock::time_point at;
    };
    void Run();

    int m_fd;
    int m_wake[2] = {-1, -1};
    mutable std::mutex m_mutex;
    Bytes m_bytes;
    std::vector<Chunk> m_chunks;
    std::atomic<std::size_t> m_count{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// Answers every message box with OK and keeps its text.
class MessageLog {
public:
    MessageLog();
    ~MessageLog();
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;

    QStringList texts;

private:
    MessageBoxHandler m_previous;
};

// The real dialog on COM1 (pointed at device), shown and active, as the
// program brings it up. Closing it closes its serial link.
class OpenDialog {
public:
    explicit OpenDialog(const std::string& device);
    ~OpenDialog();
    OpenDialog(const OpenDialog&) = delete;
    OpenDialog& operator=(const OpenDialog&) = delete;

    CVfoControlDlg& Dialog() { return *m_dlg; }
    QSlider* Slider() const;
    QWidget* Control(int id) const;

private:
    std::unique_ptr<CVfoControlDlg> m_dlg;
};

// Runs the event loop until pred() holds or the timeout passes; returns pred().
bool RunUntil(const std::function<bool()>& pred, std::chrono::milliseconds timeout);
// Lets the event loop work off whatever is queued (repaints and the like).
void Settle();

// The set-frequency frame as the VFO receives it.
Bytes FrequencyFrame(std::uint32_t hertz);

double Microseconds(Clock::duration d);
double Median(std::vector<double> values);
// The value below which the given fraction of the values lie (nearest rank).
double Percentile(std::vector<double> values, double fraction);

// A figure for the `name: value` lines printed after all benchmarks ran.
void AddFigure(const std::string& name, double value);
void PrintFigures();

// Ends the benchmark with an error; the program then exits with status 1, so
// a runner sees that the figures are incomplete.
void Fail(benchmark::State& state, const char* why);
bool AnyFailed();

}  // namespace wire
