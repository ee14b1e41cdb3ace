// The frequency read-out: its text against the odd cases, then the
// widget once (kept text, no repaint for an unchanged text, colour and place).

#include "dialog/FrequencyReadout.h"
#include "tests/support/TestSupport.h"
#include "vfo/FrequencyRule.h"
#include "vfo/ReadoutDigits.h"
#include "vfo/ReadoutText.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPaintEvent>
#include <QScreen>
#include <QTest>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace {

// ---------------------------------------------------------------------------
// Text

struct ReadoutCase {
    const char* what;
    std::uint32_t frequency;
    std::uint32_t correction;
    bool subtract;
    bool bandAOrB;
    const char* readout;
};

// Band "0" is frequency + 0, added: ShowFrequency takes v = m_vfo.frequency.
constexpr ReadoutCase kReadoutCases[] = {
    {"band 0 at 5 000 000", 5000000, 0, false, false, "   05.000.000 Hz "},
    {"band 0 at 0", 0, 0, false, false, "   00.000.000 Hz "},
    {"band 0 at 12 000 000", 12000000, 0, false, false, "   12.000.000 Hz "},
    {"band 0 at 1 Hz", 1, 0, false, false, "   00.000.001 Hz "},
    {"band E adds", 5200000, 9000000, false, false, "   14.200.000 Hz "},
    {"band B subtracts", 5400000, 9000000, true, true, "   03.600.000 Hz "},
    {"band A forces tens of MHz to 0", 5000000, 6830000, false, true, "   01.830.000 Hz "},
    {"band B forces tens of MHz to 0", 1170000, 13000000, true, true, "   01.830.000 Hz "},
    {"band C keeps tens of MHz", 5000000, 6830000, false, false, "   11.830.000 Hz "},
    {"v = 99 999 999, the top of the normal range", 99999999, 0, false, false, "   99.999.999 Hz "},
    // t = "99750000": eight characters, so the read-out stops where t[8] would go.
    {"negative v gives short text", 250000, 0, true, false, "   97.500.00"},
    {"negative v on band A or B", 250000, 0, true, true, "   07.500.00"},
    {"v = -1", 1, 0, true, false, "   99.999.99"},
    {"v = -100 000 000: t = \"0\"", 100000000, 0, true, false, "   "},
    {"v = -100 000 000 on band A: t too short for the forced 0", 100000000, 0, true, true, "   "},
    {"v = -99 999 995: t = \"5\"", 99999995, 0, true, false, "   "},
    {"v = -99 999 955: t = \"45\"", 99999955, 0, true, false, "   5"},
    {"v = -99 999 655: t = \"345\", ends on the dot", 99999655, 0, true, false, "   45."},
    {"v = -100 000 001: t = \"-1\"", 100000001, 0, true, false, "   1"},
    {"v = -200 000 000: t = \"-100000000\"", 200000000, 0, true, false, "   10.000.000 Hz "},
    {"v = 100 000 000 shows its last eight digits", 100000000, 0, false, false, "   00.000.000 Hz "},
    {"v = 123 456 789 shows its last eight digits", 100000000, 23456789, false, false, "   23.456.789 Hz "},
    {"v = 899 999 999 shows its last eight digits", 899999999, 0, false, false, "   99.999.999 Hz "},
    // 2 047 483 647 + 10^8 = 2^31 - 1, the largest text that stays positive.
    {"v = 2 047 483 647", 2047483647u, 0, false, false, "   14.748.364 Hz "},
    // One more and the sum wraps to -2^31: t = "-2147483648".
    {"v = 2 047 483 648 wraps negative", 2047483648u, 0, false, false, "   21.474.836 Hz "},
    {"correction wraps past 2^32", 5000000, 4294967295u, false, false, "   04.999.999 Hz "},
};

TEST(ReadoutText, TableOfEdgeCases) {
    for (const auto& c : kReadoutCases) {
        SCOPED_TRACE(c.what);
        const std::uint32_t shown = ShownFrequency(c.frequency, c.correction, c.subtract);
        EXPECT_EQ(FormatReadout(shown, c.bandAOrB), c.readout);
    }
}

