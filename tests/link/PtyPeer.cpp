#include "tests/link/PtyPeer.h"

#include "tests/support/TestSupport.h"

#include <QDeadlineTimer>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>

PtyPeer::PtyPeer() {
    std::array<char, 256> name{};
    if (::openpty(&m_master, &m_slave, name.data(), nullptr, nullptr) != 0) {
        m_master = m_slave = -1;
        return;
    }
    m_path = QString::fromLocal8Bit(name.data());
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
}

PtyPeer::~PtyPeer() {
    Join();
    HangUp();
}

QByteArray PtyPeer::ReadAvailable() {
    QByteArray got;
    std::array<char, 4096> chunk{};
    while (m_master >= 0) {
        const ssize_t n = ::read(m_master, chunk.data(), chunk.size());
        if (n <= 0) break;
        got.append(chunk.data(), static_cast<qsizetype>(n));
    }
    return got;
}

QByteArray PtyPeer::CollectOnGuiThread(int n, int timeoutMs) {
    QByteArray got;
    WaitUntil(
        [&] {
            got += ReadAvailable();
            return got.size() >= n;
        },
        timeoutMs);
    return got;
}

QByteArray PtyPeer::Await(int n, int timeoutMs) {
    QByteArray got;
    const QDeadlineTimer deadline(timeoutMs);
    while (got.size() < n && !deadline.hasExpired() && m_master >= 0) {
        pollfd fd{m_master, POLLIN, 0};
        const int ready = ::poll(&fd, 1, static_cast<int>(deadline.remainingTime()));
        if (ready < 0 && errno != EINTR) break;
        if (ready > 0 && (fd.revents & POLLIN) == 0) break;  // the slave side went away
        got += ReadAvailable();
    }
    return got;
}

void PtyPeer::Write(const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size() && m_master >= 0) {
        const ssize_t n =
            ::write(m_master, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n > 0) {
            done += n;
        } else if (errno == EAGAIN) {
            pollfd fd{m_master, POLLOUT, 0};
            ::poll(&fd, 1, 1000);
        } else if (errno != EINTR) {
            break;
        }
    }
}

void PtyPeer::HangUp() {
    if (m_master >= 0) ::close(m_master);
    if (m_slave >= 0) ::close(m_slave);
    m_master = m_slave = -1;
}

void PtyPeer::Serve(std::function<void(PtyPeer&)> fn) {
    Join();
    m_thread = std::thread([this, fn = std::move(fn)] { fn(*this); });
}

void PtyPeer::Join() {
    if (m_thread.joinable()) m_thread.join();
}
