// The frequency rule and its inverse: limits, subtract bands and the
// arithmetic modulo 2^32.

#include "vfo/FrequencyRule.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>

namespace {

constexpr int kBandC = 2;

struct RuleCase {
    const char* name;
    int band;
    std::uint32_t frequency;
    std::uint32_t correction;  // of the band, when one is selected
    bool subtract;
    std::uint32_t minimum, maximum;
    std::uint32_t tuned;    // TunedFrequency
    std::uint32_t readout;  // ReadoutFrequency
};

void PrintTo(const RuleCase& c, std::ostream* os) {
    *os << c.name;
}

VfoState StateOf(const RuleCase& c) {
    VfoState vfo;
    vfo.band = c.band;
    vfo.frequency = c.frequency;
    vfo.minFrequency = c.minimum;
    vfo.maxFrequency = c.maximum;
    if (c.band != kNoBand) {
        vfo.correction[static_cast<std::size_t>(c.band)] = c.correction;
        vfo.subtract[static_cast<std::size_t>(c.band)] = c.subtract ? 1 : 0;
    }
    return vfo;
}

const RuleCase kRuleCases[] = {
    // Band "0": the bare DDS frequency, limits or not.
    {"NoBandIgnoresTheLimits", kNoBand, 11'000'000, 0, false, 10'000, 10'000'000, 11'000'000, 11'000'000},
    {"NoBandBelowTheMinimum", kNoBand, 5, 0, false, 10'000, 10'000'000, 5, 5},
    {"AddBand", kBandC, 5'200'000, 9'000'000, false, 10'000, 10'000'000, 5'200'000, 14'200'000},
    {"SubtractBand", kBandC, 5'400'000, 9'000'000, true, 10'000, 10'000'000, 5'400'000, 3'600'000},
    {"AboveTheMaximum", kBandC, 11'000'000, 1'000, false, 10'000, 10'000'000, 10'000'000, 10'001'000},
    {"BelowTheMinimum", kBandC, 500, 1'000, false, 10'000, 10'000'000, 10'000, 11'000},
    {"OnTheLimits", kBandC, 10'000'000, 0, false, 10'000, 10'000'000, 10'000'000, 10'000'000},
    // A maximum below the minimum: the maximum is tested first.
    {"CrossedLimitsAboveBoth", kBandC, 9'000'000, 0, false, 8'000'000, 5'000'000, 5'000'000, 5'000'000},
    {"CrossedLimitsBetween", kBandC, 6'000'000, 0, false, 8'000'000, 5'000'000, 5'000'000, 5'000'000},
    {"CrossedLimitsBelowBoth", kBandC, 1'000'000, 0, false, 8'000'000, 5'000'000, 8'000'000, 8'000'000},
    // The calculator's wrapped correction still puts band C on 7 MHz.
    {"WrappedCorrectionAdds", kBandC, 7'500'000, 0u - 500'000u, false, 10'000, 10'000'000, 7'500'000,
     7'000'000},
    // A subtract band below its frequency goes "negative".
    {"SubtractWrapsBelowZero", kBandC, 250'000, 0, true, 10'000, 10'000'000, 250'000, 0u - 250'000u},
    {"AddWrapsPastTheTop", kBandC, 1'000'000, 0xFFFF'FFFFu, false, 10'000, 10'000'000, 1'000'000, 999'999},
};

class FrequencyRuleTest : public ::testing::TestWithParam<RuleCase> {};

TEST_P(FrequencyRuleTest, TunesAndShows) {
    const RuleCase& c = GetParam();
    const VfoState vfo = StateOf(c);
    EXPECT_EQ(TunedFrequency(vfo), c.tuned);
    EXPECT_EQ(ReadoutFrequency(vfo), c.readout);
}

constexpr std::uint32_t kCap = 12'000'000;

// Wherever the DDS frequency is within the limits, the inverse finds it again,
// and so does the nearest one.
TEST_P(FrequencyRuleTest, InverseGivesTheTunedFrequencyBack) {
    const RuleCase& c = GetParam();
    VfoState vfo = StateOf(c);
    vfo.frequency = c.tuned;
    const std::uint32_t nearest = NearestDdsFrequencyFor(vfo, c.band, c.readout, kCap);
    if (c.band != kNoBand && ClampToLimits(c.tuned, c.minimum, c.maximum) != c.tuned) {
        // Crossed limits: no frequency stays put, so none is offered; the
        // nearest is one of the limits.
        EXPECT_EQ(DdsFrequencyFor(vfo, c.band, c.readout), std::nullopt);
        EXPECT_TRUE(nearest == c.minimum || nearest == c.maximum) << nearest;
        return;
    }
    EXPECT_EQ(DdsFrequencyFor(vfo, c.band, c.readout), std::optional<std::uint32_t>(c.tuned));
    EXPECT_EQ(nearest, c.tuned);
}

INSTANTIATE_TEST_SUITE_P(Cases, FrequencyRuleTest, ::testing::ValuesIn(kRuleCases),
                         [](const ::testing::TestParamInfo<RuleCase>& info) { return info.param.name; });

TEST(FrequencyRuleInverse, RefusesWhatTheLimitsWouldMove) {
    VfoState vfo;
    vfo.minFrequency = 4'000'000;
    vfo.maxFrequency = 6'000'000;
    vfo.correction[kBandC] = 9'000'000;

    // Added: 14.2 MHz needs 5.2 MHz, inside; 16 MHz would need 7 MHz, outside.
    EXPECT_EQ(DdsFrequencyFor(vfo, kBandC, 14'200'000), std::optional<std::uint32_t>(5'200'000));
    EXPECT_EQ(DdsFrequencyFor(vfo, kBandC, 16'000'000), std::nullopt);
    EXPECT_EQ(DdsFrequencyFor(vfo, kBandC, 15'000'000), std::optional<std::uint32_t>(6'000'000))
        << "the maximum";
    EXPECT_EQ(DdsFrequencyFor(vfo, kBandC, 13'000'000), std::optional<std::uint32_t>(4'000'000))
        << "the minimum";
    // Below the correction an add band wraps round to a huge DDS frequency.
    EXPECT_EQ(DdsFrequencyFor(vfo, kBandC, 1'000'000), std::nullopt);

    // Subtracted: the read-out falls as the DDS frequency rises.
    vfo.subtract[kBandC] = 1;
    EXPECT_EQ(DdsFrequencyFor(vfo, kBandC, 3'600'000), std::optional<std::uint32_t>(5'400'000));
    EXPECT_EQ(DdsFrequencyFor(vfo, kBandC, 2'000'000), std::nullopt);

    // Band "0" has no limits: the wanted value is the DDS frequency.
    EXPECT_EQ(DdsFrequencyFor(vfo, kNoBand, 11'000'000), std::optional<std::uint32_t>(11'000'000));
}

// What a step of the read-out asks for, where no DDS frequency shows it: the
// limits, then 0 .. the cap, hold it.
TEST(FrequencyRuleNearest, HoldsTheLimitsThenTheCap) {
    const struct {
        const char* what;
        int band;
        std::int64_t readout;
        std::uint32_t correction;
        bool subtract;
        std::uint32_t minimum, maximum;
        std::uint32_t expected;
    } cases[] = {
        {"no band", kNoBand, 5'000'000, 0, false, 10'000, 10'000'000, 5'000'000},
        {"no band, below 0 Hz", kNoBand, -1'000, 0, false, 10'000, 10'000'000, 0},
        {"no band, above the cap", kNoBand, 20'000'000, 0, false, 10'000, 10'000'000, kCap},
        {"adding", kBandC, 14'201'000, 9'000'000, false, 10'000, 10'000'000, 5'201'000},
        {"subtracting", kBandC, 3'601'000, 9'000'000, true, 10'000, 10'000'000, 5'399'000},
        {"adding, below the correction", kBandC, 1'000'000, 9'000'000, false, 10'000, 10'000'000, 10'000},
        {"subtracting, above the correction", kBandC, 9'500'000, 9'000'000, true, 10'000, 10'000'000, 10'000},
        {"a correction beyond 2^31", kBandC, 4'005'000'000, 4'000'000'000u, false, 10'000, 10'000'000,
         5'000'000},
        // The calculator's wrapped correction: 1 kHz up from 7 MHz on band C.
        {"a wrapped correction", kBandC, 7'001'000, 0u - 500'000u, false, 10'000, 10'000'000, 7'501'000},
        {"the maximum", kBandC, 10'500'000, 0, false, 10'000, 10'000'000, 10'000'000},
        {"a maximum above the cap", kBandC, 13'000'000, 0, false, 10'000, 15'000'000, kCap},
        // As TunedFrequency clamps: the maximum is tested first.
        {"minimum above maximum, from above", kBandC, 9'000'000, 0, false, 8'000'000, 7'000'000, 7'000'000},
        {"minimum above maximum, from below", kBandC, 1'000'000, 0, false, 8'000'000, 7'000'000, 8'000'000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VfoState vfo;
        vfo.minFrequency = c.minimum;
        vfo.maxFrequency = c.maximum;
        vfo.correction[kBandC] = c.correction;
        vfo.subtract[kBandC] = c.subtract ? 1 : 0;
        EXPECT_EQ(NearestDdsFrequencyFor(vfo, c.band, c.readout, kCap), c.expected);
    }
}

}  // namespace
