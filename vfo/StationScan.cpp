// The ten memories, their recall and the scan over the chosen ones.

#include "vfo/Station.h"

void Station::SetMemories(const MemoryTable& memories) {
    Change([&] {
        const std::uint32_t period = m_memories.periodMs;
        m_memories = memories;
        if (memories.periodMs < kMinScanPeriodMs || memories.periodMs > kMaxScanPeriodMs)
            m_memories.periodMs = period;
    });
}

Station::HandTuning Station::RecallMemory(int memory, bool limitsHold) {
    if (memory < 1 || memory > kMemoryCount) return {};
    StopScan();
    const std::uint32_t requested = m_memories.frequency[static_cast<std::size_t>(memory - 1)];
    return Tune(requested, HeldFrequency(requested, limitsHold));
}

bool Station::StartScan(ScanClock clock) {
    if (!m_link.IsHeld()) return false;
    // A caller's clock takes over from the station's; a scan that runs on a
    // caller's clock stays on it, and never runs on two.
    if (clock == ScanClock::Caller) {
        m_scanTimer.stop();
    } else if (!m_scanning) {
        m_scanTimer.start(static_cast<int>(m_memories.periodMs));
    }
    Change([&] { m_scanning = true; });
    return true;
}

void Station::StopScan() {
    m_scanTimer.stop();
    Change([&] { m_scanning = false; });
}

Station::ScanStep Station::StepScan(bool limitsHold) {
    ScanStep step;
    step.position = m_scanPosition;
    // The device went away: the link has said so once. Stop instead of
    // stepping through memories that go nowhere.
    if (!m_link.IsHeld()) {
        StopScan();
        step.outcome = ScanStep::Outcome::Stopped;
        return step;
    }
    // No frame may cut into a read that waits for its reply: the step
    // passes, as it would have waited behind the read.
    if (m_link.IsReading()) {
        step.outcome = ScanStep::Outcome::Waited;
        return step;
    }
    m_scanPosition = step.position = NextScanPosition(m_scanPosition, m_memories.chosen);
    if (step.position == kScanRanPastLast) {
        step.outcome = ScanStep::Outcome::Idle;
        return step;
    }
    step.outcome = ScanStep::Outcome::Recalled;
    const std::uint32_t requested = m_memories.frequency[static_cast<std::size_t>(step.position - 1)];
    step.tuning = Tune(requested, HeldFrequency(requested, limitsHold));
    // A memory refused, or a step the link did not take (a line far behind,
    // a device lost under it), ends the scan: every later step would be
    // refused the same way.
    if (step.tuning.outcome != HandTuning::Outcome::Tuned || step.tuning.status != SendStatus::Sent)
        StopScan();
    return step;
}

void Station::OnScanTimer() {
    const ScanStep step = StepScan(LimitsHold());
    if (step.outcome != ScanStep::Outcome::Recalled) return;
    // No one asked for this step, so no one hears a result: what the window
    // would have said goes out as a report.
    if (step.tuning.outcome == HandTuning::Outcome::Refused) {
        emit reported(QString::fromLatin1(kMsgIncorrectFrequency),
                      QStringLiteral("Memory %1 holds %2 Hz, above %3 Hz: the scan stopped.")
                          .arg(step.position)
                          .arg(step.tuning.frequency)
                          .arg(kMaxTunedFrequency));
    } else if (step.tuning.status == SendStatus::Backlogged) {
        emit reported(
            QString::fromLatin1(kMsgComBufferError),
            QStringLiteral("The device takes no data: %1 bytes are waiting to be sent. The scan stopped.")
                .arg(m_link.BytesWaiting()));
    }
}
