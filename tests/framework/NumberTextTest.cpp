// How the data exchange reads numbers typed into edits.

#include "framework/NumberText.h"

#include <QString>

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace {

struct UnsignedCase {
    const char* text;
    std::optional<std::uint32_t> expected;
};

void PrintTo(const UnsignedCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class UnsignedText : public testing::TestWithParam<UnsignedCase> {};

TEST_P(UnsignedText, ReadsAsTheDialogDoes) {
    const auto& c = GetParam();
    EXPECT_EQ(ParseUnsignedText(QString::fromLatin1(c.text)), c.expected) << '"' << c.text << '"';
}

constexpr std::uint32_t kMax = std::numeric_limits<std::uint32_t>::max();

INSTANTIATE_TEST_SUITE_P(
    Cases, UnsignedText,
    testing::Values(UnsignedCase{"42", 42u}, UnsignedCase{"  42 \t ", 42u}, UnsignedCase{"\t+42", 42u},
                    UnsignedCase{"0", 0u}, UnsignedCase{"000", 0u}, UnsignedCase{"  0  ", 0u},
                    UnsignedCase{"-1", kMax}, UnsignedCase{"-12000000", 0u - 12000000u},
                    UnsignedCase{"4294967295", kMax},
                    // Too large for 32 bits: saturates, so the range check names the limits.
                    UnsignedCase{"4294967296", kMax}, UnsignedCase{"99999999999999999999999", kMax},
                    // Refused: no number, trailing junk, hex, inner blanks, a sign alone,
                    // and a zero that does not start with the digit 0.
                    UnsignedCase{"", std::nullopt}, UnsignedCase{"   ", std::nullopt},
                    UnsignedCase{"42abc", std::nullopt}, UnsignedCase{"0x10", std::nullopt},
                    UnsignedCase{"4 2", std::nullopt}, UnsignedCase{"-", std::nullopt},
                    UnsignedCase{"+0", std::nullopt}, UnsignedCase{"-0", std::nullopt},
                    UnsignedCase{"1.5", std::nullopt}, UnsignedCase{"\n42", std::nullopt}));

TEST(UnsignedTextLength, OnlyTheFirst31CharactersCount) {
    const QString padding(24, QLatin1Char(' '));
    EXPECT_EQ(ParseUnsignedText(QStringLiteral("7050000") + padding + QStringLiteral("xyz")), 7050000u);
    EXPECT_EQ(ParseUnsignedText(QString(31, QLatin1Char(' ')) + QStringLiteral("7")), std::nullopt);
}

TEST(SignedText, ReadsSignedNumbersAndSaturates) {
    EXPECT_EQ(ParseSignedText(u"200"), 200);
    EXPECT_EQ(ParseSignedText(u" -1 "), -1);
    EXPECT_EQ(ParseSignedText(u"0"), 0);
    EXPECT_EQ(ParseSignedText(u"-2147483648"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(ParseSignedText(u"2147483648"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(ParseSignedText(u"-99999999999"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(ParseSignedText(u"12x"), std::nullopt);
    EXPECT_EQ(ParseSignedText(u"+0"), std::nullopt);
}

// Both spellings of one 32-bit pattern are the same value; past both, the
// number lands on a signed end, far from any small value it could pass for.
TEST(WrappedText, TakesTheSignedAndTheUnsignedSpellingAndSaturatesBeyond) {
    constexpr auto kSignedMax = static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max());
    constexpr auto kSignedMin = static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(ParseWrappedText(u"-500000"), 0u - 500000u);
    EXPECT_EQ(ParseWrappedText(u"4294467296"), 0u - 500000u);
    EXPECT_EQ(ParseWrappedText(u" -1\t"), kMax);
    EXPECT_EQ(ParseWrappedText(u"4294967295"), kMax);
    EXPECT_EQ(ParseWrappedText(u"40000000"), 40000000u);
    EXPECT_EQ(ParseWrappedText(u"2147483648"), kSignedMin) << "the unsigned spelling of -2^31";
    EXPECT_EQ(ParseWrappedText(u"-2147483648"), kSignedMin);
    EXPECT_EQ(ParseWrappedText(u"4294967296"), kSignedMax) << "2^32 is not 0";
    EXPECT_EQ(ParseWrappedText(u"99999999999"), kSignedMax) << "not -1";
    EXPECT_EQ(ParseWrappedText(u"-2147483649"), kSignedMin);
    EXPECT_EQ(ParseWrappedText(u"-4294967295"), kSignedMin) << "not 1";
    EXPECT_EQ(ParseWrappedText(u"0"), 0u);
    EXPECT_EQ(ParseWrappedText(u"-0"), std::nullopt);
    EXPECT_EQ(ParseWrappedText(u"5x"), std::nullopt);
}

}  // namespace
