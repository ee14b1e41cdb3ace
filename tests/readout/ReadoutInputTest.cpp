// The read-out as a control, on its own: the number a text shows, where each
// digit is painted, the wheel's turns counted in notches, and what the
// pointer and the focus draw. What a step does to the DDS frequency and the
// wire is tested with the dialog (tests/dialog/ReadoutTuningTest.cpp).

#include "dialog/FrequencyReadout.h"
#include "tests/support/TestSupport.h"
#include "vfo/ReadoutDigits.h"
#include "vfo/ReadoutText.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

constexpr int kOneKilohertz = 4;  // index into kReadoutDigits

// The read-out where the dialog puts it (template item 13, 4, 223 x 34 DLU
// at base units 6 x 13).
class Host : public QWidget {
public:
    Host() {
        resize(560, 120);
        readout.setGeometry(20, 7, 334, 55);
        readout.SetText(QStringLiteral("   05.000.000 Hz "));
        QObject::connect(&readout, &CFrequencyReadout::StepRequested, &readout,
                         [this](qint64 hertz) { steps.push_back(hertz); });
    }
    // Shown and active, for the pointer and the focus.
    void Activate() {
        show();
        QApplication::setActiveWindow(this);
        ASSERT_TRUE(QTest::qWaitForWindowActive(this));
    }
    QRect Cell(int digit) const { return readout.Digits().cells[static_cast<std::size_t>(digit)]; }

    CFrequencyReadout readout{this};
    std::vector<qint64> steps;  // as the read-out asked for them
};

QImage Snapshot(QWidget& widget) {
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Moves the pointer over target to at and returns the read-out's look once
// it has changed from previous. Offscreen the move arrives at once; on a
// window system (Windows, or Wine on X) it comes back through the system's
// pointer, some turns of the event loop later.
QImage LookAfterMove(Host& host, QWidget& target, QPoint at, const QImage& previous) {
    QTest::mouseMove(&target, at);
    QImage look = Snapshot(host.readout);
    WaitUntil([&] {
        look = Snapshot(host.readout);
        return look != previous;
    });
    return look;
}

// The bounding box of the pixels that differ; empty when none does.
QRect Difference(const QImage& a, const QImage& b) {
    QRect box;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) box |= QRect(x, y, 1, 1);
    return box;
}

// ---------------------------------------------------------------------------
// The number a text shows

TEST(ReadoutNumber, OnlyThePlainFormShowsANumber) {
    const struct {
        const char* text;
        std::optional<std::uint32_t> number;
    } cases[] = {
        {"   05.000.000 Hz ", 5000000},
        {"   00.000.000 Hz ", 0},
        {"   99.999.999 Hz ", 99999999},
        {"   01.830.000 Hz ", 1830000},  // band A or B: the digits as they stand
        {"   97.500.00", std::nullopt},  // a negative value, cut short
        {"   45.", std::nullopt},
        {"   ", std::nullopt},
        {"", std::nullopt},
        {"   05.000.000 Hz", std::nullopt},
        {"   05,000.000 Hz ", std::nullopt},
        {"   0a.000.000 Hz ", std::nullopt},
        {"  105.000.000 Hz ", std::nullopt},
        {"   05.000.000 Hz  ", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadoutNumber(c.text), c.number);
    }
    for (const std::uint32_t v : {0u, 9u, 1830000u, 10000000u, 12000000u, 99999999u}) {
        SCOPED_TRACE(v);
        EXPECT_EQ(ReadoutNumber(FormatReadout(v, false)), v);
    }
}

// ---------------------------------------------------------------------------
// The wheel

