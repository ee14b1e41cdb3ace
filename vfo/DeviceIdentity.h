#pragma once
// Who a serial device is, beyond the path it has now: a USB adapter's vendor
// and product IDs, its serial number and which of its ports it is, as the
// system tells them (Linux's device tree, Windows's device manager). The same
// adapter has the same identity however often it is plugged in; a board's own
// UART or a pseudo-terminal has none.

#include <QString>

struct DeviceIdentity {
    QString vendorId;         // four hex digits, as the device tree has them ("0403")
    QString productId;        // "6001"
    QString serialNumber;     // empty for the many adapters that have none
    QString interfaceNumber;  // "00": the port of a multi-port adapter
    // For people only; not part of what makes two devices the same.
    QString manufacturer;
    QString product;

    bool IsKnown() const { return !vendorId.isEmpty(); }
    // "FTDI FT232R USB UART (0403:6001, serial A50285BI)"; empty when unknown.
    QString Describe() const;
};

// A device's own strings as one line of plain text: every control character
// a blank (no line break in a message), runs of blanks one.
QString OneLine(QString text);

// text as a sentence to put before another: ending in one full stop, or in
// the mark it has. The system's error texts differ there: Windows ends its
// own with a full stop ("File not found."), Linux's have none.
QString AsSentence(QString text);

// A device's name as its maker and product strings give it, the maker once
// ("Silicon Labs CP2102 ..." names it already); empty when both are.
QString DeviceName(const QString& manufacturer, const QString& product);

// Vendor, product, serial number and port all agree.
bool SameDevice(const DeviceIdentity& a, const DeviceIdentity& b);

// Whether a device found at a lost device's path may be opened in its place:
// when the lost one's identity was known, only the same device; otherwise only
// where the path was a stable name (a link, as /dev/serial/by-id has them),
// not a node the kernel gives to whichever device comes next (/dev/ttyUSB0,
// /dev/pts/3).
bool MayReopen(const DeviceIdentity& lost, const DeviceIdentity& found, bool stableName);
// Whether any device found there could be: the lost one's return is worth
// waiting for.
bool MayAwait(const DeviceIdentity& lost, bool stableName);

// The identity of the device behind path (links followed), as the system
// tells it; unknown for anything that is not a USB device. One file per
// platform: DeviceIdentityLinux.cpp reads the device tree (sysfs),
// DeviceIdentityWindows.cpp asks QSerialPortInfo of the COM port so named.
DeviceIdentity IdentityOf(const QString& path);
// Linux: the same, from the device tree under sysfsRoot ("/sys" above).
DeviceIdentity IdentityOf(const QString& path, const QString& sysfsRoot);
