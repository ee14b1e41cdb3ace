#include "sim/PtyVfo.h"

#include "tests/sim/PtyTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <vector>

using namespace std::chrono_literals;
using vfosim::EepromImage;
using vfosim::Frame;
using vfosim::PtyVfo;
using vfosim::ReplyMode;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Generous bounds: they only stop a broken test from hanging.
constexpr auto kArrive = 5000ms;
// How long "nothing more comes" is watched. Unpaced bytes are on the line
// before the frame that asked for them is recorded, so this is ample.
constexpr auto kQuiet = 300ms;

Frame F(std::uint8_t lead, Bytes data = {}) {
    return Frame{lead, std::move(data), false};
}

// Every byte different, so a misplaced or missing byte shows.
EepromImage Numbered() {
    EepromImage image;
    for (std::size_t i = 0; i < image.size(); ++i) {
        image[i] = static_cast<std::uint8_t>(3 * i + 1);
    }
    return image;
}

Bytes AsBytes(const EepromImage& image) {
    return Bytes(image.begin(), image.end());
}

}  // namespace

TEST(PtyVfo, BytesWrittenOnTheSlaveArriveDecoded) {
    PtyVfo vfo;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string link = dir.filePath("vfo").toStdString();
    std::string error;
    ASSERT_TRUE(vfo.MakeLink(link, &error)) << error;

    PtyEnd program(link);
    ASSERT_TRUE(program.IsOpen());
    program.Write({0x55, 0x6B});  // the frame is cut between two writes
    program.Write({0x93, 0x10, 0x5A, 10, 0x41});
    program.Write({0x56, 50, 0x00, 0x5A, 0x62, 0x02});
    ASSERT_TRUE(vfo.WaitForFrames(4, kArrive));

    EXPECT_EQ(vfo.Frames(),
              (std::vector<Frame>{F(0x55, {0x6B, 0x93, 0x10}), F(0x5A, {10}), vfosim::StrayByte(0x41),
                                  F(0x56, {50, 0x00, 0x5A, 0x62, 0x02})}));
    EXPECT_EQ(vfo.ReceivedBytes(),
              (Bytes{0x55, 0x6B, 0x93, 0x10, 0x5A, 10, 0x41, 0x56, 50, 0x00, 0x5A, 0x62, 0x02}));
    EXPECT_EQ(vfo.Frequency(), 7'050'000u);
    EXPECT_EQ(vfo.BandByte(), 10);
    EXPECT_EQ(vfo.Model().Correction(10), 40'000'000u);
    EXPECT_FALSE(vfo.Model().Adds(10));
    EXPECT_TRUE(vfo.SentBytes().empty());
}

// The program closes and re-opens its port before every memory read; the
// device must survive that.
TEST(PtyVfo, ProgramMayCloseAndReopenItsSide) {
    PtyVfo vfo(Numbered());
    {
        PtyEnd first(vfo.SlavePath());
        ASSERT_TRUE(first.IsOpen());
        first.Write({0x5A, 0});
        ASSERT_TRUE(vfo.WaitForFrames(1, kArrive));
    }
    PtyEnd second(vfo.SlavePath());
    ASSERT_TRUE(second.IsOpen());
    second.Write({0x5A, 5, 0x58});
    ASSERT_TRUE(vfo.WaitForFrames(3, kArrive));
    EXPECT_EQ(vfo.BandByte(), 5);
    EXPECT_EQ(second.Read(64, kArrive), AsBytes(Numbered()));
}

TEST(PtyVfo, MemoryReadIsAnsweredAsTheReplyModeSays) {
    struct Case {
        const char* name;
        ReplyMode mode;
        std::size_t shortCount;
        std::size_t expected;  // bytes that must arrive, and no more
    };
    const Case cases[] = {
        {"normal", ReplyMode::kNormal, 0, 64}, {"short 10", ReplyMode::kShort, 10, 10},
        {"short 0", ReplyMode::kShort, 0, 0},  {"short beyond the image", ReplyMode::kShort, 100, 64},
        {"silent", ReplyMode::kSilent, 0, 0},  {"garbage", ReplyMode::kGarbage, 0, 64},
    };
    PtyVfo vfo(Numbered());
    PtyEnd program(vfo.SlavePath());
    ASSERT_TRUE(program.IsOpen());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vfo.ClearRecords();
        vfo.SetReplyMode(c.mode, c.shortCount);
        program.Write({0x58});
        ASSERT_TRUE(vfo.WaitForFrames(1, kArrive));
        EXPECT_EQ(vfo.SentBytes().size(), c.expected);

        const Bytes got = program.Read(c.expected, kArrive);
        EXPECT_EQ(got, vfo.SentBytes());
        EXPECT_TRUE(program.ReadAnyWithin(kQuiet).empty());
        const Bytes image = AsBytes(Numbered());
        if (c.mode == ReplyMode::kGarbage) {
            EXPECT_NE(got, image);
            EXPECT_EQ(got, AsBytes(vfosim::GarbageFor(Numbered())));
        } else {
            EXPECT_EQ(got, Bytes(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(c.expected)));
        }
    }
}