TEST(ReadoutWheel, TurnsAddUpToWholeNotchesNoneLostOrDoubled) {
    const struct {
        const char* what;
        std::vector<int> deltas;
        std::vector<qint64> steps;  // in notches of the digit
    } cases[] = {
        {"one notch up", {120}, {1}},
        {"one notch down", {-120}, {-1}},
        {"two notches in one event", {240}, {2}},
        {"a fine wheel: 15 x 8", {15, 15, 15, 15, 15, 15, 15, 15}, {1}},
        {"a fine wheel down", {-15, -15, -15, -15, -15, -15, -15, -15}, {-1}},
        {"parts that straddle notches", {100, 100, 100}, {1, 1}},
        {"turned back mid-notch: the half forward is undone first", {60, -120, -60}, {-1}},
        {"jitter around a notch", {119, 1, -1, 1}, {1}},
        {"half a notch each way", {60, -60, 60, -60}, {}},
        // 2 147 483 647 = 17 895 697 x 120 + 7, and 7 + 2 147 483 647 = 17 895 697 x 120 + 14.
        {"deltas too large to add in int", {INT_MAX, INT_MAX}, {17895697, 17895697}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Host host;
        const QPoint digit = host.Cell(kOneKilohertz).center();
        for (const int delta : c.deltas)
            SendWheel(host.readout, digit, delta);
        std::vector<qint64> expected;
        for (const qint64 notches : c.steps)
            expected.push_back(notches * 1000);
        EXPECT_EQ(host.steps, expected);
    }
}

TEST(ReadoutWheel, OffTheDigitsOrOnAnOddTextNothingIsAskedFor) {
    Host host;
    const QRect hz =
        host.Cell(kReadoutDigitCount - 1).translated(host.Cell(kReadoutDigitCount - 1).width() * 2, 0);
    SendWheel(host.readout, hz.center(), 120);             // on the "Hz"
    SendWheel(host.readout, QPoint(4, 4), 120);            // on the frame's corner
    host.readout.SetText(QStringLiteral("   97.500.00"));  // a negative value
    EXPECT_EQ(host.readout.Frequency(), std::nullopt);
    EXPECT_TRUE(host.readout.Digits().cells[0].isEmpty());
    SendWheel(host.readout, host.readout.rect().center(), 120);
    host.readout.RequestFrequency(7000000);
    EXPECT_TRUE(host.steps.empty());
}

// ---------------------------------------------------------------------------
// Where the digits are

// Each digit's cell holds what is painted for that digit: changing one
// character of the text changes pixels inside its cell only.
TEST(ReadoutGeometry, EachCellCoversItsPaintedDigit) {
    Host host;
    host.Activate();
    const QString plain = QStringLiteral("   00.000.000 Hz ");
    host.readout.SetText(plain);
    const QImage before = Snapshot(host.readout);
    const CFrequencyReadout::DigitGeometry digits = host.readout.Digits();
    const QRect inside = host.readout.contentsRect();
    for (int i = 0; i < kReadoutDigitCount; ++i) {
        SCOPED_TRACE(i);
        const QRect cell = digits.cells[static_cast<std::size_t>(i)];
        EXPECT_TRUE(inside.contains(cell));
        if (i > 0) {
            EXPECT_GE(cell.left(), digits.cells[static_cast<std::size_t>(i - 1)].right() + 1);
        }
        EXPECT_GT(digits.middle, cell.top() + cell.height() / 4);
        EXPECT_LT(digits.middle, cell.bottom() - cell.height() / 4);

        QString changed = plain;
        changed[static_cast<int>(kReadoutDigits[static_cast<std::size_t>(i)].column)] = QLatin1Char('8');
        host.readout.SetText(changed);
        ASSERT_EQ(host.readout.Digits().cells[static_cast<std::size_t>(i)], cell)
            << "digits of another width";
        const QRect ink = Difference(before, Snapshot(host.readout));
        EXPECT_FALSE(ink.isEmpty());
        EXPECT_TRUE(cell.contains(ink)) << "ink " << ink.x() << "," << ink.y() << " " << ink.width() << "x"
                                        << ink.height() << " outside its cell";
        // The middle splits the digit's ink, so each half is a half the eye sees.
        EXPECT_GT(digits.middle, ink.top() + ink.height() / 4);
        EXPECT_LT(digits.middle, ink.bottom() - ink.height() / 4);
        host.readout.SetText(plain);
    }
}

// ---------------------------------------------------------------------------
// What the pointer and the focus draw

TEST(ReadoutLook, HoverMarksTheDigitAndTheHalfUnderThePointer) {
    Host host;
    host.Activate();
    const QImage plain = Snapshot(host.readout);
    const QRect cell = host.Cell(kOneKilohertz);
    const int middle = host.readout.Digits().middle;
    // Background pixels clear of the digit's ink: above it and below the baseline.
    const QPoint upperBackground(cell.left() + 1, cell.top() + 2);
    const QPoint lowerBackground(cell.left() + 1, cell.bottom() - 1);

    const QImage upper =
        LookAfterMove(host, host.readout, QPoint(cell.center().x(), (cell.top() + middle) / 2), plain);
    upper.save(TestOutputFolder() + QStringLiteral("/readout-hover.png"));
    EXPECT_TRUE(cell.contains(Difference(plain, upper)));
    EXPECT_FALSE(Difference(plain, upper).isEmpty());
    EXPECT_LT(qGray(upper.pixel(upperBackground)), qGray(upper.pixel(lowerBackground)));
    EXPECT_LT(qGray(upper.pixel(lowerBackground)), 255) << "the whole digit is marked";

    const QImage lower =
        LookAfterMove(host, host.readout, QPoint(cell.center().x(), (middle + cell.bottom()) / 2), upper);
    EXPECT_TRUE(cell.contains(Difference(plain, lower)));
    EXPECT_GT(qGray(lower.pixel(upperBackground)), qGray(lower.pixel(lowerBackground)));

    // Off the digits, and out of the read-out: exactly as before.
    EXPECT_TRUE(Difference(plain, LookAfterMove(host, host.readout, QPoint(4, 4), lower)).isEmpty());
    const QImage again = LookAfterMove(host, host.readout, cell.center(), plain);
    EXPECT_TRUE(Difference(plain, LookAfterMove(host, host, QPoint(500, 100), again)).isEmpty());
}

TEST(ReadoutLook, FocusDrawsAFrameAndTheCursorUnderItsDigit) {
    Host host;
    host.Activate();
    host.readout.setFocusPolicy(Qt::StrongFocus);  // after: activation would give it the focus
    ASSERT_FALSE(host.readout.hasFocus());
    const QImage plain = Snapshot(host.readout);
    const QFontMetrics metrics(host.readout.TextFont());
    // The row of the cursor bar, below the baseline: no digit has ink there.
    const int barRow = CFrequencyReadout::kTextOrigin.y() - host.readout.y() + metrics.ascent() + 3;
    const QRect inside = host.readout.contentsRect();
    // Where the bar's row differs, apart from the focus frame's sides.
    const auto barColumns = [&](const QImage& image) {
        QRect box;
        for (int x = inside.left() + 2; x < inside.right() - 1; ++x)
            if (image.pixel(x, barRow) != plain.pixel(x, barRow)) box |= QRect(x, barRow, 1, 1);
        return box;
    };

    host.readout.setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(host.readout.hasFocus());
    EXPECT_EQ(host.readout.CursorDigit(), 0);
    const QImage focused = Snapshot(host.readout);
    // The frame: the top row inside the edge changes along its length.
    EXPECT_GT(Difference(plain, focused).width(), inside.width() * 9 / 10);
    const QRect first = host.Cell(0);
    EXPECT_EQ(barColumns(focused).left(), first.left());
    EXPECT_EQ(barColumns(focused).right(), first.right());

    for (int i = 0; i < kOneKilohertz; ++i)
        QTest::keyClick(&host.readout, Qt::Key_Right);
    EXPECT_EQ(host.readout.CursorDigit(), kOneKilohertz);
    const QImage cursorOnKilohertz = Snapshot(host.readout);
    cursorOnKilohertz.save(TestOutputFolder() + QStringLiteral("/readout-focus.png"));
    const QRect moved = barColumns(cursorOnKilohertz);
    EXPECT_EQ(moved.left(), host.Cell(kOneKilohertz).left());
    EXPECT_EQ(moved.right(), host.Cell(kOneKilohertz).right());

    host.readout.clearFocus();
    EXPECT_TRUE(Difference(plain, Snapshot(host.readout)).isEmpty());
}

}  // namespace
