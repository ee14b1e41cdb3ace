// The VFO's device goes away while the dialog is in use (the USB adapter is
// pulled out): one message that names the device and the reason, no flood of
// messages, no spinning event loop, every value the user set kept, a scan
// stopped, every later byte telling why it cannot go out, and the port works
// again once the device is back and its radio is clicked.

#include "res/resource.h"
#include "tests/support/DialogFixture.h"
#include "vfo/VfoLink.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QTimer>

#include <sys/resource.h>

#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>

namespace {

using namespace std::chrono_literals;

constexpr UINT kQuickScanMs = 100;  // the shortest period the speed edit accepts
constexpr auto kArrive = 10s;       // generous: only stops a broken test from hanging

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// What the event loop did while a test let it run: how often it woke up and
// how much CPU time the process used meanwhile.
struct LoopActivity {
    int wakeUps = 0;
    double cpuSeconds = 0;
};

// Runs the event loop, which blocks between events as the program's does,
// until Count() has been called `count` times from the events the test
// watches; a generous watchdog ends a broken test instead.
class LoopWatch {
public:
    LoopActivity RunUntil(int count) {
        m_target = count;
        LoopActivity activity;
        const auto awake =
            QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake,
                             [&activity] { ++activity.wakeUps; });
        QTimer::singleShot(std::chrono::milliseconds(kArrive), &m_loop, &QEventLoop::quit);
        const double cpuBefore = CpuSeconds();
        if (m_count < m_target) m_loop.exec();
        activity.cpuSeconds = CpuSeconds() - cpuBefore;
        QObject::disconnect(awake);
        return activity;
    }
    void Count() {
        if (++m_count >= m_target) m_loop.quit();
    }
    int Counted() const { return m_count; }

private:
    QEventLoop m_loop;
    int m_count = 0;
    int m_target = 0;
};

// Memory n holds n MHz: distinct, all within range.
UINT MemoryHz(int n) {
    return static_cast<UINT>(n) * 1000000u;
}

Bytes Concat(const Bytes& a, const Bytes& b) {
    Bytes all = a;
    all.insert(all.end(), b.begin(), b.end());
    return all;
}

// COM1 names a link, so the device that comes back has the same path.
class DeviceLoss : public LinkedPortTest {
protected:
    DeviceLoss() : LinkedPortTest(QStringLiteral("vfo")) {}

    // Values in every part of the dialog that no default has, taken in by an
    // exchange as any handler's would.
    void EnterUserValues() {
        for (int n = 1; n <= 10; ++n)
            TypeInto(kMemories[n - 1].editId, QString::number(MemoryHz(n)));
        for (int n : {1, 2, 3})
            Click(kMemories[n - 1].scanId);
        TypeInto(IDC_SPEED, QString::number(kQuickScanMs));
        for (const Band& band : kBands) {
            TypeInto(band.corrId, QString::number(1000 + BandIndex(band)));
            if (BandIndex(band) % 2 == 1) Click(band.subId);
        }
        TypeInto(IDC_MIN_FREQ, "1800000");
        TypeInto(IDC_MAX_FREQ, "11000000");
        TypeInto(IDC_CLOCK_TRIM, "77");
        TypeInto(IDC_VFO_7MHZ, "8000000");
        Click(IDC_PTT_GND);
        Click(IDC_VFO_INVERS);
        Click(IDC_MODE_TRX_SPLIT);
        dlg->UpdateData(TRUE);
    }

    void ExpectOneLossMessage() {
        ASSERT_EQ(messages.texts(), QStringList{QString::fromLatin1(kMsgConnectionLost)});
        const QString detail = messages.requests.front().detail;
        EXPECT_TRUE(detail.startsWith(link + QStringLiteral(": "))) << detail.toStdString();
        EXPECT_GT(detail.size(), link.size() + 10) << "the reason: " << detail.toStdString();
    }

    // Idle or scanning, a lost device costs the event loop nothing: it wakes
    // for the timers, not on every pass, and the process does not spin.
    static void ExpectNoSpinning(const LoopActivity& activity, int periods, int periodMs) {
        EXPECT_LT(activity.wakeUps, 20 * periods) << "the event loop spun";
        EXPECT_LT(activity.cpuSeconds, 0.5 * periods * periodMs / 1000.0) << "the process spun";
    }
};

// State() without the two fields the scan itself moves on every tick.
QStringList WithoutScanPosition(QStringList state) {
    state.removeIf([](const QString& line) {
        return line.startsWith(QLatin1String("m_vfo.frequency=")) ||
               line.startsWith(QLatin1String("m_nScanIndex="));
    });
    return state;
}

