#include "vfo/HangUp.h"

bool IsHungUp(const QSerialPort&) {
    // Writes on Windows are overlapped and never refused for a full queue: a
    // resource error there is the device going away.
    return true;
}
