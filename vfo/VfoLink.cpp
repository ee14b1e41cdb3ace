#include "vfo/VfoLink.h"

#include "vfo/DeviceAccess.h"
#include "vfo/HangUp.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QSerialPort>
#include <QtGlobal>

#include <algorithm>

namespace {

constexpr qint32 kBaudRate = 57600;

// Qt keeps received bytes in a buffer of its own, in front of the driver's. Cap
// it at the input queue the VFO link asks for, so a chattering device never
// grows memory without bound. Frames to send wait in the link's own queue,
// where a flood of frequencies takes the room of one (see WriteQueue), up
// to kMaxWaitingBytes; a frame taken is dropped only with a lost device or
// a port given up for another, and then it is told.
constexpr qint64 kInputQueueBytes = 65536;

// How long a port given up may take to hand the driver what it holds, beyond
// that part's line time: the driver may be full, and makes room as it sends.
constexpr int kGiveUpGraceMs = 1000;

qint64 LineTimeUs(qint64 bytes) {
    return bytes * 1'000'000 / kLineBytesPerSecond;
}

const QString kRemedyPermission = QStringLiteral("Add your user to the 'dialout' group and log in again.");
const QString kRemedyBusy = QStringLiteral("Close the other program that uses the port.");
const QString kRemedyMissing =
    QStringLiteral("Check the cable or USB adapter, or assign the right device to this COM port.");
const QString kRemedyLost = QStringLiteral("Reconnect the device and choose its COM port again.");
const QString kRemedyAwaited = QStringLiteral("Plug it back in: the port opens again by itself.");
const QString kRemedyChooseAgain = QStringLiteral("Choose the VFO's COM port again.");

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

// A resource error is also what a write refused for a full output queue
// (EAGAIN) gives: only a line that hung up is lost.
bool IsLoss(QSerialPort::SerialPortError error, const QSerialPort& port) {
    switch (error) {
        case QSerialPort::ReadError:
        case QSerialPort::WriteError:
            return true;
        case QSerialPort::ResourceError:
            return IsHungUp(port);
        default:
            return false;
    }
}

QString OpenErrorDetail(const QSerialPort& port, const QString& device) {
    QString remedy = kRemedyMissing;
    if (port.error() == QSerialPort::PermissionError) {
        remedy = LacksDeviceAccess(device) ? kRemedyPermission : kRemedyBusy;
    }
    QString reason = port.errorString();
    if (reason.isEmpty()) reason = QStringLiteral("cannot be opened");
    return QStringLiteral("%1: %2 %3").arg(device, AsSentence(reason), remedy);
}

bool ConfigureLine(QSerialPort& port) {
    return port.setBaudRate(kBaudRate) && port.setDataBits(QSerialPort::Data8) &&
           port.setParity(QSerialPort::NoParity) && port.setStopBits(QSerialPort::OneStop) &&
           port.setFlowControl(QSerialPort::NoFlowControl);
}

// The kernel raises DTR on open; the VFO wants it off, and RTS on. False when
// the port has no modem lines to set: a pty, a virtual COM pair, a Bluetooth
// serial port. Qt calls that an unsupported operation on Linux and something
// else on Windows; either way the port still carries the data.
bool SetModemLines(QSerialPort& port) {
    const bool dtr = port.setDataTerminalReady(false);
    const bool rts = port.setRequestToSend(true);
    return dtr && rts;
}

}  // namespace

VfoLink::VfoLink(QObject* parent) : QObject(parent) {
    m_clock.start();
    // QSerialPort has no driver time-outs; the link keeps both itself, to the
    // millisecond (a coarse timer may end a read 5 % early).
    for (QTimer* timer : {&m_totalTimer, &m_quietTimer}) {
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
    }
    connect(&m_totalTimer, &QTimer::timeout, this, &VfoLink::FinishRead);
    connect(&m_quietTimer, &QTimer::timeout, this, &VfoLink::FinishRead);
    connect(&m_watch, &DeviceWatch::appeared, this, &VfoLink::OnDeviceAppeared);
    // Nothing can tell of the device's return any more: the state says to choose the port.
    connect(&m_watch, &DeviceWatch::gaveUp, this, [this] { SetState(m_state, m_stateReason); });
}

VfoLink::~VfoLink() = default;

