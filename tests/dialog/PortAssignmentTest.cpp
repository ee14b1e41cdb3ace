// Assigning devices to the four port radios.

#include "dialog/PortAssignment.h"
#include "res/resource.h"
#include "tests/support/DialogFixture.h"
#include "vfo/VfoLink.h"

#include <QAbstractButton>
#include <QSettings>
#include <QTextDocument>

#include <ostream>

namespace {

using PortAssignment = DialogTest;

// What a tooltip shows, as a person reads it.
QString ShownText(const QString& toolTip) {
    QTextDocument shown;
    shown.setHtml(toolTip);
    return shown.toPlainText();
}

TEST_F(PortAssignment, TooltipsNameTheDeviceOfEachPort) {
    SetPortDevice("COM2", "/dev/ttyUSB7");
    OpenDialog(1);
    EXPECT_TRUE(Button(IDC_COM1)->toolTip().contains(QString::fromStdString(vfo.SlavePath())));
    EXPECT_TRUE(Button(IDC_COM2)->toolTip().contains("/dev/ttyUSB7"));
    EXPECT_EQ(Button(IDC_COM1)->contextMenuPolicy(), Qt::CustomContextMenu);
}

// A typed path (or a device's own name) that looks like markup is shown as
// it is; the chosen port's tooltip also says what the link is doing.
TEST_F(PortAssignment, TooltipsArePlainTextAndTheChosenOneShowsTheLinkState) {
    const QString markup = QStringLiteral("/dev/<b>odd</b>&amp;");
    SetPortDevice("COM2", markup);
    OpenDialog(1);
    EXPECT_TRUE(ShownText(Button(IDC_COM2)->toolTip()).contains(QStringLiteral("COM2 = ") + markup))
        << Button(IDC_COM2)->toolTip().toStdString();
    EXPECT_TRUE(ShownText(Button(IDC_COM1)->toolTip()).contains(dlg->LinkStateText()))
        << Button(IDC_COM1)->toolTip().toStdString();
    EXPECT_FALSE(ShownText(Button(IDC_COM2)->toolTip()).contains(QStringLiteral(" is open")));

    Click(IDC_COM2);  // fails: the state moves to COM2's tooltip
    EXPECT_TRUE(dlg->LinkStateText().startsWith(QStringLiteral("COM2: ") + markup))
        << dlg->LinkStateText().toStdString();
    EXPECT_TRUE(ShownText(Button(IDC_COM2)->toolTip()).contains(dlg->LinkStateText()));
    EXPECT_FALSE(ShownText(Button(IDC_COM1)->toolTip()).contains(QStringLiteral("COM1: ")));
}

struct LabelCase {
    const char* name;
    PortFacts facts;
    const char* label;
};

const LabelCase kLabelCases[] = {
    {"StableLinkOfAnFtdiAdapter",
     {"/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0", "/dev/ttyUSB0", "FTDI",
      "FT232R USB UART", "A50285BI"},
     "FTDI FT232R USB UART, serial A50285BI — /dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0 "
     "(ttyUSB0)"},
    {"ProductThatNamesItsMaker",
     {"/dev/ttyUSB1", "/dev/ttyUSB1", "Silicon Labs", "Silicon Labs CP2102 USB to UART Bridge Controller",
      "0001"},
     "Silicon Labs CP2102 USB to UART Bridge Controller, serial 0001 — /dev/ttyUSB1"},
    {"OnlyASerialNumber",
     {"/dev/ttyACM0", "/dev/ttyACM0", "", "", "85735313"},
     "serial 85735313 — /dev/ttyACM0"},
    {"BoardUart", {"/dev/ttyS0", "/dev/ttyS0", "", "", ""}, "/dev/ttyS0"},
    // '&' would mark a shortcut, a tab start the shortcut column.
    {"HostileStrings",
     {"/dev/ttyUSB2", "/dev/ttyUSB2", "A&B", "Tab\tLine\nBreak", ""},
     "A&&B Tab Line Break — /dev/ttyUSB2"},
};

void PrintTo(const LabelCase& c, std::ostream* os) {
    *os << c.name;
}

class PortMenuLabel : public ::testing::TestWithParam<LabelCase> {};

TEST_P(PortMenuLabel, NamesTheDeviceAsAPersonKnowsItBesideItsPath) {
    EXPECT_EQ(PortChoiceLabel(GetParam().facts), QString::fromUtf8(GetParam().label));
}

INSTANTIATE_TEST_SUITE_P(Devices, PortMenuLabel, ::testing::ValuesIn(kLabelCases),
                         [](const ::testing::TestParamInfo<LabelCase>& info) { return info.param.name; });

// A Windows COM port by its name, then what Device Manager shows beside it;
// the system's text cannot add a shortcut or a line to the menu.
TEST(ComPortMenuLabel, NamesThePortThenWhatTheSystemCallsIt) {
    const struct {
        const char* name;
        const char* description;
        const char* label;
    } cases[] = {
        {"COM7", "USB Serial Port", "COM7 \u2014 USB Serial Port"},
        {"COM1", "", "COM1"},
        {"COM12", "Prolific & Co\tPort\n", "COM12 \u2014 Prolific && Co Port"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ComPortChoiceLabel(QString::fromLatin1(c.name), QString::fromUtf8(c.description)),
                  QString::fromUtf8(c.label))
            << c.name;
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
