#pragma once
// The serial link to the VFO: one port at a time, 57 600 baud 8N1, no flow
// control, DTR off, RTS on. A port without modem lines (a pty, a virtual COM
// pair, a Bluetooth serial port) is used all the same, and its StateText()
// says that DTR/RTS could not be set. A VfoLink owns its port; everything it
// does runs on the thread it lives on, driven by that thread's event loop.
//
// Frames go out whole, in call order, and Send() says whether the frame was
// queued or why not. While the line cannot take more (the device's output
// queue is full), frames wait in the link, and a set-frequency frame that
// waits last is replaced by a newer one (see WriteQueue): the newest frequency
// is the next to leave, and a flood of them costs no memory. A full queue is
// backpressure, never a lost device. The port is handed whole frames, at most
// kHandOnBytes at a time, so that what it holds can always be finished.
//
// The one reply the VFO ever sends, the 64-byte memory image, is read
// asynchronously: StartRead() returns at once, and readFinished() follows
// when 64 bytes are in, 500 ms after a byte without the next, or 2000 ms
// after the request can first have reached the VFO. The VFO cannot answer
// before that, and up to kMaxWaitingBytes (some 11 s of line) may wait ahead
// of the request: the link keeps a clock of the line, which carries 5760
// bytes a second at most, and the 2000 ms count from the moment it has
// carried everything handed on before the request and the request itself.
// Bytes that come sooner (a line faster than its baud rate, as a pty) are
// taken all the same. That moment is reckoned when the read starts and
// again whenever the line takes more of what waits ahead, so a line somewhat
// slower than its rate still gets its answer; but never later than the line
// time ahead twice over plus the 2000 ms, so a VFO that stays silent, or a
// line that takes nothing, ends the read in bounded time: behind a full
// backlog after some 13 s (25 s at most, on a line that crawls), behind none
// after 2 s. While a read runs no frame can cut into it: Send() answers Busy.
//
// Choosing the port that is held again (as "Read from VFO" does) keeps it
// open: the line is set up anew and stale input dropped, and every frame
// waiting goes out ahead of what follows. Choosing another device gives the
// held one up: what its port holds (a part of one handing-on) is given up to
// its line time and a second more to follow onto its own line, so that no
// frame is cut there, and the frames still waiting in the link are dropped
// whole and reported (kMsgFramesNotSent) once the new port is open or not.
//
// COM1..COM4 are names, not devices: each maps to a device path kept in the
// application's settings ("Ports/COM1" .. "Ports/COM4"); see PortMap.h.
//
// The link shows no window. What the user should hear about (a failed open,
// a short reply, a lost device) it emits as reported(); a caller that has a
// user shows it. Results are returned to the caller, never shown. What the
// link is doing with its port is its State(), told by stateChanged(), for a
// window to show quietly.
//
// A USB adapter comes and goes. When the device of an open port goes away,
// the link reports it once and then waits for a device at the same path
// (see DeviceWatch). When one appears it is opened and set up by itself, unless
// it is another device than the one lost: the path must match, and so must
// the identity (vendor, product, serial number) where the lost one had one;
// without one, only a path that is a stable link counts (see MayReopen), and
// a kernel name such as /dev/ttyUSB0 is not waited for. A link whose device
// is there watches nothing.

#include "vfo/DeviceIdentity.h"
#include "vfo/DeviceWatch.h"
#include "vfo/PortMap.h"
#include "vfo/VfoCommands.h"
#include "vfo/VfoLayouts.h"
#include "vfo/WriteQueue.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class QSerialPort;

// What the link reports. The dialog and the tests use these very texts.
inline constexpr char kMsgComOpenError[] = "COM Open Error!";
inline constexpr char kMsgComBufferError[] = "COM Buffer Error!";  // a frame the backlog has no room for
inline constexpr char kMsgPortNotSelected[] = "ComPort not selected!";
inline constexpr char kMsgNoDataReceived[] = "ERROR, no data received!";
inline constexpr char kMsgConnectionLost[] = "Connection to the VFO lost!";
inline constexpr char kMsgFramesNotSent[] = "Commands not sent!";  // left waiting for a port given up