void VfoLink::Report(const char* text, const QString& detail) {
    emit reported(QString::fromLatin1(text), detail);
}

void VfoLink::DeliverPendingLoss() {
    if (!m_lossPending) return;
    m_lossPending = false;
    SetState(LinkState::Gone);
    Report(kMsgConnectionLost, m_lossDetail);
}

void VfoLink::SetState(LinkState state, const QString& reason) {
    m_state = state;
    m_stateReason = reason;
    emit stateChanged(state);
}

QString VfoLink::StateText() const {
    switch (m_state) {
        case LinkState::NoPort:
            return QStringLiteral("No port is open.");
        case LinkState::Open:
            return QStringLiteral("%1 is open.").arg(m_device) + ModemLinesNote();
        case LinkState::OpenFailed:
            return m_stateReason;
        case LinkState::Gone: {
            QString text =
                QStringLiteral("%1 is gone. %2").arg(m_device, IsWatching() ? kRemedyAwaited : kRemedyLost);
            if (!m_stateReason.isEmpty())
                text += QStringLiteral(" It is back but cannot be opened: ") + m_stateReason;
            return text;
        }
        case LinkState::Reopened:
            return QStringLiteral("%1 was plugged back in and is open again.").arg(m_device) +
                   ModemLinesNote();
        case LinkState::OtherDevice:
            return QStringLiteral(
                       "Another device is at %1 (%2), not the one that went away (%3): it is not opened. "
                       "Plug the VFO's adapter back in, or choose the port again to use this one.")
                .arg(m_device, m_stateReason, m_identity.Describe());
    }
    return {};
}

QString VfoLink::ModemLinesNote() const {
    return m_modemLinesSet ? QString() : QStringLiteral(" DTR/RTS could not be set.");
}

bool VfoLink::IsAwaitable() const {
    // A port name that is no path (COM3 on Windows) has no folder to watch.
    return QDir::isAbsolutePath(m_device) && MayAwait(m_identity, m_stableName);
}

void VfoLink::WatchForDevice() {
    if (IsAwaitable()) m_watch.Start(m_device);
}

void VfoLink::OnDeviceAppeared() {
    // The watch runs only while the port is closed. Back before its loss was
    // told: that comes first (it may open a box, and with it an event loop in
    // which anything can happen to the link), and a read the loss cut short ends.
    if (m_lossPending) {
        m_reading ? FinishRead() : DeliverPendingLoss();
        if (!IsWatching()) return;
    }
    if (IsHeld() || m_reading) return;
    const DeviceIdentity found = m_identityLookup(m_device);
    if (!MayReopen(m_identity, found, m_stableName)) {
        SetState(LinkState::OtherDevice, found.IsKnown()
                                             ? found.Describe()
                                             : QStringLiteral("a device the system tells nothing about"));
        return;
    }
    // Set up as at any open; a device that cannot be set up is not used. The
    // watch goes on: a later change tries again.
    if (OpenDevice(m_device) != Opening::Ready) {
        const QString why = m_port->isOpen() ? QStringLiteral("its line cannot be set up.") : m_openError;
        m_port->close();
        SetState(LinkState::Gone, why);
        return;
    }
    m_watch.Stop();
    m_noPortDetail.clear();
    SetState(LinkState::Reopened);
}

void VfoLink::OnPortError(int code) {
    const auto error = static_cast<QSerialPort::SerialPortError>(code);
    if (m_lost || !m_port->isOpen() || !IsLoss(error, *m_port)) return;

    // Once the far end is gone, Qt signals the same error on every turn of the
    // event loop for as long as the port stays open: close it now. What was
    // still to be sent goes with the device.
    m_lost = true;
    const QString reason = LossReason(error);
    const QString& remedy = IsAwaitable() ? kRemedyAwaited : kRemedyLost;
    m_lossDetail = QStringLiteral("%1: %2. %3").arg(m_device, reason, remedy);
    m_noPortDetail = QStringLiteral("%1: the connection was lost (%2). %3").arg(m_device, reason, remedy);
    m_port->close();
    m_queue.Clear();
    // The watch starts now, so that no return goes unseen; the state is told
    // with the report.
    m_state = LinkState::Gone;
    m_lossPending = true;
    WatchForDevice();
    // A read under way ends with the loss, and that one message says it all.
    // Whoever comes first (an open, a read) may have told the loss already.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_lossPending) m_reading ? FinishRead() : DeliverPendingLoss();
        },
        Qt::QueuedConnection);
}

