#pragma once
// COM1..COM4 are names, not devices: each stands for a device path kept in
// the application's settings store, group "Ports" ("Ports/COM1" ..
// "Ports/COM4", strings). The core keeps no store of its own: the
// application hands it the doors to its one store (SetPortSettings) before a
// port is opened, and every reader and writer of the map goes through them,
// so the map is read and written as every other setting of the program is.

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>

struct PortSettings {
    // The value the store holds under key ("Ports/COM2"), read now; an
    // invalid QVariant when it holds none.
    std::function<QVariant(const QString& key)> value;
    // Stores values ("Group/Name" keys) over what the store holds; returns
    // why they could not be stored, or an empty string.
    std::function<QString(const QVariantMap& values)> store;
};

// The store the port map is kept in from now on; an empty PortSettings
// leaves the core without one (every name then stands for its default, and
// nothing can be stored).
void SetPortSettings(PortSettings settings);

// The device that a port name stands for: the "Ports" setting, else the
// platform default (/dev/ttyS0 .. /dev/ttyS3 on Linux, the name on Windows).
QString PortDevice(const QString& name);
// Stores device for the port name; returns why it could not, or an empty
// string (the store then holds what it held).
QString SetPortDevice(const QString& name, const QString& device);