// The digits of the text are the frequency the core tells a network client,
// on bands A and B too, where the text drops the tens of megahertz.
TEST(ReadoutText, ShowsTheLastEightDigitsOfTheReadoutFrequency) {
    for (const int band : {kNoBand, 0, 1, 2}) {
        for (const std::uint32_t correction : {0u, 4500000u, 6830000u, 95000000u, 150000000u}) {
            for (const std::uint32_t frequency : {10000u, 5000000u, 10000000u}) {
                SCOPED_TRACE(testing::Message() << "band " << band << ", correction " << correction
                                                << ", frequency " << frequency);
                VfoState vfo;
                vfo.band = band;
                vfo.frequency = frequency;
                vfo.correction.fill(correction);
                const std::optional<std::uint32_t> shown =
                    ReadoutNumber(FormatReadout(ReadoutValue(vfo), DropsTensOfMegahertz(band)));
                ASSERT_TRUE(shown.has_value());
                EXPECT_EQ(*shown, ReadoutFrequency(vfo) % 100000000u);
            }
        }
    }
}

TEST(ReadoutText, ShownFrequencyWrapsBothWays) {
    EXPECT_EQ(ShownFrequency(5200000, 9000000, false), 14200000u);
    EXPECT_EQ(ShownFrequency(5400000, 9000000, true), 3600000u);
    EXPECT_EQ(ShownFrequency(250000, 0, true), static_cast<std::uint32_t>(-250000));
    EXPECT_EQ(ShownFrequency(1, 0xffffffffu, false), 0u);
}

TEST(ReadoutText, ValuesAboveTheNormalRangeShowTheirLastEightDigits) {
    for (std::uint32_t v = 100000000u; v <= 899999999u; v += 12345679u) {
        SCOPED_TRACE(v);
        const std::string d = std::to_string(100000000u + v % 100000000u);  // "1" + eight digits
        const std::string expected =
            "   " + d.substr(1, 2) + "." + d.substr(3, 3) + "." + d.substr(6, 3) + " Hz ";
        EXPECT_EQ(FormatReadout(v, false), expected);
    }
    EXPECT_EQ(FormatReadout(899999999u, false), "   99.999.999 Hz ");
}

TEST(ReadoutText, NormalRangeIsSeventeenCharacters) {
    for (const std::uint32_t v : {0u, 7u, 1830000u, 11830000u, 12000000u, 99999999u}) {
        SCOPED_TRACE(v);
        const std::string readout = FormatReadout(v, false);
        ASSERT_EQ(readout.size(), 17u);
        EXPECT_EQ(readout.substr(0, 3), "   ");
        EXPECT_EQ(readout.substr(13), " Hz ");
        EXPECT_EQ(readout[5], '.');
        EXPECT_EQ(readout[9], '.');
    }
}

// ---------------------------------------------------------------------------
// Widget

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;
    QRect lastRect;  // what the last paint event was to repaint

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++count;
            lastRect = static_cast<QPaintEvent*>(event)->rect();
        }
        return false;
    }
};

// Stands in for the dialog: its paint handler hands the read-out its text, as
// OnPaint does through ShowFrequency.
class Host : public QWidget {
public:
    Host() {
        resize(560, 120);
        // Template item 13, 4, 223 x 34 DLU at base units 6 x 13.
        readout.setGeometry(20, 7, 334, 55);
        sentinel.setGeometry(400, 80, 40, 20);
    }
    QString text;
    CFrequencyReadout readout{this};
    QWidget sentinel{this};  // repainted to learn that a paint cycle has passed

protected:
    void paintEvent(QPaintEvent* /*event*/) override { readout.SetText(text); }
};

// Lets one paint cycle of the host's window pass: repaints the sentinel, which
// shares the window's backing store with the read-out, and waits for it. Any
// repaint the read-out had scheduled is done by then.
void LetPaintCyclePass(Host& host, PaintCounter& sentinelPaints) {
    const int before = sentinelPaints.count;
    host.sentinel.update();
    ASSERT_TRUE(WaitUntil([&] { return sentinelPaints.count > before; }));
}

