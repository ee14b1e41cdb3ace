// Repaints at the screen's pace: a change after a quiet frame is painted at
// once, the changes within the frame that follow wait for its end, and what
// shows then is the last of them. Posted events are sent without the timers,
// so what is painted "at once" is told from what waits for the frame's end.

#include "framework/RepaintPace.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// The texts a label showed, paint by paint. The window system may paint a
// label again at any time (under Wine another test's window passing over
// it), so what counts is which texts were painted, not how often.
class Shown : public QObject {
public:
    explicit Shown(QLabel* label) : m_label(label) { label->installEventFilter(this); }
    QStringList texts;
    QString Last() const { return texts.isEmpty() ? QString() : texts.last(); }
    // The distinct texts painted from paint `from` on, in their order.
    QStringList Since(qsizetype from) const {
        QStringList distinct;
        for (qsizetype i = from; i < texts.size(); ++i)
            if (distinct.isEmpty() || distinct.last() != texts[i]) distinct << texts[i];
        return distinct;
    }

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Paint) texts << m_label->text();
        return false;
    }

private:
    QLabel* m_label;
};

// The repaints every change asked for, without running a timer.
void PaintWhatIsDue() {
    QCoreApplication::sendPostedEvents();
}

TEST(RepaintPace, AChangeAfterAQuietFrameShowsAtOnceAndTheRestAtTheFrameEnd) {
    QWidget window;
    window.resize(200, 60);
    QLabel frequency(QStringLiteral("7074000"), &window);
    QLabel band(QStringLiteral("0"), &window);
    QLabel other(QStringLiteral("other"), &window);
    frequency.setGeometry(0, 0, 100, 20);
    band.setGeometry(0, 20, 100, 20);
    other.setGeometry(0, 40, 100, 20);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    Shown frequencyShown(&frequency);
    Shown bandShown(&band);
    Shown otherShown(&other);

    qint64 now = 1000;
    RepaintPace pace;
    pace.SetClock([&now] { return now; });

    // The first change: painted at once.
    pace.Changing({&frequency, &band});
    frequency.setText(QStringLiteral("14074000"));
    band.setText(QStringLiteral("E"));
    EXPECT_FALSE(pace.IsHolding());
    PaintWhatIsDue();
    EXPECT_EQ(frequencyShown.Last(), QStringLiteral("14074000"));
    EXPECT_EQ(bandShown.Last(), QStringLiteral("E"));

    // Within the frame: the labels take the changes, their repaints wait; a
    // control the pace was not told of repaints as ever.
    now += 1;
    pace.Changing({nullptr, &frequency});
    frequency.setText(QStringLiteral("7074000"));
    now += 1;
    pace.Changing({&frequency, &band});
    frequency.setText(QStringLiteral("7076000"));
    band.setText(QStringLiteral("C"));
    other.setText(QStringLiteral("changed"));
    EXPECT_TRUE(pace.IsHolding());
    const qsizetype held = frequencyShown.texts.size();
    PaintWhatIsDue();
    EXPECT_EQ(frequencyShown.texts.size(), held);
    EXPECT_EQ(frequencyShown.Last(), QStringLiteral("14074000"));
    EXPECT_EQ(otherShown.Last(), QStringLiteral("changed"));
    EXPECT_EQ(frequency.text(), QStringLiteral("7076000"));

    // The frame ends: the last of the changes shows, and nothing before it.
    ASSERT_TRUE(WaitUntil([&] { return !pace.IsHolding(); }));
    PaintWhatIsDue();
    EXPECT_EQ(frequencyShown.Since(held), QStringList{QStringLiteral("7076000")});
    EXPECT_EQ(bandShown.Last(), QStringLiteral("C"));

    // Within a frame of that end another change waits again; after a quiet
    // frame the next one is painted at once.
    now += 1;
    pace.Changing({&frequency});
    EXPECT_TRUE(pace.IsHolding());
    ASSERT_TRUE(WaitUntil([&] { return !pace.IsHolding(); }));
    now += 1000;
    pace.Changing({&frequency});
    frequency.setText(QStringLiteral("3600000"));
    EXPECT_FALSE(pace.IsHolding());
    PaintWhatIsDue();
    EXPECT_EQ(frequencyShown.Last(), QStringLiteral("3600000"));
}

// Updates someone else turned off stay off: the frame's end turns on only
// what the pace turned off.
TEST(RepaintPace, LeavesUpdatesTurnedOffByOthersAsTheyAre) {
    QWidget window;
    QLabel mine(&window);
    QLabel theirs(&window);
    theirs.setUpdatesEnabled(false);
    qint64 now = 1000;
    RepaintPace pace;
    pace.SetClock([&now] { return now; });
    pace.Changing({&mine, &theirs});
    now += 1;
    pace.Changing({&mine, &theirs});
    ASSERT_TRUE(pace.IsHolding());
    EXPECT_FALSE(mine.updatesEnabled());
    ASSERT_TRUE(WaitUntil([&] { return !pace.IsHolding(); }));
    EXPECT_TRUE(mine.updatesEnabled());
    EXPECT_FALSE(theirs.updatesEnabled());
}

}  // namespace
