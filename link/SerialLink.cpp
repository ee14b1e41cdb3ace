#include "link/SerialLink.h"

#include "framework/UserSettings.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDebug>
#include <QFileInfo>
#include <QMetaObject>
#include <QSerialPort>
#include <QSettings>
#include <QtGlobal>

#include <memory>
#include <utility>

int g_bPortOpen = 0;
std::array<std::uint8_t, kRxBlockSize> g_RxBuffer{};

namespace {

constexpr qint32 kBaudRate = 57600;

// Qt keeps received bytes in a buffer of its own, in front of the driver's. Cap
// it at the input queue the VFO link asks for, so a chattering device never
// grows memory without bound. Qt's write queue has no such cap and cannot be
// refused, so the 1024-byte output queue has no counterpart: queued bytes are
// never dropped.
constexpr qint64 kInputQueueBytes = 65536;

const QString kSettingsGroup = QStringLiteral("Ports");

const QString kRemedyPermission = QStringLiteral("Add your user to the 'dialout' group and log in again.");
const QString kRemedyBusy = QStringLiteral("Close the other program that uses the port.");
const QString kRemedyMissing =
    QStringLiteral("Check the cable or USB adapter, or assign the right device to this COM port.");
const QString kRemedyLost = QStringLiteral("Reconnect the device and choose its COM port again.");
const QString kRemedyChooseAgain = QStringLiteral("Choose the VFO's COM port again.");

// The held port: the last open attempt, open or not. QSerialPort does the
// overlapped I/O itself, so the Windows overlapped record and the read's
// completion event have no counterpart here.
std::unique_ptr<QSerialPort> g_hComPort;
QString g_ComDevice;  // the device behind g_hComPort, for messages

// g_hComPort was closed because its device went away. Its loss is reported
// once, from the event loop (never from inside QSerialPort's own signal), or
// right away by the next open or read made before the event loop got to it.
bool g_bLinkLost = false;
bool g_bLossPending = false;
QString g_LossDetail;

// Why no port is held, for the messages of the sends and reads that cannot
// go out: the device whose open failed or whose connection was lost. Empty
// while a port is held or before any was chosen.
QString g_NoPortDetail;

// Set while SendByte pushes a byte to the driver without blocking: a full
// driver queue then shows up as a ResourceError, which is no loss (the byte
// stays queued and Qt's write notifier sends it later, in order).
bool g_bPushingWrite = false;

LinkMessageSink g_MessageSink;

void Report(const QString& text, const QString& detail = {}) {
    if (!g_MessageSink) {
        qWarning().noquote() << text << detail;
        return;
    }
    const LinkMessageSink sink = g_MessageSink;  // the sink may replace itself
    sink(text, detail);
}

void DeliverPendingLoss() {
    if (!g_bLossPending) return;
    g_bLossPending = false;
    Report(QString::fromLatin1(kMsgConnectionLost), g_LossDetail);
}

QString LossReason(QSerialPort::SerialPortError error) {
    switch (error) {
        case QSerialPort::ReadError:
            // On a hung-up line the read returns end-of-file, and Qt's error
            // text then names whatever the last system error was: say it plainly.
            return QStringLiteral("the line was hung up or the device stopped answering");
        case QSerialPort::WriteError:
            return QStringLiteral("writing to the device failed");
        default:
            return QStringLiteral("the device is no longer available");
    }
}

bool IsFatal(QSerialPort::SerialPortError error) {
    return error == QSerialPort::ReadError || error == QSerialPort::WriteError ||
           error == QSerialPort::ResourceError;
}

void OnPortError(QSerialPort* port, QSerialPort::SerialPortError error) {
    if (port != g_hComPort.get() || g_bLinkLost || !port->isOpen() || !IsFatal(error)) return;
    if (g_bPushingWrite && error == QSerialPort::ResourceError) return;

    // Once the far end is gone, Qt signals the same error on every turn of the
    // event loop for as long as the port stays open: close it now.
    g_bLinkLost = true;
    const QString reason = LossReason(error);
    g_LossDetail = QStringLiteral("%1: %2. %3").arg(g_ComDevice, reason, kRemedyLost);
    g_NoPortDetail =
        QStringLiteral("%1: the connection was lost (%2). %3").arg(g_ComDevice, reason, kRemedyLost);
    port->close();
    g_bLossPending = true;
    if (QCoreApplication* app = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(
            app, [] { DeliverPendingLoss(); }, Qt::QueuedConnection);
    }
}

// True when the device exists but this user may not open it, as opposed to
// someone else holding it.
bool LacksDeviceAccess(const QString& device) {
#ifdef Q_OS_WIN
    Q_UNUSED(device);
    return false;  // Windows refuses a COM port only while another program has it
#else
    const QFileInfo info(device);
    return info.exists() && !(info.isReadable() && info.isWritable());
#endif
}

QString OpenErrorDetail(const QSerialPort& port, const QString& device) {
    QString remedy = kRemedyMissing;
    if (port.error() == QSerialPort::PermissionError) {
        remedy = LacksDeviceAccess(device) ? kRemedyPermission : kRemedyBusy;
    }
    QString reason = port.errorString();
    if (reason.isEmpty()) reason = QStringLiteral("cannot be opened");
    return QStringLiteral("%1: %2. %3").arg(device, reason, remedy);
}

// A pty, or an adapter without modem lines, refuses DTR and RTS; Qt calls that
// an unsupported operation. Such a port still carries the data, so it counts
// as configured.
bool SetModemLine(QSerialPort& port, bool (QSerialPort::*set)(bool), bool on) {
    return (port.*set)(on) || port.error() == QSerialPort::UnsupportedOperationError;
}

bool ConfigureLine(QSerialPort& port) {
    if (!port.setBaudRate(kBaudRate) || !port.setDataBits(QSerialPort::Data8) ||
        !port.setParity(QSerialPort::NoParity) || !port.setStopBits(QSerialPort::OneStop) ||
        !port.setFlowControl(QSerialPort::NoFlowControl)) {
        return false;
    }
    // The kernel raises DTR on open; the VFO wants it off, and RTS on.
    return SetModemLine(port, &QSerialPort::setDataTerminalReady, false) &&
           SetModemLine(port, &QSerialPort::setRequestToSend, true);
}

int RemainingMs(const QDeadlineTimer& deadline) {
    return static_cast<int>(deadline.remainingTime());
}

// Lets the queued bytes (the memory-read command last) leave before the read
// listens, but only within the read's own total time-out: a device that takes
// no bytes must not make the read wait twice.
void DrainWrites(QSerialPort& port, const QDeadlineTimer& total) {
    while (port.isOpen() && port.bytesToWrite() > 0 && !total.hasExpired()) {
        // A false return (time-out, or a full input buffer) leaves the rest to
        // the event loop; looping on it would only spin.
        if (!port.waitForBytesWritten(RemainingMs(total))) break;
    }
}

// Reads into g_RxBuffer from its start until 64 bytes are in, the line has been
// quiet for the interval time-out after a byte, or the total time-out is over.
// QSerialPort has no driver time-outs, so both are kept here. Bytes already
// in are taken even when the total time-out is over.
int ReadBlock(QSerialPort& port, const QDeadlineTimer& total) {
    int count = 0;
    QDeadlineTimer quiet(QDeadlineTimer::Forever);  // before the first byte only the total applies
    while (count < kRxBlockSize && port.isOpen()) {
        const qint64 got =
            port.read(reinterpret_cast<char*>(g_RxBuffer.data()) + count, kRxBlockSize - count);
        if (got < 0) break;
        if (got > 0) {
            count += static_cast<int>(got);
            quiet.setRemainingTime(kReadIntervalTimeoutMs);
            continue;
        }
        const int waitMs = RemainingMs(quiet < total ? quiet : total);
        if (waitMs <= 0) break;
        // Whatever it returns, the loop looks at the data and the clocks again.
        port.waitForReadyRead(waitMs);
    }
    return count;
}

QString DefaultDevice(const QString& name) {
#ifdef Q_OS_WIN
    return name;
#else
    // COMn is the n-th serial port, /dev/ttyS<n-1>, as programs that bring the
    // Windows names to Linux usually map it.
    if (name.startsWith(QLatin1String("COM"))) {
        bool ok = false;
        const int number = name.mid(3).toInt(&ok);
        if (ok && number >= 1) return QStringLiteral("/dev/ttyS%1").arg(number - 1);
    }
    return name;
#endif
}

void ReleasePortAtExit() {
    g_hComPort.reset();
}

}  // namespace

