// The lines of one port's menu as the Windows program offers them, printed
// for the checks run from the Linux side, which cannot look into a menu:
//
//   port_menu_lines COM2
//
// prints one line a device, "* " before the one COM2 stands for, "  " before
// the others, then the device as it would be stored, a tab and the label.

#include "dialog/PortAssignment.h"
#include "framework/UserSettings.h"
#include "vfo/PortMap.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[]) {
    // QSerialPortInfo and the settings need no window.
    const QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("ZORVAN_DDS"));
    QCoreApplication::setApplicationName(QStringLiteral("vfocontrol"));
    SetPortSettings({UserSetting, StoreUserSettings});  // the program's store, as it has it
    if (argc != 2) return 2;
    QTextStream out(stdout);
    out.setEncoding(QStringConverter::Utf8);
    for (const PortMenuLine& line : PortMenuLines(QString::fromLocal8Bit(argv[1])))
        out << (line.current ? "* " : "  ") << line.choice.device << '\t' << line.choice.label << '\n';
    return 0;
}
