// "Read from VFO": the 64-byte EEPROM image decoded into the dialog, and what
// a failed read leaves alone.

#include "dialog/VfoControlDlg.h"
#include "res/resource.h"
#include "tests/support/DialogFixture.h"
#include "vfo/VfoLink.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>

namespace {

using vfosim::EepromImage;

// The 26 fields a read fills.
struct EepromFields {
    std::array<UINT, 11> corr{};  // A..K
    std::array<int, 11> sub{};
    UINT minFreq = 0;
    UINT maxFreq = 0;
    int pttGnd = 0;
    int clockTrim = 0;

    bool operator==(const EepromFields& o) const {
        return corr == o.corr && sub == o.sub && minFreq == o.minFreq && maxFreq == o.maxFreq &&
               pttGnd == o.pttGnd && clockTrim == o.clockTrim;
    }
};

void PrintTo(const EepromFields& f, std::ostream* os) {
    for (std::size_t i = 0; i < f.corr.size(); ++i)
        *os << static_cast<char>('A' + i) << '=' << f.corr[i] << (f.sub[i] ? "-" : "+") << ' ';
    *os << "min=" << f.minFreq << " max=" << f.maxFreq << " pttGnd=" << f.pttGnd << " trim=" << f.clockTrim;
}

// A value in every field that no image below decodes to.
const EepromFields kUserValues{{1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011},
                               {1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1},
                               2222,
                               5555555,
                               1,
                               42};

class MemoryReadTest : public DialogTest {
protected:
    EepromFields Fields() const {
        EepromFields f;
        BandTableFromFields(f);
        f.pttGnd = dlg->m_vfo.pttToGround;
        f.clockTrim = dlg->m_vfo.clockTrim;
        return f;
    }

    // What the controls show.
    EepromFields Shown() const {
        EepromFields f;
        BandTableFromControls(f);
        f.pttGnd = Button(IDC_PTT_GND)->isChecked() ? 1 : 0;
        f.clockTrim = Edit(IDC_CLOCK_TRIM)->text().toInt();
        return f;
    }

    void SetFields(const EepromFields& f) {
        BandTableToFields(f);
        dlg->m_vfo.pttToGround = f.pttGnd;
        dlg->m_vfo.clockTrim = f.clockTrim;
        dlg->UpdateData(FALSE);
    }
};

struct DecodeCase {
    const char* name;
    EepromImage image;
    EepromFields fields;
};

void PrintTo(const DecodeCase& c, std::ostream* os) {
    *os << c.name;
}

class MemoryReadDecodeTest : public MemoryReadTest, public ::testing::WithParamInterface<DecodeCase> {};

TEST_P(MemoryReadDecodeTest, ShowsTheImageAndLeavesTheModeAlone) {
    OpenDialog();
    SetFields(kUserValues);
    vfo.SetImage(GetParam().image);
    Click(IDC_MODE_TRX_SPLIT);  // on screen only; the read's own exchange takes it in
    messages.clear();

    ReadFromVfo();

    EXPECT_EQ(TakeBytes(1), Bytes{0x58});
    EXPECT_TRUE(NothingMoreSent());
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
    EXPECT_EQ(Fields(), GetParam().fields);
    EXPECT_EQ(Shown(), GetParam().fields);
    EXPECT_EQ(dlg->m_vfo.trxSplit, 1);
    EXPECT_EQ(dlg->m_vfo.twoVfo, 0);
    EXPECT_TRUE(Button(IDC_MODE_TRX_SPLIT)->isChecked());
}

// Corrections 4i..4i+3, maximum 44..46, minimum 47..49, byte 50 unused, PTT 51
// (0 = to ground), clock trim 52, add flags 53..63 (0 = subtract).
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Images, MemoryReadDecodeTest,
    ::testing::Values(
        DecodeCase{"PttGnd_Trim255",
                   {0x40, 0x42, 0x0F, 0x00,  0x01, 0x00, 0x00, 0x00,  0x00, 0x00, 0x00, 0x01,  // A B C
                    0xFF, 0xFF, 0xFF, 0xFF,  0x00, 0x5A, 0x62, 0x02,  0x78, 0x56, 0x34, 0x12,  // D E F
                    0x00, 0x00, 0x00, 0x00,  0xC0, 0xCF, 0x6A, 0x00,  0xE0, 0x94, 0x66, 0x01,  // G H I
                    0x80, 0x96, 0x98, 0x00,  0xAB, 0xCD, 0xEF, 0x00,                           // J K
                    0x80, 0x96, 0x98,  0x10, 0x27, 0x00,  0xA5,  0x00,  0xFF,       // max min - PTT trim
                    0x00, 0x01, 0x80, 0xFF, 0x00, 0x00, 0x02, 0xFE, 0x01, 0x00, 0x7F},  // add A..K
                   {{1000000, 1, 16777216, 4294967295u, 40000000, 305419896, 0, 7000000, 23500000, 10000000,
                     15715755},
                    {1, 0, 0, 0, 1, 1, 0, 0, 0, 1, 0},
                    10000,
                    10000000,
                    1,
                    255}},
        // A maximum above 12 MHz is shown as it is; the next exchange refuses it.
        DecodeCase{"PttHigh_Trim0",
                   {0xCE, 0xCA, 0x23, 0x00,  0xFF, 0x59, 0x62, 0x02,  0x0C, 0x00, 0x00, 0x00,  // A B C
                    0x00, 0x00, 0x00, 0x00,  0xC0, 0xCF, 0x6A, 0x00,  0x40, 0x42, 0x0F, 0x00,  // D E F
                    0xFF, 0xFF, 0xFF, 0xFF,  0x01, 0x00, 0x00, 0x00,  0x00, 0x00, 0x00, 0x01,  // G H I
                    0xE0, 0x94, 0x66, 0x01,  0x78, 0x56, 0x34, 0x12,                           // J K
                    0xFF, 0xFF, 0xFF,  0x01, 0x00, 0x00,  0x00,  0x80,  0x00,       // max min - PTT trim
                    0xFF, 0x00, 0x01, 0x00, 0x80, 0x02, 0x00, 0x00, 0xFE, 0x00, 0x00},  // add A..K
                   {{2345678, 39999999, 12, 0, 7000000, 1000000, 4294967295u, 1, 16777216, 23500000, 305419896},
                    {0, 1, 0, 1, 0, 0, 1, 1, 0, 1, 1},
                    1,
                    16777215,
                    0,
                    0}}),
    [](const ::testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });
// clang-format on

// What the buttons of the EEPROM programming write comes back by a read.
TEST_F(MemoryReadTest, ReadsBackWhatTheButtonsProgrammed) {
    const EepromFields programmed{
        {7000000, 9000000, 1500000, 4500000, 19500000, 0, 26500000, 30000000, 40000000, 34000000, 34600000},
        {1, 0, 0, 1, 1, 0, 1, 0, 0, 1, 1},
        4660,
        12000000,
        1,
        77};
    OpenDialog();
    SetFields(programmed);
    for (const Band& band : kBands)
        Click(band.buttonId);
    Click(IDC_SEND_MIN);
    Click(IDC_SEND_MAX);
    Click(IDC_SEND_CONFIG);
    Click(IDC_SEND_CLOCK_TRIM);
    ASSERT_EQ(TakeBytes(11 * 6 + 6 + 6 + 5 + 2).size(), 85u);
    SetFields(kUserValues);
    messages.clear();

    ReadFromVfo();

    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
    EXPECT_EQ(Fields(), programmed);
    EXPECT_EQ(Shown(), programmed);
}

// Garbage is 64 bytes, so it is decoded like any image: the VFO cannot be told
// from a broken one.
TEST_F(MemoryReadTest, DecodesAGarbledReplyOfFullLength) {
    OpenDialog();
    SetFields(kUserValues);
    vfo.SetReplyMode(vfosim::ReplyMode::kGarbage);
    messages.clear();

    ReadFromVfo();

    const EepromImage g = vfosim::GarbageFor(vfo.Image());
    const auto number = [&g](std::size_t at, std::size_t width) {
        UINT value = 0;
        for (std::size_t n = width; n-- > 0;)
            value = value << 8 | g[at + n];
        return value;
    };
    EepromFields expected;
    for (std::size_t i = 0; i < 11; ++i) {
        expected.corr[i] = number(4 * i, 4);
        expected.sub[i] = g[53 + i] == 0 ? 1 : 0;
    }
    expected.maxFreq = number(44, 3);
    expected.minFreq = number(47, 3);
    expected.pttGnd = g[51] == 0 ? 1 : 0;
    expected.clockTrim = g[52];
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
    EXPECT_EQ(Fields(), expected);
}