// The read gives up when this long passes after a byte without the next one,
// or kReadTotalTimeoutMs after its request can have reached the VFO.
constexpr int kReadIntervalTimeoutMs = 500;
constexpr int kReadTotalTimeoutMs = 2000;

// The most bytes that may wait for a line that does not keep up (some 11 s of
// it at 5760 bytes a second). A frame that would go past it is refused, so
// that no flood the line cannot carry grows memory, while every frame taken
// still goes out whole and in order; a frequency that takes the place of a
// waiting one always fits.
// A memory-read request still fits behind a full backlog, by its own byte.
constexpr qint64 kMaxWaitingBytes = 65536;

// The most the port is handed at a time: whole frames, some 180 ms of line.
constexpr qint64 kHandOnBytes = 1024;

// What the line carries at most: 57 600 baud, ten bits a byte.
constexpr qint64 kLineBytesPerSecond = 5760;

// What became of a frame handed to the link.
// NoPortSelected and PortClosed are the user's to hear about, with
// NoPortDetail(); a frame that Lost covers needs no word of its own.
enum class SendStatus {
    Sent,            // queued whole (or in place of a waiting frequency); frames leave in call order
    NoPortSelected,  // no port has opened in this link's life
    PortClosed,      // a port had opened, but the last open failed or its device went away
    Lost,            // the device went away under this frame, or before its loss was reported
    Busy,            // a memory read is waiting for its reply
    Backlogged,      // kMaxWaitingBytes wait already: the line is far behind, nothing was queued
};

// How a memory read ended.
enum class ReadStatus {
    Complete,        // all 64 bytes
    Short,           // fewer before the time-outs ran out
    NoPortSelected,  // no port has opened in this run: nothing was read
    NotStarted,      // the port is closed (a failed open, a lost device): nothing was read
    Lost,            // the device went away during the read
};

// What the link is doing with its port.
enum class LinkState {
    NoPort,       // none has been chosen yet
    Open,         // open and set up: frames go out
    OpenFailed,   // the last open failed; choosing a port again tries again
    Gone,         // the device went away; the link waits for it to come back
    Reopened,     // it came back and was opened again by itself: frames go out
    OtherDevice,  // a device of another identity appeared at the path: not opened
};

struct ReadResult {
    ReadStatus status = ReadStatus::NotStarted;
    int received = 0;  // bytes this read took in, at the start of the block
    // The link's receive buffer, one memory image long: the bytes read at its
    // start, the rest as an earlier read left it.
    VfoRecord block{};
};

class VfoLink : public QObject {
    Q_OBJECT

public:
    explicit VfoLink(QObject* parent = nullptr);
    ~VfoLink() override;
    VfoLink(const VfoLink&) = delete;
    VfoLink& operator=(const VfoLink&) = delete;

    // Opens and configures "COM1" .. "COM4" (after closing whatever port was
    // held). True when the port is open and configured. A device that cannot
    // be opened reports kMsgComOpenError, naming the device, the reason and a
    // remedy. Refused (false, nothing closed) while a read waits.
    bool Open(const QString& name);

    // Queues the frame and returns at once.
    SendStatus Send(const VfoFrame& frame);
    // Bytes handed to the link that have not reached the device's driver yet.
    qint64 BytesWaiting() const;

    // Reads the 64-byte reply to a memory-read frame sent before. Exactly one
    // readFinished() follows: at once when the read cannot start, else from
    // the event loop. The total time-out counts from when the request can
    // have reached the VFO (see above). False, and nothing else happens,
    // while another read waits.
    bool StartRead();
    bool IsReading() const { return m_reading; }

