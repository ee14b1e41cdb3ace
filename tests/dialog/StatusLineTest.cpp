// The status line with the longest texts the link and rig control give: the
// device a 120-character /dev/serial/by-id-like path (a link in a temporary
// folder to the simulator's pty), in every state of the link. Each text shows
// whole or given way in its middle, all of it in the tooltip; nothing
// overlaps; the "Rig control" box stays where it is. The web page's row,
// once asked for, likewise, with its switch and the link box it opens.

#include "dialog/WebLinkBox.h"
#include "res/resource.h"
#include "tests/support/DialogFixture.h"
#include "tests/support/LayoutCheck.h"
#include "vfo/VfoLink.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>

#include <string>

namespace {

// Padded so that the path in the temporary folder is at least 120 characters.
const QString kLongName =
    QStringLiteral(
        "usb-Silicon_Labs_CP2102N_USB_to_UART_Bridge_Controller_4c3f8a2b9d71e011b0c2d4f5a6e7-if00-port0")
        .leftJustified(108, QLatin1Char('x'));

const DeviceIdentity kAdapter{"10c4", "ea60",         "4c3f8a2b9d71e011b0c2d4f5a6e7",
                              "00",   "Silicon Labs", "CP2102N USB to UART Bridge Controller"};
const DeviceIdentity kStranger{"0403", "6001", "A50285BIA50285BIA50285BI", "00", "FTDI", "FT232R USB UART"};

class StatusLineLayout : public LinkedPortTest {
protected:
    StatusLineLayout() : LinkedPortTest(kLongName) {}

    QLabel* Label(const char* name) const {
        for (QLabel* label : dlg->m_statusLine.findChildren<QLabel*>())
            if (label->accessibleName() == QLatin1String(name)) return label;
        ADD_FAILURE() << "no label " << name;
        return nullptr;
    }

    // Shows `whole` whole, or all but a middle part that gave way to an
    // ellipsis, inside the label; all of it in the tooltip.
    static void ExpectWholeOrElided(const QLabel& label, const QString& whole) {
        SCOPED_TRACE(whole.toStdString());
        const QString shown = label.text();
        QTextDocument tip;
        tip.setHtml(label.toolTip());
        EXPECT_EQ(tip.toPlainText(), whole);
        EXPECT_LE(label.fontMetrics().horizontalAdvance(shown), label.contentsRect().width())
            << shown.toStdString();
        if (shown == whole) return;
        const QStringList ends = shown.split(QChar(0x2026));
        ASSERT_EQ(ends.size(), 2) << shown.toStdString();
        EXPECT_TRUE(whole.startsWith(ends[0]) && whole.endsWith(ends[1])) << shown.toStdString();
        EXPECT_LT(ends[0].size() + ends[1].size(), whole.size());
        // What the line says is there to read, not only an ellipsis.
        EXPECT_GE(ends[0].size() + ends[1].size(), 10) << shown.toStdString();
    }

    // The link's state as the line has it, under each text rig control can give.
    void ExpectLineReadable(const char* state) {
        SCOPED_TRACE(state);
        const QString linkText = dlg->LinkStateText();
        // The line hears of the state from the event loop.
        ASSERT_TRUE(WaitUntil([&] { return dlg->m_statusLine.LinkText() == linkText; }))
            << dlg->m_statusLine.LinkText().toStdString() << " is not " << linkText.toStdString();
        const QString listening = QStringLiteral("listening on 127.0.0.1:4532, 0 clients");
        const QString padding(120, QLatin1Char('m'));
        const struct {
            QString text;
            bool whole;  // a state of the usual course: shown in full
        } rigTexts[] = {
            {QStringLiteral("off"), true},
            {listening, true},
            {QStringLiteral("listening on 192.168.100.200:65535, 12 clients"), true},
            {QStringLiteral("listening on [2001:db8:85a3:8d3:1319:8a2e:370:7348]:4532, 1 client"), false},
            {QStringLiteral("cannot listen on 127.0.0.1:4532: The address is protected"), false},
            {QStringLiteral("cannot start: /usr/lib/x86_64-linux-gnu/vfocontrol/%1/libvfocontrol-rigctl.so: "
                            "cannot open shared object file: No such file or directory")
                 .arg(padding),
             false},
        };
        for (const auto& rig : rigTexts) {
            dlg->m_statusLine.SetRigControlText(rig.text);
            EXPECT_EQ(dlg->m_statusLine.RigControlText(), rig.text);
            ExpectWholeOrElided(*Label("Serial link"), linkText);
            ExpectWholeOrElided(*Label("Rig control state"), rig.text);
            if (rig.whole) {
                EXPECT_EQ(Label("Rig control state")->text(), rig.text);
            }
            EXPECT_EQ(LayoutFaults(*dlg).join('\n').toStdString(), "") << rig.text.toStdString();
            EXPECT_EQ(Box(), boxAtStart) << rig.text.toStdString();
        }
    }

