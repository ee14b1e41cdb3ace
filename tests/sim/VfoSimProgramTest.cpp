// The vfo-sim program as a newcomer runs it: a real process, its printed
// lines, its image file and its signals.

#include "res/Version.h"
#include "sim/VfoModel.h"
#include "tests/sim/PtyTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

using namespace std::chrono_literals;

namespace {

constexpr const char* kExecutable = VFO_SIM_EXECUTABLE;
constexpr auto kArrive = 10000ms;

using Bytes = std::vector<std::uint8_t>;

// vfo-sim with its stdout and stderr on a pipe.
class SimProcess {
public:
    explicit SimProcess(const std::vector<std::string>& args) {
        int out[2];
        if (::pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<char*> argv{const_cast<char*>(kExecutable)};
        for (const std::string& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        if (posix_spawn(&m_pid, kExecutable, &actions, nullptr, argv.data(), environ) != 0) m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        m_out = out[0];
    }
    ~SimProcess() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_out >= 0) ::close(m_out);
    }
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    // The first line that contains text, or "" when none comes in time.
    std::string LineContaining(const std::string& text) {
        const auto deadline = std::chrono::steady_clock::now() + kArrive;
        for (;;) {
            for (std::size_t end; (end = m_buffer.find('\n')) != std::string::npos;) {
                std::string line = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 1);
                m_seen += line + "\n";
                if (line.find(text) != std::string::npos) return line;
            }
            if (!ReadMore(deadline)) return "";
        }
    }

    // Sends a signal and waits for the process to end; returns its exit code,
    // or -1 if it did not end normally.
    int Stop(int signal) {
        ::kill(m_pid, signal);
        return Wait();
    }
    int Wait() {
        const auto deadline = std::chrono::steady_clock::now() + kArrive;
        while (ReadMore(deadline)) {  // the pipe closes when the process ends
        }
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    bool Started() const { return m_pid > 0; }
    // Everything printed so far, for failure messages.
    std::string Output() const { return m_seen + m_buffer; }

private:
    bool ReadMore(std::chrono::steady_clock::time_point deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd pfd{m_out, POLLIN, 0};
        if (::poll(&pfd, 1, static_cast<int>(left.count())) <= 0) return false;
        char chunk[512];
        const ssize_t n = ::read(m_out, chunk, sizeof chunk);
        if (n <= 0) return false;
        m_buffer.append(chunk, static_cast<std::size_t>(n));
        return true;
    }

    pid_t m_pid = -1;
    int m_out = -1;
    std::string m_buffer;
    std::string m_seen;
};

Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

TEST(VfoSimProgram, KeepsTheImageAcrossRuns) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string link = dir.filePath("vfo").toStdString();
    const std::string image = dir.filePath("eeprom.bin").toStdString();
    {
        // No file yet: the VFO starts unprogrammed and leaves its image at exit.
        SimProcess sim({"--image", image, "--quiet"});
        ASSERT_TRUE(sim.Started());
        ASSERT_NE(sim.LineContaining("VFO simulator on"), "") << sim.Output();
        EXPECT_EQ(sim.Stop(SIGTERM), 0) << sim.Output();
        const vfosim::EepromImage fresh = vfosim::VfoModel::DefaultImage();
        EXPECT_EQ(ReadFile(image), Bytes(fresh.begin(), fresh.end()));
    }
    {
        SimProcess sim({"--link", link, "--image", image});
        ASSERT_TRUE(sim.Started());
        const std::string banner = sim.LineContaining("VFO simulator on /dev/");
        EXPECT_NE(banner.find("(link " + link + ")"), std::string::npos) << sim.Output();

        PtyEnd program(link);
        ASSERT_TRUE(program.IsOpen());
        program.Write({0x56, 133, 0x40, 0x42, 0x0F, 0x00, 0x55, 0x6B, 0x93, 0x10});
        // The file is saved before the frame's line is printed.
        EXPECT_NE(sim.LineContaining("write band B correction 1000000 add"), "") << sim.Output();
        EXPECT_EQ(sim.LineContaining("set frequency 7050000 Hz").rfind("55 6B 93 10 ", 0), 0u)
            << sim.Output();
        const Bytes saved = ReadFile(image);
        ASSERT_EQ(saved.size(), 64u);
        EXPECT_EQ(Bytes(saved.begin() + 4, saved.begin() + 8), (Bytes{0x40, 0x42, 0x0F, 0x00}));
        EXPECT_EQ(saved[54], 1);

        EXPECT_EQ(sim.Stop(SIGTERM), 0) << sim.Output();
        EXPECT_FALSE(Exists(link));
    }
    {
        SimProcess sim({"--link", link, "--image", image, "--quiet"});
        ASSERT_TRUE(sim.Started());
        ASSERT_NE(sim.LineContaining("VFO simulator on"), "") << sim.Output();
        PtyEnd program(link);
        ASSERT_TRUE(program.IsOpen());
        program.Write({0x58});
        const Bytes reply = program.Read(64, kArrive);
        EXPECT_EQ(reply, ReadFile(image));
        EXPECT_EQ(sim.Stop(SIGINT), 0) << sim.Output();
    }
}

TEST(VfoSimProgram, RefusesWhatItCannotUse) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        std::vector<std::string> args;
        int exitCode;
    };
    const std::string shortFile = dir.filePath("short.bin").toStdString();
    std::ofstream(shortFile, std::ios::binary) << std::string(10, '\x01');
    const Case cases[] = {
        {{"--short", "65"}, 2}, {{"--short", "-1"}, 2},      {{"--short"}, 2},
        {{"--frobnicate"}, 2},  {{"--image", shortFile}, 1},  // never overwrite a file that is not an image
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        SimProcess sim(c.args);
        ASSERT_TRUE(sim.Started());
        EXPECT_EQ(sim.Wait(), c.exitCode) << sim.Output();
    }
    EXPECT_EQ(ReadFile(shortFile), Bytes(10, 0x01));
}

TEST(VfoSimProgram, HelpShowsHowToPointTheProgramAtIt) {
    SimProcess sim({"--help"});
    ASSERT_TRUE(sim.Started());
    EXPECT_NE(sim.LineContaining("vfocontrol.conf"), "");
    EXPECT_NE(sim.LineContaining("COM1="), "");
    EXPECT_EQ(sim.Wait(), 0);
}

TEST(VfoSimProgram, VersionIsTheBuildsOwn) {
    SimProcess sim({"--version"});
    ASSERT_TRUE(sim.Started());
    EXPECT_EQ(sim.LineContaining("vfo-sim"), std::string("vfo-sim ") + kVfoVersion);
    EXPECT_EQ(sim.Wait(), 0);
}
