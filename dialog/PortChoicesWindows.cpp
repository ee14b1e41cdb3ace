// The COM ports of Windows, for the port menu: by the name the user knows
// them by and the system opens them by (COM7), never the device path
// (\\.\COM7) that Qt gives as the system location.

#include "dialog/PortAssignment.h"

#include <QSerialPortInfo>

#include <algorithm>

namespace {

// COM2 before COM10; a name without a number after those with one.
int PortNumber(const QString& name) {
    bool ok = false;
    const int number =
        name.startsWith(QLatin1String("COM"), Qt::CaseInsensitive) ? name.mid(3).toInt(&ok) : 0;
    return ok ? number : 1 << 30;
}

}  // namespace

std::vector<PortChoice> AvailablePortChoices() {
    std::vector<PortChoice> choices;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        choices.push_back({info.portName(), ComPortChoiceLabel(info.portName(), info.description())});
    std::stable_sort(choices.begin(), choices.end(), [](const PortChoice& a, const PortChoice& b) {
        return PortNumber(a.device) < PortNumber(b.device);
    });
    return choices;
}
