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
}

void WriteQueue::Clear() {
    m_bytes.resize(0);  // keeps the buffer for the next frames
    m_lastFrequencyAt = -1;
}
