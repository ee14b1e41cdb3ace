// The window's frequency controls as the station's operations: UP and DOWN,
// tuning by hand and a step of a digit of the read-out.

#include "vfo/BandRing.h"
#include "vfo/ReadoutDigits.h"
#include "vfo/Station.h"
#include "vfo/VfoCommands.h"

bool Station::LimitsHold() const {
    return m_vfo.band != kNoBand || m_limitsOnNoBand;
}

SendStatus Station::StepBand(int from, int direction) {
    return SelectBand(BandOnRing(from, direction));
}

std::uint32_t Station::HeldFrequency(std::uint32_t dds, bool limitsHold) const {
    return limitsHold ? ClampToLimits(dds, m_vfo.minFrequency, m_vfo.maxFrequency) : dds;
}

Station::HandTuning Station::Tune(std::uint32_t requested, std::uint32_t held) {
    HandTuning tuning;
    tuning.requested = requested;
    tuning.frequency = held;
    // With a band selected the value held is what is judged: a memory above
    // the maximum goes out as the maximum.
    if (held > kMaxTunedFrequency) {
        tuning.outcome = HandTuning::Outcome::Refused;
        return tuning;
    }
    tuning.outcome = HandTuning::Outcome::Tuned;
    Change([&] { m_vfo.frequency = held; });
    tuning.status = Send(SetFrequencyFrame(held));
    return tuning;
}

Station::HandTuning Station::TuneByHand(std::uint32_t dds) {
    StopScan();
    return Tune(dds, dds);
}

Station::HandTuning Station::StepShown(const VfoState& shown, bool limitsHold, std::int64_t hertz) {
    HandTuning tuning;
    tuning.requested = tuning.frequency = shown.frequency;
    // The read-out's digits are its value's (on bands A and B all but the
    // tens of megahertz, which show 0 whatever they are), so a step of a
    // shown digit is a step of the value. Beyond eight digits the read-out
    // shows a wrapped or negative value: a step from there would be no step
    // of what the user sees.
    const std::uint32_t value = ReadoutValue(shown);
    if (value > kLargestShownFrequency) {
        tuning.outcome = HandTuning::Outcome::NotShown;
        return tuning;
    }
    StopScan();
    // NearestDdsFrequencyFor keeps a band's limits; a band text that names
    // no band keeps them too where the caller holds them.
    const std::uint32_t requested =
        NearestDdsFrequencyFor(shown, shown.band, std::int64_t{value} + hertz, kMaxTunedFrequency);
    const std::uint32_t held =
        limitsHold ? ClampToLimits(requested, shown.minFrequency, shown.maxFrequency) : requested;
    if (held == shown.frequency) {
        tuning.requested = requested;
        tuning.outcome = HandTuning::Outcome::Unchanged;  // at a limit already: nothing to send
        return tuning;
    }
    return Tune(requested, held);
}
