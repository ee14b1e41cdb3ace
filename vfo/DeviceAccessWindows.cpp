#include "vfo/DeviceAccess.h"

QString DefaultDevice(const QString& name) {
    return name;  // COM1 is the system's own name of the port
}

bool LacksDeviceAccess(const QString& device) {
    Q_UNUSED(device);
    return false;  // Windows refuses a COM port only while another program has it
}
