#include "vfo/HangUp.h"

#include <QSerialPort>

bool IsHungUp(const QSerialPort& port) {
    // Writes on Windows are overlapped and never refused for a full queue: a
    // resource error there is the device going away, and nothing else tells.
    return port.error() == QSerialPort::ResourceError;
}
