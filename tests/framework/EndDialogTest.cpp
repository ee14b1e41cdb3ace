// Ending a dialog: EndDialog always takes the window down and leaves its
// modal loop, even where an event filter refuses the close event it makes;
// an EndHold keeps an end back until the wait it guards is over, and the
// dialog then ends with the result first asked for.

#include "framework/Dialog.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include <iterator>
#include <memory>

namespace {

constexpr int kButtonId = 101;
constexpr UINT kTimerId = 7;
constexpr DlgItem kItems[] = {
    {kButtonId, DlgKind::PushButton, "Go", 10, 10, 50, 14, DS_TABSTOP},
};
const DlgTemplate kTemplate{1, "Ending", "MS Sans Serif", 8, 80, 40, kItems, std::size(kItems)};

class CountingDialog : public CDialog {
public:
    CountingDialog() : CDialog(kTemplate) {}
    int notified = 0;

protected:
    bool OnNotify(int, Notify) override {
        ++notified;
        return true;
    }
};

// What keeps the user from closing a window while it waits: every close
// event to it is refused, whoever sent it.
class CloseRefuser : public QObject {
public:
    explicit CloseRefuser(QWidget* window) : m_window(window) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_window || event->type() != QEvent::Close) return false;
        event->ignore();
        return true;
    }

private:
    QWidget* m_window;
};

TEST(EndDialog, LeavesTheModalLoopWhenAFilterRefusesTheClose) {
    CountingDialog dlg;
    const CloseRefuser refuser(&dlg);
    QTimer::singleShot(0, &dlg, [&dlg] { dlg.EndDialog(IDOK); });
    // Should the window stay, this takes it down after a while so that the
    // test fails instead of hanging.
    bool rescued = false;
    QTimer::singleShot(30000, &dlg, [&] {
        rescued = true;
        dlg.hide();
    });

    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_FALSE(rescued) << "the dialog stayed up after EndDialog";
    EXPECT_TRUE(dlg.IsEnded());
    EXPECT_FALSE(dlg.isVisible());
}

TEST(EndDialog, AHeldEndFollowsOnceTheLastHoldIsLetGo) {
    CountingDialog dlg;
    dlg.Create();
    dlg.SetTimer(kTimerId, 10);
    auto first = std::make_unique<CDialog::EndHold>(dlg);
    auto second = std::make_unique<CDialog::EndHold>(dlg);

    dlg.EndDialog(IDCANCEL);
    dlg.EndDialog(IDOK);  // a second request: the first one stands
    EXPECT_FALSE(dlg.IsEnded());
    EXPECT_TRUE(dlg.isVisible());
    // The end is coming: nothing of the dialog's own runs meanwhile.
    EXPECT_FALSE(dlg.IsTimerRunning(kTimerId));
    dlg.SendNotify(kButtonId, Notify::Clicked);
    EXPECT_EQ(dlg.notified, 0);

    first.reset();
    QApplication::processEvents();
    EXPECT_FALSE(dlg.IsEnded()) << "ended with a hold still there";

    second.reset();
    EXPECT_TRUE(WaitUntil([&dlg] { return dlg.IsEnded(); }));
    EXPECT_EQ(dlg.GetResult(), IDCANCEL);
    EXPECT_FALSE(dlg.isVisible());
}

TEST(EndDialog, AHoldWithoutAnEndChangesNothing) {
    CountingDialog dlg;
    dlg.Create();
    { const CDialog::EndHold hold(dlg); }
    QApplication::processEvents();
    EXPECT_FALSE(dlg.IsEnded());
    dlg.SendNotify(kButtonId, Notify::Clicked);
    EXPECT_EQ(dlg.notified, 1);
}

}  // namespace