bool OpenComPort(const char* name) {
    DeliverPendingLoss();

    // Closing first: re-opening the port that is open closes it and opens it again.
    g_hComPort.reset();
    g_bLinkLost = false;

    // The port's notifiers must go before the application object does.
    static const bool releaseRegistered = (qAddPostRoutine(&ReleasePortAtExit), true);
    Q_UNUSED(releaseRegistered);

    g_ComDevice = PortDevice(QString::fromLatin1(name ? name : ""));
    g_hComPort = std::make_unique<QSerialPort>();
    QSerialPort* port = g_hComPort.get();
    port->setPortName(g_ComDevice);
    port->setReadBufferSize(kInputQueueBytes);
    QObject::connect(port, &QSerialPort::errorOccurred, port,
                     [port](QSerialPort::SerialPortError error) { OnPortError(port, error); });

    // QSerialPort opens exclusively (lock file and TIOCEXCL on Unix, unshared on Windows).
    if (!port->open(QIODevice::ReadWrite)) {
        g_NoPortDetail = QStringLiteral("%1 could not be opened. %2").arg(g_ComDevice, kRemedyChooseAgain);
        Report(QString::fromLatin1(kMsgComOpenError), OpenErrorDetail(*port, g_ComDevice));
        return false;
    }
    g_NoPortDetail.clear();
    if (!ConfigureLine(*port)) return false;  // the port stays held, open but unconfigured

    // Drop what came in before the line was set up (and any noise from the
    // DTR change): it belongs to no reply.
    port->clear(QSerialPort::Input);
    port->clearError();
    g_bPortOpen = 1;
    return true;
}

