#include "sim/FrameSplitter.h"

#include "sim/DescribeFrame.h"  // prints frames in failure messages

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using vfosim::Frame;
using vfosim::FrameSplitter;
using vfosim::StrayByte;

namespace {

using Bytes = std::vector<std::uint8_t>;

Frame F(std::uint8_t lead, Bytes data = {}) {
    return Frame{lead, std::move(data), false};
}

struct SplitCase {
    const char* name;
    std::vector<Bytes> chunks;  // fed one after another
    std::vector<Frame> expected;
};

const SplitCase kCases[] = {
    {"back-to-back frames",
     {{0x55, 0x6B, 0x93, 0x10, 0x5A, 10, 0x58, 0x56, 138, 0x40, 0x42, 0x0F, 0x00}},
     {F(0x55, {0x6B, 0x93, 0x10}), F(0x5A, {10}), F(0x58), F(0x56, {138, 0x40, 0x42, 0x0F, 0x00})}},
    {"W then Y carries split and two-VFO bytes", {{0x57, 0, 0x59, 1, 0}}, {F(0x57, {0}), F(0x59, {1, 0})}},
    {"Y alone carries the clock trim", {{0x59, 0xC8, 0x59, 0xFF}}, {F(0x59, {0xC8}), F(0x59, {0xFF})}},
    {"only the Y right after W is the long form",
     {{0x57, 0, 0x59, 1, 0, 0x59, 7}},
     {F(0x57, {0}), F(0x59, {1, 0}), F(0x59, {7})}},
    {"another frame between W and Y",
     {{0x57, 1, 0x5A, 50, 0x59, 200}},
     {F(0x57, {1}), F(0x5A, {50}), F(0x59, {200})}},
    {"a stray byte between W and Y",
     {{0x57, 0, 0x41, 0x59, 200}},
     {F(0x57, {0}), StrayByte(0x41), F(0x59, {200})}},
    {"W and its Y in different feeds", {{0x57, 0}, {0x59, 1, 0}}, {F(0x57, {0}), F(0x59, {1, 0})}},
    {"stray bytes, then a frame",
     {{0x41, 0x00, 0xFF, 0x55, 0x6B, 0x93, 0x10}},
     {StrayByte(0x41), StrayByte(0x00), StrayByte(0xFF), F(0x55, {0x6B, 0x93, 0x10})}},
    {"data bytes that look like lead bytes",
     {{0x55, 0x55, 0x58, 0x5A, 0x58}},
     {F(0x55, {0x55, 0x58, 0x5A}), F(0x58)}},
    {"a frame cut across feeds",
     {{0x55, 0x6B}, {0x93, 0x10, 0x5A}, {50}},
     {F(0x55, {0x6B, 0x93, 0x10}), F(0x5A, {50})}},
    {"X with nothing after it", {{0x58}}, {F(0x58)}},
    {"an unfinished frame yields nothing yet", {{0x58, 0x56, 0x8A, 0x40}}, {F(0x58)}},
};

}  // namespace

// Every stream is fed twice: in the chunks given and one byte at a time. Both
// must give the same pieces, so no chunk boundary can change the result.
TEST(FrameSplitter, SplitsStreamsByLeadByte) {
    for (const SplitCase& c : kCases) {
        SCOPED_TRACE(c.name);
        FrameSplitter inChunks;
        std::vector<Frame> got;
        for (const Bytes& chunk : c.chunks) {
            const std::vector<Frame> pieces = inChunks.Feed(chunk);
            got.insert(got.end(), pieces.begin(), pieces.end());
        }
        EXPECT_EQ(got, c.expected);

        FrameSplitter byteByByte;
        std::vector<Frame> single;
        for (const Bytes& chunk : c.chunks) {
            for (std::uint8_t byte : chunk) {
                const std::vector<Frame> pieces = byteByByte.Feed(&byte, 1);
                single.insert(single.end(), pieces.begin(), pieces.end());
            }
        }
        EXPECT_EQ(single, c.expected);
    }
}

TEST(FrameSplitter, UnfinishedFrameIsCompletedByTheNextFeed) {
    FrameSplitter splitter;
    EXPECT_TRUE(splitter.Feed(Bytes{0x56, 50, 0x00, 0x5A}).empty());
    EXPECT_TRUE(splitter.InFrame());
    EXPECT_EQ(splitter.Feed(Bytes{0x62, 0x02, 0x41}),
              (std::vector<Frame>{F(0x56, {50, 0x00, 0x5A, 0x62, 0x02}), StrayByte(0x41)}));
    EXPECT_FALSE(splitter.InFrame());
}

TEST(FrameSplitter, FrameBytesAreLeadThenData) {
    EXPECT_EQ(F(0x55, {0x6B, 0x93, 0x10}).Bytes(), (Bytes{0x55, 0x6B, 0x93, 0x10}));
    EXPECT_EQ(StrayByte(0x41).Bytes(), Bytes{0x41});
}
