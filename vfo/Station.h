#pragma once
// The station: the serial link to the VFO, what the VFO was last told or
// read, the band rule and the write queue behind the link, in one object that
// is the only sender of frames. Its clients (the window, network rig control,
// a run without a window) call its operations, in the VFO's terms, and each
// keeps its own copy of what it shows, brought up to date on changed().
//
// changed() follows a change once it is complete, from the event loop: never
// from inside a paint, a serial port's signal or another client's call, and
// once for changes that come together. State() is what it tells of.
//
// The DDS frequency and the band are what the VFO was last asked to be on
// (also when the frame could not leave: a client shows what it tuned to, and
// the link's status says what became of the frame). The band table, the
// limits, PTT, mode and clock trim are what the VFO was last told or read;
// in a window the table is what the user works with (SetTable), so that a
// client tunes by what the read-out shows. Without a window the VFO's memory
// is the truth (SetReadsOnOpen): until it has been read once, the transceiver
// frequency is still answered, but tuning by it is refused (HasTable).
//
// The operations of the window's frequency controls are the station's too,
// so that a client without the window tunes by the same rules: UP and DOWN
// on the ring of bands, tuning by hand (held to the limits, refused above
// 12 MHz), a step of a digit of the read-out, and the ten memories with
// their recall and the scan. The memories are what the window's fields hold
// (SetMemories after every exchange), or what a run without a window read
// from the settings. The scan steps on the station's own timer, or on the
// clock of a caller that keeps the time itself (the window's timer); either
// way Scanning() says whether it runs, and every frequency a client tunes
// stops it, a band change does not.

#include "vfo/FrequencyRule.h"
#include "vfo/Memories.h"
#include "vfo/VfoLink.h"
#include "vfo/VfoState.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// What the window says of a frequency it will not send, and of a scan
// without a port; a client without the window hears the same words.
inline constexpr char kMsgIncorrectFrequency[] = "Incorrect Frequency!";
inline constexpr char kMsgSelectComPort[] = "Please select COM Port";

// The link's state as the window's status line words it: the port's name
// ("COM1" .. "COM4", empty for none) and what the link does with it.
QString LinkStateText(const QString& portName, const VfoLink& link);

class Station : public QObject {
    Q_OBJECT

public:
    // No frequency set by hand or by a client goes above this.
    static constexpr std::uint32_t kMaxTunedFrequency = 12000000;

    // What a tuning by hand did.
    struct HandTuning {
        enum class Outcome {
            Tuned,      // the set-frequency frame went to the link; status says what became of it
            Refused,    // above kMaxTunedFrequency: nothing sent
            Unchanged,  // nothing to send: a step at a limit already
            NotShown,   // a step of a read-out that shows no frequency (a negative or too large
                        // value): nothing done, a scan goes on
        };
        Outcome outcome = Outcome::Unchanged;
        std::uint32_t requested = 0;           // the DDS frequency asked for, before the limits held it
        std::uint32_t frequency = 0;           // the DDS frequency tuned to, or refused
        SendStatus status = SendStatus::Sent;  // of the frame, when Tuned
    };

    // What one step of the scan did.
    struct ScanStep {
        enum class Outcome {
            Stopped,   // no port is held: the scan stopped, nothing else
            Waited,    // a memory read waits for its reply: nothing cuts into it
            Idle,      // the step ran past the last memory: nothing sent
            Recalled,  // the memory at position, tuned as a recall tunes it
        };
        Outcome outcome = Outcome::Idle;
        int position = kScanRanPastLast;  // 1 .. 10, or kScanRanPastLast
        HandTuning tuning;                // when Recalled
    };

    // Who keeps the scan's time.
    enum class ScanClock {
        Station,  // the station's timer, every MemoryTable::periodMs
        Caller,   // the caller's own, which calls StepScan on each of its ticks
    };

    explicit Station(QObject* parent = nullptr);
    ~Station() override;
    Station(const Station&) = delete;
    Station& operator=(const Station&) = delete;

