#include "vfo/DeviceIdentity.h"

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
