#pragma once
// What the VFO remembers: the DDS frequency, the band, the split/two-VFO mode
// and its EEPROM. The EEPROM is kept exactly as the VFO sends it back on a
// memory read, so answering X is a plain copy; memory writes translate their
// address byte into image positions (the two do not line up).

#include "sim/FrameSplitter.h"
#include "sim/VfoProtocol.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vfosim {

// What applying one frame did.
enum class FrameEffect {
    kState,           // frequency, band or mode: live state, not kept in the EEPROM
    kEepromWrite,     // the image changed: band correction, limit, PTT or clock trim
    kUnknownAddress,  // a memory write whose address byte names nothing; ignored
    kMemoryRead,      // X: the answer is the image
    kStray,           // a stray byte; nothing happened
};

struct FrameOutcome {
    FrameEffect effect = FrameEffect::kState;
    std::vector<std::uint8_t> answer;  // what the VFO sends back (X only)
};

class VfoModel {
public:
    // A fresh VFO, with the image of DefaultImage().
    VfoModel() = default;
    explicit VfoModel(const EepromImage& image) : m_image(image) {}

    // The image of a VFO that was never programmed: every band correction 0
    // and set to add, minimum 10 000 Hz, maximum 10 000 000 Hz, PTT high (1),
    // clock trim 128 (the middle of its range), the unused byte 0.
    static EepromImage DefaultImage();

    FrameOutcome Apply(const Frame& frame);

    const EepromImage& Image() const { return m_image; }
    void SetImage(const EepromImage& image) { m_image = image; }

    // Live state; empty until the first frame that sets it.
    std::optional<std::uint32_t> Frequency() const { return m_frequency; }
    std::optional<std::uint8_t> BandByte() const { return m_bandByte; }
    std::optional<std::uint8_t> SplitByte() const { return m_splitByte; }
    std::optional<std::uint8_t> TwoVfoByte() const { return m_twoVfoByte; }

    // The image read back as numbers; band is 0 (A) .. 10 (K).
    std::uint32_t Correction(int band) const;
    bool Adds(int band) const { return m_image[kAddFlagOffset + static_cast<std::size_t>(band)] != 0; }
    std::uint32_t Minimum() const { return ReadNumber(kMinimumOffset, kLimitWidth); }
    std::uint32_t Maximum() const { return ReadNumber(kMaximumOffset, kLimitWidth); }
    std::uint8_t PttByte() const { return m_image[kPttOffset]; }
    std::uint8_t ClockTrim() const { return m_image[kClockTrimOffset]; }

private:
    std::uint32_t ReadNumber(std::size_t offset, std::size_t width) const;
    void WriteNumber(std::size_t offset, std::size_t width, std::uint32_t value);

    EepromImage m_image = DefaultImage();
    std::optional<std::uint32_t> m_frequency;
    std::optional<std::uint8_t> m_bandByte;
    std::optional<std::uint8_t> m_splitByte;
    std::optional<std::uint8_t> m_twoVfoByte;
};

// The image as a file of exactly 64 bytes, in the memory-read order (this is
// not the program's ".vfo" data file, which has its own layout). Loading
// refuses a file of any other size and leaves *image alone; saving writes a
// temporary file beside the target and renames it, so a failed save keeps the
// old file. On failure *error (if given) says why.
bool LoadImageFile(const std::string& path, EepromImage* image, std::string* error = nullptr);
bool SaveImageFile(const std::string& path, const EepromImage& image, std::string* error = nullptr);

}  // namespace vfosim
