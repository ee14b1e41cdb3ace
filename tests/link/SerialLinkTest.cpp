// The serial link against a pseudo-terminal standing in for the VFO.

#include "link/SerialLink.h"
#include "vfo/VfoCommands.h"
#include "tests/link/PtyPeer.h"
#include "tests/support/TestSupport.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QSettings>
#include <QTimer>

#include <gtest/gtest.h>

#include <poll.h>
#include <termios.h>

#include <chrono>
#include <ctime>
#include <ostream>
#include <thread>
#include <vector>

namespace {

constexpr std::uint8_t kUntouched = 0xEE;  // never a byte of PatternByte()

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

void SendAll(const QByteArray& bytes) {
    for (char b : bytes)
        SendByte(static_cast<std::uint8_t>(b));
}

QByteArray RxBytes(int from, int count) {
    return QByteArray(reinterpret_cast<const char*>(g_RxBuffer.data()) + from, count);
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

class SerialLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSerialLinkForTesting();
        ASSERT_TRUE(peer.ok());
        SetPortDevice(QStringLiteral("COM1"), peer.devicePath());
    }
    void TearDown() override {
        peer.Join();
        ResetSerialLinkForTesting();
    }

    SettingsSandbox sandbox;
    LinkMessageRecorder messages;
    PtyPeer peer;
};

