// Identities from Linux's device tree (sysfs): a few small files, where
// QSerialPortInfo would enumerate every port of the system (some 10 ms, too
// slow for each open). Elsewhere there is no /sys, and every device is unknown.

#include "vfo/DeviceIdentity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// One attribute of the device tree: a short line of text, or empty. The
// maker and product strings are the device's own.
QString Attribute(const QDir& node, const char* name) {
    QFile file(node.filePath(QString::fromLatin1(name)));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return OneLine(QString::fromUtf8(file.read(256)));
}

}  // namespace

DeviceIdentity IdentityOf(const QString& path, const QString& sysfsRoot) {
    DeviceIdentity identity;
    const QString node = QFileInfo(path).canonicalFilePath();  // /dev/serial/by-id/... -> /dev/ttyUSB0
    const QString root = QFileInfo(sysfsRoot).canonicalFilePath();
    if (node.isEmpty() || root.isEmpty()) return identity;

    // class/tty/ttyUSB0/device is the port's device; the USB interface and the
    // USB device (the one with idVendor) are among its ancestors.
    const QString tty = QStringLiteral("%1/class/tty/%2/device").arg(root, QFileInfo(node).fileName());
    QString device = QFileInfo(tty).canonicalFilePath();
    const QString devices = root + QStringLiteral("/devices/");
    for (; device.startsWith(devices); device = QFileInfo(device).path()) {
        const QDir dir(device);
        if (identity.interfaceNumber.isEmpty()) identity.interfaceNumber = Attribute(dir, "bInterfaceNumber");
        identity.vendorId = Attribute(dir, "idVendor");
        if (identity.vendorId.isEmpty()) continue;
        identity.productId = Attribute(dir, "idProduct");
        identity.serialNumber = Attribute(dir, "serial");
        identity.manufacturer = Attribute(dir, "manufacturer");
        identity.product = Attribute(dir, "product");
        return identity;
    }
    return {};
}

DeviceIdentity IdentityOf(const QString& path) {
    return IdentityOf(path, QStringLiteral("/sys"));
}
