// A line that drains at the real 5760 bytes a second, and frames handed to the
// link far faster: the simulated VFO takes its bytes at the line's pace, so
// what the link sends faster waits in the pty's kernel buffer and then in the
// link, as it does behind a real adapter.

#include "sim/PtyVfo.h"
#include "tests/support/TestSupport.h"
#include "vfo/VfoCommands.h"
#include "vfo/VfoLink.h"

#include <QCoreApplication>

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

}  // namespace
