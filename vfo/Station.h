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

#include "vfo/FrequencyRule.h"
#include "vfo/VfoLink.h"
#include "vfo/VfoState.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

class Station : public QObject {
    Q_OBJECT

public:
    // No frequency set by hand or by a client goes above this.
    static constexpr std::uint32_t kMaxTunedFrequency = 12000000;

    explicit Station(QObject* parent = nullptr);
    ~Station() override;
    Station(const Station&) = delete;
    Station& operator=(const Station&) = delete;

    // The link, for what it tells: its state, whether a port is held, the
    // bytes waiting, whether a read waits.
    const VfoLink& Link() const { return m_link; }
    // Opens "COM1" .. "COM4" (VfoLink::Open).
    bool Open(const QString& name);
    // Where the link learns a device's identity (VfoLink::SetIdentityLookup).
    void SetIdentityLookup(VfoLink::IdentityLookup lookup) { m_link.SetIdentityLookup(std::move(lookup)); }

    const VfoState& State() const { return m_vfo; }
    // The band table is known: set by a window, or read from the VFO.
    bool HasTable() const { return m_hasTable; }
    // The band table, the limits and whether they hold on band "0" too, as a
    // window's fields hold them: what tuning by a transceiver frequency goes
    // by from now on. The rest of table is not looked at.
    void SetTable(const VfoState& table, bool limitsOnNoBand);

    // The set-frequency frame.
    SendStatus SetFrequency(std::uint32_t dds);
    // The band-select frame; kNoBand is band "0".
    SendStatus SelectBand(int band);
    // A band and a DDS frequency: on another band than the current one the
    // band-select frame goes first, and one that did not go out keeps the
    // frequency back. The frequency is held within the limits where they
    // hold. Above kMaxTunedFrequency nothing changes: nullopt.
    std::optional<SendStatus> TuneTo(const BandTuning& tuning);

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

    VfoLink m_link;
    VfoState m_vfo;
    bool m_limitsOnNoBand = false;
    bool m_hasTable = false;
    bool m_changePending = false;
    bool m_readsOnOpen = false;
    bool m_readPending = false;
};
