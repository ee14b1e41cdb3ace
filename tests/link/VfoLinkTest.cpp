// The serial link against a pseudo-terminal standing in for the VFO.

#include "tests/link/PtyPeer.h"
#include "tests/support/TestSupport.h"
#include "vfo/VfoCommands.h"
#include "vfo/VfoLink.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QSettings>
#include <QTimer>

#include <gtest/gtest.h>

#include <poll.h>
#include <termios.h>

#include <chrono>
#include <ctime>
#include <optional>
#include <ostream>
#include <thread>
#include <vector>

namespace {

// A fresh link's receive buffer; the pattern below has a 0 only at byte 0.
constexpr std::uint8_t kUntouched = 0;

// The bytes the peer answers with: byte i of a reply.
char PatternByte(int i) {
    return static_cast<char>(i & 0x7F);
}

QByteArray Pattern(int from, int count) {
    QByteArray bytes;
    for (int i = from; i < from + count; ++i)
        bytes.append(PatternByte(i));
    return bytes;
}

QByteArray BytesOf(std::initializer_list<int> values) {
    QByteArray bytes;
    for (int v : values)
        bytes.append(static_cast<char>(v));
    return bytes;
}

// One write a byte, as many small frames in a row would be.
void SendAll(VfoLink& link, const QByteArray& bytes) {
    for (char b : bytes)
        link.Send(VfoFrame{static_cast<std::uint8_t>(b)});
}

QByteArray RxBytes(const VfoRecord& block, int from, int count) {
    return QByteArray(reinterpret_cast<const char*>(block.data()) + from, count);
}

// Runs the event loop for ms: long enough for a flood of errors to show.
void RunEventLoopFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Waits until the slave side has input queued, so a following open finds it there.
bool SlaveHasInput(int slaveFd) {
    pollfd fd{slaveFd, POLLIN, 0};
    return ::poll(&fd, 1, 10000) == 1 && (fd.revents & POLLIN) != 0;
}

class VfoLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(peer.ok());
        SetPortDevice(QStringLiteral("COM1"), peer.devicePath());
    }
    void TearDown() override { peer.Join(); }

    bool Open(const char* name) { return link.Open(QString::fromLatin1(name)); }

    SettingsSandbox sandbox;
    // The link goes before its peer: a pty given up while our port (and its
    // lock file) still stands could be another test's next, and its open would fail.
    PtyPeer peer;
    std::optional<PtyPeer> second;  // a device plugged in again
    VfoLink link;
    LinkMessageRecorder messages{link};
};

