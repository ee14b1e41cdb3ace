#include "sim/PtyVfo.h"

#include "sim/DescribeFrame.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace vfosim {

namespace {

// Upper bound of one wait of the serving loop; the wake pipe makes stopping
// prompt anyway, this only limits the damage of a missed wake-up.
constexpr std::chrono::milliseconds kPollCap{100};
constexpr std::size_t kReadChunk = 256;

std::uint32_t NextPseudoRandom(std::uint32_t& state) {  // xorshift32
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

std::system_error SystemError(const char* what) {
    return std::system_error(errno, std::generic_category(), what);
}

void SetFlags(int fd) {
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) throw SystemError("fcntl(O_NONBLOCK)");
    if (fcntl(fd, F_SETFD, FD_CLOEXEC) < 0) throw SystemError("fcntl(FD_CLOEXEC)");
}

void CloseFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

bool IsOurLink(const std::string& link, const std::string& target) {
    std::array<char, 4096> buffer{};
    const ssize_t length = ::readlink(link.c_str(), buffer.data(), buffer.size() - 1);
    return length > 0 && std::string(buffer.data(), static_cast<std::size_t>(length)) == target;
}

}  // namespace

EepromImage GarbageFor(const EepromImage& image) {
    EepromImage garbage{};
    std::uint32_t state = 0x9E3779B9u;
    for (std::uint8_t& byte : garbage) {
        byte = static_cast<std::uint8_t>(NextPseudoRandom(state) >> 24);
    }
    if (garbage == image) garbage[0] = static_cast<std::uint8_t>(~garbage[0]);
    return garbage;
}

PtyVfo::PtyVfo(const EepromImage& image) : m_model(image) {
    try {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0) throw SystemError("posix_openpt");
        if (::grantpt(m_master) != 0) throw SystemError("grantpt");
        if (::unlockpt(m_master) != 0) throw SystemError("unlockpt");
        std::array<char, 256> name{};
        if (::ptsname_r(m_master, name.data(), name.size()) != 0) throw SystemError("ptsname_r");
        m_slavePath = name.data();
        SetFlags(m_master);

        // Our own slave descriptor: while it is open the master never reads a
        // hang-up, however often the program closes its side.
        m_ownSlave = ::open(m_slavePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (m_ownSlave < 0) throw SystemError("open pty slave");
        // Raw, so nothing is echoed back to the program or translated on the
        // way. The program sets its own line settings when it opens the port.
        termios tio{};
        if (::tcgetattr(m_ownSlave, &tio) != 0) throw SystemError("tcgetattr");
        ::cfmakeraw(&tio);
        ::cfsetispeed(&tio, B57600);
        ::cfsetospeed(&tio, B57600);
        if (::tcsetattr(m_ownSlave, TCSANOW, &tio) != 0) throw SystemError("tcsetattr");

        int wake[2];
        if (::pipe(wake) != 0) throw SystemError("pipe");
        m_wakeRead = wake[0];
        m_wakeWrite = wake[1];
        SetFlags(m_wakeRead);
        SetFlags(m_wakeWrite);
    } catch (...) {
        CloseDevice();
        CloseFd(m_wakeRead);
        CloseFd(m_wakeWrite);
        throw;
    }
    m_thread = std::thread(&PtyVfo::Serve, this);
}

PtyVfo::~PtyVfo() {
    StopServing();
    CloseDevice();
    CloseFd(m_wakeRead);
    CloseFd(m_wakeWrite);
    if (!m_linkPath.empty() && IsOurLink(m_linkPath, m_slavePath)) ::unlink(m_linkPath.c_str());
}

bool PtyVfo::MakeLink(const std::string& path, std::string* error) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode)) {
            if (error) *error = path + " exists and is not a symbolic link";
            return false;
        }
        ::unlink(path.c_str());
    }
    if (::symlink(m_slavePath.c_str(), path.c_str()) != 0) {
        if (error) *error = "cannot link " + path + ": " + std::strerror(errno);
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_linkPath = path;
    return true;
}

std::string PtyVfo::LinkPath() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_linkPath;
}

void PtyVfo::SetReplyMode(ReplyMode mode, std::size_t shortCount) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_replyMode = mode;
    m_shortCount = shortCount;
}

void PtyVfo::SetPaced(bool paced) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_line.SetPaced(paced);
}

void PtyVfo::SetInputPaced(bool paced) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_line.SetInputPaced(paced);
    }
    Wake();
}

