#include "sim/FrameSplitter.h"

#include "sim/VfoProtocol.h"

#include <utility>

namespace vfosim {

std::vector<std::uint8_t> Frame::Bytes() const {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(1 + data.size());
    bytes.push_back(lead);
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

int FrameSplitter::DataLength(std::uint8_t lead, bool afterPtt) {
    switch (lead) {
        case kLeadSetFrequency:
            return 3;
        case kLeadMemoryWrite:
            return 5;
        case kLeadPtt:
            return 1;
        case kLeadMemoryRead:
            return 0;
        case kLeadY:
            return afterPtt ? 2 : 1;
        case kLeadBand:
            return 1;
        default:
            return -1;
    }
}

std::vector<Frame> FrameSplitter::Feed(const std::uint8_t* bytes, std::size_t count) {
    std::vector<Frame> pieces;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t byte = bytes[i];
        if (m_inFrame) {
            // Inside a frame every byte is data, even one that looks like a lead byte.
            m_current.data.push_back(byte);
        } else {
            const int length = DataLength(byte, m_afterPtt);
            if (length < 0) {
                pieces.push_back(StrayByte(byte));
                m_afterPtt = false;
                continue;
            }
            m_current = Frame{byte, {}, false};
            m_wanted = static_cast<std::size_t>(length);
            m_inFrame = true;
        }
        if (m_current.data.size() == m_wanted) {
            m_afterPtt = m_current.lead == kLeadPtt;
            m_inFrame = false;
            pieces.push_back(std::move(m_current));
            m_current = Frame{};
        }
    }
    return pieces;
}

}  // namespace vfosim