TEST_F(VfoLinkTest, OpenSetsTheLineTo57600EightNoneOneWithoutFlowControl) {
    // Start from a line set up quite differently.
    termios before{};
    ASSERT_EQ(::tcgetattr(peer.slaveFd(), &before), 0);
    ::cfsetispeed(&before, B9600);
    ::cfsetospeed(&before, B9600);
    before.c_cflag = (before.c_cflag & ~CSIZE) | CS7 | PARENB | CSTOPB | CRTSCTS;
    before.c_iflag |= IXON | IXOFF;
    ASSERT_EQ(::tcsetattr(peer.slaveFd(), TCSANOW, &before), 0);

    ASSERT_TRUE(Open("COM1"));
    EXPECT_TRUE(link.HasOpened());
    // A pty has no modem lines, as virtual COM pairs and Bluetooth serial
    // ports on Windows: that must neither fail the open nor bring up a
    // message. The state text says so, and frames go out.
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(" | ").toStdString();
    EXPECT_EQ(link.State(), LinkState::Open);
    EXPECT_EQ(link.StateText(), peer.devicePath() + QStringLiteral(" is open. DTR/RTS could not be set."));
    const VfoFrame frame = SetFrequencyFrame(7'050'000);
    EXPECT_EQ(link.Send(frame), SendStatus::Sent);
    EXPECT_EQ(peer.CollectOnGuiThread(4), BytesOf({0x55, 0x6B, 0x93, 0x10}));

    termios line{};
    ASSERT_EQ(::tcgetattr(peer.slaveFd(), &line), 0);
    EXPECT_EQ(::cfgetispeed(&line), static_cast<speed_t>(B57600));
    EXPECT_EQ(::cfgetospeed(&line), static_cast<speed_t>(B57600));
    EXPECT_EQ(line.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(line.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(line.c_iflag & (IXON | IXOFF | IXANY), 0u);
}

TEST_F(VfoLinkTest, BytesLeaveInCallOrderEvenInALongBurst) {
    ASSERT_TRUE(Open("COM1"));

    // Only the low 8 bits of a value go out.
    QByteArray expected = BytesOf({0x55, 0x00, 0xFF, 0x00});
    for (const int value : {0x155, 0, -1, 0x100})
        EXPECT_EQ(link.Send(VfoFrame{value}), SendStatus::Sent);

    // A scan at full tilt: thousands of set-frequency frames without a pause.
    for (std::uint32_t i = 0; i < 3000; ++i) {
        const std::uint32_t frequency = 7'000'000 + 997 * i;
        const QByteArray frame =
            BytesOf({kCmdSetFrequency, ByteOf(frequency, 2), ByteOf(frequency, 1), ByteOf(frequency, 0)});
        SendAll(link, frame);
        expected += frame;
    }

    const QByteArray got = peer.CollectOnGuiThread(static_cast<int>(expected.size()));
    EXPECT_EQ(got.size(), expected.size());
    EXPECT_TRUE(got == expected) << "bytes lost or out of order";
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(" | ").toStdString();
}

TEST_F(VfoLinkTest, ReadSendsWhatIsQueuedBeforeItListens) {
    ASSERT_TRUE(Open("COM1"));

    // More than the pty takes while nobody reads it: the rest waits in the link.
    constexpr int kBurst = kMaxWaitingBytes;
    QByteArray sent;
    for (int i = 0; i < kBurst; ++i)
        sent.append(static_cast<char>(i % 0x50));
    SendAll(link, sent);
    sent.append(static_cast<char>(kCmdMemoryRead));
    link.Send(MemoryReadFrame());

    const QByteArray early = peer.ReadAvailable();
    ASSERT_LT(early.size(), sent.size()) << "nothing was left queued; the test shows nothing";

    QByteArray late;
    peer.Serve([&](PtyPeer& p) {
        late = p.Await(static_cast<int>(sent.size() - early.size()));
        p.Write(Pattern(0, kRecordLength));
    });
    const int received = AwaitRead(link).received;
    peer.Join();

    EXPECT_TRUE(early + late == sent) << "got " << (early.size() + late.size()) << " of " << sent.size();
    EXPECT_EQ(received, kRecordLength);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(" | ").toStdString();
}

// How the peer answers the memory-read command: after delayMs, count more
// bytes of the pattern.
struct ReplyStep {
    int delayMs;
    int count;
};

struct ReadCase {
    const char* name;
    std::vector<ReplyStep> reply;
    int expectedCount;
    bool endsBeforeTotalTimeout;  // false: runs out the total time-out
};

std::vector<ReplyStep> FullReplyThenChatter() {
    std::vector<ReplyStep> steps{{0, kRecordLength}};
    for (int i = 0; i < 25; ++i)
        steps.push_back({100, 1});
    return steps;
}

const ReadCase kReadCases[] = {
    {"FullReply", {{0, 64}}, 64, true},
    // Bytes that keep coming after the 64th must not hold the read up.
    {"FullReplyThenChatter", FullReplyThenChatter(), 64, true},
    // Gaps shorter than the interval time-out are fine.
    {"ReplyInPieces", {{0, 20}, {300, 20}, {300, 24}}, 64, true},
    // Before the first byte only the total time-out counts.
    {"LateReply", {{1000, 64}}, 64, true},
    {"ShortReply", {{0, 40}}, 40, true},
    // The interval time-out ends the read; the second half comes too late.
    {"PauseLongerThanInterval", {{0, 10}, {1000, 10}}, 10, true},
    {"Silent", {}, 0, false},
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class VfoLinkReadTest : public VfoLinkTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(VfoLinkReadTest, ReadsUpTo64BytesWithinTheTimeOuts) {
    const ReadCase& c = GetParam();
    ASSERT_TRUE(Open("COM1"));

    peer.Serve([&c](PtyPeer& p) {
        if (p.Await(1) != BytesOf({kCmdMemoryRead})) return;
        int sent = 0;
        for (const ReplyStep& step : c.reply) {
            std::this_thread::sleep_for(std::chrono::milliseconds(step.delayMs));
            p.Write(Pattern(sent, step.count));
            sent += step.count;
        }
    });

    link.Send(MemoryReadFrame());
    QElapsedTimer clock;
    clock.start();
    const ReadResult read = AwaitRead(link);
    const qint64 elapsed = clock.elapsed();

    EXPECT_EQ(read.status, c.expectedCount == kRecordLength ? ReadStatus::Complete : ReadStatus::Short);
    EXPECT_EQ(read.received, c.expectedCount);
    EXPECT_TRUE(RxBytes(read.block, 0, c.expectedCount) == Pattern(0, c.expectedCount));
    EXPECT_TRUE(RxBytes(read.block, c.expectedCount, kRecordLength - c.expectedCount) ==
                QByteArray(kRecordLength - c.expectedCount, static_cast<char>(kUntouched)))
        << "bytes past those read were overwritten";

    if (c.expectedCount == kRecordLength) {
        EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(" | ").toStdString();
    } else {
        EXPECT_EQ(messages.texts, QStringList{kMsgNoDataReceived});
    }
    if (c.endsBeforeTotalTimeout) {
        EXPECT_LT(elapsed, kReadTotalTimeoutMs - 100);
    } else {
        EXPECT_GE(elapsed, kReadTotalTimeoutMs - 100);  // the read did wait for its time-out
        EXPECT_LT(elapsed, 10 * kReadTotalTimeoutMs);
    }
}

INSTANTIATE_TEST_SUITE_P(Replies, VfoLinkReadTest, ::testing::ValuesIn(kReadCases),
                         [](const ::testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

// A device that takes no bytes (nobody reads its side) and stays silent,
// behind a backlog of more than the pty holds: the VFO could not have had the
// request before the line carried what waits ahead of it, so the read waits
// that line time and its 2000 ms beyond, and then ends, telling that the
// device takes no data; it is never put off past twice that line time.
TEST_F(VfoLinkTest, ASilentReadBehindABacklogWaitsItsLineTimeAndThenEnds) {
    ASSERT_TRUE(Open("COM1"));
    constexpr qint64 kBacklog = kMaxWaitingBytes / 2;
    const qint64 lineMs = (kBacklog + 1) * 1000 / kLineBytesPerSecond;
    QElapsedTimer clock;
    clock.start();
    SendAll(link, QByteArray(kBacklog, '\x55'));
    link.Send(MemoryReadFrame());
    ASSERT_GT(link.BytesWaiting(), 0) << "the pty took everything; the test shows less";

    const ReadResult read = AwaitRead(link, 6 * (lineMs + kReadTotalTimeoutMs));
    const qint64 elapsed = clock.elapsed();

    EXPECT_EQ(read.status, ReadStatus::Short);
    EXPECT_EQ(read.received, 0);
    EXPECT_GE(elapsed, lineMs + kReadTotalTimeoutMs - 100)
        << "the read gave up before the request could arrive";
    EXPECT_LE(elapsed, 2 * lineMs + kReadTotalTimeoutMs + 1000);
    ASSERT_EQ(messages.texts, QStringList{kMsgNoDataReceived});
    EXPECT_TRUE(messages.details.first().contains(QStringLiteral("takes no data")))
        << messages.details.first().toStdString();
}

// A device that takes nothing for a while: the link lets kMaxWaitingBytes
// wait, and refuses whole frames past them, so no flood grows memory; a newer
// frequency still takes the place of the waiting one. What was taken arrives
// whole and in order once the line moves.
TEST_F(VfoLinkTest, ALineFarBehindRefusesFramesPastTheBacklogAndKeepsTheNewestFrequency) {
    ASSERT_TRUE(Open("COM1"));
    QByteArray expected;
    constexpr qint64 kRoomForAFrequency = 4;
    for (int band = 0; link.BytesWaiting() + 2 + kRoomForAFrequency <= kMaxWaitingBytes; ++band) {
        const VfoFrame frame = BandSelectFrame(band % kBandCount);
        ASSERT_EQ(link.Send(frame), SendStatus::Sent) << band;
        expected.append(frame.data(), static_cast<qsizetype>(frame.size()));
        ASSERT_LT(band, 1'000'000) << "the line never filled";
    }
    // Room for one frequency, which the newer ones replace; then for nothing.
    for (const std::uint32_t hz : {7'000'000u, 7'010'000u, 7'020'000u})
        EXPECT_EQ(link.Send(SetFrequencyFrame(hz)), SendStatus::Sent);
    expected.append(
        BytesOf({kCmdSetFrequency, ByteOf(7'020'000, 2), ByteOf(7'020'000, 1), ByteOf(7'020'000, 0)}));
    EXPECT_EQ(link.Send(BandSelectFrame(0)), SendStatus::Backlogged);
    EXPECT_EQ(link.Send(BandCorrectionFrame(2, 1'000'000, false)), SendStatus::Backlogged);
    // A memory read still gets its request in behind them, once.
    EXPECT_EQ(link.Send(MemoryReadFrame()), SendStatus::Sent);
    expected.append(BytesOf({kCmdMemoryRead}));
    EXPECT_EQ(link.Send(MemoryReadFrame()), SendStatus::Backlogged);
    EXPECT_LE(link.BytesWaiting(), kMaxWaitingBytes + 1);
    EXPECT_TRUE(link.IsHeld());

    const QByteArray got = peer.CollectOnGuiThread(static_cast<int>(expected.size()), 60000);
    EXPECT_EQ(got.size(), expected.size());
    EXPECT_TRUE(got == expected) << "bytes lost, added or out of order";
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(" | ").toStdString();
    EXPECT_EQ(link.Send(BandSelectFrame(0)), SendStatus::Sent) << "the line moved again";
}

TEST_F(VfoLinkTest, WithoutAPortEveryFrameAndEveryReadSaysSo) {
    // A memory-write frame before any port was chosen: the caller hears why
    // it did not go out, and tells its user (once a byte, in the dialog).
    EXPECT_EQ(link.Send(BandCorrectionFrame(2, 1'000'000, false)), SendStatus::NoPortSelected);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(" | ").toStdString();

    const ReadResult read = AwaitRead(link);
    EXPECT_EQ(read.status, ReadStatus::NoPortSelected);
    EXPECT_EQ(read.received, 0);
    EXPECT_EQ(messages.texts, QStringList(1, kMsgPortNotSelected));
    EXPECT_TRUE(RxBytes(read.block, 0, kRecordLength) ==
                QByteArray(kRecordLength, static_cast<char>(kUntouched)));
    EXPECT_FALSE(link.HasOpened());
    EXPECT_TRUE(peer.CollectOnGuiThread(1, 200).isEmpty());
}

TEST_F(VfoLinkTest, ReopeningTheOpenPortWorksAndDropsStaleInput) {
    const QByteArray frame = BytesOf({kCmdBandSelect, BandByte(3)});
    ASSERT_TRUE(Open("COM1"));
    SendAll(link, frame);
    EXPECT_TRUE(peer.CollectOnGuiThread(2) == frame);

    // Noise the VFO sent before the port was chosen again belongs to no reply.
    peer.Write(QByteArray(10, '\x7F'));
    ASSERT_TRUE(SlaveHasInput(peer.slaveFd()));

    ASSERT_TRUE(Open("COM1"));
    SendAll(link, frame);
    EXPECT_TRUE(peer.CollectOnGuiThread(2) == frame);

    peer.Serve([](PtyPeer& p) {
        if (p.Await(1) == BytesOf({kCmdMemoryRead})) p.Write(Pattern(0, kRecordLength));
    });
    link.Send(MemoryReadFrame());
    const ReadResult read = AwaitRead(link);
    EXPECT_EQ(read.received, kRecordLength);
    EXPECT_TRUE(RxBytes(read.block, 0, kRecordLength) == Pattern(0, kRecordLength));
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(" | ").toStdString();
}

TEST_F(VfoLinkTest, MissingDeviceBeforeAnyOpenNamesTheDevice) {
    const QString missing = QStringLiteral("/dev/no-such-vfo-adapter");
    SetPortDevice(QStringLiteral("COM3"), missing);

    EXPECT_FALSE(Open("COM3"));
    ASSERT_EQ(messages.texts, QStringList{kMsgComOpenError});
    EXPECT_TRUE(messages.details.first().startsWith(missing + QStringLiteral(": ")))
        << messages.details.first().toStdString();
    EXPECT_FALSE(link.HasOpened());

    EXPECT_EQ(link.Send(MemoryReadFrame()), SendStatus::NoPortSelected);
}

TEST_F(VfoLinkTest, MissingDeviceAfterAnOpenKeepsTheFlagAndEveryByteSaysWhy) {
    const QString missing = QStringLiteral("/dev/no-such-vfo-adapter");
    SetPortDevice(QStringLiteral("COM3"), missing);
    ASSERT_TRUE(Open("COM1"));

    EXPECT_FALSE(Open("COM3"));
    ASSERT_EQ(messages.texts, QStringList{kMsgComOpenError});
    EXPECT_TRUE(messages.details.first().contains(missing));
    EXPECT_TRUE(link.HasOpened());
    EXPECT_FALSE(link.IsHeld()) << "the earlier port was closed";

    // A frame cannot go out, and the link says why; it does not reach the old port.
    EXPECT_EQ(link.Send(MemoryReadFrame()), SendStatus::PortClosed);
    EXPECT_EQ(messages.texts, QStringList{kMsgComOpenError});
    EXPECT_TRUE(link.NoPortDetail().startsWith(missing + QStringLiteral(" could not be opened")))
        << link.NoPortDetail().toStdString();
    EXPECT_TRUE(peer.CollectOnGuiThread(1, 200).isEmpty());

    // A read cannot even start: no wait for the time-outs.
    QElapsedTimer clock;
    clock.start();
    const ReadResult read = AwaitRead(link);
    EXPECT_LT(clock.elapsed(), kReadIntervalTimeoutMs);
    EXPECT_EQ(read.status, ReadStatus::NotStarted);
    EXPECT_EQ(read.received, 0);
    EXPECT_EQ(messages.texts, (QStringList{kMsgComOpenError, kMsgNoDataReceived}));
    EXPECT_EQ(messages.details.last(), link.NoPortDetail()) << "the same reason";
    EXPECT_TRUE(RxBytes(read.block, 0, kRecordLength) ==
                QByteArray(kRecordLength, static_cast<char>(kUntouched)));
}

TEST_F(VfoLinkTest, HangUpIsReportedOnceWithoutSpinningAndTheNextOpenWorks) {
    ASSERT_TRUE(Open("COM1"));
    SendAll(link, BytesOf({kCmdPtt, 0, kCmdY, 1, 0}));
    ASSERT_EQ(peer.CollectOnGuiThread(5).size(), 5);

    const QString device = peer.devicePath();
    peer.HangUp();
    ASSERT_TRUE(WaitUntil([&] { return !messages.texts.isEmpty(); }));

    // Qt keeps signalling a hung-up port on every turn of the event loop
    // unless the link closes it.
    const std::clock_t cpuBefore = std::clock();
    RunEventLoopFor(1000);
    const double cpuSeconds = double(std::clock() - cpuBefore) / CLOCKS_PER_SEC;
    EXPECT_LT(cpuSeconds, 0.5) << "the event loop spun after the hang-up";

    ASSERT_EQ(messages.texts, QStringList{kMsgConnectionLost});
    EXPECT_TRUE(messages.details.first().startsWith(device + QStringLiteral(": ")))
        << messages.details.first().toStdString();

    // A later frame cannot go out, and the link says the connection was lost;
    // a read says it got nothing.
    EXPECT_FALSE(link.IsHeld());
    EXPECT_TRUE(link.HasOpened()) << "a port did open";
    EXPECT_EQ(link.Send(MemoryReadFrame()), SendStatus::PortClosed);
    EXPECT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(link.NoPortDetail().startsWith(device + QStringLiteral(": the connection was lost")))
        << link.NoPortDetail().toStdString();
    EXPECT_EQ(AwaitRead(link).received, 0);
    EXPECT_EQ(messages.texts, (QStringList{kMsgConnectionLost, kMsgNoDataReceived}));

    // The device is back (as a new pty): choosing the port again works.
    PtyPeer& back = second.emplace();
    ASSERT_TRUE(back.ok());
    SetPortDevice(QStringLiteral("COM1"), back.devicePath());
    messages.texts.clear();
    ASSERT_TRUE(Open("COM1"));
    const QByteArray frame = BytesOf({kCmdY, 200});
    SendAll(link, frame);
    EXPECT_TRUE(back.CollectOnGuiThread(2) == frame);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(" | ").toStdString();
}

TEST_F(VfoLinkTest, HangUpDuringAReadShowsOnlyTheLossMessage) {
    ASSERT_TRUE(Open("COM1"));
    peer.Serve([](PtyPeer& p) {
        if (p.Await(1) != BytesOf({kCmdMemoryRead})) return;
        p.Write(Pattern(0, 10));
        // Let the link take the ten bytes in (well inside the interval
        // time-out), then pull the plug.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        p.HangUp();
    });
    link.Send(MemoryReadFrame());
    const ReadResult read = AwaitRead(link);
    peer.Join();

    EXPECT_EQ(read.status, ReadStatus::Lost);
    EXPECT_EQ(read.received, 10);
    EXPECT_TRUE(RxBytes(read.block, 0, 10) == Pattern(0, 10));
    EXPECT_EQ(messages.texts, QStringList{kMsgConnectionLost});

    RunEventLoopFor(300);
    EXPECT_EQ(messages.texts, QStringList{kMsgConnectionLost});
    EXPECT_EQ(link.Send(MemoryReadFrame()), SendStatus::PortClosed);
}

// The read waits from the event loop: timers keep firing, and nothing cuts
// into it. A frame sent meanwhile is refused as busy, and so is a second read.
TEST_F(VfoLinkTest, ASilentReadLeavesTheEventLoopRunningAndRefusesFramesAsBusy) {
    ASSERT_TRUE(Open("COM1"));
    ASSERT_EQ(link.Send(MemoryReadFrame()), SendStatus::Sent);

    int ticksDuringRead = 0;
    std::vector<SendStatus> sendsDuringRead;
    std::vector<bool> readsStartedDuringRead;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (!link.IsReading()) return;
        if (++ticksDuringRead == 1) {
            sendsDuringRead.push_back(link.Send(SetFrequencyFrame(7'050'000)));
            readsStartedDuringRead.push_back(link.StartRead());
        }
    });
    ticker.start(20);

    const ReadResult read = AwaitRead(link);
    ticker.stop();

    EXPECT_EQ(read.status, ReadStatus::Short);
    EXPECT_EQ(read.received, 0);
    EXPECT_GE(ticksDuringRead, 2) << "the timer did not fire while the read waited";
    EXPECT_EQ(sendsDuringRead, std::vector<SendStatus>{SendStatus::Busy});
    EXPECT_EQ(readsStartedDuringRead, std::vector<bool>{false});
    EXPECT_EQ(messages.texts, QStringList{kMsgNoDataReceived});
    // Only the memory-read frame reached the VFO.
    EXPECT_TRUE(peer.CollectOnGuiThread(2, 200) == BytesOf({kCmdMemoryRead}));

    // Once the read is over the link sends again.
    EXPECT_EQ(link.Send(SetFrequencyFrame(7'050'000)), SendStatus::Sent);
}

}  // namespace

TEST(SerialPortDevices, ComNamesMapToDevicesThroughTheSettings) {
    SettingsSandbox sandbox;
    for (int n = 1; n <= 4; ++n) {
        const QString name = QStringLiteral("COM%1").arg(n);
        EXPECT_EQ(PortDevice(name), QStringLiteral("/dev/ttyS%1").arg(n - 1));
    }
    SetPortDevice(QStringLiteral("COM2"), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(PortDevice(QStringLiteral("COM2")), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(QSettings().value(QStringLiteral("Ports/COM2")).toString(), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(PortDevice(QStringLiteral("COM1")), QStringLiteral("/dev/ttyS0"));
}
