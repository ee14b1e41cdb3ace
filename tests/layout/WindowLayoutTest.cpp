// The whole window in the face it gets and at the screen's dpi, on Linux and
// (under Wine) on Windows: every caption shows whole as the screen draws it,
// nothing overlaps or is cut, and the window with its frame fits its
// screen's work area. CTest runs it at 96 dpi and again at 120 and 144 dpi
// (tests/layout/CMakeLists.txt); at 144 dpi on Linux the screen is a
// 1366 x 768 one less a Windows taskbar.

#include "dialog/VfoControlDlg.h"
#include "res/Template102.h"
#include "tests/support/LayoutCheck.h"
#include "tests/support/TestSupport.h"

#include <QCheckBox>
#include <QFontInfo>
#include <QLabel>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The window as it mostly reads, with or without the web page's row, checked
// and grabbed into `picture`.
void CheckWindow(bool webRow, const char* picture) {
    SettingsSandbox settings;
    auto dlg = std::make_unique<CVfoControlDlg>();
    dlg->m_nComPort = 0;  // no port: the layout needs none
    dlg->Create();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    // The status line as it mostly reads.
    dlg->m_statusLine.SetLinkText(QStringLiteral("COM1: /dev/ttyUSB0 is open."));
    dlg->m_statusLine.SetRigControlText(QStringLiteral("listening on 127.0.0.1:4532, 0 clients"));
    if (webRow) {
        dlg->m_statusLine.ShowWebRow();
        // The longest it says in the usual course.
        dlg->m_statusLine.SetWebText(QStringLiteral("listening on 192.168.100.200:65535, 16 pages"));
        dlg->m_statusLine.SetWebLink(QStringLiteral("http://192.168.100.200:65535/?key=0"));
    }

    // A layout proves nothing about a face or a dpi the window never got.
    if (const QByteArray face = qgetenv("VFO_TEST_FACE"); !face.isEmpty()) {
        EXPECT_EQ(QFontInfo(dlg->font()).family().toStdString(), face.toStdString());
    }
    if (const QByteArray dpi = qgetenv("VFO_TEST_DPI"); !dpi.isEmpty()) {
        EXPECT_DOUBLE_EQ(dlg->devicePixelRatioF(), dpi.toDouble() / 96.0);
    }

    EXPECT_EQ(LayoutFaults(*dlg).join(QLatin1Char('\n')).toStdString(), "");
    for (QLabel* label : dlg->m_statusLine.findChildren<QLabel*>())
        EXPECT_FALSE(label->text().contains(QChar(0x2026))) << label->text().toStdString();

    const QRect work = dlg->screen()->availableGeometry();
    EXPECT_TRUE(work.contains(dlg->frameGeometry()))
        << "frame " << dlg->frameGeometry().width() << "x" << dlg->frameGeometry().height()
        << " in a work area of " << work.width() << "x" << work.height();

    // Where the texts fit, the window keeps the template's proportions: it
    // is no wider than the face's base units make it, give or take the
    // sixteenths the captions asked for.
    const DlgTemplate& t = VfoControlTemplate();
    const int designed = (t.cx * dlg->BaseUnits().width() + 2) / 4;
    EXPECT_LE(dlg->width(), designed * 105 / 100) << "designed " << designed;
    dlg->grab().save(
        TestOutputFolder() +
        QStringLiteral("/%1-%2dpi.png")
            .arg(QLatin1String(picture), qEnvironmentVariable("VFO_TEST_DPI", QStringLiteral("96"))));
}

TEST(WindowLayout, CaptionsShowWholeAndTheWindowFitsItsScreen) {
    CheckWindow(false, "window-layout");
}

// The status line one row taller, the web page's under rig control's.
TEST(WindowLayout, WithTheWebRowTooEverythingShowsAndFits) {
    CheckWindow(true, "window-layout-web");
}

}  // namespace
