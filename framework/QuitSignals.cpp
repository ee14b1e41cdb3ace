#include "framework/QuitSignals.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <iterator>
#include <utility>

namespace {

constexpr int kQuitSignals[] = {SIGTERM, SIGHUP, SIGINT};
constexpr std::size_t kCount = std::size(kQuitSignals);

volatile std::sig_atomic_t g_writeEnd = -1;
struct sigaction g_former[kCount];
bool g_installed[kCount] = {};

// All a handler may do: one write, which cannot block (a full pipe already
// holds a request to end), and errno as the interrupted code left it.
void OnQuitSignal(int signal) {
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_writeEnd, &byte, 1);
    errno = savedErrno;
}

bool SetFlags(int fd) {
    return ::fcntl(fd, F_SETFD, FD_CLOEXEC) == 0 &&
           ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK) == 0;
}

}  // namespace

QuitSignals::QuitSignals(std::function<void(int signal)> onSignal) : m_onSignal(std::move(onSignal)) {
    if (::pipe(m_pipe) != 0) {
        m_pipe[0] = m_pipe[1] = -1;
        return;
    }
    if (!SetFlags(m_pipe[0]) || !SetFlags(m_pipe[1])) return;
    m_notifier = std::make_unique<QSocketNotifier>(m_pipe[0], QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { Drain(); });
    g_writeEnd = m_pipe[1];

    struct sigaction action {};
    action.sa_handler = &OnQuitSignal;
    sigfillset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kCount; ++i) {
        if (::sigaction(kQuitSignals[i], nullptr, &g_former[i]) != 0 || g_former[i].sa_handler == SIG_IGN)
            continue;
        g_installed[i] = ::sigaction(kQuitSignals[i], &action, nullptr) == 0;
    }
}

QuitSignals::~QuitSignals() {
    for (std::size_t i = 0; i < kCount; ++i) {
        if (g_installed[i]) ::sigaction(kQuitSignals[i], &g_former[i], nullptr);
        g_installed[i] = false;
    }
    g_writeEnd = -1;
    m_notifier.reset();
    for (int fd : m_pipe) {
        if (fd >= 0) ::close(fd);
    }
}

void QuitSignals::Drain() {
    unsigned char received[16];
    ssize_t got = 0;
    while ((got = ::read(m_pipe[0], received, sizeof received)) > 0) {
        for (ssize_t i = 0; i < got; ++i)
            m_onSignal(received[i]);
    }
}