    // A port has opened completely at least once; stays true for the rest of
    // the link's life, as a later failed open or a lost device leave it.
    bool HasOpened() const { return m_opened; }
    // A port has opened, and the one of the last open attempt is open, its
    // device still there: what is sent now can leave.
    bool IsHeld() const;
    // Why no port is held: the device whose open failed or whose connection
    // was lost, and what to do. Empty while one is held or before any open.
    const QString& NoPortDetail() const { return m_noPortDetail; }

    LinkState State() const { return m_state; }
    // The state in a line of plain text: the device, what became of it and,
    // where the user can do something, what.
    QString StateText() const;
    // Waiting for a lost device: a folder is watched. Never while a port is held.
    bool IsWatching() const { return m_watch.IsWatching(); }

    // Where the identity of the device at a path comes from: IdentityOf by
    // default; tests give devices of their own making one.
    using IdentityLookup = std::function<DeviceIdentity(const QString& device)>;
    void SetIdentityLookup(IdentityLookup lookup) { m_identityLookup = std::move(lookup); }

signals:
    void readFinished(const ReadResult& result);
    // text is one of the kMsg texts above; detail (possibly empty) says which
    // device and why.
    void reported(const QString& text, const QString& detail);
    // State() or its text changed.
    void stateChanged(LinkState state);

private:
    enum class Opening { Failed, Unconfigured, Ready };
    Opening OpenDevice(const QString& device);
    bool SetUpAgain(const QString& device);
    // Lets the held port finish what it holds and drops what waits; says what
    // was not sent (empty: nothing).
    QString GiveUpPort(const QString& next);
    void SetState(LinkState state, const QString& reason = {});
    QString ModemLinesNote() const;
    bool IsAwaitable() const;
    void WatchForDevice();
    void OnDeviceAppeared();
    void OnPortError(int error);
    void Pump();
    void OnReadyRead();
    void ReadAvailable();
    void TakeReply();
    qint64 NowUs() const;
    qint64 RequestArrivalUs() const;
    void ArmTotalTimeOut();
    void FinishRead();
    void Report(const char* text, const QString& detail = {});
    void DeliverPendingLoss();

    std::unique_ptr<QSerialPort> m_port;  // the last open attempt, open or not
    QString m_device;                     // the device behind m_port, for messages
    QString m_canonicalDevice;            // the file m_device named when it was opened
    bool m_modemLinesSet = true;  // DTR and RTS as the VFO wants them; a port without them still sends
    bool m_opened = false;
    QString m_noPortDetail;
    QString m_openError;  // why the last open failed: device, reason, remedy

    LinkState m_state = LinkState::NoPort;
    QString m_stateReason;  // what StateText() adds to the state: why it failed, who is there
    // The device that was opened last by choice, as far as the system knows it:
    // a device at its path is reopened by itself only if it is this one.
    DeviceIdentity m_identity;
    bool m_stableName = false;  // its path was a link, as /dev/serial/by-id has them
    IdentityLookup m_identityLookup = [](const QString& device) { return IdentityOf(device); };
    DeviceWatch m_watch{this};  // watches only while waiting for a lost device

    // m_port was closed because its device went away. Its loss is reported
    // once, from the event loop (never from inside QSerialPort's own signal),
    // or right away by the next call made before the event loop got to it.
    bool m_lost = false;
    bool m_lossPending = false;
    QString m_lossDetail;

    // Frames go to the port only while it holds nothing unsent, so that a
    // frame can still be replaced while the line is busy; the port's own
    // buffer then holds at most what the driver refused of one handing-on
    // (kHandOnBytes at most).
    WriteQueue m_queue;
    bool m_pumping = false;
    // The line's clock: when the line, at kLineBytesPerSecond, will have
    // carried everything handed to the port (microseconds of m_clock).
    QElapsedTimer m_clock;
    qint64 m_lineIdleAtUs = 0;

    bool m_reading = false;
    int m_received = 0;
    qint64 m_readDueUs = 0;     // when the total time-out of the read under way runs out
    qint64 m_readLatestUs = 0;  // the latest it may be put off to
    VfoRecord m_block{};
    QTimer m_totalTimer;
    QTimer m_quietTimer;
};
