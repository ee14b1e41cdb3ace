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

}  // namespace
