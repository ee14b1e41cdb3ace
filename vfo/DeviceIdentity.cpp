#include "vfo/DeviceIdentity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace {

// One attribute of the device tree: a short line of text, or empty. The
// maker and product strings are the device's own.
QString Attribute(const QDir& node, const char* name) {
    QFile file(node.filePath(QString::fromLatin1(name)));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return OneLine(QString::fromUtf8(file.read(256)));
}

}  // namespace

QString OneLine(QString text) {
    for (QChar& c : text)
        if (!c.isPrint()) c = QLatin1Char(' ');
    return text.simplified();
}

QString AsSentence(QString text) {
    text = text.trimmed();
    if (text.isEmpty()) return text;
    const QChar last = text.back();
    if (last != QLatin1Char('.') && last != QLatin1Char('!') && last != QLatin1Char('?') &&
        last != QChar(0x2026))
        text += QLatin1Char('.');
    return text;
}

QString DeviceName(const QString& manufacturer, const QString& product) {
    if (manufacturer.isEmpty() || product.startsWith(manufacturer)) return product;
    return (manufacturer + QLatin1Char(' ') + product).trimmed();
}

QString DeviceIdentity::Describe() const {
    if (!IsKnown()) return {};
    const QString name = DeviceName(manufacturer, product);
    QString ids = QStringLiteral("%1:%2").arg(vendorId, productId);
    if (!serialNumber.isEmpty()) ids += QStringLiteral(", serial ") + serialNumber;
    return name.isEmpty() ? ids : QStringLiteral("%1 (%2)").arg(name, ids);
}

bool SameDevice(const DeviceIdentity& a, const DeviceIdentity& b) {
    return a.vendorId == b.vendorId && a.productId == b.productId && a.serialNumber == b.serialNumber &&
           a.interfaceNumber == b.interfaceNumber;
}

bool MayReopen(const DeviceIdentity& lost, const DeviceIdentity& found, bool stableName) {
    return lost.IsKnown() ? SameDevice(lost, found) : stableName;
}

bool MayAwait(const DeviceIdentity& lost, bool stableName) {
    return lost.IsKnown() || stableName;
}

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