bool VfoLink::Open(const QString& name) {
    if (m_reading) return false;
    DeliverPendingLoss();

    const QString device = PortDevice(name);
    // The device that is held, chosen again: it stays open, and what waits
    // for it still goes out.
    if (SetUpAgain(device)) {
        m_identity = m_identityLookup(device);
        m_stableName = QFileInfo(device).isSymLink();
        SetState(LinkState::Open);
        return true;
    }
    // Choosing the lost device's port while it is still away (as "Read from
    // VFO" does, opening anew) goes on waiting for it.
    const bool awaited = IsWatching() && device == m_device;
    m_watch.Stop();
    const QString notSent = GiveUpPort(device);
    const Opening opening = OpenDevice(device);
    // Told once the new port's state is settled: the box opens an event loop,
    // in which a frame must not go to the port being given up.
    const auto tellNotSent = [this, &notSent] {
        if (!notSent.isEmpty()) Report(kMsgFramesNotSent, notSent);
    };
    if (opening == Opening::Failed) {
        m_noPortDetail = QStringLiteral("%1 could not be opened. %2")
                             .arg(m_device, awaited ? kRemedyAwaited : kRemedyChooseAgain);
        if (awaited) {
            WatchForDevice();
            SetState(LinkState::Gone);
        } else {
            SetState(LinkState::OpenFailed, m_openError);
        }
        tellNotSent();
        Report(kMsgComOpenError, m_openError);
        return false;
    }
    m_noPortDetail.clear();
    // The user's choice: whatever device is there now is the one to wait for.
    m_identity = m_identityLookup(device);
    m_stableName = QFileInfo(device).isSymLink();
    if (opening == Opening::Unconfigured) {
        SetState(LinkState::OpenFailed, QStringLiteral("%1: the line cannot be set up.").arg(m_device));
        tellNotSent();
        return false;  // the port stays held, open but unconfigured
    }
    SetState(LinkState::Open);
    tellNotSent();
    return true;
}

bool VfoLink::SetUpAgain(const QString& device) {
    // Only a port that is open and set up, its device still there under the
    // same name (a link may have been pointed elsewhere meanwhile).
    const bool ready = m_state == LinkState::Open || m_state == LinkState::Reopened;
    if (!ready || !IsHeld() || m_lost || device != m_device ||
        QFileInfo(device).canonicalFilePath() != m_canonicalDevice || IsHungUp(*m_port))
        return false;
    if (!ConfigureLine(*m_port)) return false;  // opened anew, then
    m_modemLinesSet = SetModemLines(*m_port);
    // What came in since belongs to no reply to come.
    m_port->clear(QSerialPort::Input);
    m_port->clearError();
    return true;
}

QString VfoLink::GiveUpPort(const QString& next) {
    if (!m_port || !m_port->isOpen() || m_lost) {
        m_queue.Clear();
        return {};
    }
    // What the port holds is the rest of one handing-on, cut where the driver
    // stopped taking it, perhaps inside a frame: let it follow onto its own
    // line. Nothing more is handed on meanwhile, and what the port runs into
    // now concerns a device being given up.
    m_port->disconnect(this);
    QElapsedTimer waited;
    waited.start();
    const qint64 allowedMs = LineTimeUs(m_port->bytesToWrite()) / 1000 + kGiveUpGraceMs;
    while (m_port->isOpen() && m_port->bytesToWrite() > 0 && waited.elapsed() < allowedMs) {
        if (!m_port->waitForBytesWritten(static_cast<int>(allowedMs - waited.elapsed()))) break;
    }
    const qint64 cut = m_port->isOpen() ? m_port->bytesToWrite() : 0;
    if (m_queue.IsEmpty() && cut == 0) return {};
    QString detail =
        QStringLiteral("%1 commands (%2 bytes) were waiting for %3 and were not sent: %4 is used now.")
            .arg(m_queue.FrameCount())
            .arg(m_queue.Size())
            .arg(m_device, next);
    if (cut > 0) {
        detail +=
            QStringLiteral(
                " %1 did not take the last %2 bytes handed to it: its last command may have been cut short.")
                .arg(m_device)
                .arg(cut);
    }
    m_queue.Clear();
    return detail;
}

