// Assigning devices to the four port radios.

#include "dialog/PortAssignment.h"
#include "res/resource.h"
#include "tests/support/DialogFixture.h"
#include "vfo/VfoLink.h"

#include <QAbstractButton>
#include <QSettings>

namespace {

using PortAssignment = DialogTest;

TEST_F(PortAssignment, TooltipsNameTheDeviceOfEachPort) {
    SetPortDevice("COM2", "/dev/ttyUSB7");
    OpenDialog(1);
    EXPECT_TRUE(Button(IDC_COM1)->toolTip().contains(QString::fromStdString(vfo.SlavePath())));
    EXPECT_TRUE(Button(IDC_COM2)->toolTip().contains("/dev/ttyUSB7"));
    EXPECT_EQ(Button(IDC_COM1)->contextMenuPolicy(), Qt::CustomContextMenu);
}

TEST_F(PortAssignment, ChoosingADeviceForTheSelectedPortOpensIt) {
    OpenDialog(1);
    vfosim::PtyVfo other;
    AssignPortDevice(*dlg, 1, QString::fromStdString(other.SlavePath()));
    EXPECT_EQ(QSettings().value("Ports/COM1").toString().toStdString(), other.SlavePath());
    EXPECT_TRUE(Button(IDC_COM1)->toolTip().contains(QString::fromStdString(other.SlavePath())));

    dlg->SendFrequency();
    ASSERT_TRUE(WaitUntil([&] { return other.ReceivedBytes().size() >= 4; }));
    EXPECT_EQ(other.ReceivedBytes(), Bytes({0x55, 0x4C, 0x4B, 0x40}));
    EXPECT_TRUE(vfo.ReceivedBytes().empty()) << "the old device is no longer used";
}

TEST_F(PortAssignment, ChoosingADeviceForAnotherPortOnlyStoresIt) {
    OpenDialog(1);
    AssignPortDevice(*dlg, 3, settings.folder() + "/not-there");
    EXPECT_TRUE(messages.texts().isEmpty()) << "nothing is opened";
    EXPECT_EQ(dlg->m_nComPort, 1);
    EXPECT_FALSE(Button(IDC_COM3)->isChecked());
    Click(IDC_COM3);
    ASSERT_EQ(messages.texts(), QStringList{"COM Open Error!"});
    EXPECT_TRUE(messages.requests[0].detail.contains("not-there"));
}

}  // namespace
