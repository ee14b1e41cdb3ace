// bench_webpage: the web page as its users have it. vfocontrol --headless
// --web on the simulated VFO, and Debian's headless Chromium holding the
// page open, driven over its DevTools protocol:
//   tap to wire   a tap (press and release) on the upper or lower half of the
//                 read-out's kilohertz digit, from the release's dispatch in
//                 the page (a capturing pointerup listener of the bench's
//                 own, the first to run) to the set-frequency frame complete
//                 at the simulator (its frame listener, on the thread that
//                 read the frame's last byte from the pty)
//   push          a rig-control F on loopback, from just before it is
//                 written to the new read-out text in the DOM of each of ten
//                 open pages (a MutationObserver, which runs as the page's
//                 message handler ends); the slowest page of each F
//   idle          CPU time and voluntary context switches of all of the
//                 program's threads over 10 s with the ten pages open
// The page's clock (performance.timeOrigin + now(), which Chromium rounds to
// 100 us for a page that is not cross-origin isolated) is set against ours by
// the quickest of a few calls that read it; the uncertainty printed is half
// that call's round trip plus the rounding.

#include "bench/process/Child.h"
#include "sim/PtyVfo.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWebSocket>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kPages = 10;
constexpr int kWarmUp = 10;
constexpr int kTaps = 200;
constexpr int kPushes = 60;
constexpr auto kIdle = std::chrono::seconds(10);
constexpr int kBoundMs = 10000;  // generous: a shared machine is slow at times
// The page's clock is rounded to this (Chromium, no cross-origin isolation).
constexpr double kPageClockStepUs = 100;

// Wall-clock time in microseconds since the epoch: the clock the page's
// timeOrigin + now() follows.
double NowUs() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(std::lround(p * static_cast<double>(values.size() - 1)))];
}

// A connected loopback socket, tried every 10 ms until bound; -1 if never.
int ConnectWhenListening(std::uint16_t port) {
    QElapsedTimer bound;
    bound.start();
    while (!bound.hasExpired(kBoundMs)) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            const int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            const timeval bounded{kBoundMs / 1000, 0};  // an answer that never comes ends the run
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &bounded, sizeof bounded);
            return fd;
        }
        ::close(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
}

// Runs the event loop until done() holds; false after the bound.
template <typename Done>
bool Spin(Done done, int boundMs = kBoundMs) {
    QElapsedTimer bound;
    bound.start();
    while (!done()) {
        if (bound.hasExpired(boundMs)) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

// One DevTools connection (the browser's or a page's): a command sent, its
// answer waited for.
class DevTools {
public:
    bool Open(const QString& url) {
        QObject::connect(&m_socket, &QWebSocket::textMessageReceived, [this](const QString& text) {
            const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
            if (message.contains(QLatin1String("id")))
                m_answers[message.value(QLatin1String("id")).toInt()] = message;
        });
        m_socket.open(QUrl(url));
        return Spin([this] { return m_socket.state() == QAbstractSocket::ConnectedState; });
    }

    // The command's result, or nothing (after a note on stderr) when it
    // failed or took longer than the bound.
    std::optional<QJsonObject> Call(const QString& method, const QJsonObject& params = {}) {
        const int id = ++m_lastId;
        m_socket.sendTextMessage(
            QString::fromUtf8(QJsonDocument(QJsonObject{{"id", id}, {"method", method}, {"params", params}})
                                  .toJson(QJsonDocument::Compact)));
        if (!Spin([&] { return m_answers.count(id) != 0; })) {
            std::fprintf(stderr, "bench_webpage: no answer to %s\n", qPrintable(method));
            return std::nullopt;
        }
        const QJsonObject answer = m_answers[id];
        m_answers.erase(id);
        if (answer.contains(QLatin1String("error"))) {
            std::fprintf(stderr, "bench_webpage: %s: %s\n", qPrintable(method),
                         QJsonDocument(answer.value(QLatin1String("error")).toObject()).toJson().constData());
            return std::nullopt;
        }
        return answer.value(QLatin1String("result")).toObject();
    }

    // A script's value in the page (JSON values only).
    std::optional<QJsonValue> Evaluate(const QString& script) {
        const std::optional<QJsonObject> result =
            Call(QStringLiteral("Runtime.evaluate"), {{"expression", script}, {"returnByValue", true}});
        if (!result || result->contains(QLatin1String("exceptionDetails"))) return std::nullopt;
        return result->value(QLatin1String("result")).toObject().value(QLatin1String("value"));
    }

private:
    QWebSocket m_socket;
    int m_lastId = 0;
    std::map<int, QJsonObject> m_answers;
};

// What the bench adds to a page: the release of each tap, and each change of
// the read-out, on the page's clock in microseconds since the epoch.
const char* const kInstrument = R"((() => {
  const now = () => (performance.timeOrigin + performance.now()) * 1000;
  window.benchTaps = [];
  window.benchShown = [];
  addEventListener("pointerup", () => benchTaps.push(now()), true);
  const readout = document.getElementById("readout");
  new MutationObserver(() => benchShown.push([now(), readout.textContent]))
      .observe(readout, {subtree: true, childList: true, characterData: true});
  return true;
})())";

