#include "bench/wire/WireHarness.h"

#include "res/resource.h"
#include "vfo/VfoCommands.h"
#include "vfo/VfoLink.h"

#include <QApplication>
#include <QCoreApplication>
#include <QSlider>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <system_error>
#include <utility>

namespace wire {

namespace {

std::system_error SystemError(const char* what) {
    return std::system_error(errno, std::generic_category(), what);
}

struct Figure {
    std::string name;
    double value;
};

std::vector<Figure>& Figures() {
    static std::vector<Figure> figures;
    return figures;
}

bool g_failed = false;

}  // namespace

// ---------------------------------------------------------------------------
// PtyPair

PtyPair::PtyPair() {
    std::array<char, 256> name{};
    termios raw{};
    ::cfmakeraw(&raw);
    ::cfsetispeed(&raw, B57600);
    ::cfsetospeed(&raw, B57600);
    if (::openpty(&m_master, &m_slave, name.data(), &raw, nullptr) != 0) throw SystemError("openpty");
    m_slavePath = name.data();
    ::fcntl(m_master, F_SETFD, FD_CLOEXEC);
    ::fcntl(m_slave, F_SETFD, FD_CLOEXEC);
}

PtyPair::~PtyPair() {
    ::close(m_slave);
    ::close(m_master);
}

// ---------------------------------------------------------------------------
// ArrivalReader

ArrivalReader::ArrivalReader(int fd) : m_fd(fd) {
    if (::pipe(m_wake) != 0) throw SystemError("pipe");
    m_thread = std::thread(&ArrivalReader::Run, this);
}

ArrivalReader::~ArrivalReader() {
    m_stop.store(true);
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = ::write(m_wake[1], &byte, 1);
    m_thread.join();
    ::close(m_wake[0]);
    ::close(m_wake[1]);
}

void ArrivalReader::Run() {
    std::array<std::uint8_t, 4096> buffer{};
    while (!m_stop.load()) {
        pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[1].revents != 0) return;
        if ((fds[0].revents & POLLIN) == 0) continue;
        const ssize_t got = ::read(m_fd, buffer.data(), buffer.size());
        const Clock::time_point at = Clock::now();
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got <= 0) return;  // the line is gone: waiting on it again would only spin
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bytes.insert(m_bytes.end(), buffer.begin(), buffer.begin() + got);
        m_chunks.push_back({m_bytes.size(), at});
        m_count.store(m_bytes.size(), std::memory_order_release);
    }
}

Clock::time_point ArrivalReader::ArrivalOf(std::size_t n) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = std::lower_bound(m_chunks.begin(), m_chunks.end(), n,
                                     [](const Chunk& chunk, std::size_t count) { return chunk.end < count; });
    return it == m_chunks.end() ? Clock::time_point::max() : it->at;
}

Bytes ArrivalReader::Range(std::size_t from, std::size_t to) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    to = std::min(to, m_bytes.size());
    from = std::min(from, to);
    return Bytes(m_bytes.begin() + static_cast<std::ptrdiff_t>(from),
                 m_bytes.begin() + static_cast<std::ptrdiff_t>(to));
}

// ---------------------------------------------------------------------------
// MessageLog

MessageLog::MessageLog() {
    m_previous = AfxSetMessageBoxHandler([this](const MessageBoxRequest& request) {
        texts << request.text + QLatin1Char(' ') + request.detail;
        return IDOK;
    });
}

MessageLog::~MessageLog() {
    AfxSetMessageBoxHandler(std::move(m_previous));
}

// ---------------------------------------------------------------------------
// OpenDialog

OpenDialog::OpenDialog(const std::string& device) {
    SetPortDevice(QStringLiteral("COM1"), QString::fromStdString(device));
    m_dlg = std::make_unique<CVfoControlDlg>();
    m_dlg->m_nComPort = 1;
    m_dlg->Create();
    QApplication::setActiveWindow(m_dlg.get());
    m_dlg->activateWindow();
    RunUntil([this] { return m_dlg->isActiveWindow(); }, std::chrono::seconds(5));
    Settle();
}

OpenDialog::~OpenDialog() = default;

QWidget* OpenDialog::Control(int id) const {
    return m_dlg->GetDlgItem(id);
}

QSlider* OpenDialog::Slider() const {
    return qobject_cast<QSlider*>(Control(IDC_SLIDER));
}

// ---------------------------------------------------------------------------
// Helpers

bool RunUntil(const std::function<bool()>& pred, std::chrono::milliseconds timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    while (!pred()) {
        if (Clock::now() > deadline) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return true;
}

void Settle() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

Bytes FrequencyFrame(std::uint32_t hertz) {
    return {static_cast<std::uint8_t>(kCmdSetFrequency), ByteOf(hertz, 2), ByteOf(hertz, 1),
            ByteOf(hertz, 0)};
}

double Microseconds(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

double Median(std::vector<double> values) {
    return Percentile(std::move(values), 0.5);
}

double Percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(values.size())));
    return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

void AddFigure(const std::string& name, double value) {
    Figures().push_back({name, value});
}

void PrintFigures() {
    for (const Figure& figure : Figures())
        std::printf("%s: %.6g\n", figure.name.c_str(), figure.value);
    std::fflush(stdout);
}

void Fail(benchmark::State& state, const char* why) {
    g_failed = true;
    state.SkipWithError(why);
}

bool AnyFailed() {
    return g_failed;
}

}  // namespace wire
