#pragma once
// The serial link to the VFO: one port at a time, 57 600 baud 8N1, no flow
// control, DTR off, RTS on. Free functions over process-wide state, because
// the program has exactly one link and every handler reaches for it.
//
// COM1..COM4 are names, not devices: each maps to a device path kept in the
// per-user settings ("Ports/COM1" .. "Ports/COM4"); see PortDevice().
//
// The link never shows a window itself. Messages go through one sink that the
// dialog installs (a modal message box); tests install a recorder. Everything
// here runs on the GUI thread.

#include "vfo/VfoCommands.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>

// What the link tells the user. The dialog and the tests use these very texts.
inline constexpr char kMsgComOpenError[] = "COM Open Error!";
inline constexpr char kMsgComBufferError[] = "COM Buffer Error!";  // no step of our open can refuse
inline constexpr char kMsgPortNotSelected[] = "ComPort not selected!";
inline constexpr char kMsgNoDataReceived[] = "ERROR, no data received!";
inline constexpr char kMsgConnectionLost[] = "Connection to the VFO lost!";

// Size of the VFO's reply to the memory-read command.
constexpr int kRxBlockSize = 64;

// The read gives up when this long passes after a byte without the next one,
// or when the whole read has taken kReadTotalTimeoutMs.
constexpr int kReadIntervalTimeoutMs = 500;
constexpr int kReadTotalTimeoutMs = 2000;

// Process-wide state. g_bPortOpen becomes 1 with the first open that succeeds
// completely and stays 1 for the rest of the run.
extern int g_bPortOpen;
extern std::array<std::uint8_t, kRxBlockSize> g_RxBuffer;

// Opens and configures "COM1" .. "COM4" (after closing whatever port was held).
// Returns true when the port is open and configured. A device that cannot be
// opened reports kMsgComOpenError, naming the device, the reason and a remedy.
bool OpenComPort(const char* name);

// What became of a frame handed to the link.
enum class SendStatus {
    Sent,            // queued whole; frames leave in call order
    NoPortSelected,  // no port has opened in this run
    PortClosed,      // a port had opened, but the last open failed or the device went away
    WriteFailed,     // the port refused the bytes
};

// Queues the frame for sending in one write and returns at once. Says nothing
// to the user: what to show for a frame that did not go out is the caller's
// business.
SendStatus SendFrame(const VfoFrame& frame);

// SendFrame of the low 8 bits of value that reports "ComPort not selected!"
// itself. Returns 1 when the byte was queued, 0 when it was not.
int SendByte(int value);

// Sends what is queued, then reads up to 64 bytes into g_RxBuffer: it returns
// when 64 bytes are in, 500 ms after the last byte, or 2000 ms after it began.
// The bytes read land at the start of the buffer; the rest keeps its old
// content. *received (if given) is the number of bytes read by this call.
// Fewer than 64 bytes report kMsgNoDataReceived.
const std::array<std::uint8_t, kRxBlockSize>& ReceiveBlock(int* received = nullptr);

bool IsComPortOpen();

// The device that a port name stands for: the "Ports" setting, else the
// platform default (/dev/ttyS0 .. /dev/ttyS3 on Linux, the name on Windows).
QString PortDevice(const QString& name);
void SetPortDevice(const QString& name, const QString& device);

// Where the link's messages go: text is the message as the user reads it,
// detail (possibly empty) says which device and why. Without a sink the
// messages go to the Qt warning log.
using LinkMessageSink = std::function<void(const QString& text, const QString& detail)>;
void SetLinkMessageSink(LinkMessageSink sink);

// Closes the held port and returns the link to its state at program start
// (the message sink stays as it is). The program itself never calls it;
// tests and benchmarks do between cases.
void ResetSerialLinkForTesting();
