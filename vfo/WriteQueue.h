#pragma once
// The frames that wait for the line, in call order. The line is slow (5760
// bytes a second) and a client can set frequencies far faster: a
// set-frequency frame that would wait right behind another one takes its
// place, since the VFO only needs the newest. Only the last waiting frame can
// be replaced that way: a frequency set after a band or memory-write frame
// still follows it, and every other frame goes out whole and in order.

#include "vfo/VfoCommands.h"

#include <QByteArray>

class WriteQueue {
public:
    // Queues frame behind the others, or in place of a set-frequency frame
    // that waits last.
    void Push(const VfoFrame& frame);

    // Whether Push(frame) would take the place of a waiting frame, adding nothing.
    bool Replaces(const VfoFrame& frame) const {
        return IsSetFrequencyFrame(frame) && m_lastFrequencyAt >= 0;
    }

    // The bytes waiting, whole frames in call order.
    const QByteArray& Bytes() const { return m_bytes; }
    qsizetype Size() const { return m_bytes.size(); }
    bool IsEmpty() const { return m_bytes.isEmpty(); }
    // Drops every frame (handed on, or lost with the device).
    void Clear();

private:
    QByteArray m_bytes;
    qsizetype m_lastFrequencyAt = -1;  // where the last frame starts when it sets a frequency
};
