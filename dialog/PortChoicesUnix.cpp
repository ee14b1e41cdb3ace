// The serial devices of a Unix system, for the port menu: by the path that
// survives re-plugging where there is one.

#include "dialog/PortAssignment.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>

#include <algorithm>

namespace {

// The /dev/serial/by-id link of a USB device survives re-plugging and
// renumbering; the kernel name (ttyUSB0) does not.
QString StablePath(const QSerialPortInfo& info) {
    const QDir byId(QStringLiteral("/dev/serial/by-id"));
    const QFileInfoList links = byId.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo& link : links)
        if (link.canonicalFilePath() == QFileInfo(info.systemLocation()).canonicalFilePath())
            return link.absoluteFilePath();
    return info.systemLocation();
}

}  // namespace

std::vector<PortChoice> AvailablePortChoices() {
    std::vector<PortChoice> choices;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        const QString device = StablePath(info);
        choices.push_back({device, PortChoiceLabel({device, info.systemLocation(), info.manufacturer(),
                                                    info.description(), info.serialNumber()})});
    }
    // USB adapters (which have a vendor) before the board's own UARTs.
    std::stable_sort(choices.begin(), choices.end(), [](const PortChoice& a, const PortChoice& b) {
        return a.device.startsWith(QLatin1String("/dev/serial/")) &&
               !b.device.startsWith(QLatin1String("/dev/serial/"));
    });
    return choices;
}
