// Identities of Windows's COM ports, as its device manager tells them to
// QSerialPortInfo. A COM name is never waited for (no folder shows its
// return), so the identity is only asked for when a port is opened.

#include "vfo/DeviceIdentity.h"

#include <QSerialPortInfo>

namespace {

QString HexId(quint16 id) {
    return QStringLiteral("%1").arg(id, 4, 16, QLatin1Char('0'));  // "0403", as Linux writes it
}

}  // namespace

DeviceIdentity IdentityOf(const QString& path) {
    const QSerialPortInfo info(path);  // by the port's name, COM7
    if (info.isNull() || !info.hasVendorIdentifier() || !info.hasProductIdentifier()) return {};
    DeviceIdentity identity;
    identity.vendorId = HexId(info.vendorIdentifier());
    identity.productId = HexId(info.productIdentifier());
    identity.serialNumber = OneLine(info.serialNumber());
    identity.manufacturer = OneLine(info.manufacturer());
    identity.product = OneLine(info.description());
    return identity;
}
