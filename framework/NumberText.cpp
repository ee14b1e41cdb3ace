#include "framework/NumberText.h"

#include <limits>

namespace {

constexpr int kMaxChars = 31;  // what fits the exchange's text buffer

bool IsBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

struct Scanned {
    bool negative = false;
    std::uint64_t magnitude = 0;  // saturates just above 2^32
};

std::optional<Scanned> Scan(QStringView text) {
    text = text.left(kMaxChars);
    qsizetype i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    const qsizetype first = i;

    Scanned s;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        s.negative = text[i] == QLatin1Char('-');
        ++i;
    }
    const qsizetype digitsStart = i;
    constexpr std::uint64_t kCap = std::uint64_t{1} << 33;
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
        s.magnitude = s.magnitude * 10 + static_cast<std::uint64_t>(text[i].unicode() - '0');
        if (s.magnitude > kCap) s.magnitude = kCap;
    }
    if (i == digitsStart) return std::nullopt;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    if (i != text.size()) return std::nullopt;
    // A zero result is taken only from a number that starts with "0".
    if (s.magnitude == 0 && text[first] != QLatin1Char('0')) return std::nullopt;
    return s;
}

// The signed number, saturated at the ends of 32 bits.
std::int32_t SignedOf(const Scanned& s) {
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    if (s.negative) {
        if (s.magnitude > kMax + 1) return std::numeric_limits<std::int32_t>::min();
        return static_cast<std::int32_t>(-static_cast<std::int64_t>(s.magnitude));
    }
    if (s.magnitude > kMax) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(s.magnitude);
}

}  // namespace

std::optional<std::uint32_t> ParseUnsignedText(QStringView text) {
    const auto s = Scan(text);
    if (!s) return std::nullopt;
    if (s->magnitude > std::numeric_limits<std::uint32_t>::max())
        return std::numeric_limits<std::uint32_t>::max();
    const auto value = static_cast<std::uint32_t>(s->magnitude);
    return s->negative ? static_cast<std::uint32_t>(0u - value) : value;
}

std::optional<std::int32_t> ParseSignedText(QStringView text) {
    const auto s = Scan(text);
    if (!s) return std::nullopt;
    return SignedOf(*s);
}

std::optional<std::uint32_t> ParseWrappedText(QStringView text) {
    const auto s = Scan(text);
    if (!s) return std::nullopt;
    // Up to 2^32 - 1 a positive number is the unsigned spelling of the bits.
    if (!s->negative && s->magnitude <= std::numeric_limits<std::uint32_t>::max())
        return static_cast<std::uint32_t>(s->magnitude);
    return static_cast<std::uint32_t>(SignedOf(*s));
}
