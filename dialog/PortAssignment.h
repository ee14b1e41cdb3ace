#pragma once
// Which device each of the four port radios stands for. Users of USB adapters
// have /dev/ttyUSB0 or /dev/ttyACM0 on Linux, COM7 on Windows, not COM1: a
// right-click on a port radio (or Ctrl+P for the selected one) lists the
// serial devices present, the one in use ticked, plus "Other…" for a typed
// path (a pty, a symlink). The choice is kept in the settings group "Ports",
// and each radio's tooltip names its device.

#include <QString>

#include <vector>

class CVfoControlDlg;

struct PortChoice {
    QString device;  // what is stored: the stable /dev/serial/by-id path where one exists
    QString label;   // what the menu shows
};

// The serial devices present now, most useful first: on Linux USB adapters by
// their stable path, then the board's own UARTs; on Windows the COM ports by
// their names (COM7, as stored), in the order of their numbers. One file per
// platform: PortChoicesUnix.cpp, PortChoicesWindows.cpp.
std::vector<PortChoice> AvailablePortChoices();

// The devices of the menu of the port named portName ("COM1"), the one it
// stands for now ticked.
struct PortMenuLine {
    PortChoice choice;
    bool current = false;
};
std::vector<PortMenuLine> PortMenuLines(const QString& portName);

// A menu line for a device: what a person knows it by (maker, product, serial
// number), then its path and, where that is a stable link, the kernel's name
// ("FTDI FT232R USB UART, serial A50285BI — /dev/serial/by-id/... (ttyUSB0)").
// Plain text: the device's own strings cannot add a shortcut or a line.
struct PortFacts {
    QString device;          // the path stored for the port
    QString systemLocation;  // the kernel's node, /dev/ttyUSB0
    QString manufacturer, description, serialNumber;
};
QString PortChoiceLabel(const PortFacts& facts);
// The menu line for a Windows COM port: its name, then what Device Manager
// shows beside it ("COM7 — USB Serial Port"), when the system knows that.
QString ComPortChoiceLabel(const QString& portName, const QString& description);

// Sets up the context menus, the shortcut and the tooltips of the port radios;
// the chosen port's tooltip shows the link's state, and linkStateChanged
// follows it.
void InstallPortAssignment(CVfoControlDlg& dlg);

// Makes COMn stand for device; when COMn is the selected port, it is opened
// again as a click on its radio does.
void AssignPortDevice(CVfoControlDlg& dlg, int n, const QString& device);
