// A line that drains at the real 5760 bytes a second, and frames handed to the
// link far faster: the simulated VFO takes its bytes at the line's pace, so
// what the link sends faster waits in the pty's kernel buffer and then in the
// link, as it does behind a real adapter.

#include "sim/PtyVfo.h"
#include "tests/support/TestSupport.h"
#include "vfo/VfoCommands.h"
#include "vfo/VfoLink.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr std::uint32_t kFirstHz = 1'000'000;
// The frame the port could not hand on yet and the one waiting behind it.
constexpr qint64 kTwoFrequencies = 2 * static_cast<qint64>(SetFrequencyFrame(0).size());

std::uint32_t FrequencyOf(const vfosim::Frame& frame) {
    return (std::uint32_t{frame.data[0]} << 16) | (std::uint32_t{frame.data[1]} << 8) | frame.data[2];
}

class LineFlood : public ::testing::Test {
protected:
    void SetUp() override {
        vfo.SetInputPaced(true);
        SetPortDevice(QStringLiteral("COM1"), QString::fromStdString(vfo.SlavePath()));
        ASSERT_TRUE(link.Open(QStringLiteral("COM1")));
    }

    // Sends frame and notes the most bytes that waited in the link since.
    void Send(const VfoFrame& frame) {
        ASSERT_EQ(link.Send(frame), SendStatus::Sent);
        mostWaiting = std::max(mostWaiting, link.BytesWaiting());
    }

    SettingsSandbox sandbox;
    vfosim::PtyVfo vfo;
    VfoLink link;
    LinkMessageRecorder messages{link};
    qint64 mostWaiting = 0;
};

// Two million frequencies, the event loop running now and then: the line
// keeps going, the link holds one frame at most besides the one its port
// could not hand on yet, and once the flood stops the newest frequency
// follows what the kernel held, with nothing older after it.
TEST_F(LineFlood, TheNewestFrequencyFollowsWhatTheKernelHoldsAndMemoryStaysBounded) {
    const qint64 kernelBytes = static_cast<qint64>(vfosim::PacedPtyBacklog());
    ASSERT_GT(kernelBytes, 0);
    constexpr int kFrames = 2'000'000;
    const long residentBefore = ResidentKiB();
    for (int i = 0; i < kFrames; ++i) {
        Send(SetFrequencyFrame(kFirstHz + static_cast<std::uint32_t>(i)));
        if (i % 1000 == 0) QCoreApplication::processEvents();
    }
    const std::size_t inWhenItStopped = vfo.ReceivedBytes().size();
    const long grownKiB = ResidentKiB() - residentBefore;
    const std::uint32_t newest = kFirstHz + kFrames - 1;
    ASSERT_TRUE(WaitUntil([&] { return vfo.Frequency() == newest; }, 60000))
        << "the VFO is on " << vfo.Frequency().value_or(0);

    const std::size_t inAfterwards = vfo.ReceivedBytes().size() - inWhenItStopped;
    // The kernel's buffer, the frame the port held and the newest.
    EXPECT_LE(static_cast<qint64>(inAfterwards), kernelBytes + kTwoFrequencies)
        << inAfterwards << " bytes after the flood; the kernel holds " << kernelBytes;
    EXPECT_LE(mostWaiting, kTwoFrequencies);
    if (kResidentSizeMeaningful) {
        EXPECT_LT(grownKiB, kFrames * 4 / 1024 / 8) << grownKiB << " KiB";
    }

    const std::vector<vfosim::Frame> frames = vfo.Frames();
    ASSERT_FALSE(frames.empty());
    std::uint32_t last = 0;
    for (const vfosim::Frame& frame : frames) {
        ASSERT_FALSE(frame.stray);
        ASSERT_EQ(frame.lead, vfosim::kLeadSetFrequency);
        ASSERT_GT(FrequencyOf(frame), last) << "an older frequency after a newer one";
        last = FrequencyOf(frame);
    }
    EXPECT_EQ(last, newest);
    EXPECT_LT(frames.size(), std::size_t{kFrames} / 10) << "the waiting frequencies were not replaced";
    EXPECT_TRUE(messages.texts.isEmpty())
        << "a full line is no lost device: " << messages.texts.join(" | ").toStdString();
    EXPECT_TRUE(link.IsHeld());
}