// What the user sees: the loss message once, and the scan stops at its next
// tick (ticks also run while a message box is open, so it stops under that
// message). Carrying on would send nothing anyway, and every tick would raise
// a "ComPort not selected!" for each of its bytes.
TEST_F(DeviceLoss, DuringAScanOneMessageThenTheScanStopsUntilStartedAgain) {
    OpenDialog();
    EnterUserValues();
    ScanTickCounter ticks(*dlg);
    Click(IDC_SCAN_SELECTION);
    ASSERT_EQ(TakeBytes(8), Concat(FrequencyFrame(MemoryHz(2)), FrequencyFrame(MemoryHz(3))));
    QStringList expected = WithoutScanPosition(State());
    expected.replaceInStrings(QStringLiteral("m_bScanSelection=1"), QStringLiteral("m_bScanSelection=0"));
    expected.replaceInStrings(QStringLiteral("button %1=1").arg(IDC_SCAN_SELECTION),
                              QStringLiteral("button %1=0").arg(IDC_SCAN_SELECTION));
    messages.clear();

    vfo.HangUp();  // between two ticks
    ASSERT_TRUE(WaitUntil([&] { return !dlg->IsTimerRunning(CVfoControlDlg::kScanTimer); }));

    // Ten scan periods more: no tick comes, nothing more is said.
    const int ticksAtStop = ticks.ticks;
    LoopWatch watch;
    QTimer period;
    QObject::connect(&period, &QTimer::timeout, [&watch] { watch.Count(); });
    period.start(static_cast<int>(kQuickScanMs));
    ExpectNoSpinning(watch.RunUntil(10), 10, kQuickScanMs);
    EXPECT_EQ(ticks.ticks, ticksAtStop);
    ExpectOneLossMessage();
    EXPECT_EQ(WithoutScanPosition(State()), expected);

    // Without its device the scan does not start again.
    Click(IDC_SCAN_SELECTION);
    EXPECT_FALSE(IsChecked(IDC_SCAN_SELECTION));
    EXPECT_FALSE(dlg->IsTimerRunning(CVfoControlDlg::kScanTimer));
    EXPECT_EQ(messages.texts().last(), QStringLiteral("Please select COM Port"));

    // Back, chosen again and started: the scan's frames reach the new device.
    vfosim::PtyVfo& device = PlugBackIn();
    Click(IDC_COM1);
    Click(IDC_SCAN_SELECTION);
    ASSERT_TRUE(WaitUntil([&] { return device.Frames().size() >= 3; }));
    const std::vector<vfosim::Frame> frames = device.Frames();
    for (const vfosim::Frame& frame : frames) {
        EXPECT_EQ(frame.lead, 0x55);
        ASSERT_EQ(frame.data.size(), 3u);
        const UINT hz = UINT(frame.data[0]) << 16 | UINT(frame.data[1]) << 8 | frame.data[2];
        EXPECT_TRUE(hz == MemoryHz(1) || hz == MemoryHz(2) || hz == MemoryHz(3)) << hz;
    }
    EXPECT_EQ(messages.texts().size(), 2) << messages.texts().join('\n').toStdString();
}

TEST_F(DeviceLoss, DuringAMemoryReadOneMessageEveryValueKeptAndTheNextReadWorks) {
    OpenDialog();
    EnterUserValues();
    const QStringList before = State();
    messages.clear();
    // No answer comes, so the read waits; the device goes while it does.
    vfo.SetReplyMode(vfosim::ReplyMode::kSilent);
    const std::size_t sentSoFar = vfo.ReceivedBytes().size();
    std::thread unplug([&] {
        if (vfo.WaitForBytes(sentSoFar + 1, kArrive)) vfo.HangUp();
    });

    ReadFromVfo();
    unplug.join();

    ASSERT_TRUE(vfo.IsHungUp());
    EXPECT_EQ(vfo.ReceivedBytes().back(), 0x58);
    ExpectOneLossMessage();
    EXPECT_EQ(State(), before);

    // Idle afterwards: no more messages, and the loop sleeps between events.
    LoopWatch watch;
    QTimer period;
    QObject::connect(&period, &QTimer::timeout, [&watch] { watch.Count(); });
    period.start(50);
    const LoopActivity activity = watch.RunUntil(10);
    ExpectNoSpinning(activity, 10, 50);
    ExpectOneLossMessage();

    // Back, and chosen again: the read gets the new device's image.
    vfosim::EepromImage image = vfosim::VfoModel::DefaultImage();
    image[0] = 0x40;  // band A's correction: 0x40 = 64 Hz
    image[52] = 200;  // clock trim
    vfosim::PtyVfo& device = PlugBackIn();
    device.SetImage(image);
    Click(IDC_COM1);
    ReadFromVfo();
    EXPECT_EQ(device.ReceivedBytes(), Bytes{0x58});
    EXPECT_EQ(dlg->m_vfo.correction[BandOfLetter('A')], 64u);
    EXPECT_EQ(dlg->m_vfo.clockTrim, 200);
    EXPECT_EQ(ControlText(IDC_CLOCK_TRIM), "200");
    EXPECT_EQ(messages.texts().size(), 1) << messages.texts().join('\n').toStdString();
}

