#pragma once
// Cuts the byte stream from the program into frames. The stream carries no
// delimiters, so the lead byte alone says how many data bytes follow; a byte
// that opens no frame is reported and dropped, and the next lead byte starts
// afresh. Chunk boundaries mean nothing: a frame cut at the end of one chunk
// is finished by the next.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vfosim {

// One piece of the received stream: a complete frame, or a stray byte.
struct Frame {
    std::uint8_t lead = 0;           // the lead byte; for a stray, the byte itself
    std::vector<std::uint8_t> data;  // the data bytes after the lead byte
    bool stray = false;              // a byte that opened no frame and was skipped

    // The frame as it came over the line, lead byte first.
    std::vector<std::uint8_t> Bytes() const;

    bool operator==(const Frame& other) const {
        return lead == other.lead && data == other.data && stray == other.stray;
    }
    bool operator!=(const Frame& other) const { return !(*this == other); }
};

inline Frame StrayByte(std::uint8_t byte) {
    return Frame{byte, {}, true};
}

class FrameSplitter {
public:
    // Feeds the next chunk; returns the frames and stray bytes it completed,
    // in stream order.
    std::vector<Frame> Feed(const std::uint8_t* bytes, std::size_t count);
    std::vector<Frame> Feed(const std::vector<std::uint8_t>& bytes) {
        return Feed(bytes.data(), bytes.size());
    }

    // True while a frame has been opened and waits for more data bytes.
    bool InFrame() const { return m_inFrame; }

    // The number of data bytes that follow a lead byte; -1 if the byte opens
    // no frame. afterPtt: the previous piece of the stream was a W frame, which
    // makes a Y frame the two-byte mode frame.
    static int DataLength(std::uint8_t lead, bool afterPtt);

private:
    Frame m_current;
    std::size_t m_wanted = 0;
    bool m_inFrame = false;
    bool m_afterPtt = false;
};

}  // namespace vfosim