    QRect Box(const char* caption = "Rig control") const {
        for (auto* box : dlg->m_statusLine.findChildren<QCheckBox*>())
            if (box->text() == QLatin1String(caption))
                return QRect(box->mapTo(dlg.get(), QPoint()), box->size());
        return {};
    }

    void WaitForLinkState(LinkState state) {
        ASSERT_TRUE(WaitUntil([&] { return dlg->Link().State() == state; }))
            << dlg->LinkStateText().toStdString();
    }

    QRect boxAtStart;
    DeviceIdentity plugged;
};

TEST_F(StatusLineLayout, EveryLinkStateShowsWholeOrElidedAndTheBoxStays) {
    ASSERT_GE(link.size(), 120);
    OpenDialog();
    boxAtStart = Box();
    ASSERT_TRUE(boxAtStart.isValid());
    ExpectLineReadable("open");

    // A port whose device is missing: the open fails, naming it.
    const QString missing = QStringLiteral("/dev/serial/by-id/") + kLongName;
    SetPortDevice(QStringLiteral("COM2"), missing);
    Click(IDC_COM2);
    WaitForLinkState(LinkState::OpenFailed);
    EXPECT_TRUE(dlg->LinkStateText().contains(missing));
    ExpectLineReadable("open failed");

    // COM1 once more, its adapter now known by its identity.
    plugged = kAdapter;
    dlg->GetStation().SetIdentityLookup([this](const QString&) { return plugged; });
    Click(IDC_COM1);
    WaitForLinkState(LinkState::Open);

    ASSERT_TRUE(QFile::remove(link));
    vfo.HangUp();
    WaitForLinkState(LinkState::Gone);
    ExpectLineReadable("gone");

    PlugBackIn();
    WaitForLinkState(LinkState::Reopened);
    ExpectLineReadable("reopened");

    ASSERT_TRUE(QFile::remove(link));
    back->HangUp();
    WaitForLinkState(LinkState::Gone);
    plugged = kStranger;
    auto stranger = std::move(back);
    PlugBackIn();
    WaitForLinkState(LinkState::OtherDevice);
    EXPECT_TRUE(dlg->LinkStateText().contains(kStranger.serialNumber));
    ExpectLineReadable("another device");
}

// The web page's row: not there until asked for (the window as without
// it), then under rig control's with what was set before, the window grown
// to hold it; its texts whole or given way as rig control's, its box where
// it was whatever they say; its switch and its link button.
TEST_F(StatusLineLayout, TheWebRowComesWhenAskedAndReadsInEveryState) {
    OpenDialog();
    CStatusLine& line = dlg->m_statusLine;
    const QSize before = dlg->size();
    line.SetWebText(QStringLiteral("off"));
    line.SetWebChecked(true);
    EXPECT_FALSE(line.HasWebRow());
    EXPECT_FALSE(Box("Web page").isValid());
    EXPECT_EQ(line.findChild<QToolButton*>(), nullptr);
    EXPECT_EQ(dlg->size(), before);

    line.ShowWebRow();
    ASSERT_TRUE(line.HasWebRow());
    QApplication::processEvents();
    EXPECT_EQ(dlg->width(), before.width());
    EXPECT_GT(dlg->height(), before.height());
    const QRect rigBox = Box();
    const QRect webBox = Box("Web page");
    ASSERT_TRUE(webBox.isValid());
    EXPECT_GE(webBox.top(), rigBox.bottom());  // under it
    EXPECT_EQ(webBox.left(), rigBox.left());
    EXPECT_TRUE(line.IsWebChecked());
    EXPECT_EQ(Label("Web page state")->text(), QStringLiteral("off"));
    EXPECT_EQ(LayoutFaults(*dlg).join('\n').toStdString(), "");
    // Asked again, it is the same row.
    line.ShowWebRow();
    EXPECT_EQ(line.findChildren<QCheckBox*>().size(), 2);

    const QString padding(120, QLatin1Char('m'));
    const struct {
        QString text;
        bool whole;
    } webTexts[] = {
        {QStringLiteral("off"), true},
        {QStringLiteral("listening on 127.0.0.1:8742, 0 pages"), true},
        {QStringLiteral("listening on 192.168.100.200:65535, 16 pages"), true},
        {QStringLiteral("listening on [2001:db8:85a3:8d3:1319:8a2e:370:7348]:8742, 1 page"), false},
        {QStringLiteral("cannot listen on 192.168.100.200:8742: The address is not available"), false},
        {QStringLiteral("cannot listen on 127.0.0.1:8742: ") + padding, false},
    };
    for (const auto& web : webTexts) {
        line.SetWebText(web.text);
        line.SetRigControlText(QStringLiteral("listening on 192.168.100.200:65535, 12 clients"));
        EXPECT_EQ(line.WebText(), web.text);
        ExpectWholeOrElided(*Label("Web page state"), web.text);
        ExpectWholeOrElided(*Label("Rig control state"), line.RigControlText());
        if (web.whole) {
            EXPECT_EQ(Label("Web page state")->text(), web.text);
        }
        EXPECT_EQ(Label("Rig control state")->text(), line.RigControlText());
        EXPECT_EQ(LayoutFaults(*dlg).join('\n').toStdString(), "") << web.text.toStdString();
        EXPECT_EQ(Box("Web page"), webBox) << web.text.toStdString();
        EXPECT_EQ(Box(), rigBox) << web.text.toStdString();
    }

    // The switch: the user's click is told, the owner's setting is not.
    QSignalSpy toggled(&line, &CStatusLine::webToggled);
    auto* box = line.findChildren<QCheckBox*>().at(1);
    ASSERT_EQ(box->text(), QStringLiteral("Web page"));
    QTest::mouseClick(box, Qt::LeftButton);
    ASSERT_EQ(toggled.size(), 1);
    EXPECT_FALSE(toggled.at(0).at(0).toBool());
    EXPECT_FALSE(line.IsWebChecked());
    line.SetWebChecked(true);
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(toggled.size(), 1);
    // No link while nothing is served: the button is greyed and opens nothing.
    auto* link = line.findChild<QToolButton*>();
    ASSERT_NE(link, nullptr);
    EXPECT_FALSE(link->isEnabled());
    EXPECT_EQ(line.OpenWebLink(), nullptr);
    const QString url = QStringLiteral("http://192.168.100.200:8742/?key=0123456789abcdef0123456789abcdef");
    line.SetWebLink(url);
    EXPECT_TRUE(link->isEnabled());
    // The keyboard reaches the box after rig control's, and the button after it.
    auto* rig = line.findChildren<QCheckBox*>().at(0);
    rig->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(rig->hasFocus());
    QTest::keyClick(rig, Qt::Key_Tab);
    EXPECT_TRUE(box->hasFocus()) << qPrintable(QApplication::focusWidget()->accessibleName());
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_TRUE(link->hasFocus()) << qPrintable(QApplication::focusWidget()->accessibleName());
    QTest::mouseClick(link, Qt::LeftButton);
    auto* linkBox = dlg->findChild<CWebLinkBox*>();
    ASSERT_NE(linkBox, nullptr);
    EXPECT_TRUE(linkBox->isVisible());
    EXPECT_EQ(linkBox->findChild<QLineEdit*>()->text(), url);
    EXPECT_EQ(LayoutFaults(*dlg).join('\n').toStdString(), "");
    // Another click raises the same box; a new link (another port) shows in it.
    EXPECT_EQ(line.OpenWebLink(), linkBox);
    const QString moved = QStringLiteral("http://127.0.0.1:8743/");
    line.SetWebLink(moved);
    EXPECT_EQ(linkBox->Link(), moved);
    EXPECT_EQ(linkBox->findChild<QLineEdit*>()->text(), moved);
    line.SetWebLink(QString());
    EXPECT_FALSE(link->isEnabled());
    EXPECT_EQ(linkBox->findChild<QLineEdit*>()->text(), QString());
    linkBox->close();
    EXPECT_TRUE(WaitUntil([&] { return dlg->findChild<CWebLinkBox*>() == nullptr; }));
}

}  // namespace