VfoLink::Opening VfoLink::OpenDevice(const QString& device) {
    // Closing first: a port that cannot be kept is closed and opened again.
    m_port.reset();
    m_lost = false;
    m_queue.Clear();
    m_lineIdleAtUs = 0;

    m_device = device;
    m_canonicalDevice = QFileInfo(device).canonicalFilePath();
    m_port = std::make_unique<QSerialPort>();
    QSerialPort* port = m_port.get();
    port->setPortName(m_device);
    port->setReadBufferSize(kInputQueueBytes);
    connect(port, &QSerialPort::readyRead, this, &VfoLink::OnReadyRead);
    // Queued: a write from inside bytesWritten makes the port lose count of
    // what it handed on, and it would then never signal again.
    connect(port, &QSerialPort::bytesWritten, this, &VfoLink::Pump, Qt::QueuedConnection);

    // QSerialPort opens exclusively (lock file and TIOCEXCL on Unix, unshared on Windows).
    if (!port->open(QIODevice::ReadWrite)) {
        m_openError = OpenErrorDetail(*port, m_device);
        return Opening::Failed;
    }
    const bool configured = ConfigureLine(*port);
    m_modemLinesSet = configured && SetModemLines(*port);
    // Drop what came in before the line was set up (and any noise from the
    // DTR change): it belongs to no reply.
    if (configured) port->clear(QSerialPort::Input);
    // What the set-up ran into is judged here, never taken for a lost device:
    // only from now on is an error one.
    connect(port, &QSerialPort::errorOccurred, this,
            [this](QSerialPort::SerialPortError error) { OnPortError(error); });
    if (IsHungUp(*port)) {
        // Gone again before it was set up (an adapter that bounces).
        port->close();
        m_openError = QStringLiteral("%1: the device went away while it was being opened. %2")
                          .arg(m_device, kRemedyMissing);
        return Opening::Failed;
    }
    if (!configured) return Opening::Unconfigured;
    port->clearError();
    m_opened = true;
    return Opening::Ready;
}

bool VfoLink::IsHeld() const {
    return m_opened && m_port && m_port->isOpen();
}

SendStatus VfoLink::Send(const VfoFrame& frame) {
    if (!m_opened) return SendStatus::NoPortSelected;
    if (m_reading) return SendStatus::Busy;
    // A loss that is still to be told covers the rest of the frame it cut
    // short; once it has been told, every frame says why it cannot go out.
    if (!IsHeld()) return m_lossPending ? SendStatus::Lost : SendStatus::PortClosed;

    // The memory-read request has its byte beyond the limit: a read asked for
    // behind a full backlog still goes out after it.
    const qint64 limit = kMaxWaitingBytes + (frame == MemoryReadFrame() ? qint64{1} : qint64{0});
    if (!m_queue.Replaces(frame) && BytesWaiting() + static_cast<qint64>(frame.size()) > limit)
        return SendStatus::Backlogged;
    m_queue.Push(frame);
    Pump();
    // The device went away under this very frame: the loss message tells it.
    return m_port->isOpen() ? SendStatus::Sent : SendStatus::Lost;
}

void VfoLink::Pump() {
    // The port takes the waiting frames only once it has handed all before
    // them to the driver; until then they wait here, where a newer frequency
    // can still take the place of one. The port's bytesWritten comes queued,
    // never from inside the port; the guard keeps this one deep all the same.
    if (m_pumping || !IsHeld() || m_queue.IsEmpty() || m_port->bytesToWrite() > 0) return;
    m_pumping = true;
    // An open port takes every byte into its buffer.
    const qsizetype bytes = m_queue.FrontFrames(kHandOnBytes);
    m_port->write(m_queue.Bytes().constData(), bytes);
    m_queue.DropFront(bytes);
    m_lineIdleAtUs = std::max(m_lineIdleAtUs, NowUs()) + LineTimeUs(bytes);
    // Hand the frames to the driver now instead of on the next turn of the
    // event loop; flush() writes what the driver takes and never blocks.
    m_port->flush();
    m_pumping = false;
    // The line took more of what waits ahead of a request.
    if (m_reading) ArmTotalTimeOut();
}

