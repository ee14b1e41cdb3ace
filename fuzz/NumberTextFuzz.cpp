// What the user types into a number edit: ParseUnsignedText and
// ParseSignedText on any text, read as UTF-8.

#include "framework/NumberText.h"
#include "fuzz/FuzzCheck.h"

#include <QString>

#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

namespace {

constexpr int kCounted = 31;  // characters the exchange looks at

void CheckSameAs(const QString& text, std::optional<std::uint32_t> u, std::optional<std::int32_t> s) {
    FUZZ_CHECK(ParseUnsignedText(text) == u);
    FUZZ_CHECK(ParseSignedText(text) == s);
}

// Both parsers scan alike; they differ only in how the number is stored.
void CheckParsersAgree(std::optional<std::uint32_t> u, std::optional<std::int32_t> s) {
    FUZZ_CHECK(u.has_value() == s.has_value());
    if (!s) return;
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    // Away from saturation the unsigned result is the signed one modulo 2^32.
    if (*s != kMin && *s != kMax) FUZZ_CHECK(*u == static_cast<std::uint32_t>(*s));
}

// What the exchange writes into an edit, it reads back unchanged.
void CheckRoundTrip(const unsigned char* data, std::size_t size) {
    std::uint32_t bits = 0;
    if (size > 0)
        std::memcpy(&bits, data, size < sizeof bits ? size : sizeof bits);  // data may be null when empty
    FUZZ_CHECK(ParseUnsignedText(QString::number(bits)) == bits);
    const auto asSigned = static_cast<std::int32_t>(bits);
    FUZZ_CHECK(ParseSignedText(QString::number(asSigned)) == asSigned);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto u = ParseUnsignedText(text);
    const auto s = ParseSignedText(text);
    CheckParsersAgree(u, s);

    // Only the first 31 characters count: cutting the rest off, or adding
    // more behind them, changes nothing.
    if (text.size() > kCounted) CheckSameAs(text.left(kCounted), u, s);
    if (text.size() >= kCounted) CheckSameAs(text + QStringLiteral("x9"), u, s);
    // Blanks and tabs around the number do not matter while the text still
    // fits the 31 characters.
    if (text.size() <= kCounted - 2) CheckSameAs(QLatin1Char(' ') + text + QLatin1Char('\t'), u, s);

    CheckRoundTrip(data, size);
    return 0;
}
