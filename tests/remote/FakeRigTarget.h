#pragma once
// A stand-in for the VFO core: one band with its correction and the tuning
// limits, the DDS frequencies it was asked to send, and a port that can be shut.

#include "remote/RigTarget.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

struct FakeBand {
    std::uint32_t correction = 0;
    bool subtract = false;
};

class FakeRigTarget : public RigTarget {
public:
    static constexpr std::uint32_t kCap = 12000000;  // no hand-tuned frequency above it

    std::uint32_t dds = 7074000;
    std::optional<FakeBand> band;  // none: the transceiver is on the DDS frequency
    std::uint32_t minDds = 4000000;
    std::uint32_t maxDds = 12000000;
    bool portOpen = true;
    std::vector<std::uint32_t> sent;  // every DDS frequency that went out

    std::uint32_t TransceiverFrequency() const override {
        if (!band) return dds;
        return band->subtract ? band->correction - dds : dds + band->correction;
    }

    TuneResult SetTransceiverFrequency(std::uint32_t hz) override {
        const std::optional<std::uint32_t> wanted = DdsFor(hz);
        if (!wanted) return TuneResult::Unreachable;
        if (!portOpen) return TuneResult::IoError;
        dds = *wanted;
        sent.push_back(dds);
        return TuneResult::Ok;
    }

    std::vector<FrequencyRange> TransceiverRanges() const override {
        if (!band) return {{0, kCap}};
        const std::uint32_t top = std::min(maxDds, kCap);
        if (band->subtract) return {{band->correction - top, band->correction - minDds}};
        return {{minDds + band->correction, top + band->correction}};
    }

private:
    std::optional<std::uint32_t> DdsFor(std::uint32_t hz) const {
        if (!band) return hz <= kCap ? std::optional(hz) : std::nullopt;
        if (band->subtract ? hz > band->correction : hz < band->correction) return std::nullopt;
        const std::uint32_t wanted = band->subtract ? band->correction - hz : hz - band->correction;
        if (wanted < minDds || wanted > std::min(maxDds, kCap)) return std::nullopt;
        return wanted;
    }
};