qint64 VfoLink::NowUs() const {
    return m_clock.nsecsElapsed() / 1000;
}

qint64 VfoLink::RequestArrivalUs() const {
    // During a read nothing queues behind the request: what waits ends with it.
    return std::max(m_lineIdleAtUs, NowUs()) + LineTimeUs(m_queue.Size());
}

void VfoLink::ArmTotalTimeOut() {
    // Never sooner than set before, never later than the bound, and not once
    // the whole reply is in (the timer then ends the read at once).
    if (m_received == kRecordLength) return;
    const qint64 due = std::min(m_readLatestUs, RequestArrivalUs() + qint64{kReadTotalTimeoutMs} * 1000);
    if (due <= m_readDueUs) return;
    m_readDueUs = due;
    const qint64 leftUs = due - NowUs();
    m_totalTimer.start(static_cast<int>(std::max<qint64>(0, (leftUs + 999) / 1000)));
}

qint64 VfoLink::BytesWaiting() const {
    return m_queue.Size() + (m_port && m_port->isOpen() ? m_port->bytesToWrite() : 0);
}

bool VfoLink::StartRead() {
    if (m_reading) return false;
    DeliverPendingLoss();
    if (m_reading) return false;  // one began while the loss was being told
    if (!m_opened) {
        Report(kMsgPortNotSelected);
        emit readFinished({ReadStatus::NoPortSelected, 0, m_block});
        return true;
    }
    if (!IsHeld()) {
        // The read cannot start: nothing to wait for.
        Report(kMsgNoDataReceived, m_noPortDetail);
        emit readFinished({ReadStatus::NotStarted, 0, m_block});
        return true;
    }

    // Before the first byte only the total time-out applies.
    m_reading = true;
    m_received = 0;
    m_quietTimer.stop();
    const qint64 now = NowUs();
    const qint64 lineAhead = RequestArrivalUs() - now;
    m_readLatestUs = now + 2 * lineAhead + qint64{kReadTotalTimeoutMs} * 1000;
    m_readDueUs = 0;
    ArmTotalTimeOut();
    // Bytes already in (the reply may have raced the call) are taken from the
    // event loop too, so readFinished never comes from inside this call.
    QMetaObject::invokeMethod(this, &VfoLink::TakeReply, Qt::QueuedConnection);
    return true;
}

void VfoLink::OnReadyRead() {
    // Outside a read, whatever the VFO sends stays in the capped buffer.
    if (m_reading) TakeReply();
}

void VfoLink::ReadAvailable() {
    if (!m_port->isOpen()) return;
    const qint64 got =
        m_port->read(reinterpret_cast<char*>(m_block.data()) + m_received, kRecordLength - m_received);
    if (got > 0) m_received += static_cast<int>(got);
}

void VfoLink::TakeReply() {
    if (!m_reading) return;
    const int before = m_received;
    ReadAvailable();
    if (m_received == kRecordLength) {
        // Ended from the event loop, never from inside the port's own signal:
        // whoever hears of the read may open a box, and with it an event loop
        // in which the port could be closed and replaced.
        m_quietTimer.stop();
        m_totalTimer.start(0);
    } else if (m_received > before) {
        m_quietTimer.start(kReadIntervalTimeoutMs);
    }
}

void VfoLink::FinishRead() {
    if (!m_reading) return;
    // Bytes already in count, even when a time-out ends the read.
    ReadAvailable();
    m_reading = false;
    m_totalTimer.stop();
    m_quietTimer.stop();

    ReadResult result{ReadStatus::Complete, m_received, m_block};
    if (m_lossPending) {
        // The device went away during this read: that one message says it all.
        result.status = ReadStatus::Lost;
        DeliverPendingLoss();
    } else if (m_received < kRecordLength) {
        result.status = ReadStatus::Short;
        QString detail =
            QStringLiteral("%1: %2 of %3 bytes arrived.").arg(m_device).arg(m_received).arg(kRecordLength);
        if (const qint64 unsent = BytesWaiting(); unsent > 0) {
            detail += QStringLiteral(
                          " The device takes no data: %1 bytes, the memory-read command last, "
                          "are still waiting to be sent.")
                          .arg(unsent);
        }
        Report(kMsgNoDataReceived, detail);
    }
    emit readFinished(result);
}
