#pragma once
// The driver's side of a bench run: a pseudo-terminal for COM1, a private
// settings home that points COM1 at it, a child process started in it, and
// what /proc says about the child.

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

// A pseudo-terminal held open for a child's whole run: the child opens the
// slave as its COM1; the master is read here. Both descriptors stay open, so
// the master never sees a hang-up when the child closes its port.
class Pty {
public:
    Pty();
    ~Pty();
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    int Master() const { return m_master; }
    const std::string& SlavePath() const { return m_slavePath; }
    // Everything that is waiting on the master now, without blocking.
    std::vector<std::uint8_t> ReadAvailable();

private:
    int m_master = -1;
    int m_slave = -1;
    std::string m_slavePath;
};

// A fresh temporary XDG_CONFIG_HOME holding the program's settings file:
// COM1 is the given device and the chosen port; extra lines go to [Settings].
class SettingsHome {
public:
    SettingsHome(const std::string& com1Device, const std::string& extraSettings = {});
    ~SettingsHome();
    SettingsHome(const SettingsHome&) = delete;
    SettingsHome& operator=(const SettingsHome&) = delete;

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

struct Launch {
    std::string executable;
    std::string argv0;  // the program takes its settings file name from argv[0]
    std::string run;    // VFO_BENCH_RUN: startup, ready or soak
    std::string configHome;
    std::vector<std::string> extraEnv;  // NAME=value
    bool pipeStdout = false;
    std::vector<std::string> args;  // after argv0
    bool noDisplay = false;         // neither a display nor a Qt platform in its environment
};

// A started child. Its stderr goes to a file in the settings home, shown when
// the run fails.
class Child {
public:
    explicit Child(const Launch& launch);
    ~Child();  // kills the child if it still runs
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t Pid() const { return m_pid; }
    int StdoutFd() const { return m_stdout; }

    // Blocks until the child ends (killing it after bound); true when it
    // ended as expected: exit code 0, or the signal it was sent by Stop().
    bool Wait(std::chrono::seconds bound = std::chrono::seconds(60));
    // SIGTERM, then Wait().
    bool Stop();
    // The next line from stdout that starts with prefix, reading until it
    // arrives (empty after timeout). The lines before the one returned are
    // not looked at again; all lines are kept in Lines().
    std::string WaitForLine(const std::string& prefix, std::chrono::milliseconds timeout);
    const std::vector<std::string>& Lines() const { return m_lines; }

    // Valid after Wait(): wall time from fork to the end of wait4, and the
    // child's own accounting.
    double WallMs() const { return m_wallMs; }
    const rusage& Usage() const { return m_usage; }
    std::string Describe() const;  // how it ended, and its stderr

private:
    pid_t m_pid = -1;
    int m_stdout = -1;
    std::string m_stderrPath;
    std::chrono::steady_clock::time_point m_started;
    double m_wallMs = 0;
    rusage m_usage{};
    int m_status = 0;
    int m_stopSignal = 0;
    bool m_ended = false;
    std::string m_pending;
    std::vector<std::string> m_lines;
    std::size_t m_unread = 0;  // the first line after the one returned last
};

// What /proc says about all threads of a process.
struct ThreadSample {
    int tid = 0;
    std::string name;
    std::uint64_t cpuNs = 0;  // time on the CPU (schedstat)
    std::uint64_t voluntarySwitches = 0;
};
std::vector<ThreadSample> SampleThreads(pid_t pid);
long VmRssKib(pid_t pid);

// A loopback port nothing listens on now, for a child to listen on; 0 if none
// could be had.
std::uint16_t FreePort();
