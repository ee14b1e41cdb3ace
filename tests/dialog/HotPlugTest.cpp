// The window while the VFO's USB adapter is pulled out and plugged back in:
// COM1 is a link in a temporary folder to the simulator's pty, as a
// /dev/serial/by-id path is to the adapter's node.

#include "res/resource.h"
#include "tests/support/DialogFixture.h"
#include "vfo/VfoLink.h"

#include <QAbstractButton>
#include <QFile>
#include <QSlider>

#include <memory>
#include <string>
#include <utility>

namespace {

class HotPlugDialog : public LinkedPortTest {
protected:
    HotPlugDialog() : LinkedPortTest(QStringLiteral("usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0")) {}

    void OpenAndWatch() {
        OpenDialog();
        QObject::connect(dlg.get(), &CVfoControlDlg::linkStateChanged,
                         [this](const QString& text) { toldStates << text; });
    }

    // Pulled: the link goes, then the line; the first loss is told in a box,
    // from the event loop.
    void Pull() {
        Pull(vfo);
        ASSERT_TRUE(WaitUntil([&] { return !messages.texts().isEmpty(); }));
    }
    void Pull(vfosim::PtyVfo& device) {
        ASSERT_TRUE(QFile::remove(link));
        device.HangUp();
        ASSERT_TRUE(WaitUntil([&] { return dlg->Link().State() == LinkState::Gone; }));
    }

    // ... and opened again by itself.
    vfosim::PtyVfo& PlugBackIn() {
        vfosim::PtyVfo& device = LinkedPortTest::PlugBackIn();
        EXPECT_TRUE(WaitUntil([&] { return dlg->Link().State() == LinkState::Reopened; }));
        return device;
    }

    QString ToolTip() const { return Button(IDC_COM1)->toolTip(); }

    QStringList toldStates;
};

TEST_F(HotPlugDialog, TheNextSliderStepReachesTheAdapterPluggedBackWithoutAClick) {
    OpenAndWatch();
    EXPECT_EQ(dlg->LinkStateText(), QStringLiteral("COM1: %1 is open. DTR/RTS could not be set.").arg(link));

    Pull();
    ASSERT_EQ(messages.texts(), QStringList{QString::fromLatin1(kMsgConnectionLost)});
    const QString gone = dlg->LinkStateText();
    EXPECT_TRUE(gone.startsWith(QStringLiteral("COM1: %1 is gone.").arg(link))) << gone.toStdString();
    EXPECT_TRUE(ToolTip().contains(QStringLiteral("is gone"))) << ToolTip().toStdString();
    EXPECT_EQ(toldStates.last(), gone);

    // A step while it is away: every byte says it cannot go out, and why.
    messages.clear();
    Slider()->setSliderPosition(Slider()->sliderPosition() + 1);
    EXPECT_EQ(messages.texts(), QStringList(4, QString::fromLatin1(kMsgPortNotSelected)));
    for (const MessageBoxRequest& request : messages.requests)
        EXPECT_TRUE(request.detail.contains(QStringLiteral("opens again by itself")))
            << request.detail.toStdString();

    messages.clear();
    vfosim::PtyVfo& device = PlugBackIn();
    EXPECT_TRUE(messages.texts().isEmpty())
        << "coming back is told quietly: " << messages.texts().join('\n').toStdString();
    EXPECT_EQ(toldStates.last(),
              QStringLiteral("COM1: %1 was plugged back in and is open again. DTR/RTS could not be set.")
                  .arg(link));
    EXPECT_TRUE(ToolTip().contains(QStringLiteral("open again"))) << ToolTip().toStdString();

    Slider()->setSliderPosition(Slider()->sliderPosition() + 1);
    ASSERT_TRUE(device.WaitForFrames(1, std::chrono::seconds(10)));
    EXPECT_EQ(device.Frequency(), dlg->m_vfo.frequency);
    EXPECT_EQ(dlg->m_vfo.frequency, 5'050'000u) << "two 25 kHz steps up from the middle";
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
}

TEST_F(HotPlugDialog, AScanTheLossStoppedStaysStoppedWhenTheAdapterComesBack) {
    OpenAndWatch();
    TypeInto(IDC_SPEED, QStringLiteral("100"));
    Click(kMemories[0].scanId);
    Click(IDC_SCAN_SELECTION);
    ASSERT_TRUE(dlg->IsTimerRunning(CVfoControlDlg::kScanTimer));

    Pull();
    ASSERT_TRUE(WaitUntil([&] { return !dlg->IsTimerRunning(CVfoControlDlg::kScanTimer); }));
    vfosim::PtyVfo& device = PlugBackIn();

    EXPECT_FALSE(dlg->IsTimerRunning(CVfoControlDlg::kScanTimer));
    EXPECT_FALSE(IsChecked(IDC_SCAN_SELECTION));
    EXPECT_FALSE(device.WaitForBytes(1, std::chrono::milliseconds(300))) << "the scan sent again by itself";
    EXPECT_EQ(messages.texts(), QStringList{QString::fromLatin1(kMsgConnectionLost)});
}

// The adapter comes back and goes again while the box of its loss is still
// open, as one that bounces does: the status line tells each later loss, and
// no box stacks on the open one. Once that box is closed, the next loss has a
// box of its own.
TEST_F(HotPlugDialog, ALossWhileTheLossBoxIsOpenShowsInTheStatusLineOnly) {
    OpenAndWatch();
    int lossesWhileOpen = 0;
    bool opened = false;
    messages.onMessage = [&](const MessageBoxRequest& request) {
        if (request.text != QLatin1String(kMsgConnectionLost) || std::exchange(opened, true)) return;
        for (int i = 0; i < 3; ++i) {
            vfosim::PtyVfo& device = PlugBackIn();
            const int told = static_cast<int>(toldStates.size());
            Pull(device);
            // Told once the link has delivered the loss: the status line says it.
            ASSERT_TRUE(WaitUntil([&] {
                return toldStates.size() > told && toldStates.last().contains(QStringLiteral(" is gone."));
            }));
            EXPECT_EQ(dlg->m_statusLine.LinkText(), toldStates.last());
            ++lossesWhileOpen;
        }
    };
    Pull();
    EXPECT_EQ(lossesWhileOpen, 3);
    EXPECT_EQ(messages.texts(), QStringList{QString::fromLatin1(kMsgConnectionLost)});

    messages.onMessage = nullptr;
    vfosim::PtyVfo& device = PlugBackIn();
    Pull(device);
    ASSERT_TRUE(WaitUntil([&] { return messages.texts().size() == 2; }));
    EXPECT_EQ(messages.texts(), QStringList(2, QString::fromLatin1(kMsgConnectionLost)));
}

}  // namespace
