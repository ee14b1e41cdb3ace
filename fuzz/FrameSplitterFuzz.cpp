// The simulator's side of the line: any byte stream, cut into chunks any
// way, through FrameSplitter, and every piece through VfoModel and
// DescribeFrame, as the simulator does with whatever the program sends.
//
// Input: one byte k, then k % 8 chunk lengths (one byte each, 0..16), then
// the stream. The stream is fed whole, byte by byte, and in chunks of those
// lengths in turn.

#include "fuzz/FuzzCheck.h"
#include "sim/DescribeFrame.h"
#include "sim/FrameSplitter.h"
#include "sim/VfoModel.h"
#include "sim/VfoProtocol.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using vfosim::Frame;
using vfosim::FrameSplitter;

constexpr std::size_t kLongestFrame = 6;  // V: lead byte, address, four value bytes

struct Split {
    std::vector<Frame> pieces;
    bool inFrame = false;
};

// Feeds the stream in chunks of the given lengths in turn (a 0 feeds
// nothing); at least one length must be nonzero.
Split Feed(const std::vector<std::uint8_t>& stream, const std::vector<std::size_t>& lengths) {
    FrameSplitter splitter;
    Split split;
    std::size_t at = 0;
    for (std::size_t turn = 0; at < stream.size(); ++turn) {
        const std::size_t count = std::min(lengths[turn % lengths.size()], stream.size() - at);
        for (Frame& piece : splitter.Feed(stream.data() + at, count))
            split.pieces.push_back(std::move(piece));
        at += count;
    }
    split.inFrame = splitter.InFrame();
    return split;
}

// The pieces are the stream itself, cut up: in order, nothing lost but the
// start of a frame still waiting for its data bytes.
void CheckCoversTheStream(const Split& split, const std::vector<std::uint8_t>& stream) {
    std::vector<std::uint8_t> joined;
    bool afterPtt = false;
    for (const Frame& piece : split.pieces) {
        const int length = FrameSplitter::DataLength(piece.lead, afterPtt);
        if (piece.stray) {
            FUZZ_CHECK(length < 0 && piece.data.empty());
        } else {
            FUZZ_CHECK(length >= 0 && piece.data.size() == static_cast<std::size_t>(length));
        }
        afterPtt = !piece.stray && piece.lead == vfosim::kLeadPtt;
        const std::vector<std::uint8_t> bytes = piece.Bytes();
        joined.insert(joined.end(), bytes.begin(), bytes.end());
    }
    FUZZ_CHECK(joined.size() <= stream.size());
    FUZZ_CHECK(std::equal(joined.begin(), joined.end(), stream.begin()));
    const std::size_t waiting = stream.size() - joined.size();
    FUZZ_CHECK(split.inFrame == (waiting > 0));
    FUZZ_CHECK(waiting < kLongestFrame);
}

// What the model does with each piece, and that every piece has a log line.
void CheckModelAndLog(const std::vector<Frame>& pieces) {
    vfosim::VfoModel model;
    for (const Frame& piece : pieces) {
        const vfosim::EepromImage before = model.Image();
        const vfosim::FrameOutcome outcome = model.Apply(piece);
        // The splitter only makes frames of the right length: none is ignored as malformed.
        FUZZ_CHECK((outcome.effect == vfosim::FrameEffect::kStray) == piece.stray);
        if (outcome.effect == vfosim::FrameEffect::kMemoryRead) {
            FUZZ_CHECK(outcome.answer.size() == vfosim::kImageSize);
            FUZZ_CHECK(std::equal(outcome.answer.begin(), outcome.answer.end(), before.begin()));
        } else {
            FUZZ_CHECK(outcome.answer.empty());
        }
        if (outcome.effect != vfosim::FrameEffect::kEepromWrite) FUZZ_CHECK(model.Image() == before);
        if (outcome.effect == vfosim::FrameEffect::kEepromWrite && piece.lead == vfosim::kLeadMemoryWrite) {
            // The model reads back what was written; a limit keeps three bytes.
            const auto& d = piece.data;
            const std::uint32_t value = std::uint32_t{d[1]} | (std::uint32_t{d[2]} << 8) |
                                        (std::uint32_t{d[3]} << 16) | (std::uint32_t{d[4]} << 24);
            const vfosim::MemoryTarget* target = vfosim::FindMemoryTarget(d[0]);
            FUZZ_CHECK(target != nullptr);
            if (target->hasAddFlag) {
                const int band = target->band - 'A';
                FUZZ_CHECK(model.Correction(band) == value);
                FUZZ_CHECK(model.Adds(band) == ((d[0] & vfosim::kAddBit) != 0));
            } else {
                const std::uint32_t stored =
                    target->address == vfosim::kAddressMinimum ? model.Minimum() : model.Maximum();
                FUZZ_CHECK(stored == (value & 0xFFFFFFu));
            }
        }

        const std::string line = vfosim::DescribeFrame(piece);
        FUZZ_CHECK(!line.empty());
        const bool strayLine = line.rfind("stray byte ", 0) == 0;
        FUZZ_CHECK(strayLine == piece.stray);
        FUZZ_CHECK(line.rfind("malformed", 0) != 0);
        FUZZ_CHECK(vfosim::HexBytes(piece).size() == 3 * piece.Bytes().size() - 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t cuts = std::min<std::size_t>(data[0] % 8, size - 1);
    std::vector<std::size_t> lengths;
    for (std::size_t i = 0; i < cuts; ++i)
        lengths.push_back(data[1 + i] % 17);
    const std::vector<std::uint8_t> stream(data + 1 + cuts, data + size);

    const Split whole = Feed(stream, {stream.size()});
    CheckCoversTheStream(whole, stream);
    // Chunk boundaries mean nothing.
    const Split single = Feed(stream, {1});
    FUZZ_CHECK(single.pieces == whole.pieces && single.inFrame == whole.inFrame);
    if (std::any_of(lengths.begin(), lengths.end(), [](std::size_t n) { return n > 0; })) {
        const Split chunked = Feed(stream, lengths);
        FUZZ_CHECK(chunked.pieces == whole.pieces && chunked.inFrame == whole.inFrame);
    }
    CheckModelAndLog(whole.pieces);
    return 0;
}