    // The link, for what it tells: its state, whether a port is held, the
    // bytes waiting, whether a read waits.
    const VfoLink& Link() const { return m_link; }
    // Opens "COM1" .. "COM4" (VfoLink::Open).
    bool Open(const QString& name);
    // The port last asked for ("COM1" .. "COM4"), empty before any.
    const QString& PortName() const { return m_portName; }
    // LinkStateText of that port and the link.
    QString LinkStateText() const { return ::LinkStateText(m_portName, m_link); }
    // Where the link learns a device's identity (VfoLink::SetIdentityLookup).
    void SetIdentityLookup(VfoLink::IdentityLookup lookup) { m_link.SetIdentityLookup(std::move(lookup)); }

    const VfoState& State() const { return m_vfo; }
    // The band table is known: set by a window, or read from the VFO.
    bool HasTable() const { return m_hasTable; }
    // The band table, the limits and whether they hold on band "0" too, as a
    // window's fields hold them: what tuning by a transceiver frequency goes
    // by from now on. The rest of table is not looked at.
    void SetTable(const VfoState& table, bool limitsOnNoBand);

    // The set-frequency frame. A frequency tuned stops a scan.
    SendStatus SetFrequency(std::uint32_t dds);
    // The band-select frame; kNoBand is band "0".
    SendStatus SelectBand(int band);
    // A band and a DDS frequency: on another band than the current one the
    // band-select frame goes first, and one that did not go out keeps the
    // frequency back. The frequency is held within the limits where they
    // hold. Above kMaxTunedFrequency nothing changes: nullopt. Stops a scan.
    std::optional<SendStatus> TuneTo(const BandTuning& tuning);

    // The most a tuning by the transceiver's frequency sends: a band-select
    // frame and a frequency. With fewer than these free below
    // kMaxWaitingBytes, TuneTransceiver refuses.
    static constexpr qint64 kTransceiverTuningBytes = BandSelectFrame(0).size() + SetFrequencyFrame(0).size();

    // Tuning by what the transceiver is on, for a client outside the window.
    enum class TuneOutcome {
        Tuned,        // the frames are queued
        Unreachable,  // no band reaches it within the limits; nothing sent
        Refused,      // not now: no table yet, no port, a read waits, the line far behind, a frame lost
    };
    // The selected band while it reaches hz, else the band whose amateur band
    // holds it (TuningFor). Checked before anything changes: a frame that
    // cannot leave must not leave a client showing a band or frequency the
    // VFO is not on, and a line so far behind that a band frame and a
    // frequency might find no room refuses too (a client's backpressure).
    TuneOutcome TuneTransceiver(std::uint32_t hz);
    // What the transceiver is on, as the read-out shows it.
    std::uint32_t TransceiverFrequency() const;
    // What TuneTransceiver can reach now, from the lowest up; none without a table.
    std::vector<ReadoutRange> TransceiverRanges() const;

    // Whether the tuning limits hold for the station's own band: on every
    // band, and on band "0" when the window keeps them there (SetTable).
    bool LimitsHold() const;

    // The ring of bands: the band after from (a band, kNoBand, or anything
    // else, which leads to "0") selected and sent, as UP (direction > 0)
    // and DOWN do. Only the band goes out; a scan goes on.
    SendStatus StepBand(int from, int direction);

    // A DDS frequency held to the tuning limits where limitsHold: the
    // caller's view of LimitsHold (the window keeps them for a band text
    // that names no band). Applied once: with the minimum above the maximum
    // a second time gives the other end.
    std::uint32_t HeldFrequency(std::uint32_t dds, bool limitsHold) const;
    // Tuning by hand, as the window's slider and typed frequency tune: dds,
    // held already where the limits hold, is sent, and refused above
    // kMaxTunedFrequency. Stops a scan.
    HandTuning TuneByHand(std::uint32_t dds);
    // A step of the read-out's shown frequency by hertz (a digit's weight,
    // times the turns), from shown, the state the read-out was drawn from:
    // the DDS frequency follows (the other way on a subtracting band), and
    // stops at the limits, at 0 Hz and at kMaxTunedFrequency. Stops a scan
    // unless the read-out shows no frequency.
    HandTuning StepShown(const VfoState& shown, bool limitsHold, std::int64_t hertz);