struct Page {
    DevTools tools;
    double offsetUs = 0;       // page clock minus ours
    double uncertaintyUs = 0;  // of offsetUs
};

// Sets the page's clock against ours by the quickest of 30 reads.
bool Calibrate(Page& page) {
    double best = 1e18;
    for (int i = 0; i < 30; ++i) {
        const double before = NowUs();
        const std::optional<QJsonValue> value =
            page.tools.Evaluate(QStringLiteral("(performance.timeOrigin + performance.now()) * 1000"));
        const double after = NowUs();
        if (!value) return false;
        if (after - before < best) {
            best = after - before;
            page.offsetUs = value->toDouble() - (before + after) / 2;
        }
    }
    page.uncertaintyUs = best / 2 + kPageClockStepUs;
    return true;
}

// Headless Chromium with its DevTools on a port it chose, in a profile of
// its own; closed when this ends.
class Browser {
public:
    bool Start() {
        const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
        if (chromium.isEmpty() || !m_profile.isValid()) {
            std::fprintf(stderr, "bench_webpage: no chromium on PATH (make bench-deps installs it)\n");
            return false;
        }
        QStringList arguments{
            QStringLiteral("--headless"), QStringLiteral("--disable-gpu"), QStringLiteral("--no-first-run"),
            QStringLiteral("--disable-background-networking"), QStringLiteral("--disable-component-update"),
            QStringLiteral("--disable-sync"), QStringLiteral("--disable-dev-shm-usage"),
            // Ten pages, none of them in front: none may be slowed for that.
            QStringLiteral("--disable-background-timer-throttling"),
            QStringLiteral("--disable-renderer-backgrounding"),
            QStringLiteral("--disable-backgrounding-occluded-windows"),
            QStringLiteral("--window-size=360,740"), QStringLiteral("--remote-debugging-port=0"),
            QStringLiteral("--user-data-dir=") + m_profile.path(), QStringLiteral("about:blank")};
        if (::geteuid() == 0) arguments << QStringLiteral("--no-sandbox");  // refused as root otherwise
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.setStandardErrorFile(m_profile.filePath(QStringLiteral("chromium.log")));
        m_process.start(chromium, arguments);
        // Chromium writes its port and the browser's path here once it listens.
        QFile active(m_profile.filePath(QStringLiteral("DevToolsActivePort")));
        QStringList lines;
        if (!Spin([&] {
                if (!active.open(QIODevice::ReadOnly)) return false;
                lines = QString::fromUtf8(active.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
                active.close();
                return lines.size() >= 2;
            })) {
            std::fprintf(stderr, "bench_webpage: Chromium did not open its DevTools\n");
            return false;
        }
        m_port = lines[0].trimmed();
        return m_browser.Open(QStringLiteral("ws://127.0.0.1:%1%2").arg(m_port, lines[1].trimmed()));
    }

    // A new page showing url, with a DevTools connection of its own.
    bool OpenPage(Page& page, const QString& url) {
        const std::optional<QJsonObject> target =
            m_browser.Call(QStringLiteral("Target.createTarget"), {{"url", url}});
        if (!target) return false;
        const QString id = target->value(QLatin1String("targetId")).toString();
        return page.tools.Open(QStringLiteral("ws://127.0.0.1:%1/devtools/page/%2").arg(m_port, id)) &&
               page.tools.Call(QStringLiteral("Page.bringToFront"));
    }

    ~Browser() {
        if (m_process.state() == QProcess::NotRunning) return;
        m_browser.Call(QStringLiteral("Browser.close"));
        if (!m_process.waitForFinished(kBoundMs)) {
            m_process.kill();
            m_process.waitForFinished(kBoundMs);
        }
    }

private:
    QTemporaryDir m_profile;
    QProcess m_process;
    QString m_port;
    DevTools m_browser;
};

// The simulator's set-frequency frames, with when each was complete.
class FrameClock {
public:
    explicit FrameClock(vfosim::PtyVfo& vfo) {
        vfo.SetFrameListener([this](const vfosim::Frame& frame, vfosim::FrameEffect, const std::string&) {
            if (frame.stray || frame.lead != vfosim::kLeadSetFrequency) return;
            const double at = NowUs();
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_times.push_back(at);
            m_changed.notify_all();
        });
    }

