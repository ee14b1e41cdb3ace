#include "app/Headless.h"

#include "app/CommandLine.h"
#include "app/RigControlModule.h"
#include "app/StationHost.h"
#include "app/WebPage.h"
#include "framework/QuitRequests.h"
#include "framework/UserSettings.h"
#include "framework/UserSettingsProfile.h"
#include "vfo/Memories.h"
#include "vfo/PortMap.h"
#include "vfo/Station.h"

#include <QByteArray>
#include <QCoreApplication>

#include <cstdio>
#include <memory>
#include <optional>
#include <utility>

namespace {

constexpr char kSettingsSection[] = "Settings";
constexpr char kComPortEntry[] = "COMPORT";
// Memory n's, n = 1 .. 10, as the window keeps them.
constexpr char kFixedFrequencyEntry[] = "FixedFrequ%1";
// What a headless run tuned last: the band index (-1 for band "0") and the
// DDS frequency.
constexpr char kHeadlessSection[] = "Headless";
constexpr char kBandEntry[] = "Band";
constexpr char kFrequencyEntry[] = "Frequency";

void Log(const QString& line) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()), qPrintable(line));
    std::fflush(stderr);
}

// One line for each change of a status: the same text again is not logged.
class StatusLog {
public:
    explicit StatusLog(QString topic, QString first = {})
        : m_topic(std::move(topic)), m_last(std::move(first)) {}
    void Show(const QString& text) {
        if (text == m_last) return;
        m_last = text;
        Log(m_topic + QStringLiteral(": ") + text);
    }

private:
    QString m_topic;
    QString m_last;
};

QString TableText(const Station& station, const ReadResult& result) {
    if (result.status == ReadStatus::Complete) return QStringLiteral("read from the VFO");
    if (station.HasTable()) return QStringLiteral("kept from the last read (this one did not complete)");
    return QStringLiteral("unknown, the VFO's memory could not be read: tuning refused until it is");
}

// The band and frequency as stored, if both are and make sense.
std::optional<BandTuning> StoredTuning(UserProfile& app) {
    const std::optional<unsigned> band = app.GetStoredProfileInt(kHeadlessSection, kBandEntry);
    const std::optional<unsigned> frequency = app.GetStoredProfileInt(kHeadlessSection, kFrequencyEntry);
    if (!band || !frequency || *frequency > Station::kMaxTunedFrequency) return std::nullopt;
    const int index = static_cast<int>(*band);
    if (index != kNoBand && (index < 0 || index >= kBandCount)) return std::nullopt;
    return BandTuning{index, *frequency};
}

}  // namespace

MemoryTable StoredMemories(UserProfile& app) {
    MemoryTable memories;
    for (int n = 1; n <= kMemoryCount; ++n) {
        const QByteArray entry = QString::fromLatin1(kFixedFrequencyEntry).arg(n).toLatin1();
        // As the window takes them: unchecked, a recall refuses one above 12 MHz.
        memories.frequency[static_cast<std::size_t>(n - 1)] =
            app.GetProfileInt(kSettingsSection, entry.constData(), 0);
    }
    return memories;
}

int RunHeadless(int argc, char* argv[], const RunOptions& options) {
    QCoreApplication core(argc, argv);
    // No one to answer a box: what the window would say goes to the log.
    UserProfile app([](const QString& text, const QString& detail) {
        Log(detail.isEmpty() ? text : text + QLatin1Char(' ') + detail);
    });
    app.SetRegistryKey("ZORVAN_DDS");
    // The devices of COM1..COM4 in the program's one store, as the window has them.
    SetPortSettings({UserSetting, StoreUserSettings});

    const unsigned comPort = app.GetProfileInt(kSettingsSection, kComPortEntry, 1);
    if (comPort < 1 || comPort > 4) {
        Log(QStringLiteral("no COM port chosen (COMPORT is %1, not 1 to 4)").arg(comPort));
        return 1;
    }
    const QString portName = QStringLiteral("COM%1").arg(comPort);

    Station station;
    station.SetReadsOnOpen(true);
    station.SetMemories(StoredMemories(app));
    StatusLog linkLog(portName);
    StatusLog rigLog(QStringLiteral("rig control"),
                     QString::fromLatin1(kRigControlOffText));  // until it starts
    QObject::connect(&station, &Station::linkStateChanged, &station,
                     [&] { linkLog.Show(station.Link().StateText()); });
    QObject::connect(&station, &Station::reported, &station, [](const QString& text, const QString& detail) {
        Log(detail.isEmpty() ? text : text + QLatin1Char(' ') + detail);
    });

    // After every read at open or return the VFO goes back on the band and
    // frequency last tuned: it may have lost them with its power, and a
    // client asking f must hear what the VFO is on.
    std::optional<BandTuning> last = StoredTuning(app);
    std::optional<BandTuning> resumed;  // where the VFO went after the first read
    const auto now = [&station] { return BandTuning{station.State().band, station.State().frequency}; };
    // Each read is told, the second like the first: it follows an adapter's return.
    QObject::connect(&station, &Station::readFinished, &station, [&](const ReadResult& result) {
        Log(QStringLiteral("band table: ") + TableText(station, result));
        // Both frames again, whatever the station last told the VFO.
        if (last && station.SelectBand(last->band) == SendStatus::Sent) station.SetFrequency(last->dds);
        if (!resumed) resumed = now();
    });
    // What a client tunes from then on is what is kept.
    QObject::connect(&station, &Station::changed, &station, [&] {
        if (resumed && (last || !(now() == *resumed))) last = now();
    });

    StationHost host(station, &app, [&rigLog](bool, const QString& text) { rigLog.Show(text); });
    QString why;
    const RigControlEntry* entry = RigControlEntryPoint(&why);
    if (!entry) {
        Log(QStringLiteral("rig control: cannot start: %1").arg(why));
        return 1;
    }
    const std::unique_ptr<RigControlService> rigControl(entry->create(host, options));

    Log(QStringLiteral("band table: unknown until the VFO's memory is read: tuning refused"));
    if (!station.Open(portName)) {
        linkLog.Show(station.Link().StateText());
        return 1;
    }
    linkLog.Show(station.Link().StateText());
    if (!rigControl->SetEnabled(true)) return 1;  // the log says why
    std::printf("%s: rig control listening on %s\n", qPrintable(QCoreApplication::applicationName()),
                qPrintable(rigControl->ListeningAt()));
    std::fflush(stdout);

    // The web page only when asked for: otherwise its module is never loaded.
    StatusLog webLog(QStringLiteral("web page"), QString::fromLatin1(kWebOffText));
    std::optional<WebPage> webPage;
    if (WebWantedAtStart(options)) {
        webPage.emplace(
            station, options, &WebEntryPoint, [&webLog](bool, const QString& text) { webLog.Show(text); },
            &Log);
        if (!webPage->SetEnabled(true)) return 1;  // the log says why
        // The address to open, with the key where one is needed.
        std::printf("%s: web page at %s\n", qPrintable(QCoreApplication::applicationName()),
                    qPrintable(webPage->PageUrl()));
        std::fflush(stdout);
    }

    const QuitRequests quit([] { QCoreApplication::quit(); });
    QCoreApplication::exec();
    if (webPage) webPage->SetEnabled(false);
    rigControl->SetEnabled(false);

    if (last) {
        app.WriteProfileInt(kHeadlessSection, kBandEntry, last->band);
        app.WriteProfileInt(kHeadlessSection, kFrequencyEntry, static_cast<int>(last->dds));
    }
    app.FlushProfile();
    return 0;
}
