#pragma once
// The frames that wait for the line, in call order. The line is slow (5760
// bytes a second) and a client can set frequencies far faster: a
// set-frequency frame that would wait right behind another one takes its
// place, since the VFO only needs the newest. Only the last waiting frame can
// be replaced that way: a frequency set after a band or memory-write frame
// still follows it, and every other frame goes out whole and in order.
//
// The queue knows where each frame ends, so that what leaves it is always a
// run of whole frames.

#include "vfo/VfoCommands.h"

#include <QByteArray>

#include <cstdint>
#include <deque>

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
    qsizetype FrameCount() const { return static_cast<qsizetype>(m_lengths.size()); }
    bool IsEmpty() const { return m_bytes.isEmpty(); }

    // How many of the first bytes make whole frames and no more than most:
    // always at least the first frame, 0 only when nothing waits.
    qsizetype FrontFrames(qsizetype most) const;
    // Drops the first bytes, handed on: a count FrontFrames() gave.
    void DropFront(qsizetype bytes);
    // Drops every frame (lost with the device, or left behind with a port given up).
    void Clear();

private:
    QByteArray m_bytes;
    std::deque<std::uint8_t> m_lengths;  // of each frame waiting, first first
    qsizetype m_lastFrequencyAt = -1;    // where the last frame starts when it sets a frequency
};