void PtyVfo::Chatter(std::size_t count) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_hungUp) return;
        std::vector<std::uint8_t> bytes(count);
        for (std::uint8_t& byte : bytes) {
            byte = static_cast<std::uint8_t>(NextPseudoRandom(m_chatterState) >> 24);
        }
        m_line.Queue(bytes, true);
    }
    Wake();
}

void PtyVfo::HangUp() {
    StopServing();
    CloseDevice();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_hungUp = true;
        m_line.Clear();
    }
    m_changed.notify_all();
}

bool PtyVfo::IsHungUp() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_hungUp;
}

void PtyVfo::SetImage(const EepromImage& image) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_model.SetImage(image);
}

void PtyVfo::SetFrameListener(FrameListener listener) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_listener = std::move(listener);
}

VfoModel PtyVfo::Model() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_model;
}

EepromImage PtyVfo::Image() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_model.Image();
}

std::optional<std::uint32_t> PtyVfo::Frequency() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_model.Frequency();
}

std::optional<std::uint8_t> PtyVfo::BandByte() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_model.BandByte();
}

std::vector<std::uint8_t> PtyVfo::ReceivedBytes() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_received;
}

std::vector<Frame> PtyVfo::Frames() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_frames;
}

std::vector<std::uint8_t> PtyVfo::SentBytes() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sent;
}

std::size_t PtyVfo::DroppedBytes() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_dropped;
}

void PtyVfo::ClearRecords() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_received.clear();
    m_frames.clear();
    m_sent.clear();
    m_dropped = 0;
}

bool PtyVfo::WaitFor(const std::function<bool()>& reached, std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait_for(lock, timeout, [&] { return reached() || m_hungUp; });
    return reached();
}

bool PtyVfo::WaitForBytes(std::size_t n, std::chrono::milliseconds timeout) const {
    return WaitFor([&] { return m_received.size() >= n; }, timeout);
}

bool PtyVfo::WaitForFrames(std::size_t n, std::chrono::milliseconds timeout) const {
    return WaitFor([&] { return m_frames.size() >= n; }, timeout);
}

bool PtyVfo::WaitForSent(std::size_t n, std::chrono::milliseconds timeout) const {
    return WaitFor([&] { return m_sent.size() >= n; }, timeout);
}

void PtyVfo::Wake() {
    const std::uint8_t byte = 1;
    if (m_wakeWrite >= 0) {
        // A full pipe already holds a wake-up; nothing is lost.
        [[maybe_unused]] const ssize_t written = ::write(m_wakeWrite, &byte, 1);
    }
}

void PtyVfo::StopServing() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    Wake();
    if (m_thread.joinable()) m_thread.join();
}

void PtyVfo::CloseDevice() {
    // Only called while the serving thread is not running.
    CloseFd(m_master);
    CloseFd(m_ownSlave);
}

ReadAnswer PtyVfo::QueueAnswerLocked(const std::vector<std::uint8_t>& image) {
    std::vector<std::uint8_t> answer;
    switch (m_replyMode) {
        case ReplyMode::kNormal:
            answer = image;
            break;
        case ReplyMode::kShort:
            answer.assign(image.begin(),
                          image.begin() + static_cast<std::ptrdiff_t>(std::min(m_shortCount, image.size())));
            break;
        case ReplyMode::kSilent:
            break;
        case ReplyMode::kGarbage: {
            const EepromImage garbage = GarbageFor(m_model.Image());
            answer.assign(garbage.begin(), garbage.end());
            break;
        }
    }
    m_line.Queue(answer);
    return ReadAnswer{answer.size(), m_replyMode == ReplyMode::kGarbage, m_line.Paced()};
}

void PtyVfo::SendDueLocked() {
    if (m_master < 0) return;
    m_dropped += m_line.SendDue([this](const std::uint8_t* bytes, std::size_t count) {
        const ssize_t written = ::write(m_master, bytes, count);
        if (written < 0) {
            // A full pty takes nothing now; anything else and the line is broken.
            return LineScheduler::Written{0, errno != EAGAIN && errno != EWOULDBLOCK};
        }
        const auto taken = static_cast<std::size_t>(written);
        m_sent.insert(m_sent.end(), bytes, bytes + taken);
        return LineScheduler::Written{taken, false};
    });
}