TEST(PtyVfo, GarbageIsNeverTheImage) {
    const EepromImage garbage = vfosim::GarbageFor(Numbered());
    EXPECT_NE(garbage, Numbered());
    EXPECT_NE(vfosim::GarbageFor(garbage), garbage);  // even for an image that holds the pattern
}

// Pacing is the behaviour here: 64 bytes of 10 bits at 57 600 baud cannot
// arrive in less than 11.1 ms. Only the lower bound is checked.
TEST(PtyVfo, PacedReplyTakesAsLongAsTheLine) {
    PtyVfo vfo(Numbered());
    vfo.SetPaced(true);
    PtyEnd program(vfo.SlavePath());
    ASSERT_TRUE(program.IsOpen());

    const auto start = std::chrono::steady_clock::now();
    program.Write({0x58});
    const Bytes got = program.Read(64, kArrive);
    const auto elapsed = std::chrono::steady_clock::now() - start;

    EXPECT_EQ(got, AsBytes(Numbered()));
    EXPECT_GE(elapsed, 11ms);
}

TEST(PtyVfo, ChatterSendsUnsolicitedBytes) {
    PtyVfo vfo;
    PtyEnd program(vfo.SlavePath());
    ASSERT_TRUE(program.IsOpen());
    vfo.Chatter(5);
    const Bytes got = program.Read(5, kArrive);
    EXPECT_EQ(got.size(), 5u);
    EXPECT_EQ(got, vfo.SentBytes());
    EXPECT_TRUE(vfo.Frames().empty());
}

// The VFO does not wait for a program that does not read: what finds no room
// is lost, and a later answer is not stuck behind it.
TEST(PtyVfo, ChatterThatFindsNoRoomIsLostAndAnswersStillCome) {
    PtyVfo vfo(Numbered());
    PtyEnd program(vfo.SlavePath());
    ASSERT_TRUE(program.IsOpen());
    constexpr std::size_t kChatter = std::size_t{256} * 1024;  // far more than a pty holds
    vfo.Chatter(kChatter);
    ASSERT_TRUE(WaitUntil([&] { return vfo.SentBytes().size() + vfo.DroppedBytes() == kChatter; }));
    const std::size_t sent = vfo.SentBytes().size();
    EXPECT_GT(vfo.DroppedBytes(), 0u);
    EXPECT_EQ(program.Read(sent, kArrive), vfo.SentBytes()) << "what was not lost arrives, in order";

    program.Write({0x58});
    EXPECT_EQ(program.Read(64, kArrive), AsBytes(Numbered()));
    EXPECT_TRUE(program.ReadAnyWithin(kQuiet).empty());
}

TEST(PtyVfo, HangUpTakesTheDeviceAway) {
    PtyVfo vfo;
    const std::string slave = vfo.SlavePath();
    PtyEnd program(slave);
    ASSERT_TRUE(program.IsOpen());
    program.Write({0x5A, 0});
    ASSERT_TRUE(vfo.WaitForFrames(1, kArrive));

    vfo.HangUp();
    EXPECT_TRUE(vfo.IsHungUp());

    pollfd pfd{program.Fd(), POLLIN, 0};
    ASSERT_GT(::poll(&pfd, 1, static_cast<int>(kArrive.count())), 0);
    std::uint8_t byte = 0;
    errno = 0;
    const ssize_t n = ::read(program.Fd(), &byte, 1);
    EXPECT_TRUE(n == 0 || (n < 0 && errno == EIO)) << n << " " << errno;

    // The device cannot be opened again, and nothing more is waited for.
    EXPECT_FALSE(PtyEnd(slave).IsOpen());
    EXPECT_FALSE(vfo.WaitForFrames(2, kArrive));
    EXPECT_EQ(vfo.Frames().size(), 1u);  // the recordings stay
}

TEST(PtyVfo, LinkReplacesAnOldLinkButNeverAFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string file = dir.filePath("file").toStdString();
    const std::string link = dir.filePath("link").toStdString();
    {
        QFile f(QString::fromStdString(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep");
    }
    ASSERT_EQ(::symlink("/nonexistent/old-vfo", link.c_str()), 0);
    {
        PtyVfo vfo;
        std::string error;
        EXPECT_FALSE(vfo.MakeLink(file, &error));
        EXPECT_FALSE(error.empty());
        ASSERT_TRUE(vfo.MakeLink(link, &error)) << error;
        EXPECT_EQ(QFile::symLinkTarget(QString::fromStdString(link)).toStdString(), vfo.SlavePath());
        EXPECT_EQ(vfo.LinkPath(), link);
    }
    struct stat st {};
    EXPECT_NE(::lstat(link.c_str(), &st), 0);  // removed with the simulator
    QFile f(QString::fromStdString(file));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "keep");
}
