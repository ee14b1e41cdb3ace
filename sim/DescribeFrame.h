#pragma once
// One readable line per frame, for the simulator's log: "set frequency
// 7050000 Hz", "band C", "write band A correction 1000000 add", ...

#include "sim/FrameSplitter.h"
#include "sim/VfoProtocol.h"

#include <cstddef>
#include <ostream>
#include <string>

namespace vfosim {

// How a memory read was answered; only the X line uses it.
struct ReadAnswer {
    std::size_t bytes = kImageSize;  // bytes sent back, 0 = no answer
    bool garbage = false;            // not the image but a fixed pattern
    bool paced = false;              // one byte at a time at 57 600 baud
};

std::string DescribeFrame(const Frame& frame, const ReadAnswer& answer = {});

// The frame's bytes in hex, "55 6B 93 10".
std::string HexBytes(const Frame& frame);

// "55 6B 93 10 (set frequency 7050000 Hz)", so test failures read well.
std::ostream& operator<<(std::ostream& out, const Frame& frame);

}  // namespace vfosim
