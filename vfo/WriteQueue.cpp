#include "vfo/WriteQueue.h"

#include <algorithm>

void WriteQueue::Push(const VfoFrame& frame) {
    const auto length = static_cast<qsizetype>(frame.size());
    if (Replaces(frame)) {
        std::copy(frame.begin(), frame.end(), m_bytes.begin() + m_lastFrequencyAt);
        return;
    }
    m_lastFrequencyAt = IsSetFrequencyFrame(frame) ? m_bytes.size() : -1;
    m_bytes.append(frame.data(), length);
    m_lengths.push_back(static_cast<std::uint8_t>(length));
}

qsizetype WriteQueue::FrontFrames(qsizetype most) const {
    qsizetype bytes = 0;
    for (const std::uint8_t length : m_lengths) {
        if (bytes > 0 && bytes + length > most) break;
        bytes += length;
    }
    return bytes;
}

void WriteQueue::DropFront(qsizetype bytes) {
    qsizetype dropped = 0;
    while (dropped < bytes && !m_lengths.empty()) {
        dropped += m_lengths.front();
        m_lengths.pop_front();
    }
    m_bytes.remove(0, dropped);
    // The last frame went with them, or it moved up.
    m_lastFrequencyAt = m_lastFrequencyAt >= dropped ? m_lastFrequencyAt - dropped : -1;
}

void WriteQueue::Clear() {
    m_bytes.resize(0);  // keeps the buffer for the next frames
    m_lengths.clear();
    m_lastFrequencyAt = -1;
}
