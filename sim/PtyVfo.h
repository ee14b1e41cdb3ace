#pragma once
// A simulated VFO on a pseudo-terminal. The program opens the slave side as
// its serial port; the simulator reads the master side on its own thread,
// splits the bytes into frames, applies them to a VfoModel and answers the
// memory read. Everything it receives and sends is recorded for tests.
// When each byte goes out, and how fast the program's are taken, is the
// LineScheduler's (sim/LineScheduler.h), on the steady clock.
//
// The simulator holds a slave descriptor of its own, so the program may close
// and re-open its port as often as it likes without the master seeing a
// hang-up. HangUp() drops both sides: the device is gone.
//
//   vfosim::PtyVfo vfo;                    // serving from here on
//   SetPortDevice("COM1", QString::fromStdString(vfo.SlavePath()));
//   ... click, then vfo.WaitForFrames(1, 5s) and look at vfo.Frames()

#include "sim/DescribeFrame.h"
#include "sim/FrameSplitter.h"
#include "sim/LineScheduler.h"
#include "sim/VfoModel.h"
#include "sim/VfoProtocol.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vfosim {

// How the memory read is answered.
enum class ReplyMode {
    kNormal,   // the whole image
    kShort,    // only the first N bytes of the image
    kSilent,   // nothing at all
    kGarbage,  // 64 bytes that are not the image (GarbageFor)
};

// The fixed pattern sent instead of image: pseudo-random, never equal to it.
EepromImage GarbageFor(const EepromImage& image);

class PtyVfo {
public:
    // Called on the simulator's thread for every frame and stray byte, after
    // the frame was applied (and an unpaced answer sent). text is the
    // DescribeFrame line. Must not call HangUp() or destroy the simulator.
    using FrameListener =
        std::function<void(const Frame& frame, FrameEffect effect, const std::string& text)>;

    // Opens the pty and starts serving. Throws std::system_error when no
    // pseudo-terminal can be had.
    explicit PtyVfo(const EepromImage& image = VfoModel::DefaultImage());
    ~PtyVfo();
    PtyVfo(const PtyVfo&) = delete;
    PtyVfo& operator=(const PtyVfo&) = delete;

    // The device the program opens, e.g. "/dev/pts/7".
    const std::string& SlavePath() const { return m_slavePath; }

    // Makes path a symbolic link to the slave. An older symbolic link there is
    // replaced; any other file is left alone and the call fails. The
    // destructor removes the link if it still points at this slave.
    bool MakeLink(const std::string& path, std::string* error = nullptr);
    std::string LinkPath() const;

    // Settable at any time; they apply to the next memory read. shortCount is
    // used by kShort only. Pacing applies to whatever is sent (answers and
    // chatter): each byte leaves when a 57 600 baud 8N1 line would deliver it.
    void SetReplyMode(ReplyMode mode, std::size_t shortCount = 0);
    void SetPaced(bool paced);
    // The other way: the simulator takes the program's bytes no faster than
    // the line carries them (a pty drains as fast as it is read), so what
    // the program sends faster waits in the pty's kernel buffer and then in
    // the program, as behind a real 57 600 baud line.
    void SetInputPaced(bool paced);

    // Sends count unsolicited bytes (a fixed pseudo-random pattern), as a
    // chattering VFO would. The VFO does not wait for the program: chatter
    // the program's side has no room for is lost, as on a line without flow
    // control (DroppedBytes counts it). Answers wait for room.
    void Chatter(std::size_t count);

    // The device goes away: stops serving, closes the master and the
    // simulator's own slave descriptor. The program's side then reads EOF or
    // gets an error. The recordings stay readable. Idempotent.
    void HangUp();
    bool IsHungUp() const;

    void SetImage(const EepromImage& image);
    void SetFrameListener(FrameListener listener);

    // Snapshots, safe from any thread.
    VfoModel Model() const;
    EepromImage Image() const;
    std::optional<std::uint32_t> Frequency() const;
    std::optional<std::uint8_t> BandByte() const;
    std::vector<std::uint8_t> ReceivedBytes() const;  // every byte read from the program
    std::vector<Frame> Frames() const;                // every frame and stray byte, in order
    std::vector<std::uint8_t> SentBytes() const;      // every byte written to the program
    std::size_t DroppedBytes() const;                 // chatter lost for want of room
    // Forgets the recordings (not the model, and not a frame half received).
    void ClearRecords();

    // Wait until at least n bytes were received / n frames (strays included)
    // recorded / n bytes sent, or the timeout passes, or the device hung up.
    // Return whether the count was reached.
    bool WaitForBytes(std::size_t n, std::chrono::milliseconds timeout) const;
    bool WaitForFrames(std::size_t n, std::chrono::milliseconds timeout) const;
    bool WaitForSent(std::size_t n, std::chrono::milliseconds timeout) const;

private:
    struct Event {
        Frame frame;
        FrameEffect effect;
        std::string text;
    };

    void Serve();
    void HandleInput(const std::uint8_t* bytes, std::size_t count);
    ReadAnswer QueueAnswerLocked(const std::vector<std::uint8_t>& image);
    void SendDueLocked();
    void Wake();
    void StopServing();
    void CloseDevice();
    bool WaitFor(const std::function<bool()>& reached, std::chrono::milliseconds timeout) const;

    int m_master = -1;
    int m_ownSlave = -1;
    int m_wakeRead = -1;
    int m_wakeWrite = -1;
    std::string m_slavePath;
    std::string m_linkPath;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    VfoModel m_model;
    FrameSplitter m_splitter;
    ReplyMode m_replyMode = ReplyMode::kNormal;
    std::size_t m_shortCount = 0;
    LineScheduler m_line;  // what is sent when, and how fast the input is taken
    std::uint32_t m_chatterState = 0x2545F491u;
    std::vector<std::uint8_t> m_received;
    std::vector<Frame> m_frames;
    std::vector<std::uint8_t> m_sent;
    std::size_t m_dropped = 0;
    FrameListener m_listener;
    bool m_stop = false;
    bool m_hungUp = false;

    std::thread m_thread;  // last: starts once everything above exists
};

// The most a pty holds from the program's side while a simulator with paced
// input reads it and a writer keeps it full, over `during`: the kernel's part
// of a slow line's backlog, which no program can take back once written.
std::size_t PacedPtyBacklog(std::chrono::milliseconds during = std::chrono::milliseconds(500));

}  // namespace vfosim