TEST(FrequencyReadout, KeepsTextAndRepaintsOnlyOnChange) {
    Host host;
    PaintCounter readoutPaints(&host.readout);
    PaintCounter sentinelPaints(&host.sentinel);
    host.text = QStringLiteral("   05.000.000 Hz ");
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    ASSERT_TRUE(WaitUntil([&] { return readoutPaints.count > 0; }));

    EXPECT_EQ(host.readout.Text(), host.text);
    EXPECT_EQ(host.readout.accessibleName(), QStringLiteral("Frequency read-out"));
    EXPECT_EQ(host.readout.accessibleDescription(), host.text);
    EXPECT_TRUE(host.readout.testAttribute(Qt::WA_OpaquePaintEvent));

    // The host's paint hands over the same text again: no paint follows, and
    // none after the next cycle either (painting does not feed itself).
    LetPaintCyclePass(host, sentinelPaints);
    LetPaintCyclePass(host, sentinelPaints);
    const int settled = readoutPaints.count;
    host.readout.SetText(host.text);
    LetPaintCyclePass(host, sentinelPaints);
    LetPaintCyclePass(host, sentinelPaints);
    EXPECT_EQ(readoutPaints.count, settled);

    // A new text is kept and painted.
    host.text = QStringLiteral("   14.200.000 Hz ");
    host.readout.SetText(host.text);
    EXPECT_EQ(host.readout.Text(), host.text);
    EXPECT_EQ(host.readout.accessibleDescription(), host.text);
    ASSERT_TRUE(WaitUntil([&] { return readoutPaints.count > settled; }));
    const int repainted = readoutPaints.count;
    LetPaintCyclePass(host, sentinelPaints);
    LetPaintCyclePass(host, sentinelPaints);
    EXPECT_EQ(readoutPaints.count, repainted);
}

// A new text repaints the text's area alone, not the sunken edge: what the
// window shows after each change is what the whole read-out draws, plain and
// condensed, with and without the focus's frame and cursor. (A look, as the
// pointer's and the focus's: it needs its window active throughout.)
TEST(ReadoutLook, ANewTextShowsAsAWholeRepaintDrawsIt) {
    Host host;
    PaintCounter readoutPaints(&host.readout);
    PaintCounter sentinelPaints(&host.sentinel);
    host.text = QStringLiteral("   05.000.000 Hz ");
    host.show();
    QApplication::setActiveWindow(&host);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    ASSERT_TRUE(WaitUntil([&] { return readoutPaints.count > 0; }));
    const auto shown = [&] {
        return host.screen()
            ->grabWindow(host.winId())
            .toImage()
            .convertToFormat(QImage::Format_RGB32)
            .copy(host.readout.geometry());
    };
    const auto drawn = [&] { return host.readout.grab().toImage().convertToFormat(QImage::Format_RGB32); };

    const char* const texts[] = {"   07.074.000 Hz ", "   07.075.000 Hz ", "   97.500.00", "   45.", "   ",
                                 "   01.830.000 Hz ", "   99.999.999 Hz "};
    const struct {
        const char* what;
        int width;
        bool focus;
    } looks[] = {{"plain", 334, false}, {"condensed", 250, false}, {"with the focus", 334, true}};
    for (const auto& look : looks) {
        host.readout.setGeometry(20, 7, look.width, 55);
        if (look.focus) {
            host.readout.setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(WaitUntil([&] { return host.readout.hasFocus(); }));
        }
        LetPaintCyclePass(host, sentinelPaints);
        for (const char* text : texts) {
            host.text = QString::fromLatin1(text);
            const int before = readoutPaints.count;
            host.readout.SetText(host.text);
            ASSERT_TRUE(WaitUntil([&] { return readoutPaints.count > before; })) << look.what << ": " << text;
            LetPaintCyclePass(host, sentinelPaints);
            EXPECT_TRUE(host.readout.contentsRect().contains(readoutPaints.lastRect))
                << look.what << ": the sunken edge was repainted for " << text;
            EXPECT_TRUE(shown() == drawn()) << look.what << ": " << text;
        }
    }
}

// The read-out takes the face of the font it inherits: the dialog's where it
// sits in one, the application's on its own.
TEST(FrequencyReadout, FontHasFiftyPixelCellInTheInheritedFace) {
    const QString standalone = QGuiApplication::font().family();
    QString other;
    for (const QString& family : QFontDatabase::families())
        if (QFontDatabase::isSmoothlyScalable(family) && QFont(family).family() != standalone) other = family;

    CFrequencyReadout alone;
    QWidget dialog;
    QFont dialogFont(other);
    dialogFont.setPointSize(8);
    dialog.setFont(dialogFont);
    CFrequencyReadout inDialog(&dialog);

    const struct {
        const char* name;
        const CFrequencyReadout& readout;
        QString face;
    } cases[] = {{"alone", alone, standalone}, {"in a dialog", inDialog, dialogFont.family()}};
    for (const auto& c : cases) {
        if (c.face.isEmpty()) continue;  // a machine with a single scalable face
        const QFont font = c.readout.ReadoutFont();
        EXPECT_EQ(font.family().toStdString(), c.face.toStdString()) << c.name;
        EXPECT_EQ(QFontMetrics(font).height(), CFrequencyReadout::kCellHeight)
            << c.name << ": pixel size " << font.pixelSize() << " in " << font.family().toStdString();
    }

    // The dialog's font changes: the read-out follows it, not what it found before.
    dialog.setFont(QFont(standalone));
    EXPECT_EQ(inDialog.ReadoutFont().family().toStdString(), standalone.toStdString());
}

