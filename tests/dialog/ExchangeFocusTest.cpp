// A failed save exchange: the field it refused ends up with the focus, all
// its text selected and its caret drawn, and the focus moves the exchange
// makes are never taken for the user leaving an edit.

#include "dialog/VfoControlDlg.h"
#include "res/resource.h"
#include "tests/support/DialogFixture.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>

#include <string>

namespace {

const QString kPositive = QString::fromLatin1(kMsgNotPositiveInteger);
class ExchangeFocus : public DialogTest {
protected:
    // A steady caret: a blinking one could be caught in its dark phase.
    ExchangeFocus() { QApplication::setCursorFlashTime(0); }
    ~ExchangeFocus() override { QApplication::setCursorFlashTime(m_flashTime); }

    // Focused, everything selected, and the caret drawn: the edit is painted
    // once more with its caret suppressed (read-only draws none), and the two
    // pictures must differ.
    static void ExpectReadyForCorrection(QLineEdit* edit, const QString& text) {
        EXPECT_EQ(QApplication::focusWidget(), edit);
        EXPECT_EQ(edit->text(), text);
        EXPECT_EQ(edit->selectedText(), text) << "all its text selected";
        const QImage withCaret = edit->grab().toImage();
        edit->setReadOnly(true);
        const QImage withoutCaret = edit->grab().toImage();
        edit->setReadOnly(false);
        EXPECT_NE(withCaret, withoutCaret) << "its caret is drawn";
    }

    std::string Shown() const { return messages.texts().join(" | ").toStdString(); }

private:
    const int m_flashTime = QApplication::cursorFlashTime();
};

// The caret check above sees the caret and nothing else: read-only alone
// does not change how an edit without the focus looks.
TEST_F(ExchangeFocus, CaretCheckSeesOnlyTheCaret) {
    OpenDialog();
    QLineEdit* speed = Edit(IDC_SPEED);
    speed->selectAll();
    const QImage idle = speed->grab().toImage();
    speed->setReadOnly(true);
    EXPECT_EQ(speed->grab().toImage(), idle);
    speed->setReadOnly(false);

    speed->setFocus(Qt::TabFocusReason);
    ExpectReadyForCorrection(speed, QStringLiteral("2000"));
}

// A real click into another edit runs the frequency edit's focus loss, whose
// exchange refuses the text: the click's own focus change must not win.
TEST_F(ExchangeFocus, ClickIntoAnotherEditLeavesTheRefusedFieldReadyForCorrection) {
    OpenDialog();
    TypeInto(IDC_FREQUENCY, QStringLiteral("abc"));
    Click(IDC_SPEED);

    EXPECT_EQ(TakeBytes(4), Bytes({0x55, 0x4C, 0x4B, 0x40})) << "the frequency the field kept, 5 000 000";
    EXPECT_TRUE(NothingMoreSent());
    EXPECT_EQ(messages.texts(), QStringList{kPositive}) << Shown();
    ExpectReadyForCorrection(Edit(IDC_FREQUENCY), QStringLiteral("abc"));
}

// Enter is "Exit" only. The exchange refuses the speed and moves the focus
// out of the frequency edit; that move must not count as leaving the edit.
TEST_F(ExchangeFocus, EnterWithARefusedFieldReportsItOnceAndSendsNothing) {
    OpenDialog();
    TypeInto(IDC_SPEED, QStringLiteral("5"));
    TypeInto(IDC_FREQUENCY, QStringLiteral("7050000"));
    QTest::keyClick(Edit(IDC_FREQUENCY), Qt::Key_Return);

    EXPECT_TRUE(NothingMoreSent());
    EXPECT_EQ(messages.texts(), QStringList{RangeMessage(100, 10000)}) << Shown();
    EXPECT_FALSE(dlg->IsEnded());
    EXPECT_EQ(dlg->m_vfo.frequency, 7050000u) << "a field before the refused one takes its value";
    ExpectReadyForCorrection(Edit(IDC_SPEED), QStringLiteral("5"));
}

// No notification at all: a scan tick refuses a memory while the frequency
// edit has the focus, and its exchange moves the focus to that memory.
TEST_F(ExchangeFocus, ScanTickThatRefusesAMemoryDoesNotTakeOverTheTypedFrequency) {
    OpenDialog();
    dlg->m_FixedFrequ2 = 12000001;
    dlg->m_bScan2 = 1;
    dlg->m_nSpeed = 100;
    dlg->UpdateData(FALSE);
    TypeInto(IDC_FREQUENCY, QStringLiteral("7050000"));
    dlg->SetTimer(CVfoControlDlg::kScanTimer, dlg->m_nSpeed);

    ASSERT_TRUE(WaitUntil([&] { return !dlg->IsTimerRunning(CVfoControlDlg::kScanTimer); }));
    EXPECT_TRUE(NothingMoreSent());
    EXPECT_EQ(messages.texts(),
              QStringList({RangeMessage(0, 12000000), QStringLiteral("Incorrect Frequency!")}))
        << Shown();
    ExpectReadyForCorrection(Edit(IDC_FIXED_FREQU1 + 1), QStringLiteral("12000001"));
}

}  // namespace