// Behind a full line, frames of other kinds keep their places and every byte:
// a frequency set after a band frame follows it, and only a frequency that
// waits last is replaced.
TEST_F(LineFlood, OtherFramesGoOutWholeAndInOrderBetweenTheFrequencies) {
    // Enough two-byte frames to fill the kernel and the port's buffer behind it.
    const qint64 fill = static_cast<qint64>(vfosim::PacedPtyBacklog()) / 2 + 1024;
    for (qint64 i = 0; i < fill; ++i)
        Send(ClockTrimFrame(static_cast<std::uint8_t>(i)));
    ASSERT_GT(link.BytesWaiting(), 0) << "the line took everything; the test shows nothing";

    const VfoFrame band = BandSelectFrame(3);
    const VfoFrame eeprom = BandCorrectionFrame(2, 1'000'000, false);
    const auto f = [](std::uint32_t n) { return SetFrequencyFrame(kFirstHz + n); };
    const std::vector<VfoFrame> sent = {f(1), f(2), band, f(3), f(4), f(5), eeprom, MinimumFrame(100'000),
                                        f(6)};
    for (const VfoFrame& frame : sent)
        Send(frame);
    const std::vector<VfoFrame> arriving = {f(2), band, f(5), eeprom, MinimumFrame(100'000), f(6)};
    std::size_t bytes = 2 * static_cast<std::size_t>(fill);
    for (const VfoFrame& frame : arriving)
        bytes += frame.size();
    ASSERT_TRUE(WaitUntil([&] { return vfo.ReceivedBytes().size() >= bytes; }, 60000))
        << vfo.ReceivedBytes().size() << " of " << bytes;

    std::vector<std::uint8_t> tail;
    for (const VfoFrame& frame : arriving)
        tail.insert(tail.end(), frame.begin(), frame.end());
    const std::vector<std::uint8_t> received = vfo.ReceivedBytes();
    ASSERT_EQ(received.size(), bytes) << "bytes lost or added";
    EXPECT_TRUE(
        std::equal(tail.begin(), tail.end(), received.end() - static_cast<std::ptrdiff_t>(tail.size())));
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(" | ").toStdString();
}

std::vector<std::uint8_t> BytesOf(const VfoFrame& frame) {
    return {frame.begin(), frame.end()};
}

class LineFloodReopen : public LineFlood {
protected:
    // Band frames, more than the kernel holds, so that some wait in the link.
    std::vector<std::uint8_t> Fill() {
        std::vector<std::uint8_t> sent;
        constexpr std::size_t kBeyond = 6 * std::size_t{1024};  // some 1 s of line
        const std::size_t bytes = vfosim::PacedPtyBacklog() + kBeyond;
        for (int i = 0; sent.size() < bytes; ++i) {
            const VfoFrame frame = BandSelectFrame(i % kBandCount);
            Send(frame);
            sent.insert(sent.end(), frame.begin(), frame.end());
        }
        EXPECT_GT(link.BytesWaiting(), 0) << "the line took everything; the test shows nothing";
        return sent;
    }

    static void ExpectOnlyWholeFrames(const vfosim::PtyVfo& device) {
        for (const vfosim::Frame& frame : device.Frames())
            ASSERT_FALSE(frame.stray) << "a frame was cut";
    }
};

// "Read from VFO" chooses the port anew while frames wait for the line: the
// same device stays open, every frame waiting arrives whole and in order
// ahead of the request, the read completes though the frames ahead of it
// took seconds of line, and a frequency sent after it arrives as its bytes.
TEST_F(LineFloodReopen, ChoosingTheHeldPortAgainKeepsWhatWaitsAndTheReadFollowsIt) {
    std::vector<std::uint8_t> expected = Fill();
    ASSERT_GT(expected.size() * 1000 / kLineBytesPerSecond, static_cast<std::size_t>(kReadTotalTimeoutMs))
        << "the backlog leaves within the total time-out; the test shows less";
    ASSERT_TRUE(link.Open(QStringLiteral("COM1")));
    ASSERT_EQ(link.Send(MemoryReadFrame()), SendStatus::Sent);
    expected.push_back(kCmdMemoryRead);

    const ReadResult read = AwaitRead(link, 60000);
    EXPECT_EQ(read.status, ReadStatus::Complete);
    EXPECT_EQ(read.received, kRecordLength);
    EXPECT_TRUE(vfo.ReceivedBytes() == expected) << vfo.ReceivedBytes().size() << " of " << expected.size();

    const VfoFrame frequency = SetFrequencyFrame(7'050'000);
    Send(frequency);
    ASSERT_TRUE(WaitUntil([&] { return vfo.Frequency() == 7'050'000u; }, 10000))
        << "the VFO is on " << vfo.Frequency().value_or(0);
    expected.insert(expected.end(), frequency.begin(), frequency.end());
    EXPECT_TRUE(vfo.ReceivedBytes() == expected) << "bytes lost or added";
    ExpectOnlyWholeFrames(vfo);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(" | ").toStdString();
}

// Another device chosen while frames wait: what the first one's port holds
// follows onto its line, so it gets whole frames only, in order; the rest are
// dropped whole, and the message says how many; the new device gets none of
// them, and what is sent now.
TEST_F(LineFloodReopen, ChoosingAnotherDeviceCutsNoFrameAndTellsWhatWasNotSent) {
    vfosim::PtyVfo other;
    SetPortDevice(QStringLiteral("COM2"), QString::fromStdString(other.SlavePath()));
    const std::vector<std::uint8_t> sent = Fill();

    ASSERT_TRUE(link.Open(QStringLiteral("COM2")));
    ASSERT_EQ(messages.texts, QStringList{kMsgFramesNotSent});
    const QRegularExpressionMatch dropped =
        QRegularExpression(QStringLiteral("(\\d+) commands \\((\\d+) bytes\\)"))
            .match(messages.details.first());
    ASSERT_TRUE(dropped.hasMatch()) << messages.details.first().toStdString();
    const std::size_t droppedBytes = dropped.captured(2).toULongLong();
    EXPECT_GT(droppedBytes, 0u);
    EXPECT_EQ(dropped.captured(1).toULongLong() * 2, droppedBytes) << "band frames are two bytes each";
    EXPECT_FALSE(messages.details.first().contains(QStringLiteral("cut short")))
        << messages.details.first().toStdString();

    const std::size_t arriving = sent.size() - droppedBytes;
    ASSERT_TRUE(WaitUntil([&] { return vfo.ReceivedBytes().size() >= arriving; }, 60000))
        << vfo.ReceivedBytes().size() << " of " << arriving;
    EXPECT_TRUE(vfo.ReceivedBytes() == std::vector<std::uint8_t>(sent.begin(), sent.begin() + arriving));
    ExpectOnlyWholeFrames(vfo);

    const VfoFrame frequency = SetFrequencyFrame(7'050'000);
    Send(frequency);
    ASSERT_TRUE(other.WaitForBytes(frequency.size(), std::chrono::seconds(10)));
    EXPECT_TRUE(other.ReceivedBytes() == BytesOf(frequency));
}

}  // namespace