// "Read from VFO" behind a line far behind: rig control's band changes fill
// the queue to its limit, band A's correction is programmed, and the read is
// asked for. On the simulator's paced line every waiting frame arrives whole
// and in order ahead of the request, the read completes (with the correction
// just programmed) though the line needs seconds for what is ahead of it, and
// a frequency tuned afterwards arrives as its four bytes, on the band shown.
TEST_F(MemoryReadTest, AReadBehindAFullQueueFollowsEveryWaitingFrameAndCompletes) {
    vfo.SetInputPaced(true);
    OpenDialog();
    messages.clear();
    Bytes expected;
    const auto append = [&expected](const Bytes& frame) {
        expected.insert(expected.end(), frame.begin(), frame.end());
    };
    constexpr qint64 kRoom = 2 + 4 + 6;  // one more band change, then the correction
    int band = kNoBand;
    for (UINT i = 0; dlg->Link().BytesWaiting() + kRoom <= kMaxWaitingBytes; ++i) {
        band = i % 2 == 0 ? 0 : 2;  // A, C, A, ...
        const UINT dds = 5'000'000 + i;
        ASSERT_EQ(dlg->GetStation().TuneTo({band, dds}), std::optional<SendStatus>(SendStatus::Sent)) << i;
        append({0x5A, static_cast<std::uint8_t>(5 * band)});
        append(FrequencyFrame(dds));
    }
    TypeInto(IDC_CORR_A, "40000000");
    Click(IDC_WRITE_A);
    append(BandFrame(0, 40'000'000, false));
    append({0x58});

    Click(IDC_READ_VFO);
    ASSERT_TRUE(WaitUntil([this] { return !dlg->Link().IsReading(); }, 60000)) << "the read did not end";
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
    EXPECT_EQ(dlg->m_vfo.correction[0], 40'000'000u) << "band A's correction was not read back";
    EXPECT_EQ(TakeBytes(expected.size()), expected);

    Bytes after;
    if (band != 2) after = {0x5A, 10};
    const Bytes frequency = FrequencyFrame(7'050'000);
    after.insert(after.end(), frequency.begin(), frequency.end());
    EXPECT_EQ(dlg->GetStation().TuneTo({2, 7'050'000}), std::optional<SendStatus>(SendStatus::Sent));
    EXPECT_EQ(TakeBytes(after.size()), after);
    EXPECT_EQ(vfo.Frequency(), std::optional<std::uint32_t>(7'050'000));
    EXPECT_EQ(vfo.BandByte(), std::optional<std::uint8_t>(10));
    QCoreApplication::processEvents();  // the window hears of it from the event loop
    EXPECT_EQ(dlg->m_strBand, "C");
    for (const vfosim::Frame& frame : vfo.Frames())
        ASSERT_FALSE(frame.stray) << "a frame was cut";
}

enum class Failure { kShortReply, kSilence, kNoPort, kFailedOpen };

