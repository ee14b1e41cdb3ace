// The caret stops blinking once there has been no input for the time-out,
// stays shown, and blinks again with the next input.

#include "framework/CaretBlink.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

bool CaretStopped() {
    return QApplication::cursorFlashTime() == 0;
}

TEST(CaretBlink, StopsShownAfterTheTimeOutAndBlinksAgainWithInput) {
    const int blinkPeriod = QApplication::cursorFlashTime();
    ASSERT_GT(blinkPeriod, 0);
    QLineEdit edit;
    edit.show();
    edit.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&edit));
    edit.setFocus();

    StopCaretBlinkWhenIdle(50);
    ASSERT_TRUE(WaitUntil(CaretStopped));
    // Shown, not stopped in its dark phase: only the caret tells a focused
    // edit from a read-only one, which draws none.
    const QImage stopped = edit.grab().toImage();
    edit.setReadOnly(true);
    const QImage withoutCaret = edit.grab().toImage();
    edit.setReadOnly(false);
    EXPECT_NE(stopped, withoutCaret) << "the caret is hidden";

    QTest::keyClick(&edit, Qt::Key_A);
    EXPECT_EQ(QApplication::cursorFlashTime(), blinkPeriod);
    EXPECT_TRUE(WaitUntil(CaretStopped)) << "stops again after the next quiet spell";
}

}  // namespace
