// The frames waiting for a busy line: what a run of frames leaves to send.

#include "vfo/VfoCommands.h"
#include "vfo/WriteQueue.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

QByteArray BytesOf(const std::vector<VfoFrame>& frames) {
    QByteArray bytes;
    for (const VfoFrame& frame : frames)
        bytes.append(frame.data(), static_cast<qsizetype>(frame.size()));
    return bytes;
}

const VfoFrame kF1 = SetFrequencyFrame(7'000'000);
const VfoFrame kF2 = SetFrequencyFrame(7'050'000);
const VfoFrame kF3 = SetFrequencyFrame(7'100'000);
const VfoFrame kBand = BandSelectFrame(3);
const VfoFrame kEeprom = BandCorrectionFrame(2, 1'000'000, false);
const VfoFrame kRead = MemoryReadFrame();
// One byte of a set-frequency frame, sent on its own: no frame of its kind.
const VfoFrame kLeadAlone{kCmdSetFrequency};

struct QueueCase {
    const char* name;
    std::vector<VfoFrame> pushed;
    std::vector<VfoFrame> waiting;
};

void PrintTo(const QueueCase& c, std::ostream* os) {
    *os << c.name;
}

const QueueCase kCases[] = {
    {"NewerFrequencyTakesThePlaceOfTheOneWaiting", {kF1, kF2, kF3}, {kF3}},
    {"AFrequencyAfterABandFrameFollowsIt", {kF1, kBand, kF2}, {kF1, kBand, kF2}},
    {"OnlyTheLastWaitingFrequencyIsReplaced", {kF1, kBand, kF2, kF3}, {kF1, kBand, kF3}},
    {"EepromWritesAndReadsKeepTheirPlaces", {kF1, kEeprom, kF2, kRead}, {kF1, kEeprom, kF2, kRead}},
    {"OtherFramesAreNeverMerged", {kBand, kBand, kEeprom, kEeprom}, {kBand, kBand, kEeprom, kEeprom}},
    {"AFrameSentByteByByteIsNoFrequencyFrame",
     {kLeadAlone, VfoFrame{1}, VfoFrame{2}, VfoFrame{3}, kF1, kF2},
     {kLeadAlone, VfoFrame{1}, VfoFrame{2}, VfoFrame{3}, kF2}},
    {"AFrequencyAfterALoneLeadByteFollowsIt", {kLeadAlone, kF1}, {kLeadAlone, kF1}},
};

class WriteQueueCase : public ::testing::TestWithParam<QueueCase> {};

TEST_P(WriteQueueCase, LeavesTheFramesToSendInOrder) {
    WriteQueue queue;
    for (const VfoFrame& frame : GetParam().pushed)
        queue.Push(frame);
    EXPECT_EQ(queue.Bytes().toHex(' '), BytesOf(GetParam().waiting).toHex(' '));
}

INSTANTIATE_TEST_SUITE_P(Frames, WriteQueueCase, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<QueueCase>& info) { return info.param.name; });

// Once the frames were handed on, the next frequency is a frame of its own:
// it cannot take the place of one that has left.
TEST(WriteQueue, AfterTheFramesLeftTheNextFrequencyIsNew) {
    WriteQueue queue;
    queue.Push(kF1);
    queue.Clear();
    EXPECT_TRUE(queue.IsEmpty());
    queue.Push(kBand);
    queue.Push(kF2);
    queue.Push(kF3);
    EXPECT_EQ(queue.Bytes().toHex(' '), BytesOf({kBand, kF3}).toHex(' '));
    queue.Clear();
    queue.Push(kF1);
    EXPECT_EQ(queue.Size(), 4);
}

// The port is handed whole frames from the front, as many as fit in what it
// may take (always one); what stays keeps its order, and a frequency still
// waiting last can still be replaced.
struct HandOnCase {
    const char* name;
    std::vector<VfoFrame> pushed;
    qsizetype most;
    std::vector<VfoFrame> handed;
    std::vector<VfoFrame> thenPushed;
    std::vector<VfoFrame> waiting;
};

void PrintTo(const HandOnCase& c, std::ostream* os) {
    *os << c.name;
}

const HandOnCase kHandOnCases[] = {
    {"AFrameLongerThanTheRoomGoesWhole", {kEeprom, kBand}, 4, {kEeprom}, {}, {kBand}},
    {"NoFrameIsSplitAtTheRoom", {kBand, kEeprom, kBand}, 7, {kBand}, {}, {kEeprom, kBand}},
    {"FramesThatFitExactlyGoTogether", {kBand, kEeprom, kBand}, 8, {kBand, kEeprom}, {}, {kBand}},
    {"AWaitingFrequencyIsStillReplacedAfterFramesAheadLeft", {kBand, kF1}, 2, {kBand}, {kF2}, {kF2}},
    {"AFrequencyHandedOnIsNotReplaced", {kBand, kF1}, 6, {kBand, kF1}, {kF2}, {kF2}},
    {"AFrequencyBehindAFrameStillWaitingFollowsIt", {kF1, kBand}, 4, {kF1}, {kF2}, {kBand, kF2}},
    {"AllAtOnce", {kF1, kEeprom, kRead}, 1024, {kF1, kEeprom, kRead}, {kRead}, {kRead}},
};

class WriteQueueHandOn : public ::testing::TestWithParam<HandOnCase> {};

TEST_P(WriteQueueHandOn, HandsOnWholeFramesFromTheFront) {
    const HandOnCase& c = GetParam();
    WriteQueue queue;
    for (const VfoFrame& frame : c.pushed)
        queue.Push(frame);
    const qsizetype handed = queue.FrontFrames(c.most);
    EXPECT_EQ(queue.Bytes().left(handed).toHex(' '), BytesOf(c.handed).toHex(' '));
    queue.DropFront(handed);
    for (const VfoFrame& frame : c.thenPushed)
        queue.Push(frame);
    EXPECT_EQ(queue.Bytes().toHex(' '), BytesOf(c.waiting).toHex(' '));
    EXPECT_EQ(queue.FrameCount(), static_cast<qsizetype>(c.waiting.size()));
}

INSTANTIATE_TEST_SUITE_P(Frames, WriteQueueHandOn, ::testing::ValuesIn(kHandOnCases),
                         [](const ::testing::TestParamInfo<HandOnCase>& info) { return info.param.name; });

TEST(WriteQueue, NothingWaitingHandsOnNothing) {
    WriteQueue queue;
    EXPECT_EQ(queue.FrontFrames(1024), 0);
    queue.Push(kBand);
    queue.DropFront(queue.FrontFrames(1024));
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_EQ(queue.FrameCount(), 0);
    EXPECT_EQ(queue.FrontFrames(1024), 0);
}

}  // namespace
