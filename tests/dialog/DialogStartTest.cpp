// The dialog as it opens: controls, defaults, the port it opens, the read-out,
// and how it ends (Exit, Cancel, Enter, Esc, the close box).

#include "dialog/VfoControlDlg.h"
#include "res/Template102.h"
#include "res/resource.h"
#include "tests/support/DialogFixture.h"
#include "tests/support/LayoutCheck.h"
#include "vfo/VfoLink.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontInfo>
#include <QLineEdit>
#include <QSettings>
#include <QSlider>
#include <QTest>

namespace {

using DialogStart = DialogTest;

TEST_F(DialogStart, FreshStartShowsTheDesignedDefaults) {
    OpenDialog(1);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(", ").toStdString();
    EXPECT_TRUE(dlg->Link().HasOpened());
    EXPECT_TRUE(Button(IDC_COM1)->isChecked());
    EXPECT_EQ(Edit(IDC_FREQUENCY)->text(), "5000000");
    EXPECT_EQ(Edit(IDC_SPEED)->text(), "2000");
    EXPECT_EQ(Edit(IDC_MIN_FREQ)->text(), "10000");
    EXPECT_EQ(Edit(IDC_MAX_FREQ)->text(), "10000000");
    EXPECT_EQ(Edit(IDC_VFO_7MHZ)->text(), "5500000");
    EXPECT_EQ(Edit(IDC_BAND)->text(), "0");
    EXPECT_TRUE(Button(IDC_STEP_25KHZ)->isChecked());
    EXPECT_TRUE(Button(IDC_MODE_TWO_VFO)->isChecked());
    EXPECT_FALSE(Button(IDC_MODE_DDS_TRX)->isChecked());
    EXPECT_TRUE(Button(IDC_VFO_INVERS)->isChecked());
    EXPECT_FALSE(Button(IDC_SCAN_SELECTION)->isChecked());
    EXPECT_EQ(Slider()->minimum(), 0);
    EXPECT_EQ(Slider()->maximum(), 400);
    EXPECT_EQ(Slider()->value(), 200);
    EXPECT_EQ(Slider()->tickInterval(), 20);
    EXPECT_EQ(dlg->m_nStep, 25000);
    EXPECT_EQ(dlg->m_nScanIndex, 1);
    EXPECT_EQ(dlg->m_vfo.twoVfo, 1);
    // A load exchange before any save exchange keeps the mode on screen.
    dlg->UpdateData(FALSE);
    EXPECT_TRUE(Button(IDC_MODE_TWO_VFO)->isChecked());
    EXPECT_EQ(dlg->windowTitle(), "QUERLIN  DDS-VFO Configuration & Control");
    EXPECT_EQ(QApplication::focusWidget(), Control(IDOK)) << "the first tab stop takes the focus";
    EXPECT_FALSE(dlg->windowIcon().isNull());
    // Start-up opens the port and sends nothing.
    EXPECT_TRUE(NothingMoreSent());
}

TEST_F(DialogStart, ReadoutShowsTheDdsFrequency) {
    OpenDialog(1);
    dlg->repaint();
    EXPECT_EQ(dlg->ReadoutText(), "   05.000.000 Hz ");
}

TEST_F(DialogStart, ShowFrequencyClampsOnlyWhileABandIsSelected) {
    OpenDialog(1);
    dlg->m_vfo.frequency = 11000000;  // above the maximum of 10 000 000
    dlg->ShowFrequency();
    EXPECT_EQ(dlg->m_vfo.frequency, 11000000u);
    EXPECT_EQ(dlg->ReadoutText(), "   11.000.000 Hz ");

    dlg->m_strBand = "E";
    dlg->m_vfo.correction[BandOfLetter('E')] = 9000000;
    dlg->ShowFrequency();
    EXPECT_EQ(dlg->m_vfo.frequency, 10000000u);
    EXPECT_EQ(dlg->ReadoutText(), "   19.000.000 Hz ");
    EXPECT_EQ(Edit(IDC_FREQUENCY)->text(), "5000000") << "the clamp leaves the edit alone";

    dlg->m_vfo.frequency = 100;  // below the minimum of 10 000
    dlg->m_strBand = "B";
    dlg->m_vfo.subtract[BandOfLetter('B')] = 1;
    dlg->m_vfo.correction[BandOfLetter('B')] = 13500000;
    dlg->ShowFrequency();
    EXPECT_EQ(dlg->m_vfo.frequency, 10000u);
    EXPECT_EQ(dlg->ReadoutText(), "   03.490.000 Hz ") << "band B drops its tens-of-megahertz digit";
}

TEST_F(DialogStart, TextThatNamesNoBandShowsTheDdsFrequencyButStillClamps) {
    OpenDialog(1);
    dlg->m_vfo.frequency = 11000000;
    dlg->m_strBand = "e";
    dlg->m_vfo.correction[BandOfLetter('E')] = 9000000;
    dlg->ShowFrequency();
    EXPECT_EQ(dlg->m_vfo.frequency, 10000000u);
    EXPECT_EQ(dlg->ReadoutText(), "   10.000.000 Hz ");
}

TEST_F(DialogStart, SavedPortOutsideOneToFourOpensNothing) {
    for (int port : {0, 5}) {
        OpenDialog(port);
        for (int id = IDC_COM1; id <= IDC_COM4; ++id)
            EXPECT_FALSE(Button(id)->isChecked()) << port;
        EXPECT_FALSE(dlg->Link().HasOpened());
        EXPECT_TRUE(messages.texts().isEmpty());
    }
}

TEST_F(DialogStart, MissingSavedPortIsReportedAndItsRadioStillChecked) {
    SetPortDevice("COM3", settings.folder() + "/no-such-device");
    OpenDialog(3);
    ASSERT_EQ(messages.texts(), QStringList{"COM Open Error!"});
    EXPECT_TRUE(messages.requests[0].detail.contains("no-such-device"));
    EXPECT_EQ(messages.requests[0].caption, "vfocontrol");
    EXPECT_EQ(messages.requests[0].type, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_TRUE(Button(IDC_COM3)->isChecked());
    EXPECT_FALSE(dlg->Link().HasOpened());
}

TEST_F(DialogStart, PortRadiosOpenThePortAndFollowTheLastClick) {
    OpenDialog(1);
    SetPortDevice("COM3", settings.folder() + "/no-such-device");
    Click(IDC_COM3);
    EXPECT_EQ(messages.texts(), QStringList{"COM Open Error!"});
    EXPECT_EQ(dlg->m_nComPort, 3);
    EXPECT_TRUE(Button(IDC_COM3)->isChecked());
    EXPECT_FALSE(Button(IDC_COM1)->isChecked()) << "the radios form one group";
    EXPECT_TRUE(dlg->Link().HasOpened()) << "the flag stays set once a port has opened";

    // Sends after the failed open cannot go out, and each byte says so.
    messages.clear();
    dlg->SendFrequency();
    EXPECT_EQ(messages.texts(), QStringList(4, QString::fromLatin1(kMsgPortNotSelected)));
    EXPECT_TRUE(messages.requests[0].detail.contains("no-such-device"))
        << messages.requests[0].detail.toStdString();
    EXPECT_TRUE(NothingMoreSent());

    // Back to COM1: the simulator hears the next frame.
    Click(IDC_COM1);
    EXPECT_EQ(dlg->m_nComPort, 1);
    dlg->SendFrequency();
    EXPECT_EQ(TakeBytes(4), Bytes({0x55, 0x4C, 0x4B, 0x40}));
}

TEST_F(DialogStart, ClickingTheOpenPortReopensIt) {
    OpenDialog(1);
    Click(IDC_COM1);
    Click(IDC_COM1);
    EXPECT_TRUE(Button(IDC_COM1)->isChecked()) << "a click on a checked radio leaves it checked";
    EXPECT_TRUE(messages.texts().isEmpty());
    dlg->SendFrequency();
    EXPECT_EQ(TakeBytes(4), Bytes({0x55, 0x4C, 0x4B, 0x40}));
}

TEST_F(DialogStart, ExitEndsOnlyWhenEveryFieldIsValid) {
    OpenDialog(1);
    TypeInto(IDC_SPEED, "99");
    Click(IDOK);
    EXPECT_FALSE(dlg->IsEnded());
    EXPECT_EQ(messages.texts(), QStringList{"Geben Sie bitte eine ganze Zahl zwischen 100 und 10000 ein."});

    TypeInto(IDC_SPEED, "100");
    Click(IDOK);
    EXPECT_TRUE(dlg->IsEnded());
    EXPECT_EQ(dlg->GetResult(), IDOK);
    EXPECT_EQ(dlg->m_nSpeed, 100u);
}

TEST_F(DialogStart, CancelEndsWithoutExchange) {
    OpenDialog(1);
    TypeInto(IDC_SPEED, "99");
    Click(IDCANCEL);
    EXPECT_TRUE(dlg->IsEnded());
    EXPECT_EQ(dlg->GetResult(), IDCANCEL);
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(dlg->m_nSpeed, 2000u);
}

TEST_F(DialogStart, EscapeAndTheCloseBoxCancel) {
    OpenDialog(1);
    QTest::keyClick(dlg.get(), Qt::Key_Escape);
    EXPECT_TRUE(dlg->IsEnded());
    EXPECT_EQ(dlg->GetResult(), IDCANCEL);

    OpenDialog(1);
    dlg->close();
    EXPECT_TRUE(dlg->IsEnded());
    EXPECT_EQ(dlg->GetResult(), IDCANCEL);
}

TEST_F(DialogStart, EnterInAnEditActsAsExit) {
    OpenDialog(1);
    TypeInto(IDC_FIXED_FREQU1 + 2, "7050000");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(dlg->IsEnded());
    EXPECT_EQ(dlg->GetResult(), IDOK);
    EXPECT_EQ(dlg->m_FixedFrequ3, 7050000u);
}

TEST_F(DialogStart, EnterOnAFocusedPushButtonPressesThatButton) {
    OpenDialog(1);
    Control(IDCANCEL)->setFocus();
    QTest::keyClick(Control(IDCANCEL), Qt::Key_Return);
    EXPECT_TRUE(dlg->IsEnded());
    EXPECT_EQ(dlg->GetResult(), IDCANCEL);
}

TEST_F(DialogStart, EveryControlIsFoundByItsIdAndHasASpokenName) {
    OpenDialog(1);
    const DlgTemplate& t = VfoControlTemplate();
    for (std::size_t i = 0; i < t.count; ++i) {
        const DlgItem& item = t.items[i];
        if (item.id == IDC_STATIC) continue;
        QWidget* w = dlg->findChild<QWidget*>(QString::number(item.id));
        ASSERT_NE(w, nullptr) << item.id;
        EXPECT_FALSE(w->accessibleName().isEmpty()) << item.id;
        EXPECT_TRUE(w->isVisible()) << item.id;
    }
}

// Every caption fits its control in the face the dialog gets, and no two
// controls overlap. CTest runs this in the designed face and again on a
// system with DejaVu Sans only.
TEST_F(DialogStart, LayoutKeepsEveryCaptionReadable) {
    OpenDialog(1);
    // A layout proves nothing about a face the dialog never got.
    if (const QByteArray face = qgetenv("VFO_TEST_FACE"); !face.isEmpty()) {
        EXPECT_EQ(QFontInfo(dlg->font()).family().toStdString(), face.toStdString());
    }
    EXPECT_EQ(LayoutFaults(*dlg).join(QLatin1Char('\n')).toStdString(), "");
}

TEST_F(DialogStart, ScreenshotOfTheDialog) {
    OpenDialog(1);
    const QString path = TestOutputFolder() + "/vfocontrol-dialog.png";
    ASSERT_TRUE(dlg->grab().save(path)) << path.toStdString();
}

}  // namespace