void PtyVfo::HandleInput(const std::uint8_t* bytes, std::size_t count) {
    std::vector<Event> events;
    FrameListener listener;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_received.insert(m_received.end(), bytes, bytes + count);
        for (Frame& frame : m_splitter.Feed(bytes, count)) {
            const FrameOutcome outcome = m_model.Apply(frame);
            ReadAnswer answer;
            if (outcome.effect == FrameEffect::kMemoryRead) answer = QueueAnswerLocked(outcome.answer);
            std::string text = DescribeFrame(frame, answer);
            events.push_back({std::move(frame), outcome.effect, std::move(text)});
        }
        // An unpaced answer is on the line before its frame shows up in the
        // recordings, so a test that waited for the frame can read it at once.
        SendDueLocked();
        for (const Event& event : events) {
            m_frames.push_back(event.frame);
        }
        listener = m_listener;
    }
    m_changed.notify_all();
    if (listener) {
        for (const Event& event : events) {
            listener(event.frame, event.effect, event.text);
        }
    }
}

void PtyVfo::Serve() {
    bool masterUsable = true;
    for (;;) {
        bool wantWrite = false;
        std::chrono::nanoseconds wait = kPollCap;
        std::size_t readable = kReadChunk;
        bool inputPaced = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stop) return;
            inputPaced = m_line.InputPaced();
            readable = m_line.Readable(readable);
            if (inputPaced && readable == 0) wait = m_line.UntilReadable();
            if (m_line.HasOutgoing()) {
                if (m_line.WaitingForRoom()) {
                    wantWrite = true;
                } else {
                    wait = std::clamp<std::chrono::nanoseconds>(m_line.UntilDue(),
                                                                std::chrono::nanoseconds::zero(), kPollCap);
                }
            }
        }

        // A negative descriptor is skipped by ppoll: a broken master is not watched at all.
        pollfd fds[2] = {{m_wakeRead, POLLIN, 0},
                         {masterUsable ? m_master : -1,
                          static_cast<short>((readable > 0 ? POLLIN : 0) | (wantWrite ? POLLOUT : 0)), 0}};
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(wait);
        const timespec timeout{static_cast<time_t>(seconds.count()),
                               static_cast<long>((wait - seconds).count())};
        // ppoll, not poll: a paced byte is due every 174 us, finer than poll's milliseconds.
        const int ready = ::ppoll(fds, 2, &timeout, nullptr);
        if (ready < 0 && errno != EINTR) return;

        if (ready > 0 && (fds[0].revents & POLLIN)) {
            std::array<std::uint8_t, 64> drain{};
            while (::read(m_wakeRead, drain.data(), drain.size()) > 0) {
            }
        }
        if (ready > 0 && (fds[1].revents & POLLIN)) {
            std::array<std::uint8_t, kReadChunk> buffer{};
            const ssize_t got = ::read(m_master, buffer.data(), readable);
            if (got > 0) {
                if (inputPaced) {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_line.Took(static_cast<std::size_t>(got));
                }
                HandleInput(buffer.data(), static_cast<std::size_t>(got));
            } else if (got < 0 && errno != EAGAIN && errno != EINTR) {
                masterUsable = false;  // cannot happen while we hold a slave; do not spin if it does
            }
        } else if (ready > 0 && (fds[1].revents & (POLLHUP | POLLERR))) {
            masterUsable = false;
        }
        if (ready > 0 && (fds[1].revents & POLLOUT)) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_line.RoomAgain();
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            const std::size_t before = m_sent.size();
            SendDueLocked();
            if (m_sent.size() == before) continue;
        }
        m_changed.notify_all();
    }
}

std::size_t PacedPtyBacklog(std::chrono::milliseconds during) {
    PtyVfo far;
    far.SetInputPaced(true);
    const int slave = ::open(far.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (slave < 0) return 0;
    termios raw{};
    if (::tcgetattr(slave, &raw) == 0) {
        ::cfmakeraw(&raw);
        ::tcsetattr(slave, TCSANOW, &raw);
    }
    const std::array<char, 64> chunk{};
    std::size_t written = 0;
    std::size_t most = 0;
    for (const auto end = std::chrono::steady_clock::now() + during;
         std::chrono::steady_clock::now() < end;) {
        const ssize_t n = ::write(slave, chunk.data(), chunk.size());
        if (n > 0) written += static_cast<std::size_t>(n);
        most = std::max(most, written - far.ReceivedBytes().size());
        if (n <= 0) {
            pollfd out{slave, POLLOUT, 0};
            ::poll(&out, 1, 5);
        }
    }
    ::close(slave);
    return most;
}

}  // namespace vfosim