    std::size_t Count() {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_times.size();
    }

    // When frame number n (from 0) was complete, waiting for it up to the bound.
    std::optional<double> WaitFor(std::size_t n) {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_changed.wait_for(lock, std::chrono::milliseconds(kBoundMs),
                                [&] { return m_times.size() > n; }))
            return std::nullopt;
        return m_times[n];
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<double> m_times;
};

// Says what failed and how the program stands; false (or 1 from main).
bool Fail(const char* what, const Child& child) {
    std::fprintf(stderr, "bench_webpage: %s\n%s\n", what, child.Describe().c_str());
    return false;
}
int Failed(const char* what, const Child& child) {
    Fail(what, child);
    return 1;
}

// Taps on the first page's kilohertz digit, up and down in turn.
bool MeasureTaps(Page& page, FrameClock& frames, const Child& child) {
    const std::optional<QJsonValue> box = page.tools.Evaluate(
        QStringLiteral("(() => { const r = document.querySelector(\"#readout .digit[data-weight='1000']\")"
                       ".getBoundingClientRect(); return [r.left + r.width / 2, r.top, r.height]; })()"));
    if (!box || box->toArray().size() != 3) return Fail("the page shows no kilohertz digit", child);
    const double x = box->toArray()[0].toDouble();
    const double top = box->toArray()[1].toDouble();
    const double height = box->toArray()[2].toDouble();

    std::vector<double> samples;
    for (int tap = 0; tap < kWarmUp + kTaps; ++tap) {
        // Within the page's 60 commands a second.
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        const double y = top + height * (tap % 2 == 0 ? 0.25 : 0.75);
        const std::size_t before = frames.Count();
        for (const char* type : {"mousePressed", "mouseReleased"}) {
            if (!page.tools.Call(QStringLiteral("Input.dispatchMouseEvent"),
                                 {{"type", type}, {"x", x}, {"y", y}, {"button", "left"}, {"clickCount", 1}}))
                return Fail("a tap was not dispatched", child);
        }
        const std::optional<double> wire = frames.WaitFor(before);
        if (!wire) return Fail("a tap sent no set-frequency frame", child);
        const std::optional<QJsonValue> released = page.tools.Evaluate(QStringLiteral("benchTaps.pop()"));
        if (!released || !released->isDouble()) return Fail("the page saw no release", child);
        if (tap >= kWarmUp) samples.push_back(*wire - (released->toDouble() - page.offsetUs));
    }
    std::printf("web_tune_to_wire_us: %.0f\n", Percentile(samples, 0.5));
    std::printf("web_tune_to_wire_p90_us: %.0f\n", Percentile(samples, 0.9));
    std::printf("web_tune_clock_uncertainty_us: %.0f\n", page.uncertaintyUs);
    return true;
}

// F on rig control, in turn to two frequencies, to its text on every page.
bool MeasurePush(std::vector<std::unique_ptr<Page>>& pages, const QString& beforeTaps, int rig,
                 const Child& child) {
    // Every page first shows what the taps left: as many up as down, so
    // what was shown before them.
    static_assert((kWarmUp + kTaps) % 2 == 0, "the taps end where they began");
    for (auto& page : pages) {
        if (!Spin([&] {
                const std::optional<QJsonValue> text =
                    page->tools.Evaluate(QStringLiteral("document.getElementById('readout').textContent"));
                return text && text->toString() == beforeTaps;
            }))
            return Fail("a page never caught up with the taps", child);
    }
    std::vector<double> slowest;
    for (int round = 0; round < kWarmUp + kPushes; ++round) {
        for (auto& page : pages)
            if (!page->tools.Evaluate(QStringLiteral("benchShown = []; true")))
                return Fail("a page is gone", child);
        const bool even = round % 2 == 0;
        const std::string command = even ? "F 7074000\n" : "F 7075000\n";
        const QString shownText = even ? QStringLiteral("07.074.000") : QStringLiteral("07.075.000");
        const double sent = NowUs();
        if (::write(rig, command.data(), command.size()) != static_cast<ssize_t>(command.size()))
            return Fail("rig control closed", child);
        std::string answer;
        char c = 0;
        while (::read(rig, &c, 1) == 1 && c != '\n')
            answer += c;
        if (answer != "RPRT 0") return Fail(("rig control answered " + answer).c_str(), child);
        double worst = 0;
        for (auto& page : pages) {
            std::optional<QJsonValue> shown;
            if (!Spin([&] {
                    shown = page->tools.Evaluate(QStringLiteral("benchShown.length ? benchShown[0] : null"));
                    return shown && shown->isArray();
                }))
                return Fail("a page did not show the new frequency", child);
            // The first change must be the new frequency, not a step on the way.
            if (!shown->toArray()[1].toString().contains(shownText))
                return Fail(
                    qPrintable(QStringLiteral("a page showed %1 first").arg(shown->toArray()[1].toString())),
                    child);
            worst = std::max(worst, shown->toArray()[0].toDouble() - page->offsetUs - sent);
        }
        if (round >= kWarmUp) slowest.push_back(worst / 1000);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::printf("web_push_ms: %.2f\n", Percentile(slowest, 0.5));
    std::printf("web_push_p90_ms: %.2f\n", Percentile(slowest, 0.9));
    return true;
}

bool MeasureIdle(const Child& child) {
    std::this_thread::sleep_for(std::chrono::seconds(1));  // the last F's echoes
    const std::vector<ThreadSample> before = SampleThreads(child.Pid());
    std::this_thread::sleep_for(kIdle);
    const std::vector<ThreadSample> after = SampleThreads(child.Pid());
    if (before.empty() || after.empty()) return Fail("no threads of the program in /proc", child);
    std::uint64_t cpuNs = 0;
    std::uint64_t switches = 0;
    for (const ThreadSample& t : after) {
        const auto was = std::find_if(before.begin(), before.end(),
                                      [&t](const ThreadSample& b) { return b.tid == t.tid; });
        cpuNs += t.cpuNs - (was == before.end() ? 0 : was->cpuNs);
        switches += t.voluntarySwitches - (was == before.end() ? 0 : was->voluntarySwitches);
    }
    std::printf("web_idle_cpu_ms: %.3f\n", static_cast<double>(cpuNs) / 1e6);
    std::printf("web_idle_wakeups: %llu\n", static_cast<unsigned long long>(switches));
    return true;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const std::string program = argc > 1 ? argv[1] : VFO_CONTROL_EXECUTABLE;

    vfosim::PtyVfo vfo;
    FrameClock frames(vfo);
    const std::uint16_t rigPort = FreePort();
    const std::uint16_t webPort = FreePort();
    if (rigPort == 0 || webPort == 0) return 1;
    const SettingsHome home(vfo.SlavePath(), "\n[RigControl]\nPort=" + std::to_string(rigPort) + "\n");
    Launch ours{program,
                "vfocontrol",
                "headless",
                home.Path(),
                {},
                false,
                {"--headless", "--web", "--web-port", std::to_string(webPort)},
                true};
    ours.extraEnv = {"HOME=" + home.Path(), "XDG_DATA_HOME=" + home.Path() + "/data"};
    Child child(ours);
    const int rig = ConnectWhenListening(rigPort);
    const int web = ConnectWhenListening(webPort);
    if (rig < 0 || web < 0) return Failed("the program did not listen", child);
    ::close(web);

    std::printf("== vfocontrol --headless --web, %d pages, each in a headless Chromium of its own ==\n",
                kPages);
    // A browser each, as ten phones: Chromium runs the script of a page that
    // is not in front of its window late (its WebSocket messages wait), and
    // a phone's page is in front.
    std::vector<std::unique_ptr<Browser>> browsers;
    const QString url = QStringLiteral("http://127.0.0.1:%1/").arg(webPort);
    std::vector<std::unique_ptr<Page>> pages;
    for (int i = 0; i < kPages; ++i) {
        pages.push_back(std::make_unique<Page>());
        Page& page = *pages.back();
        browsers.push_back(std::make_unique<Browser>());
        if (!browsers.back()->Start()) return 1;
        if (!browsers.back()->OpenPage(page, url)) return Failed("a page did not open", child);
        if (!Spin([&] {
                const std::optional<QJsonValue> ready = page.tools.Evaluate(QStringLiteral(
                    "document.querySelector(\"#readout .digit[data-weight='1000']\") !== null"));
                return ready && ready->toBool();
            }))
            return Failed("a page never showed the read-out", child);
        if (!page.tools.Evaluate(QString::fromLatin1(kInstrument)) || !Calibrate(page))
            return Failed("a page could not be instrumented", child);
    }
    double uncertainty = 0;
    for (const auto& page : pages)
        uncertainty = std::max(uncertainty, page->uncertaintyUs);
    std::printf("%d taps and %d F after %d each to warm up; page clocks set to within %.0f us\n", kTaps,
                kPushes, kWarmUp, uncertainty);

    const std::optional<QJsonValue> shown =
        pages[0]->tools.Evaluate(QStringLiteral("document.getElementById('readout').textContent"));
    if (!shown) return Failed("the first page is gone", child);
    const bool measured = MeasureTaps(*pages[0], frames, child) &&
                          MeasurePush(pages, shown->toString(), rig, child) && MeasureIdle(child);
    ::close(rig);
    if (!measured) return 1;
    if (!child.Stop()) return Failed("the program did not end cleanly", child);
    return 0;
}