TEST(FrequencyReadout, CondensesTextOnlyWhereItWouldLeaveTheFrame) {
    CFrequencyReadout readout;
    readout.SetText(QStringLiteral("   05.000.000 Hz "));
    const QFontMetrics plain(readout.ReadoutFont());
    const int textWidth = plain.horizontalAdvance(readout.Text());

    // Wide enough: the plain font.
    readout.setGeometry(20, 7, 22 - 20 + textWidth + 2 + 10, 55);
    EXPECT_EQ(readout.TextFont(), readout.ReadoutFont());

    // Too narrow: condensed until the text ends inside the frame, same cell.
    readout.setGeometry(20, 7, 22 - 20 + textWidth * 3 / 4, 55);
    const QFont condensed = readout.TextFont();
    const QFontMetrics metrics(condensed);
    EXPECT_EQ(metrics.height(), CFrequencyReadout::kCellHeight);
    EXPECT_LE(22 + metrics.horizontalAdvance(readout.Text()), readout.geometry().right() + 1 - 2);
    EXPECT_GT(metrics.horizontalAdvance(readout.Text()), textWidth * 3 / 4 - 2 - 30)
        << "condensed far more than needed";

    // A shorter text in the same frame: the plain font again.
    readout.SetText(QStringLiteral("   5"));
    EXPECT_EQ(readout.TextFont(), readout.ReadoutFont());
}

// The font the text is painted in, found as it was when every size and
// stretch was tried on a font loaded: the largest pixel size whose cell is
// at most 50 px, the text measured in it, and where it leaves the frame the
// same re-aimed stretches on the condensed fonts. It runs in a thread of its
// own, whose font cache holds only the fonts it loads itself.
struct PaintedFont {
    int pixelSize = 0;
    int stretch = 0;
    int cell = 0;
    int plainWidth = 0;
};

PaintedFont AsLoadedFontsHaveIt(const QFont& inherited, const QString& text, int available) {
    PaintedFont found;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        QFont font = inherited;
        for (int size = CFrequencyReadout::kCellHeight + 10; size > 2; --size) {
            font.setPixelSize(size);
            if (QFontMetrics(font).height() <= CFrequencyReadout::kCellHeight) break;
        }
        found.pixelSize = font.pixelSize();
        found.plainWidth = QFontMetrics(font).horizontalAdvance(text);
        if (found.plainWidth > available) {
            int stretch = std::min(99, 100 * available / found.plainWidth);
            for (font.setStretch(stretch);
                 stretch > 50 && QFontMetrics(font).horizontalAdvance(text) > available;
                 font.setStretch(stretch)) {
                stretch = std::max(50, std::min(stretch - 1, stretch * available /
                                                                 QFontMetrics(font).horizontalAdvance(text)));
            }
        }
        found.stretch = font.stretch();
        found.cell = QFontMetrics(font).height();
    }));
    thread->start();
    thread->wait();
    return found;
}

