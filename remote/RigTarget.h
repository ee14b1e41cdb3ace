#pragma once
// What network rig control needs of the VFO: the one frequency both the window
// and the clients see (the transceiver's, i.e. what the read-out shows), a way
// to tune it, and the ranges it can reach. The VFO core implements it; the
// server calls it on the thread it lives on and never waits in it.

#include <cstdint>
#include <vector>

// An inclusive range of transceiver frequencies in hertz.
struct FrequencyRange {
    std::uint32_t low = 0;
    std::uint32_t high = 0;
};

class RigTarget {
public:
    enum class TuneResult {
        Ok,           // sent to the VFO, and the window shows it as if tuned there
        Unreachable,  // no band reaches it within the limits; nothing sent
        IoError,      // the port is not open, the write failed or the VFO is busy
    };

    virtual ~RigTarget() = default;

    // The frequency the transceiver is on: the DDS frequency combined with the
    // band's correction, as the read-out shows it, or the DDS frequency itself
    // with no band.
    virtual std::uint32_t TransceiverFrequency() const = 0;

    // Tunes so that the transceiver is on hz, on another band if the
    // selected one cannot reach it; a scan running in the window stops.
    virtual TuneResult SetTransceiverFrequency(std::uint32_t hz) = 0;

    // The transceiver frequencies SetTransceiverFrequency can reach now, on
    // whichever band, from the lowest up.
    virtual std::vector<FrequencyRange> TransceiverRanges() const = 0;
};
