#include "sim/DescribeFrame.h"
#include "sim/VfoModel.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <utility>
#include <vector>

using vfosim::EepromImage;
using vfosim::Frame;
using vfosim::FrameEffect;
using vfosim::VfoModel;

namespace {

using Bytes = std::vector<std::uint8_t>;

Frame F(std::uint8_t lead, Bytes data = {}) {
    return Frame{lead, std::move(data), false};
}

// An image where every byte is 0xEE, so a write shows wherever it lands.
EepromImage Filled() {
    EepromImage image;
    image.fill(0xEE);
    return image;
}

struct Patch {
    std::size_t offset;
    Bytes bytes;
};

EepromImage Patched(EepromImage image, const std::vector<Patch>& patches) {
    for (const Patch& patch : patches) {
        for (std::size_t i = 0; i < patch.bytes.size(); ++i) {
            image[patch.offset + i] = patch.bytes[i];
        }
    }
    return image;
}

}  // namespace

TEST(VfoModel, MemoryWritesLandAtTheirImageBytes) {
    struct Case {
        const char* name;
        Frame frame;
        std::vector<Patch> changes;  // everything else must stay as it was
    };
    const Case cases[] = {
        {"band A add 1 000 000",
         F(0x56, {128, 0x40, 0x42, 0x0F, 0x00}),
         {{0, {0x40, 0x42, 0x0F, 0x00}}, {53, {1}}}},
        {"band A subtract 0", F(0x56, {0, 0, 0, 0, 0}), {{0, {0, 0, 0, 0}}, {53, {0}}}},
        {"band C add 1 000 000",
         F(0x56, {138, 0x40, 0x42, 0x0F, 0x00}),
         {{8, {0x40, 0x42, 0x0F, 0x00}}, {55, {1}}}},
        {"band K subtract 40 000 000",
         F(0x56, {50, 0x00, 0x5A, 0x62, 0x02}),
         {{40, {0x00, 0x5A, 0x62, 0x02}}, {63, {0}}}},
        {"band K add 40 000 000",
         F(0x56, {178, 0x00, 0x5A, 0x62, 0x02}),
         {{40, {0x00, 0x5A, 0x62, 0x02}}, {63, {1}}}},
        {"minimum 10 000", F(0x56, {72, 0x10, 0x27, 0x00, 0x00}), {{47, {0x10, 0x27, 0x00}}}},
        {"maximum 10 000 000", F(0x56, {67, 0x80, 0x96, 0x98, 0x00}), {{44, {0x80, 0x96, 0x98}}}},
        {"a limit's fourth byte is not stored",
         F(0x56, {67, 0x00, 0x1B, 0xB7, 0x05}),
         {{44, {0x00, 0x1B, 0xB7}}}},
        {"PTT to ground", F(0x57, {0}), {{51, {0}}}},
        {"PTT high", F(0x57, {1}), {{51, {1}}}},
        {"clock trim 200", F(0x59, {200}), {{52, {200}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VfoModel model(Filled());
        EXPECT_EQ(model.Apply(c.frame).effect, FrameEffect::kEepromWrite);
        EXPECT_EQ(model.Image(), Patched(Filled(), c.changes));
    }
}

TEST(VfoModel, WriteToAnAddressThatNamesNothingIsReportedAndIgnored) {
    // 55 is one band past K; the limits' addresses do not take the add bit.
    for (std::uint8_t address : {1, 51, 55, 127, 183, 195, 200}) {
        SCOPED_TRACE(static_cast<int>(address));
        VfoModel model(Filled());
        EXPECT_EQ(model.Apply(F(0x56, {address, 1, 2, 3, 4})).effect, FrameEffect::kUnknownAddress);
        EXPECT_EQ(model.Image(), Filled());
    }
}

TEST(VfoModel, LiveStateIsNotKeptInTheImage) {
    VfoModel model(Filled());
    EXPECT_FALSE(model.Frequency().has_value());
    EXPECT_FALSE(model.BandByte().has_value());

    EXPECT_EQ(model.Apply(F(0x55, {0x6B, 0x93, 0x10})).effect, FrameEffect::kState);
    EXPECT_EQ(model.Frequency(), 7'050'000u);
    model.Apply(F(0x55, {0xB7, 0x1B, 0x00}));
    EXPECT_EQ(model.Frequency(), 12'000'000u);

    model.Apply(F(0x5A, {50}));
    EXPECT_EQ(model.BandByte(), 50);

    EXPECT_EQ(model.Apply(F(0x59, {1, 0})).effect, FrameEffect::kState);
    EXPECT_EQ(model.SplitByte(), 1);
    EXPECT_EQ(model.TwoVfoByte(), 0);
    EXPECT_EQ(model.Image(), Filled());
}

// The whole image after a session, byte for byte, against a hand-written fixture.
TEST(VfoModel, MemoryReadIsAnsweredWithTheImage) {
    VfoModel model;
    for (const Frame& frame : {F(0x56, {138, 0x40, 0x42, 0x0F, 0x00}), F(0x56, {50, 0x00, 0x5A, 0x62, 0x02}),
                               F(0x56, {72, 0x10, 0x27, 0x00, 0x00}), F(0x56, {67, 0x00, 0x1B, 0xB7, 0x00}),
                               F(0x57, {0}), F(0x59, {1, 0}), F(0x59, {0xFF}), F(0x55, {0x6B, 0x93, 0x10})}) {
        model.Apply(frame);
    }
    const Bytes expected = {
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // A, B
        0x40, 0x42, 0x0F, 0x00, 0x00, 0x00, 0x00, 0x00,  // C 1 000 000, D
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // E, F
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // G, H
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // I, J
        0x00, 0x5A, 0x62, 0x02,                          // K 40 000 000
        0x00, 0x1B, 0xB7,                                // maximum 12 000 000
        0x10, 0x27, 0x00,                                // minimum 10 000
        0x00,                                            // unused
        0x00,                                            // PTT to ground
        0xFF,                                            // clock trim
        0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,  // A .. H add
        0x01, 0x01, 0x00,                                // I, J add, K subtract
    };
    ASSERT_EQ(expected.size(), vfosim::kImageSize);
    const vfosim::FrameOutcome outcome = model.Apply(F(0x58));
    EXPECT_EQ(outcome.effect, FrameEffect::kMemoryRead);
    EXPECT_EQ(outcome.answer, expected);
}

TEST(VfoModel, FreshImageIsAnUnprogrammedVfo) {
    const VfoModel model;
    for (int band = 0; band < vfosim::kBandCount; ++band) {
        EXPECT_EQ(model.Correction(band), 0u) << band;
        EXPECT_TRUE(model.Adds(band)) << band;
    }
    EXPECT_EQ(model.Minimum(), 10'000u);
    EXPECT_EQ(model.Maximum(), 10'000'000u);
    EXPECT_EQ(model.PttByte(), 1);
    EXPECT_EQ(model.ClockTrim(), 128);
}

TEST(EepromImageFile, SavedImageLoadsBack) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath("vfo.img").toStdString();
    EepromImage image;
    for (std::size_t i = 0; i < image.size(); ++i) {
        image[i] = static_cast<std::uint8_t>(i * 7 + 3);
    }

    std::string error;
    ASSERT_TRUE(vfosim::SaveImageFile(path, image, &error)) << error;
    EepromImage loaded{};
    ASSERT_TRUE(vfosim::LoadImageFile(path, &loaded, &error)) << error;
    EXPECT_EQ(loaded, image);

    // Saving again replaces the file and leaves no temporary behind.
    image[10] = 0x99;
    ASSERT_TRUE(vfosim::SaveImageFile(path, image, &error)) << error;
    ASSERT_TRUE(vfosim::LoadImageFile(path, &loaded, &error)) << error;
    EXPECT_EQ(loaded[10], 0x99);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"vfo.img"});
}

TEST(EepromImageFile, RefusesFilesThatAreNotAnImage) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (std::size_t size : {0, 63, 65, 128}) {
        SCOPED_TRACE(size);
        const std::string path = dir.filePath("wrong.img").toStdString();
        std::ofstream(path, std::ios::binary | std::ios::trunc) << std::string(size, '\x11');
        EepromImage image = Filled();
        std::string error;
        EXPECT_FALSE(vfosim::LoadImageFile(path, &image, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(image, Filled());
    }
    std::string error;
    EepromImage image = Filled();
    EXPECT_FALSE(vfosim::LoadImageFile(dir.filePath("missing.img").toStdString(), &image, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(vfosim::SaveImageFile(dir.filePath("no/such/folder.img").toStdString(), image, &error));
    EXPECT_EQ(image, Filled());
}

TEST(FrameText, OneReadableLinePerFrame) {
    struct Case {
        Frame frame;
        vfosim::ReadAnswer answer;
        const char* text;
    };
    const Case cases[] = {
        {F(0x55, {0x6B, 0x93, 0x10}), {}, "set frequency 7050000 Hz"},
        {F(0x5A, {0}), {}, "band A"},
        {F(0x5A, {10}), {}, "band C"},
        {F(0x5A, {50}), {}, "band K (or 0)"},
        {F(0x5A, {7}), {}, "band byte 7 (names no band)"},
        {F(0x56, {50, 0x00, 0x5A, 0x62, 0x02}), {}, "write band K correction 40000000 subtract"},
        {F(0x56, {128, 0x40, 0x42, 0x0F, 0x00}), {}, "write band A correction 1000000 add"},
        {F(0x56, {72, 0x10, 0x27, 0x00, 0x00}), {}, "write minimum 10000 Hz"},
        {F(0x56, {67, 0x80, 0x96, 0x98, 0x00}), {}, "write maximum 10000000 Hz"},
        {F(0x56, {67, 0x80, 0x96, 0x98, 0x01}),
         {},
         "write maximum 10000000 Hz (fourth byte 0x01 not stored)"},
        {F(0x56, {200, 1, 0, 0, 0}), {}, "write to unknown address 200 (value 1) ignored"},
        {F(0x57, {0}), {}, "PTT to ground"},
        {F(0x57, {1}), {}, "PTT high"},
        {F(0x59, {1, 0}), {}, "mode: split 1, two VFOs 0"},
        {F(0x59, {200}), {}, "clock trim 200"},
        {F(0x58), {}, "read memory (64 bytes sent)"},
        {F(0x58), {10, false, false}, "read memory (10 bytes sent)"},
        {F(0x58), {0, false, false}, "read memory (no answer)"},
        {F(0x58), {64, true, true}, "read memory (64 bytes of garbage sent at 57600 baud)"},
        {vfosim::StrayByte(0x41), {}, "stray byte 0x41 skipped"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vfosim::DescribeFrame(c.frame, c.answer), c.text);
    }
    EXPECT_EQ(vfosim::HexBytes(F(0x56, {50, 0x00, 0x5A, 0x62, 0x02})), "56 32 00 5A 62 02");
}
