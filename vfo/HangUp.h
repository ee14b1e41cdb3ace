#pragma once
// Whether an open port's line has hung up: the device behind it went away, as
// opposed to a full output queue that only makes a write wait. Qt reports
// both as a resource error. Asked after any error, or after none.

class QSerialPort;

bool IsHungUp(const QSerialPort& port);