int SendByte(int value) {
    if (!IsComPortHeld()) {
        // A loss that is still to be told covers the rest of the frame it cut
        // short; once it has been told, every byte says why it cannot go out.
        if (!g_bLossPending) Report(QString::fromLatin1(kMsgPortNotSelected), g_NoPortDetail);
        return 0;
    }
    QSerialPort* port = g_hComPort.get();
    const char byte = static_cast<char>(value & 0xFF);
    if (port->write(&byte, 1) != 1) return 0;

    // Hand the byte to the driver now instead of on the next turn of the event
    // loop; flush() writes what the driver takes and never blocks. Bytes that
    // are already waiting (the driver queue is full) go out through Qt's write
    // notifier, in order, so this one waits behind them.
    if (port->bytesToWrite() == 1) {
        g_bPushingWrite = true;
        port->flush();
        g_bPushingWrite = false;
    }
    // The device went away under this very byte: the loss message tells it.
    return port->isOpen() ? 1 : 0;
}

const std::array<std::uint8_t, kRxBlockSize>& ReceiveBlock(int* received) {
    if (received) *received = 0;
    DeliverPendingLoss();

    if (g_bPortOpen == 0) {
        Report(QString::fromLatin1(kMsgPortNotSelected));
        return g_RxBuffer;
    }
    if (!IsComPortHeld()) {
        // The read cannot start: nothing to wait for.
        Report(QString::fromLatin1(kMsgNoDataReceived), g_NoPortDetail);
        return g_RxBuffer;
    }
    QSerialPort& port = *g_hComPort;

    // Counted from the memory-read command, which the caller has just queued.
    const QDeadlineTimer total(kReadTotalTimeoutMs);
    DrainWrites(port, total);
    const int count = ReadBlock(port, total);
    if (received) *received = count;

    if (g_bLossPending) {
        // The device went away during this read: that one message says it all.
        DeliverPendingLoss();
    } else if (count < kRxBlockSize) {
        QString detail =
            QStringLiteral("%1: %2 of %3 bytes arrived.").arg(g_ComDevice).arg(count).arg(kRxBlockSize);
        if (const qint64 unsent = port.bytesToWrite(); unsent > 0) {
            detail += QStringLiteral(
                          " The device takes no data: %1 bytes, the memory-read command last, "
                          "are still waiting to be sent.")
                          .arg(unsent);
        }
        Report(QString::fromLatin1(kMsgNoDataReceived), detail);
    }
    return g_RxBuffer;
}

bool IsComPortOpen() {
    return g_bPortOpen != 0;
}

bool IsComPortHeld() {
    return g_bPortOpen != 0 && g_hComPort && g_hComPort->isOpen();
}

QString PortDevice(const QString& name) {
    const std::unique_ptr<QSettings> settings = OpenUserSettings();
    settings->beginGroup(kSettingsGroup);
    return settings->value(name, DefaultDevice(name)).toString();
}

void SetPortDevice(const QString& name, const QString& device) {
    const std::unique_ptr<QSettings> settings = OpenUserSettings();
    settings->beginGroup(kSettingsGroup);
    settings->setValue(name, device);
}

void SetLinkMessageSink(LinkMessageSink sink) {
    g_MessageSink = std::move(sink);
}

void ResetSerialLinkForTesting() {
    g_hComPort.reset();
    g_ComDevice.clear();
    g_bLinkLost = false;
    g_bLossPending = false;
    g_LossDetail.clear();
    g_NoPortDetail.clear();
    g_bPushingWrite = false;
    g_bPortOpen = 0;
    g_RxBuffer.fill(0);
}
