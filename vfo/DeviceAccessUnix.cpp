#include "vfo/DeviceAccess.h"

#include <QFileInfo>

QString DefaultDevice(const QString& name) {
    // COMn is the n-th serial port, /dev/ttyS<n-1>, as programs that bring the
    // Windows names to Linux usually map it.
    if (name.startsWith(QLatin1String("COM"))) {
        bool ok = false;
        const int number = name.mid(3).toInt(&ok);
        if (ok && number >= 1) return QStringLiteral("/dev/ttyS%1").arg(number - 1);
    }
    return name;
}

bool LacksDeviceAccess(const QString& device) {
    // The device node's permissions: without the group's rights (dialout) a
    // user cannot open it, however idle it is.
    const QFileInfo info(device);
    return info.exists() && !(info.isReadable() && info.isWritable());
}
