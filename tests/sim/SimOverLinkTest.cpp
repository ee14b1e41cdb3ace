// The program's own serial link against the simulator: what the link sends
// arrives as frames, and the memory read gets the image, paced or not.

#include "sim/PtyVfo.h"
#include "tests/support/TestSupport.h"
#include "vfo/VfoLink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <vector>

using namespace std::chrono_literals;
using vfosim::Frame;

namespace {

vfosim::EepromImage Numbered() {
    vfosim::EepromImage image;
    for (std::size_t i = 0; i < image.size(); ++i) {
        image[i] = static_cast<std::uint8_t>(5 * i + 2);
    }
    return image;
}

}  // namespace

TEST(SimOverLink, FramesFromTheLinkArriveAndTheMemoryReadGetsTheImage) {
    for (bool paced : {false, true}) {
        SCOPED_TRACE(paced ? "paced" : "unpaced");
        SettingsSandbox settings;
        vfosim::PtyVfo vfo(Numbered());
        VfoLink link;  // closed before the simulator's pty goes
        LinkMessageRecorder messages(link);
        vfo.SetPaced(paced);
        SetPortDevice(QStringLiteral("COM1"), QString::fromStdString(vfo.SlavePath()));
        ASSERT_TRUE(link.Open(QStringLiteral("COM1"))) << messages.details.join('\n').toStdString();

        // One byte a write: the simulator finds the frames itself.
        for (int byte : {0x55, 0x6B, 0x93, 0x10, 0x57, 0, 0x59, 1, 0, 0x59, 0xC8}) {
            EXPECT_EQ(link.Send(VfoFrame{byte}), SendStatus::Sent);
        }
        EXPECT_TRUE(WaitUntil([&] { return vfo.Frames().size() >= 4; }));
        EXPECT_EQ(
            vfo.Frames(),
            (std::vector<Frame>{{0x55, {0x6B, 0x93, 0x10}}, {0x57, {0}}, {0x59, {1, 0}}, {0x59, {0xC8}}}));
        EXPECT_EQ(vfo.Frequency(), 7'050'000u);
        EXPECT_EQ(vfo.Model().ClockTrim(), 0xC8);

        link.Send(VfoFrame{0x58});
        const ReadResult read = AwaitRead(link);
        const VfoRecord& block = read.block;
        EXPECT_EQ(read.received, 64);
        vfosim::EepromImage expected = Numbered();
        expected[vfosim::kPttOffset] = 0;
        expected[vfosim::kClockTrimOffset] = 0xC8;
        EXPECT_EQ(block, expected);
        EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('\n').toStdString();
    }
}