struct FailureCase {
    const char* name;
    Failure failure;
    QStringList linkMessages;
    Bytes sent;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class MemoryReadFailureTest : public MemoryReadTest, public ::testing::WithParamInterface<FailureCase> {
protected:
    void Prepare(Failure failure) {
        switch (failure) {
            case Failure::kShortReply:
                vfo.SetReplyMode(vfosim::ReplyMode::kShort, 10);
                break;
            case Failure::kSilence:
                vfo.SetReplyMode(vfosim::ReplyMode::kSilent);
                break;
            case Failure::kNoPort:
                break;
            case Failure::kFailedOpen:
                // COM1 was open; COM2 is chosen and cannot be opened.
                SetPortDevice(QStringLiteral("COM2"), QStringLiteral("/nonexistent/vfo-port"));
                Click(IDC_COM2);
                break;
        }
    }
};

// A bad value in the speed edit stops the opening exchange before any of the
// 26 fields; the read goes on, and the closing exchange shows the old speed
// again.
TEST_P(MemoryReadFailureTest, ReportsAndKeepsEveryField) {
    const FailureCase& c = GetParam();
    OpenDialog(c.failure == Failure::kNoPort ? 0 : 1);
    Prepare(c.failure);
    SetFields(kUserValues);
    TypeInto(IDC_SPEED, "abc");
    messages.clear();

    ReadFromVfo();

    EXPECT_EQ(messages.texts(), QStringList{QString::fromLatin1(kMsgNotPositiveInteger)} + c.linkMessages);
    EXPECT_EQ(Fields(), kUserValues);
    EXPECT_EQ(Shown(), kUserValues);
    EXPECT_EQ(Edit(IDC_SPEED)->text(), "2000");
    if (!c.sent.empty()) {
        EXPECT_EQ(TakeBytes(c.sent.size()), c.sent);
    }
    EXPECT_TRUE(NothingMoreSent());
}

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// The reply is awaited from the event loop: while a silent VFO keeps the read
// waiting, the window paints and the scan timer ticks, yet neither a tick nor
// a click puts a frame into the read; once it has given up, all goes on.
TEST_F(DialogTest, ASilentVfoKeepsTheWindowAliveAndNothingCutsIntoTheRead) {
    OpenDialog();
    vfo.SetReplyMode(vfosim::ReplyMode::kSilent);
    dlg->m_FixedFrequ1 = 7'050'000;
    dlg->m_bScan1 = 1;
    dlg->m_nSpeed = 100;
    dlg->UpdateData(FALSE);
    // "Scan Selection" pressed without a turn of the event loop, so that no
    // tick comes before the read.
    dlg->CheckDlgButton(IDC_SCAN_SELECTION, BST_CHECKED);
    dlg->SendNotify(IDC_SCAN_SELECTION, Notify::Clicked);

    ScanTickCounter ticks(*dlg);
    int ticksDuringRead = 0;
    bool tunedDuringRead = false;  // a tick recalled the memory it could not send
    ticks.onTick = [&] {
        if (!dlg->Link().IsReading()) return;
        tunedDuringRead = tunedDuringRead || dlg->m_vfo.frequency != 5'000'000;
        if (++ticksDuringRead == 2) {
            dlg->update();
            Click(IDC_BAND_UP);  // swallowed: no band frame, no new band
        }
    };
    PaintCounter painted(*dlg);
    Click(IDC_READ_VFO);
    ASSERT_TRUE(dlg->Link().IsReading()) << "the click waited for the reply";
    EXPECT_TRUE(WaitUntil([&] { return !dlg->Link().IsReading(); }));

    EXPECT_GE(ticksDuringRead, 2) << "the scan timer did not tick while the read waited";
    EXPECT_FALSE(tunedDuringRead);
    EXPECT_GT(painted.paints, 0) << "the window did not paint while the read waited";
    EXPECT_EQ(messages.texts(), QStringList{QString::fromLatin1(kMsgNoDataReceived)});
    EXPECT_EQ(dlg->m_strBand, "0");
    EXPECT_EQ(TakeBytes(1), Bytes{0x58});

    // The scan goes on with its next tick, and the controls take input again.
    EXPECT_EQ(TakeBytes(4), (Bytes{0x55, 0x6B, 0x93, 0x10}));
    Click(IDC_SCAN_SELECTION);
    Click(IDC_BAND_UP);
    EXPECT_EQ(dlg->m_strBand, "A");
}

// A close while the read waits is input like any other: neither the close
// box (through the window system) nor a close from the program ends the
// dialog or abandons the read. Once the read has ended with its message, the
// window closes as usual.
TEST_F(DialogTest, ACloseWhileTheReadWaitsIsSwallowed) {
    OpenDialog();
    vfo.SetReplyMode(vfosim::ReplyMode::kSilent);
    Click(IDC_READ_VFO);
    ASSERT_TRUE(dlg->Link().IsReading());

    EXPECT_FALSE(dlg->windowHandle()->close()) << "the close box closed the window";
    EXPECT_FALSE(dlg->close());
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_FALSE(dlg->IsEnded());
    EXPECT_TRUE(dlg->Link().IsReading()) << "the read was abandoned";

    EXPECT_TRUE(WaitUntil([&] { return !dlg->Link().IsReading(); }));
    EXPECT_EQ(messages.texts(), QStringList{QString::fromLatin1(kMsgNoDataReceived)});
    EXPECT_EQ(TakeBytes(1), Bytes{0x58});
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_FALSE(dlg->IsEnded());

    EXPECT_TRUE(dlg->windowHandle()->close());
    EXPECT_TRUE(dlg->IsEnded());
    EXPECT_EQ(dlg->GetResult(), IDCANCEL);
}

// The box that tells how the read ended opens while the read still holds the
// dialog's input: a window of its own, it must take the click that closes it.
TEST_F(DialogTest, TheBoxAtTheEndOfAReadTakesInput) {
    OpenDialog();
    vfo.SetReplyMode(vfosim::ReplyMode::kShort);
    bool clicked = false;
    messages.onMessage = [&](const MessageBoxRequest&) {
        QDialog box(dlg.get());  // as the message box is parented
        QPushButton ok(QStringLiteral("OK"), &box);
        QObject::connect(&ok, &QPushButton::clicked, [&] { clicked = true; });
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        QTest::mouseClick(&ok, Qt::LeftButton);
    };

    ReadFromVfo();

    EXPECT_EQ(messages.texts(), QStringList{QString::fromLatin1(kMsgNoDataReceived)});
    EXPECT_TRUE(clicked) << "the box over the dialog took no input";
}

const QString kNoData = QString::fromLatin1(kMsgNoDataReceived);
const QString kNotSelected = QString::fromLatin1(kMsgPortNotSelected);

INSTANTIATE_TEST_SUITE_P(
    Failures, MemoryReadFailureTest,
    ::testing::Values(FailureCase{"ShortReply", Failure::kShortReply, {kNoData}, {0x58}},
                      FailureCase{"Silence", Failure::kSilence, {kNoData}, {0x58}},
                      // Neither the command nor the read has a port: one message each.
                      FailureCase{"NoPort", Failure::kNoPort, {kNotSelected, kNotSelected}, {}},
                      // The read re-opens COM2 and fails again: the command cannot go out.
                      FailureCase{"FailedOpen",
                                  Failure::kFailedOpen,
                                  {QString::fromLatin1(kMsgComOpenError), kNotSelected, kNoData},
                                  {}}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

}  // namespace