    // The memories and the scan's choice and period, as the window's fields
    // hold them. A period outside kMinScanPeriodMs .. kMaxScanPeriodMs
    // (a refused field) keeps the one before. A running scan keeps its
    // period until it starts again.
    void SetMemories(const MemoryTable& memories);
    const MemoryTable& Memories() const { return m_memories; }
    // Memory 1 .. 10 held (HeldFrequency) and tuned by hand (TuneByHand);
    // the scan stops, its position stays. Any other number does nothing.
    HandTuning RecallMemory(int memory, bool limitsHold);

    // Starts the scan on clock; nothing goes out now, the first memory one
    // period later. Refused (false) without a held port. While it runs, a
    // caller's clock takes over from the station's, and a start on the
    // station's clock changes nothing; the position stays.
    bool StartScan(ScanClock clock);
    void StopScan();
    bool Scanning() const { return m_scanning; }
    // One step: the next chosen memory after the one recalled last, tuned
    // as a recall tunes it, but the scan goes on (unless the frequency was
    // refused or its frame not taken). The caller's clock calls it; it steps
    // whether or not the scan runs.
    ScanStep StepScan(bool limitsHold);
    // The memory the scan recalled last (1 .. 10), or kScanRanPastLast.
    int ScanPosition() const { return m_scanPosition; }

    // The EEPROM's values, one frame each; what went out is what the VFO holds.
    SendStatus WriteBand(int band, std::uint32_t correction, bool subtract);
    SendStatus WriteMinimum(std::uint32_t minimum);
    SendStatus WriteMaximum(std::uint32_t maximum);
    SendStatus WriteConfiguration(bool pttToGround, bool trxSplit, bool twoVfo);
    SendStatus WriteClockTrim(std::uint8_t trim);

    // Reading the memory: the request, then the read (readFinished follows,
    // at once when it cannot start). A caller that tells its user of a
    // refused request does so between the two.
    SendStatus RequestMemory();
    bool StartRead();
    // Both, for a caller without a user.
    void ReadMemory();

    // Read the VFO's memory whenever a port opens and whenever its device
    // comes back, for a station without a window to learn the table from.
    void SetReadsOnOpen(bool on) { m_readsOnOpen = on; }

signals:
    void changed();
    // The link's: how a read ended (a whole image is in State() by then),
    // what the user should hear of, what it is doing with its port.
    void readFinished(const ReadResult& result);
    void reported(const QString& text, const QString& detail);
    void linkStateChanged(LinkState state);

private:
    SendStatus Send(const VfoFrame& frame);
    TuningBounds Bounds() const;
    // Runs body on the state and tells of it once the event loop is free,
    // if anything changed.
    template <class Body>
    void Change(Body body);
    void ChangeLater();
    void ReadSoon();
    void OnReadFinished(const ReadResult& result);
    // held sent, or refused above kMaxTunedFrequency; no scan stops.
    HandTuning Tune(std::uint32_t requested, std::uint32_t held);
    void OnScanTimer();

    VfoLink m_link;
    VfoState m_vfo;
    bool m_limitsOnNoBand = false;
    bool m_hasTable = false;
    bool m_changePending = false;
    bool m_readsOnOpen = false;
    bool m_readPending = false;
    QString m_portName;
    MemoryTable m_memories;
    bool m_scanning = false;
    int m_scanPosition = 1;  // so the first scan starts its search at memory 2, as the window's does
    QTimer m_scanTimer;      // while the scan is on the station's clock
};

// In the header: the station's operations live in more than one source.
template <class Body>
void Station::Change(Body body) {
    const VfoState before = m_vfo;
    const bool hadTable = m_hasTable;
    const MemoryTable memories = m_memories;
    const bool scanned = m_scanning;
    body();
    if (m_vfo != before || m_hasTable != hadTable || m_memories != memories || m_scanning != scanned)
        ChangeLater();
}
