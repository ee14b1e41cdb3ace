#include "sim/VfoModel.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace vfosim {

namespace {

constexpr std::uint32_t kDefaultMinimum = 10'000;
constexpr std::uint32_t kDefaultMaximum = 10'000'000;
constexpr std::uint8_t kDefaultPtt = 1;
constexpr std::uint8_t kDefaultClockTrim = 128;

void Fail(std::string* error, const std::string& text) {
    if (error) *error = text;
}

}  // namespace

EepromImage VfoModel::DefaultImage() {
    VfoModel model(EepromImage{});
    for (int band = 0; band < kBandCount; ++band) {
        model.m_image[kAddFlagOffset + static_cast<std::size_t>(band)] = 1;
    }
    model.WriteNumber(kMinimumOffset, kLimitWidth, kDefaultMinimum);
    model.WriteNumber(kMaximumOffset, kLimitWidth, kDefaultMaximum);
    model.m_image[kPttOffset] = kDefaultPtt;
    model.m_image[kClockTrimOffset] = kDefaultClockTrim;
    return model.m_image;
}

std::uint32_t VfoModel::ReadNumber(std::size_t offset, std::size_t width) const {
    std::uint32_t value = 0;
    for (std::size_t i = width; i-- > 0;) {
        value = (value << 8) | m_image[offset + i];
    }
    return value;
}

void VfoModel::WriteNumber(std::size_t offset, std::size_t width, std::uint32_t value) {
    for (std::size_t i = 0; i < width; ++i) {
        m_image[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

std::uint32_t VfoModel::Correction(int band) const {
    return ReadNumber(kCorrectionOffset + kCorrectionWidth * static_cast<std::size_t>(band),
                      kCorrectionWidth);
}

FrameOutcome VfoModel::Apply(const Frame& frame) {
    const std::vector<std::uint8_t>& d = frame.data;
    // A hand-made frame of the wrong length is ignored like a stray byte.
    const int length = FrameSplitter::DataLength(frame.lead, d.size() == 2);
    if (frame.stray || length < 0 || d.size() != static_cast<std::size_t>(length)) {
        return {FrameEffect::kStray, {}};
    }
    switch (frame.lead) {
        case kLeadSetFrequency:  // high byte first
            m_frequency = (std::uint32_t{d[0]} << 16) | (std::uint32_t{d[1]} << 8) | d[2];
            return {};
        case kLeadMemoryWrite: {
            const MemoryTarget* target = FindMemoryTarget(d[0]);
            if (!target) return {FrameEffect::kUnknownAddress, {}};
            // Value bytes come low byte first; a limit keeps only its three low bytes.
            const std::uint32_t value = std::uint32_t{d[1]} | (std::uint32_t{d[2]} << 8) |
                                        (std::uint32_t{d[3]} << 16) | (std::uint32_t{d[4]} << 24);
            WriteNumber(target->offset, target->width, value);
            if (target->hasAddFlag) m_image[target->flagOffset] = (d[0] & kAddBit) ? 1 : 0;
            return {FrameEffect::kEepromWrite, {}};
        }
        case kLeadPtt:
            m_image[kPttOffset] = d[0];
            return {FrameEffect::kEepromWrite, {}};
        case kLeadY:
            if (d.size() == 2) {  // mode, right after W
                m_splitByte = d[0];
                m_twoVfoByte = d[1];
                return {};
            }
            m_image[kClockTrimOffset] = d[0];
            return {FrameEffect::kEepromWrite, {}};
        case kLeadMemoryRead:
            return {FrameEffect::kMemoryRead, std::vector<std::uint8_t>(m_image.begin(), m_image.end())};
        case kLeadBand:
            m_bandByte = d[0];
            return {};
    }
    return {FrameEffect::kStray, {}};
}

bool LoadImageFile(const std::string& path, EepromImage* image, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Fail(error, "cannot open " + path + ": " + std::strerror(errno));
        return false;
    }
    // Read one byte more than an image, to tell a long file from a good one.
    std::vector<char> bytes(kImageSize + 1);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    const auto got = static_cast<std::size_t>(in.gcount());
    if (in.bad()) {
        Fail(error, "cannot read " + path);
        return false;
    }
    if (got != kImageSize) {
        Fail(error, path + (got > kImageSize ? " is longer than " : " is shorter than ") +
                        std::to_string(kImageSize) + " bytes");
        return false;
    }
    for (std::size_t i = 0; i < kImageSize; ++i) {
        (*image)[i] = static_cast<std::uint8_t>(bytes[i]);
    }
    return true;
}

bool SaveImageFile(const std::string& path, const EepromImage& image, std::string* error) {
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) {
            Fail(error, "cannot write " + temporary + ": " + std::strerror(errno));
            return false;
        }
        out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
        out.close();
        if (!out) {
            Fail(error, "cannot write " + temporary);
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        Fail(error, "cannot replace " + path + ": " + std::strerror(errno));
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace vfosim
