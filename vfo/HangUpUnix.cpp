#include "vfo/HangUp.h"

#include <QSerialPort>

#include <poll.h>

bool IsHungUp(const QSerialPort& port) {
    // A write refused with EAGAIN and a line hung up are one error to Qt; the
    // descriptor tells them apart. A terminal whose device went away (a USB
    // adapter pulled, a pty whose master closed) polls as hung up for good.
    pollfd line{static_cast<int>(port.handle()), POLLOUT, 0};
    if (::poll(&line, 1, 0) < 0) return false;  // interrupted: the next error asks again
    return (line.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}
