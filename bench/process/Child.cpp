#include "bench/process/Child.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

void SetCloseOnExec(int fd) {
    if (fcntl(fd, F_SETFD, FD_CLOEXEC) != 0) Fail("fcntl");
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The number after "name:" in a /proc status file, or -1.
long StatusField(const std::string& status, const std::string& name) {
    const auto at = status.find("\n" + name + ":");
    if (at == std::string::npos) return -1;
    return std::strtol(status.c_str() + at + name.size() + 2, nullptr, 10);
}

}  // namespace

// ---------------------------------------------------------------------------

Pty::Pty() {
    char name[PATH_MAX] = {};
    if (openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0) Fail("openpty");
    SetCloseOnExec(m_master);
    SetCloseOnExec(m_slave);
    termios raw{};
    tcgetattr(m_slave, &raw);
    cfmakeraw(&raw);
    tcsetattr(m_slave, TCSANOW, &raw);
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
    m_slavePath = name;
}

Pty::~Pty() {
    close(m_master);
    close(m_slave);
}

std::vector<std::uint8_t> Pty::ReadAvailable() {
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[4096];
    for (;;) {
        const ssize_t got = read(m_master, chunk, sizeof chunk);
        if (got <= 0) break;
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    return bytes;
}

// ---------------------------------------------------------------------------

SettingsHome::SettingsHome(const std::string& com1Device, const std::string& extraSettings) {
    std::string pattern = (fs::temp_directory_path() / "vfo-bench.XXXXXX").string();
    if (!mkdtemp(pattern.data())) Fail("mkdtemp");
    m_path = pattern;
    fs::create_directories(m_path + "/ZORVAN_DDS");
    std::ofstream conf(m_path + "/ZORVAN_DDS/vfocontrol.conf");
    conf << "[Ports]\nCOM1=" << com1Device << "\n\n[Settings]\nCOMPORT=1\n" << extraSettings;
}

SettingsHome::~SettingsHome() {
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
}

// ---------------------------------------------------------------------------

Child::Child(const Launch& launch) : m_stderrPath(launch.configHome + "/stderr.txt") {
    int out[2] = {-1, -1};
    if (launch.pipeStdout && pipe2(out, O_CLOEXEC) != 0) Fail("pipe2");
    m_started = std::chrono::steady_clock::now();
    m_pid = fork();
    if (m_pid < 0) Fail("fork");
    if (m_pid == 0) {
        // The driver is single-threaded, so the environment may be set here.
        if (launch.noDisplay) {
            for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
                unsetenv(name);
        } else {
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        }
        setenv("XDG_CONFIG_HOME", launch.configHome.c_str(), 1);
        setenv("VFO_BENCH_RUN", launch.run.c_str(), 1);
        for (const std::string& entry : launch.extraEnv)
            putenv(const_cast<char*>(entry.c_str()));
        const int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, STDIN_FILENO);
        dup2(launch.pipeStdout ? out[1] : devnull, STDOUT_FILENO);
        const int err = open(m_stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(err >= 0 ? err : devnull, STDERR_FILENO);
        std::vector<char*> argv = {const_cast<char*>(launch.argv0.c_str())};
        for (const std::string& arg : launch.args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(launch.executable.c_str(), argv.data());
        _exit(127);
    }
    if (launch.pipeStdout) {
        close(out[1]);
        m_stdout = out[0];
    }
}

Child::~Child() {
    if (!m_ended) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    if (m_stdout >= 0) close(m_stdout);
}

bool Child::Wait(std::chrono::seconds bound) {
    if (!m_ended) {
        // A plain wait4 keeps the driver asleep while the child runs; the
        // alarm only interrupts it when the child overstays its bound.
        struct sigaction wake {};
        wake.sa_handler = [](int) {};
        sigaction(SIGALRM, &wake, nullptr);
        alarm(static_cast<unsigned>(bound.count()));
        pid_t got = wait4(m_pid, &m_status, 0, &m_usage);
        alarm(0);
        if (got < 0 && errno == EINTR) {
            kill(m_pid, SIGKILL);
            got = wait4(m_pid, &m_status, 0, &m_usage);
            m_stopSignal = -1;  // not a signal anyone asked for
        }
        m_wallMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_started).count();
        m_ended = got == m_pid;
    }
    if (WIFEXITED(m_status)) return WEXITSTATUS(m_status) == 0;
    return WIFSIGNALED(m_status) && WTERMSIG(m_status) == m_stopSignal;
}

bool Child::Stop() {
    m_stopSignal = SIGTERM;
    kill(m_pid, SIGTERM);
    return Wait();
}

std::string Child::WaitForLine(const std::string& prefix, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        for (auto newline = m_pending.find('\n'); newline != std::string::npos;
             newline = m_pending.find('\n')) {
            m_lines.push_back(m_pending.substr(0, newline));
            m_pending.erase(0, newline + 1);
        }
        // A line that came while another was awaited still counts.
        for (std::size_t i = m_unread; i < m_lines.size(); ++i) {
            if (m_lines[i].rfind(prefix, 0) != 0) continue;
            m_unread = i + 1;
            return m_lines[i];
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || m_stdout < 0) return {};
        pollfd fd{m_stdout, POLLIN, 0};
        if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) continue;
        char chunk[512];
        const ssize_t got = read(m_stdout, chunk, sizeof chunk);
        if (got <= 0) return {};  // the child closed its stdout: it ended
        m_pending.append(chunk, static_cast<std::size_t>(got));
    }
}

std::string Child::Describe() const {
    std::ostringstream text;
    if (!m_ended)
        text << "still running";
    else if (WIFEXITED(m_status))
        text << "exit code " << WEXITSTATUS(m_status);
    else if (WIFSIGNALED(m_status))
        text << "killed by signal " << WTERMSIG(m_status)
             << (m_stopSignal == -1 ? " (it did not end in time)" : "");
    const std::string err = ReadFile(m_stderrPath);
    if (!err.empty()) text << "\n--- its stderr ---\n" << err;
    return text.str();
}

// ---------------------------------------------------------------------------

std::vector<ThreadSample> SampleThreads(pid_t pid) {
    std::vector<ThreadSample> threads;
    const fs::path tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    for (const auto& task : fs::directory_iterator(tasks, error)) {
        ThreadSample sample;
        sample.tid = std::atoi(task.path().filename().c_str());
        sample.name = ReadFile(task.path() / "comm");
        if (!sample.name.empty() && sample.name.back() == '\n') sample.name.pop_back();
        sample.cpuNs = std::strtoull(ReadFile(task.path() / "schedstat").c_str(), nullptr, 10);
        const long voluntary = StatusField(ReadFile(task.path() / "status"), "voluntary_ctxt_switches");
        sample.voluntarySwitches = voluntary > 0 ? static_cast<std::uint64_t>(voluntary) : 0;
        threads.push_back(sample);
    }
    return threads;
}

long VmRssKib(pid_t pid) {
    return StatusField(ReadFile("/proc/" + std::to_string(pid) + "/status"), "VmRSS");
}

std::uint16_t FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    std::uint16_t port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}
