#pragma once
// What a serial device is to the platform: the device a port name stands for
// when the user has chosen none, and whether a refused open means this user
// may not use the device at all (rather than that another program holds it).
//
// One file per platform behind this header: DeviceAccessUnix.cpp,
// DeviceAccessWindows.cpp.

#include <QString>

// The device for name ("COM1") by the platform's convention.
QString DefaultDevice(const QString& name);

// True when the device exists but this user may not open it.
bool LacksDeviceAccess(const QString& device);
