// A VFO that sends bytes nobody asked for. While the dialog sits idle the
// link takes in no more than its input queue holds, so megabytes of chatter
// cost no memory; "Read from VFO" opens the port anew, which drops what came
// before, so the next read gets the image itself.

#include "res/resource.h"
#include "tests/support/DialogFixture.h"
#include "vfo/VfoLink.h"

namespace {

// Band n's correction is 1000 * (n + 1) Hz, the clock trim 99: unlike both
// the defaults and anything chatter could decode to.
vfosim::EepromImage NumberedImage() {
    vfosim::EepromImage image = vfosim::VfoModel::DefaultImage();
    for (std::size_t i = 0; i < 11; ++i) {
        const UINT hz = 1000u * static_cast<UINT>(i + 1);
        for (std::size_t k = 0; k < 4; ++k)
            image[4 * i + k] = static_cast<std::uint8_t>(hz >> (8 * k));
    }
    image[52] = 99;
    return image;
}

void ExpectNumberedImageShown(const CVfoControlDlg& dlg) {
    for (const Band& band : kBands)
        EXPECT_EQ(dlg.m_vfo.correction[BandIndex(band)], 1000u * static_cast<UINT>(BandIndex(band) + 1))
            << band.letter;
    EXPECT_EQ(dlg.m_vfo.clockTrim, 99);
}

using Chatter = DialogTest;

TEST_F(Chatter, MegabytesWhileIdleCostNoMemoryAndTheNextReadGetsTheImage) {
    constexpr std::size_t kChunk =
        std::size_t{8} * 1024;  // fits an empty pty, so a reader that keeps up gets it all
    constexpr std::size_t kTotal = std::size_t{4} * 1024 * 1024;
    // The input queue is 64 KiB; were all the chatter taken in, the program would hold
    // 4 MiB and the simulator its record of them, many times the bound.
    constexpr long kBoundKiB = 8L * 1024;
    vfo.SetImage(NumberedImage());
    OpenDialog();
    const long residentBefore = ResidentKiB();

    for (std::size_t chattered = kChunk; chattered <= kTotal; chattered += kChunk) {
        vfo.Chatter(kChunk);
        // The event loop runs meanwhile: the link reads whatever it has room for.
        ASSERT_TRUE(WaitUntil([&] { return vfo.SentBytes().size() + vfo.DroppedBytes() == chattered; }))
            << chattered;
    }

    if (kResidentSizeMeaningful) {
        EXPECT_LT(ResidentKiB() - residentBefore, kBoundKiB);
    }
    EXPECT_GE(vfo.SentBytes().size(), 64u * 1024) << "the link took chatter in, up to its input queue";
    EXPECT_GT(vfo.DroppedBytes(), kTotal / 2) << "the link stopped taking chatter in";
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();

    ReadFromVfo();

    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
    ExpectNumberedImageShown(*dlg);
}

// Chatter of any length just before the read, with the port's queues full or
// not, is dropped by the read's own open.
TEST_F(Chatter, BurstJustBeforeAReadIsDropped) {
    vfo.SetImage(NumberedImage());
    OpenDialog();
    for (const std::size_t burst : {std::size_t{1}, std::size_t{63}, std::size_t{64}, std::size_t{200000}}) {
        SCOPED_TRACE(burst);
        vfo.ClearRecords();
        vfo.Chatter(burst);
        ASSERT_TRUE(WaitUntil([&] { return vfo.SentBytes().size() + vfo.DroppedBytes() == burst; }));
        for (const Band& band : kBands)
            dlg->m_vfo.correction[BandIndex(band)] = 0;
        dlg->m_vfo.clockTrim = 0;
        dlg->UpdateData(FALSE);
        messages.clear();

        ReadFromVfo();

        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
        ExpectNumberedImageShown(*dlg);
    }
}

}  // namespace