TEST_F(SerialLinkTest, OpenSetsTheLineTo57600EightNoneOneWithoutFlowControl) {
    // Start from a line set up quite differently.
    termios before{};
    ASSERT_EQ(::tcgetattr(peer.slaveFd(), &before), 0);
    ::cfsetispeed(&before, B9600);
    ::cfsetospeed(&before, B9600);
    before.c_cflag = (before.c_cflag & ~CSIZE) | CS7 | PARENB | CSTOPB | CRTSCTS;
    before.c_iflag |= IXON | IXOFF;
    ASSERT_EQ(::tcsetattr(peer.slaveFd(), TCSANOW, &before), 0);

    ASSERT_TRUE(OpenComPort("COM1"));
    EXPECT_EQ(g_bPortOpen, 1);
    EXPECT_TRUE(IsComPortOpen());
    // A pty has no modem lines; that must neither fail the open nor say anything.
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(" | ").toStdString();

    termios line{};
    ASSERT_EQ(::tcgetattr(peer.slaveFd(), &line), 0);
    EXPECT_EQ(::cfgetispeed(&line), static_cast<speed_t>(B57600));
    EXPECT_EQ(::cfgetospeed(&line), static_cast<speed_t>(B57600));
    EXPECT_EQ(line.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(line.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(line.c_iflag & (IXON | IXOFF | IXANY), 0u);
}

TEST_F(SerialLinkTest, BytesLeaveInCallOrderEvenInALongBurst) {
    ASSERT_TRUE(OpenComPort("COM1"));

    // Only the low 8 bits of a value go out.
    QByteArray expected = BytesOf({0x55, 0x00, 0xFF, 0x00});
    SendByte(0x155);
    SendByte(0);
    SendByte(-1);
    SendByte(0x100);

    // A scan at full tilt: thousands of set-frequency frames without a pause.
    for (std::uint32_t i = 0; i < 3000; ++i) {
        const std::uint32_t frequency = 7'000'000 + 997 * i;
        const QByteArray frame =
            BytesOf({kCmdSetFrequency, ByteOf(frequency, 2), ByteOf(frequency, 1), ByteOf(frequency, 0)});
        SendAll(frame);
        expected += frame;
    }

    const QByteArray got = peer.CollectOnGuiThread(static_cast<int>(expected.size()));
    EXPECT_EQ(got.size(), expected.size());
    EXPECT_TRUE(got == expected) << "bytes lost or out of order";
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(" | ").toStdString();
}

TEST_F(SerialLinkTest, ReadSendsWhatIsQueuedBeforeItListens) {
    ASSERT_TRUE(OpenComPort("COM1"));

    // More than the pty takes while nobody reads it: the rest waits in the link.
    constexpr int kBurst = 100'000;
    QByteArray sent;
    for (int i = 0; i < kBurst; ++i)
        sent.append(static_cast<char>(i % 0x50));
    SendAll(sent);
    sent.append(static_cast<char>(kCmdMemoryRead));
    SendByte(kCmdMemoryRead);

    const QByteArray early = peer.ReadAvailable();
    ASSERT_LT(early.size(), sent.size()) << "nothing was left queued; the test shows nothing";

    QByteArray late;
    peer.Serve([&](PtyPeer& p) {
        late = p.Await(static_cast<int>(sent.size() - early.size()));
        p.Write(Pattern(0, kRxBlockSize));
    });
    int received = -1;
    ReceiveBlock(&received);
    peer.Join();

    EXPECT_TRUE(early + late == sent) << "got " << (early.size() + late.size()) << " of " << sent.size();
    EXPECT_EQ(received, kRxBlockSize);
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
    std::vector<ReplyStep> steps{{0, kRxBlockSize}};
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

class SerialLinkReadTest : public SerialLinkTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(SerialLinkReadTest, ReadsUpTo64BytesWithinTheTimeOuts) {
    const ReadCase& c = GetParam();
    ASSERT_TRUE(OpenComPort("COM1"));
    g_RxBuffer.fill(kUntouched);

    peer.Serve([&c](PtyPeer& p) {
        if (p.Await(1) != BytesOf({kCmdMemoryRead})) return;
        int sent = 0;
        for (const ReplyStep& step : c.reply) {
            std::this_thread::sleep_for(std::chrono::milliseconds(step.delayMs));
            p.Write(Pattern(sent, step.count));
            sent += step.count;
        }
    });

    SendByte(kCmdMemoryRead);
    int received = -1;
    QElapsedTimer clock;
    clock.start();
    const auto& buffer = ReceiveBlock(&received);
    const qint64 elapsed = clock.elapsed();

    EXPECT_EQ(&buffer, &g_RxBuffer);
    EXPECT_EQ(received, c.expectedCount);
    EXPECT_TRUE(RxBytes(0, c.expectedCount) == Pattern(0, c.expectedCount));
    EXPECT_TRUE(RxBytes(c.expectedCount, kRxBlockSize - c.expectedCount) ==
                QByteArray(kRxBlockSize - c.expectedCount, static_cast<char>(kUntouched)))
        << "bytes past those read were overwritten";

    if (c.expectedCount == kRxBlockSize) {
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

INSTANTIATE_TEST_SUITE_P(Replies, SerialLinkReadTest, ::testing::ValuesIn(kReadCases),
                         [](const ::testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

TEST_F(SerialLinkTest, WithoutAPortEveryByteAndEveryReadSaysSo) {
    // A memory-write frame of six bytes before any port was chosen.
    SendAll(BytesOf({kCmdMemoryWrite, BandAddressByte(2, false), 0x40, 0x42, 0x0F, 0x00}));
    EXPECT_EQ(messages.texts, QStringList(6, kMsgPortNotSelected));

    g_RxBuffer.fill(kUntouched);
    int received = -1;
    ReceiveBlock(&received);
    EXPECT_EQ(received, 0);
    EXPECT_EQ(messages.texts, QStringList(7, kMsgPortNotSelected));
    EXPECT_TRUE(RxBytes(0, kRxBlockSize) == QByteArray(kRxBlockSize, static_cast<char>(kUntouched)));
    EXPECT_FALSE(IsComPortOpen());
    EXPECT_TRUE(peer.CollectOnGuiThread(1, 200).isEmpty());
}

TEST_F(SerialLinkTest, ReopeningTheOpenPortWorksAndDropsStaleInput) {
    const QByteArray frame = BytesOf({kCmdBandSelect, BandByte(3)});
    ASSERT_TRUE(OpenComPort("COM1"));
    SendAll(frame);
    EXPECT_TRUE(peer.CollectOnGuiThread(2) == frame);

    // Noise the VFO sent before the port was chosen again belongs to no reply.
    peer.Write(QByteArray(10, '\x7F'));
    ASSERT_TRUE(SlaveHasInput(peer.slaveFd()));

    ASSERT_TRUE(OpenComPort("COM1"));
    SendAll(frame);
    EXPECT_TRUE(peer.CollectOnGuiThread(2) == frame);

    peer.Serve([](PtyPeer& p) {
        if (p.Await(1) == BytesOf({kCmdMemoryRead})) p.Write(Pattern(0, kRxBlockSize));
    });
    SendByte(kCmdMemoryRead);
    int received = -1;
    ReceiveBlock(&received);
    EXPECT_EQ(received, kRxBlockSize);
    EXPECT_TRUE(RxBytes(0, kRxBlockSize) == Pattern(0, kRxBlockSize));
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(" | ").toStdString();
}

TEST_F(SerialLinkTest, MissingDeviceBeforeAnyOpenNamesTheDevice) {
    const QString missing = QStringLiteral("/dev/no-such-vfo-adapter");
    SetPortDevice(QStringLiteral("COM3"), missing);

    EXPECT_FALSE(OpenComPort("COM3"));
    ASSERT_EQ(messages.texts, QStringList{kMsgComOpenError});
    EXPECT_TRUE(messages.details.first().startsWith(missing + QStringLiteral(": ")))
        << messages.details.first().toStdString();
    EXPECT_EQ(g_bPortOpen, 0);

    SendByte(kCmdMemoryRead);
    EXPECT_EQ(messages.texts.last(), kMsgPortNotSelected);
}

TEST_F(SerialLinkTest, MissingDeviceAfterAnOpenKeepsTheFlagAndDropsBytes) {
    const QString missing = QStringLiteral("/dev/no-such-vfo-adapter");
    SetPortDevice(QStringLiteral("COM3"), missing);
    ASSERT_TRUE(OpenComPort("COM1"));

    EXPECT_FALSE(OpenComPort("COM3"));
    ASSERT_EQ(messages.texts, QStringList{kMsgComOpenError});
    EXPECT_TRUE(messages.details.first().contains(missing));
    EXPECT_EQ(g_bPortOpen, 1);
    EXPECT_TRUE(IsComPortOpen());

    // Sends go nowhere, silently; the earlier port was closed.
    EXPECT_EQ(SendByte(kCmdMemoryRead), 0);
    EXPECT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(peer.CollectOnGuiThread(1, 200).isEmpty());

    // A read cannot even start: no wait for the time-outs.
    g_RxBuffer.fill(kUntouched);
    int received = -1;
    QElapsedTimer clock;
    clock.start();
    ReceiveBlock(&received);
    EXPECT_LT(clock.elapsed(), kReadIntervalTimeoutMs);
    EXPECT_EQ(received, 0);
    EXPECT_EQ(messages.texts, (QStringList{kMsgComOpenError, kMsgNoDataReceived}));
    EXPECT_TRUE(RxBytes(0, kRxBlockSize) == QByteArray(kRxBlockSize, static_cast<char>(kUntouched)));
}

TEST_F(SerialLinkTest, HangUpIsReportedOnceWithoutSpinningAndTheNextOpenWorks) {
    ASSERT_TRUE(OpenComPort("COM1"));
    SendAll(BytesOf({kCmdPtt, 0, kCmdY, 1, 0}));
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

    // Later sends are dropped without a word; a read says it got nothing.
    EXPECT_EQ(SendByte(kCmdMemoryRead), 0);
    EXPECT_EQ(messages.texts.size(), 1);
    int received = -1;
    ReceiveBlock(&received);
    EXPECT_EQ(received, 0);
    EXPECT_EQ(messages.texts, (QStringList{kMsgConnectionLost, kMsgNoDataReceived}));

    // The device is back (as a new pty): choosing the port again works.
    PtyPeer back;
    ASSERT_TRUE(back.ok());
    SetPortDevice(QStringLiteral("COM1"), back.devicePath());
    messages.texts.clear();
    ASSERT_TRUE(OpenComPort("COM1"));
    const QByteArray frame = BytesOf({kCmdY, 200});
    SendAll(frame);
    EXPECT_TRUE(back.CollectOnGuiThread(2) == frame);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(" | ").toStdString();
}

TEST_F(SerialLinkTest, HangUpDuringAReadShowsOnlyTheLossMessage) {
    ASSERT_TRUE(OpenComPort("COM1"));
    peer.Serve([](PtyPeer& p) {
        if (p.Await(1) != BytesOf({kCmdMemoryRead})) return;
        p.Write(Pattern(0, 10));
        // Let the link take the ten bytes in (well inside the interval
        // time-out), then pull the plug.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        p.HangUp();
    });
    SendByte(kCmdMemoryRead);
    int received = -1;
    ReceiveBlock(&received);
    peer.Join();

    EXPECT_EQ(received, 10);
    EXPECT_TRUE(RxBytes(0, 10) == Pattern(0, 10));
    EXPECT_EQ(messages.texts, QStringList{kMsgConnectionLost});

    RunEventLoopFor(300);
    EXPECT_EQ(messages.texts, QStringList{kMsgConnectionLost});
    EXPECT_EQ(SendByte(kCmdMemoryRead), 0);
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