// The read-out measures its text's plain width on the face it sized, not on
// a font loaded for it: the same size, cell and stretch as loaded fonts give,
// in the face the dialog has and the one it inherits alone, for texts
// of other digits (the face kerns some of them) and frames that just hold
// the text, are a pixel too narrow, or far too narrow.
TEST(FrequencyReadout, TextFontIsTheOneLoadedFontsGive) {
    // The dialog's face in this font set (Liberation Sans kerns "11").
    QWidget dialog;
    const QByteArray face = qgetenv("VFO_TEST_FACE");
    QFont dialogFont = face.isEmpty() ? QGuiApplication::font() : QFont(QString::fromUtf8(face));
    dialogFont.setPointSize(8);
    dialog.setFont(dialogFont);
    const QString texts[] = {QStringLiteral("   05.000.000 Hz "), QStringLiteral("   14.200.000 Hz "),
                             QStringLiteral("   01.830.000 Hz "), QStringLiteral("   27.417.469 Hz "),
                             QStringLiteral("   11.111.111 Hz "), QStringLiteral("   97.500.00")};
    for (QWidget* parent : {static_cast<QWidget*>(nullptr), &dialog}) {
        for (const QString& text : texts) {
            const QFont inherited = parent ? dialog.font() : QGuiApplication::font();
            const int plain = AsLoadedFontsHaveIt(inherited, text, INT_MAX).plainWidth;
            // Beside the frame's own width, widths where a pixel more or less
            // in the plain width would change the first stretch tried.
            for (const int available :
                 {plain + 1, plain, plain - 1, (97 * plain + 99) / 100, (98 * plain + 99) / 100,
                  (99 * plain + 99) / 100, plain * 3 / 4, 334 - 4}) {
                SCOPED_TRACE(testing::Message() << (parent ? "in a dialog" : "alone") << ", \""
                                                << text.toStdString() << "\" in " << available << " px");
                const PaintedFont expected = AsLoadedFontsHaveIt(inherited, text, available);
                // A fresh read-out each time, as a start has it: nothing found before.
                CFrequencyReadout readout(parent);
                readout.SetText(text);
                readout.setGeometry(20, 7, available + 4, 55);  // the text starts 2 px in, 2 px of frame
                const QFont font = readout.TextFont();
                EXPECT_EQ(font.pixelSize(), expected.pixelSize);
                EXPECT_EQ(font.stretch(), expected.stretch);
                EXPECT_EQ(QFontMetrics(font).height(), expected.cell);
            }
        }
    }
}

TEST(FrequencyReadout, PaintsBlueTextAtDialogPosition) {
    Host host;
    host.text = QStringLiteral("   05.000.000 Hz ");
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    const QImage image = host.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(image.size(), host.size());
    image.save(TestOutputFolder() + QStringLiteral("/readout.png"));
    ASSERT_EQ(host.readout.Text(), host.text);  // grabbing painted the host first

    const QRect frame = host.readout.geometry();
    const QRect inside = frame.marginsRemoved(QMargins(2, 2, 2, 2));
    const QRgb blue = qRgb(0, 3, 193);
    QRect blueBox;
    int bluePixels = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != blue) continue;
            ++bluePixels;
            blueBox |= QRect(x, y, 1, 1);
        }
    }
    ASSERT_GT(bluePixels, 200);
    EXPECT_TRUE(inside.contains(blueBox)) << "blue pixels outside the frame's inside";
    // The text cell's top-left is at (22, 9) in the host, so the glyphs' ink
    // lies where the font puts it below that point (the blue core of an
    // anti-aliased glyph may miss its outermost pixels).
    const QFontMetrics painted(host.readout.TextFont());
    EXPECT_EQ(painted.height(), CFrequencyReadout::kCellHeight);
    const QString blanks = QStringLiteral("   ");
    ASSERT_TRUE(host.text.startsWith(blanks));
    const QRect ink = painted.tightBoundingRect(host.text.trimmed())
                          .translated(22 + painted.horizontalAdvance(blanks), 9 + painted.ascent()) &
                      inside;
    EXPECT_NEAR(blueBox.left(), ink.left(), 2);
    EXPECT_NEAR(blueBox.top(), ink.top(), 2);
    EXPECT_NEAR(blueBox.right(), ink.right(), 2);
    EXPECT_NEAR(blueBox.bottom(), ink.bottom(), 2);
    EXPECT_GE(blueBox.top(), 9);
    EXPECT_LT(blueBox.bottom(), 9 + CFrequencyReadout::kCellHeight);
    // The whole text is inside, condensed if need be: the "z" ends within two
    // blanks of the frame's inner edge.
    EXPECT_GE(blueBox.right(), inside.right() - 2 * painted.horizontalAdvance(QLatin1Char(' ')));

    // The frame's inside is white where no text is, and the frame itself is
    // drawn (its sunken edge is darker than white).
    EXPECT_EQ(image.pixel(inside.right() - 1, inside.bottom() - 1), qRgb(255, 255, 255));
    EXPECT_NE(image.pixel(frame.left(), frame.top()), qRgb(255, 255, 255));
}

}  // namespace
