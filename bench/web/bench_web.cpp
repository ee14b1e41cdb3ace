// bench_web: the web page's server on its own, in front of a station that
// answers at once, with Qt's WebSocket client as the pages, all on one event
// loop over loopback. A page's command to the station's operation, and a
// change of the station to its new text on ten open pages (the slowest).
// What a browser and the serial line add comes on top; those figures need
// the program itself.

#include "web/WebServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWebSocket>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

class Station : public WebStation {
public:
    WebView view;
    int calls = 0;

    WebView View() const override { return view; }
    QString StepShown(std::uint32_t, int) override { return Call(); }
    QString SetTransceiverFrequency(std::uint32_t) override { return Call(); }
    QString BandUp() override { return Call(); }
    QString BandDown() override { return Call(); }
    QString SelectBand(char) override { return Call(); }
    QString RecallMemory(int) override { return Call(); }
    QString SetScan(bool) override { return Call(); }

private:
    QString Call() {
        ++calls;
        return {};
    }
};

// Runs the event loop until done() holds; false after 10 s.
template <typename Done>
bool Spin(Done done) {
    QElapsedTimer bound;
    bound.start();
    while (!done()) {
        if (bound.hasExpired(10000)) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return true;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double Percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Station station;
    station.view.readout = QStringLiteral("   07.074.000 Hz ");
    WebServer server(station);
    WebConfig config;
    config.port = 0;
    if (!server.Start(config)) {
        std::fprintf(stderr, "bench_web: %s\n", qPrintable(server.Status().error));
        return 1;
    }
    const QString origin = QStringLiteral("http://127.0.0.1:%1").arg(server.Status().port);
    const QUrl url(QStringLiteral("ws://127.0.0.1:%1/ws").arg(server.Status().port));

    constexpr int kPages = 10;
    std::vector<std::unique_ptr<QWebSocket>> pages;
    std::vector<QString> last(kPages);
    for (int i = 0; i < kPages; ++i) {
        pages.push_back(std::make_unique<QWebSocket>(origin));
        QObject::connect(pages.back().get(), &QWebSocket::textMessageReceived,
                         [&last, i](const QString& text) { last[static_cast<std::size_t>(i)] = text; });
        pages.back()->open(url);
    }
    if (!Spin([&] { return server.Status().pages == kPages; })) {
        std::fprintf(stderr, "bench_web: the pages did not open\n");
        return 1;
    }

    constexpr int kWarmUp = 20;
    constexpr int kRounds = 200;
    // A command each frame at most, as a page sends them: faster would be a
    // flood, and the server closes a page that floods.
    constexpr qint64 kFrameMs = 1000 / WebServer::kCommandsPerSecond + 1;
    std::vector<double> command;
    for (int round = 0; round < kWarmUp + kRounds; ++round) {
        QElapsedTimer frame;
        frame.start();
        Spin([&] { return frame.hasExpired(kFrameMs); });
        const int before = station.calls;
        QElapsedTimer timer;
        timer.start();
        pages[0]->sendTextMessage(QStringLiteral(R"({"op":"step","weight":1000,"count":1})"));
        if (!Spin([&] { return station.calls > before; })) {
            std::fprintf(stderr, "bench_web: a command did not arrive\n");
            return 1;
        }
        if (round >= kWarmUp) command.push_back(static_cast<double>(timer.nsecsElapsed()) / 1000.0);
        Spin([&] { return last[0].contains(QLatin1String("\"result\"")); });
        last[0].clear();
    }

    std::vector<double> push;
    for (int round = 0; round < kWarmUp + kRounds; ++round) {
        const QString text = QStringLiteral("   %1 Hz ").arg(round);
        station.view.readout = text;
        QElapsedTimer timer;
        timer.start();
        server.StationChanged();
        const QString expected = QLatin1Char('"') + text + QLatin1Char('"');
        if (!Spin([&] {
                return std::all_of(last.begin(), last.end(),
                                   [&](const QString& m) { return m.contains(expected); });
            })) {
            std::fprintf(stderr, "bench_web: a change did not reach every page\n");
            return 1;
        }
        if (round >= kWarmUp) push.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }

    std::printf("%d rounds after %d to warm up; one page for the commands, %d for the changes\n", kRounds,
                kWarmUp, kPages);
    std::printf("web_command_median_us: %.1f\n", Median(command));
    std::printf("web_command_p99_us: %.1f\n", Percentile(command, 0.99));
    std::printf("web_push_slowest_median_ms: %.3f\n", Median(push));
    std::printf("web_push_slowest_p99_ms: %.3f\n", Percentile(push, 0.99));
    return 0;
}