// A chattering VFO has filled the link's input queue, so the link has stopped
// reading when the device goes: the loss shows at the next command at the
// latest, once, and the idle loop does not spin meanwhile.
TEST_F(DeviceLoss, AfterChatterFilledTheInputQueueTheLossIsToldOnce) {
    OpenDialog();
    constexpr std::size_t kChunk = std::size_t{8} * 1024;
    for (std::size_t chattered = kChunk; vfo.DroppedBytes() == 0; chattered += kChunk) {
        ASSERT_LT(chattered, 1024u * 1024) << "the link never stopped taking chatter in";
        vfo.Chatter(kChunk);
        ASSERT_TRUE(WaitUntil([&] { return vfo.SentBytes().size() + vfo.DroppedBytes() == chattered; }));
    }

    vfo.HangUp();
    LoopWatch watch;
    QTimer period;
    QObject::connect(&period, &QTimer::timeout, [&watch] { watch.Count(); });
    period.start(50);
    ExpectNoSpinning(watch.RunUntil(10), 10, 50);
    Click(IDC_BAND_UP);
    ASSERT_TRUE(WaitUntil([&] { return !messages.requests.empty(); }));
    const auto toldSoFar = static_cast<qsizetype>(messages.requests.size());
    Click(IDC_BAND_UP);
    Click(IDC_SEND_CONFIG);

    QTimer settle;
    LoopWatch after;
    QObject::connect(&settle, &QTimer::timeout, [&after] { after.Count(); });
    settle.start(50);
    after.RunUntil(4);
    // The loss is told once, first; after it each byte says it cannot go out.
    const QStringList texts = messages.texts();
    EXPECT_EQ(texts.front(), QString::fromLatin1(kMsgConnectionLost));
    EXPECT_EQ(texts.count(QString::fromLatin1(kMsgConnectionLost)), 1);
    EXPECT_EQ(texts.mid(toldSoFar), QStringList(2 + 5, QString::fromLatin1(kMsgPortNotSelected)));
}

enum class Loss { kHangUp, kFailedReopen };

struct LostWrite {
    const char* name;
    int button;
    int frameLength;
};

constexpr LostWrite kLostWrites[] = {
    {"BandA", IDC_WRITE_A, 6},  {"BandK", IDC_WRITE_K, 6},      {"Min", IDC_SEND_MIN, 6},
    {"Max", IDC_SEND_MAX, 6},   {"Config", IDC_SEND_CONFIG, 5}, {"ClockTrim", IDC_SEND_CLOCK_TRIM, 2},
    {"Recall", IDC_RECALL1, 4}, {"BandUp", IDC_BAND_UP, 2},
};

class DeviceLossWrite : public DeviceLoss,
                        public ::testing::WithParamInterface<std::tuple<Loss, LostWrite>> {};

// Once the port is gone and that was told (a hang-up, or a port that failed
// to open after another was open), nothing is dropped silently: every byte
// says it cannot go out, naming the device and why, and nothing is sent.
TEST_P(DeviceLossWrite, EveryByteSaysWhyItCannotGoOut) {
    const auto& [loss, write] = GetParam();
    OpenDialog();
    QString because;
    if (loss == Loss::kHangUp) {
        vfo.HangUp();
        ASSERT_TRUE(WaitUntil([&] { return !messages.requests.empty(); }));
        ExpectOneLossMessage();
        because = link + QStringLiteral(": the connection was lost");
    } else {
        const QString missing = linkDir.filePath(QStringLiteral("gone"));
        SetPortDevice(QStringLiteral("COM2"), missing);
        Click(IDC_COM2);
        ASSERT_EQ(messages.texts(), QStringList{QString::fromLatin1(kMsgComOpenError)});
        because = missing + QStringLiteral(" could not be opened");
    }
    messages.clear();

    Click(write.button);

    EXPECT_EQ(messages.texts(), QStringList(write.frameLength, QString::fromLatin1(kMsgPortNotSelected)));
    for (const MessageBoxRequest& request : messages.requests)
        EXPECT_TRUE(request.detail.startsWith(because)) << request.detail.toStdString();
    EXPECT_TRUE(NothingMoreSent());
}

const char* LossName(Loss loss) {
    return loss == Loss::kHangUp ? "HangUp" : "FailedReopen";
}

// Names the cases in test output instead of dumping their bytes.
void PrintTo(Loss loss, std::ostream* os) {
    *os << LossName(loss);
}
void PrintTo(const LostWrite& write, std::ostream* os) {
    *os << write.name;
}

std::string LostWriteName(const ::testing::TestParamInfo<std::tuple<Loss, LostWrite>>& info) {
    return std::string(LossName(std::get<0>(info.param))) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Writes, DeviceLossWrite,
                         ::testing::Combine(::testing::Values(Loss::kHangUp, Loss::kFailedReopen),
                                            ::testing::ValuesIn(kLostWrites)),
                         LostWriteName);

}  // namespace
