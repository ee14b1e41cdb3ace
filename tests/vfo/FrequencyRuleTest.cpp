// The frequency rule and its inverse: limits, subtract bands and the
// arithmetic modulo 2^32.

#include "vfo/FrequencyRule.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <vector>

// Ranges as numbers in a failure's message.
void PrintTo(const ReadoutRange& range, std::ostream* os) {
    *os << range.low << ".." << range.high;
}

namespace {

constexpr int kBandA = 0, kBandB = 1, kBandC = 2;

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
    // Bands A and B show their value without its tens of megahertz: in the
    // calculator's normal sense (here for a VFO on 7 MHz) it lies 10 MHz up.
    {"BandADropsTheTensOfMegahertz", kBandA, 7'340'000, 4'500'000, false, 10'000, 10'000'000, 7'340'000,
     1'840'000},
    {"BandBBelowTenMegahertz", kBandB, 5'400'000, 9'000'000, true, 10'000, 10'000'000, 5'400'000, 3'600'000},
    // Only the tens go: the read-out shows the last eight digits of 105 MHz.
    {"BandAAboveAHundredMegahertz", kBandA, 5'000'000, 150'000'000, false, 10'000, 10'000'000, 5'000'000,
     105'000'000},
    {"BandBBelowZeroStaysNegative", kBandB, 250'000, 0, true, 10'000, 10'000'000, 250'000, 0u - 250'000u},
};

class FrequencyRuleTest : public ::testing::TestWithParam<RuleCase> {};

TEST_P(FrequencyRuleTest, TunesAndShows) {
    const RuleCase& c = GetParam();
    const VfoState vfo = StateOf(c);
    EXPECT_EQ(TunedFrequency(vfo), c.tuned);
    EXPECT_EQ(ReadoutFrequency(vfo), c.readout);
}

constexpr std::uint32_t kCap = 12'000'000;
constexpr TuningBounds kBounds{kCap};

// Wherever the DDS frequency is within the limits, the inverse finds it again,
// and so does the nearest one for the read-out's value.
TEST_P(FrequencyRuleTest, InverseGivesTheTunedFrequencyBack) {
    const RuleCase& c = GetParam();
    VfoState vfo = StateOf(c);
    vfo.frequency = c.tuned;
    const std::uint32_t nearest = NearestDdsFrequencyFor(vfo, c.band, ReadoutValue(vfo), kCap);
    if (c.band != kNoBand && ClampToLimits(c.tuned, c.minimum, c.maximum) != c.tuned) {
        // Crossed limits: no frequency stays put, so none is offered; the
        // nearest is one of the limits.
        EXPECT_EQ(ReachingDdsFrequency(vfo, c.band, c.readout, kBounds), std::nullopt);
        EXPECT_TRUE(nearest == c.minimum || nearest == c.maximum) << nearest;
        return;
    }
    EXPECT_EQ(nearest, c.tuned);
    // A negative read-out is no frequency to ask for.
    const bool negative = c.readout >= 0x8000'0000u;
    EXPECT_EQ(ReachingDdsFrequency(vfo, c.band, c.readout, kBounds),
              negative ? std::nullopt : std::optional<std::uint32_t>(c.tuned));
}

INSTANTIATE_TEST_SUITE_P(Cases, FrequencyRuleTest, ::testing::ValuesIn(kRuleCases),
                         [](const ::testing::TestParamInfo<RuleCase>& info) { return info.param.name; });

TEST(FrequencyRuleReach, RefusesWhatTheLimitsOrTheCapWouldMove) {
    VfoState vfo;
    vfo.minFrequency = 4'000'000;
    vfo.maxFrequency = 6'000'000;
    vfo.correction[kBandC] = 9'000'000;

    // Added: 14.2 MHz needs 5.2 MHz, inside; 16 MHz would need 7 MHz, outside.
    EXPECT_EQ(ReachingDdsFrequency(vfo, kBandC, 14'200'000, kBounds),
              std::optional<std::uint32_t>(5'200'000));
    EXPECT_EQ(ReachingDdsFrequency(vfo, kBandC, 16'000'000, kBounds), std::nullopt);
    EXPECT_EQ(ReachingDdsFrequency(vfo, kBandC, 15'000'000, kBounds), std::optional<std::uint32_t>(6'000'000))
        << "the maximum";
    EXPECT_EQ(ReachingDdsFrequency(vfo, kBandC, 13'000'000, kBounds), std::optional<std::uint32_t>(4'000'000))
        << "the minimum";
    // Below the correction an add band wraps round to a huge DDS frequency.
    EXPECT_EQ(ReachingDdsFrequency(vfo, kBandC, 1'000'000, kBounds), std::nullopt);

    // Subtracted: the read-out falls as the DDS frequency rises.
    vfo.subtract[kBandC] = 1;
    EXPECT_EQ(ReachingDdsFrequency(vfo, kBandC, 3'600'000, kBounds), std::optional<std::uint32_t>(5'400'000));
    EXPECT_EQ(ReachingDdsFrequency(vfo, kBandC, 2'000'000, kBounds), std::nullopt);

    // Band "0" has no limits, only the cap: the wanted value is the DDS
    // frequency. A band text that names no band keeps the limits.
    EXPECT_EQ(ReachingDdsFrequency(vfo, kNoBand, 11'000'000, kBounds),
              std::optional<std::uint32_t>(11'000'000));
    EXPECT_EQ(ReachingDdsFrequency(vfo, kNoBand, kCap + 1, kBounds), std::nullopt);
    constexpr TuningBounds kLimitsOnNoBand{kCap, true};
    EXPECT_EQ(ReachingDdsFrequency(vfo, kNoBand, 11'000'000, kLimitsOnNoBand), std::nullopt);
    EXPECT_EQ(ReachingDdsFrequency(vfo, kNoBand, 5'000'000, kLimitsOnNoBand),
              std::optional<std::uint32_t>(5'000'000));

    // A maximum above the cap does not lift it.
    vfo.subtract[kBandC] = 0;
    vfo.maxFrequency = 15'000'000;
    EXPECT_EQ(ReachingDdsFrequency(vfo, kBandC, 9'000'000 + kCap, kBounds),
              std::optional<std::uint32_t>(kCap));
    EXPECT_EQ(ReachingDdsFrequency(vfo, kBandC, 9'000'000 + kCap + 1, kBounds), std::nullopt);
}

// Bands A and B reach a frequency through any value that shows it, whatever
// its tens of megahertz: the one whose DDS frequency is nearest the tuned one.
TEST(FrequencyRuleReach, BandsAAndBTakeTheValueNearestTheTunedFrequency) {
    VfoState vfo;  // band A as "Calculate" gives it for a VFO on 7 MHz, "VFO invers" clear
    vfo.band = kBandA;
    vfo.correction[kBandA] = 4'500'000;
    vfo.maxFrequency = kCap;
    const struct {
        const char* what;
        std::uint32_t tuned;
        std::uint32_t readout;
        std::optional<std::uint32_t> expected;
    } cases[] = {
        {"one value within the bounds", 7'000'000, 1'840'000, 7'340'000},
        // 4.6 MHz is shown by the values 4.6 MHz (DDS 100 kHz) and 14.6 MHz
        // (DDS 10.1 MHz).
        {"two: the nearer from above", 7'000'000, 4'600'000, 10'100'000},
        {"two: the nearer from below", 1'000'000, 4'600'000, 100'000},
        {"two: asked for what is shown, the VFO stays", 100'000, 4'600'000, 100'000},
        {"two at the same distance: the lower", 5'100'000, 4'600'000, 100'000},
        // The value 11.84 MHz (DDS 7.34 MHz) shows as 1.84 MHz, not as itself.
        {"a tens digit that is not shown", 7'000'000, 11'840'000, std::nullopt},
        {"no value within the bounds", 7'000'000, 100'000'000, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        vfo.frequency = c.tuned;
        EXPECT_EQ(ReachingDdsFrequency(vfo, kBandA, c.readout, kBounds), c.expected);
    }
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

// The band table "Calculate" gives for a VFO on 5.5 MHz at 7.0 MHz with
// "VFO invers" set: every band subtracts, and at the DDS frequency 5.5 MHz
// each shows its reference (A 1.5 MHz .. K 29.1 MHz).
constexpr std::array<std::uint32_t, kBandCount> kInvertedCorrections = {
    7'000'000,  9'000'000,  12'500'000, 15'500'000, 19'500'000, 23'500'000,
    26'500'000, 30'000'000, 33'500'000, 34'000'000, 34'600'000,
};

// Narrow limits put each band on its own stretch round its amateur band:
// A 1.4 .. 2.0 MHz, B 3.4 .. 4.0, .. H 24.4 .. 25.0, I 27.9 .. 28.5,
// J 28.4 .. 29.0, K 29.0 .. 29.6. Wide ones make most bands overlap:
// A 0 .. 6.99 MHz, B 0 .. 8.99, C 2.5 .. 12.49, .. K 24.6 .. 34.59.
constexpr std::uint32_t kNarrowMin = 5'000'000, kNarrowMax = 5'600'000;
constexpr std::uint32_t kWideMin = 10'000, kWideMax = 10'000'000;

VfoState CalculatedState(int band, std::uint32_t minimum, std::uint32_t maximum, unsigned addedBands = 0) {
    VfoState vfo;
    vfo.band = band;
    vfo.minFrequency = minimum;
    vfo.maxFrequency = maximum;
    vfo.correction = kInvertedCorrections;
    for (std::size_t b = 0; b < kBandCount; ++b)
        vfo.subtract[b] = (addedBands >> b & 1u) != 0 ? 0 : 1;
    return vfo;
}

// The band table "Calculate" gives for a VFO on 7.0 MHz at 7.0 MHz with
// "VFO invers" clear: every band adds, and at the DDS frequency 7 MHz each
// has its reference, A 11.5 MHz and B 13.5 MHz shown as 1.5 and 3.5 MHz.
constexpr std::array<std::uint32_t, kBandCount> kNormalCorrections = {
    4'500'000,  6'500'000,  0,          3'000'000,  7'000'000,  11'000'000,
    14'000'000, 17'500'000, 21'000'000, 21'500'000, 22'000'000,
};

// A VFO that tunes 6.5 .. 7.5 MHz: A 1.0 .. 2.0 MHz, B 3.0 .. 4.0, C 6.5 .. 7.5,
// .. I 27.5 .. 28.5, J 28.0 .. 29.0, K 28.5 .. 29.5.
constexpr std::uint32_t kWorkingMin = 6'500'000, kWorkingMax = 7'500'000;

VfoState NormalState(int band, std::uint32_t minimum, std::uint32_t maximum) {
    VfoState vfo;
    vfo.band = band;
    vfo.minFrequency = minimum;
    vfo.maxFrequency = maximum;
    vfo.correction = kNormalCorrections;
    return vfo;
}

constexpr int kA = 0, kB = 1, kC = 2, kD = 3, kE = 4, kF = 5, kG = 6, kH = 7, kI = 8, kJ = 9, kK = 10;

// TuningFor's answer, and that the read-out then shows what was asked for.
void ExpectTuning(const VfoState& vfo, std::uint32_t readout, const TuningBounds& bounds,
                  const std::optional<BandTuning>& expected) {
    const std::optional<BandTuning> tuning = TuningFor(vfo, readout, bounds);
    ASSERT_EQ(tuning.has_value(), expected.has_value());
    if (!tuning) return;
    EXPECT_EQ(tuning->band, expected->band);
    EXPECT_EQ(tuning->dds, expected->dds);
    VfoState tuned = vfo;
    tuned.band = tuning->band;
    tuned.frequency = tuning->dds;
    EXPECT_EQ(ReadoutFrequency(tuned), readout);
}

// Where a frequency asked for from outside takes the VFO.
TEST(BandChoice, FollowsTheFrequencyIntoItsBand) {
    const struct {
        const char* what;
        int selected;
        std::uint32_t minimum, maximum;
        std::uint32_t readout;
        std::optional<BandTuning> expected;
        unsigned addedBands = 0;
        bool limitsOnNoBand = false;
    } cases[] = {
        // Each amateur band on its band, from K (or from A for K's own).
        {"160 m", kK, kNarrowMin, kNarrowMax, 1'840'000, BandTuning{kA, 5'160'000}},
        {"80 m", kK, kNarrowMin, kNarrowMax, 3'573'000, BandTuning{kB, 5'427'000}},
        {"40 m", kK, kNarrowMin, kNarrowMax, 7'074'000, BandTuning{kC, 5'426'000}},
        {"30 m", kK, kNarrowMin, kNarrowMax, 10'136'000, BandTuning{kD, 5'364'000}},
        {"20 m", kK, kNarrowMin, kNarrowMax, 14'074'000, BandTuning{kE, 5'426'000}},
        {"17 m", kK, kNarrowMin, kNarrowMax, 18'100'000, BandTuning{kF, 5'400'000}},
        {"15 m", kK, kNarrowMin, kNarrowMax, 21'074'000, BandTuning{kG, 5'426'000}},
        {"12 m", kK, kNarrowMin, kNarrowMax, 24'915'000, BandTuning{kH, 5'085'000}},
        {"10 m from 28.0 MHz", kK, kNarrowMin, kNarrowMax, 28'074'000, BandTuning{kI, 5'426'000}},
        {"10 m from 29.0 MHz", kA, kNarrowMin, kNarrowMax, 29'600'000, BandTuning{kK, 5'000'000}},
        // I and J both reach 28.4 .. 28.5 MHz, J and K meet at 29.0 MHz: the
        // calculator's references split 10 m.
        {"two bands reach it, below 28.5 MHz", kK, kNarrowMin, kNarrowMax, 28'450'000,
         BandTuning{kI, 5'050'000}},
        {"two bands reach it, at 28.5 MHz", kK, kNarrowMin, kNarrowMax, 28'500'000,
         BandTuning{kJ, 5'500'000}},
        {"two bands reach it, at 29.0 MHz", kA, kNarrowMin, kNarrowMax, 29'000'000,
         BandTuning{kK, 5'600'000}},
        // The selected band keeps what it reaches, another amateur band's too.
        {"the selected band reaches it", kK, kNarrowMin, kNarrowMax, 29'000'000, BandTuning{kK, 5'600'000}},
        {"the selected band reaches 80 m", kA, kWideMin, kWideMax, 3'573'000, BandTuning{kA, 3'427'000}},
        // Outside the amateur bands, or where their band cannot reach: the
        // first band of A .. K that can.
        {"no amateur band, three bands reach it", kK, kWideMin, kWideMax, 5'000'000,
         BandTuning{kA, 2'000'000}},
        {"no amateur band, one band reaches it", kA, kNarrowMin, kNarrowMax, 7'450'000,
         BandTuning{kC, 5'050'000}},
        {"40 m, but band C adds", kK, kWideMin, kWideMax, 7'074'000, BandTuning{kB, 1'926'000}, 1u << kC},
        // Band A adding 7 MHz shows the value 11.84 MHz as 1.84 MHz.
        {"160 m on band A adding", kK, kWideMin, kWideMax, 1'840'000, BandTuning{kA, 4'840'000}, 1u << kA},
        // Band "0" keeps what it reaches, whatever the limits, up to the cap;
        // beyond, the frequency takes a band. It is never chosen.
        {"band 0 reaches it", kNoBand, kNarrowMin, kNarrowMax, 7'074'000, BandTuning{kNoBand, 7'074'000}},
        {"band 0 at the cap", kNoBand, kNarrowMin, kNarrowMax, kCap, BandTuning{kNoBand, kCap}},
        {"band 0 cannot reach it", kNoBand, kNarrowMin, kNarrowMax, 14'074'000, BandTuning{kE, 5'426'000}},
        {"band 0 is never chosen", kK, kNarrowMin, kNarrowMax, 5'000'000, std::nullopt},
        // A band text that names no band keeps the limits.
        {"no band, within the limits", kNoBand, kNarrowMin, kNarrowMax, 5'300'000,
         BandTuning{kNoBand, 5'300'000}, 0, true},
        {"no band, outside the limits", kNoBand, kNarrowMin, kNarrowMax, 7'074'000, BandTuning{kC, 5'426'000},
         0, true},
        // No band reaches it.
        {"between the bands", kK, kNarrowMin, kNarrowMax, 12'000'000, std::nullopt},
        {"above every band", kNoBand, kWideMin, kWideMax, 34'600'000, std::nullopt},
        {"a negative read-out", kA, kWideMin, kWideMax, 0u - 1'000'000u, std::nullopt},
        {"crossed limits", kK, kNarrowMax, kNarrowMin, 29'000'000, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectTuning(CalculatedState(c.selected, c.minimum, c.maximum, c.addedBands), c.readout,
                     {kCap, c.limitsOnNoBand}, c.expected);
    }
}

// In the normal sense bands A and B lie 10 MHz above the transceiver, and a
// client asks for what the read-out shows: 1.84 MHz is band A's 11.84 MHz.
TEST(BandChoice, FollowsTheFrequencyIntoBandsAAndBInTheNormalSense) {
    const struct {
        const char* what;
        int selected;
        std::uint32_t minimum, maximum;
        std::uint32_t readout;
        std::optional<BandTuning> expected;
    } cases[] = {
        {"160 m", kE, kWorkingMin, kWorkingMax, 1'840'000, BandTuning{kA, 7'340'000}},
        {"within 160 m the band stays", kA, kWorkingMin, kWorkingMax, 1'842'000, BandTuning{kA, 7'342'000}},
        {"80 m", kA, kWorkingMin, kWorkingMax, 3'600'000, BandTuning{kB, 7'100'000}},
        // With the wide limits band A shows 0 .. 9.99 MHz, 3.6 MHz among them.
        {"the selected band A shows 80 m", kA, kWideMin, kWideMax, 3'600'000, BandTuning{kA, 9'100'000}},
        // Bands A and B show no 11.84 MHz: band D does.
        {"a tens digit A and B do not show", kA, kWideMin, kWideMax, 11'840'000, BandTuning{kD, 8'840'000}},
        {"band 0 keeps what it reaches", kNoBand, kWorkingMin, kWorkingMax, 1'840'000,
         BandTuning{kNoBand, 1'840'000}},
        {"no band reaches it", kE, kWorkingMin, kWorkingMax, 2'100'000, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectTuning(NormalState(c.selected, c.minimum, c.maximum), c.readout, kBounds, c.expected);
    }
}

// What one band reaches, modulo 2^32 as the read-out is formed, without the
// read-outs below 0 Hz; each end is reached and one step past it is not.
TEST(BandChoice, EachBandReachesItsRanges) {
    using Ranges = std::vector<ReadoutRange>;
    const struct {
        const char* what;
        int band;
        std::uint32_t correction;
        bool subtract;
        std::uint32_t minimum, maximum;
        Ranges expected;
        bool limitsOnNoBand = false;
    } cases[] = {
        {"band 0: up to the cap", kNoBand, 0, false, 4'000'000, 10'000'000, {{0, kCap}}},
        {"band 0 with the limits", kNoBand, 0, false, 4'000'000, 10'000'000, {{4'000'000, 10'000'000}}, true},
        {"added, the cap below the maximum",
         kC,
         7'000'000,
         false,
         4'000'000,
         13'000'000,
         {{11'000'000, 19'000'000}}},
        {"subtracted", kC, 16'000'000, true, 4'000'000, 10'000'000, {{6'000'000, 12'000'000}}},
        {"subtracted past 0 Hz", kC, 7'000'000, true, 4'000'000, 10'000'000, {{0, 3'000'000}}},
        // The calculator's band C for a VFO above 7 MHz: its correction wraps.
        {"a wrapped correction", kC, 0u - 500'000u, false, 10'000, 10'000'000, {{0, 9'500'000}}},
        {"into the negative", kC, 0x7FFF'0000u, false, 0, 10'000'000, {{0x7FFF'0000u, 0x7FFF'FFFFu}}},
        {"only negative", kC, 0, true, 10'000, 10'000'000, {}},
        {"crossed limits", kC, 7'000'000, false, 8'000'000, 5'000'000, {}},
        {"the limits above the cap", kC, 7'000'000, false, 12'500'000, 13'000'000, {}},
        // Bands A and B show their values without the tens of megahertz.
        {"band B below 10 MHz: as they stand", kB, 9'000'000, true, 10'000, 10'000'000, {{0, 8'990'000}}},
        // The values 4.51 .. 14.5 MHz: those from 10 MHz show from 0 Hz.
        {"band A in the normal sense",
         kA,
         4'500'000,
         false,
         10'000,
         10'000'000,
         {{0, 4'500'000}, {4'510'000, 9'999'999}}},
        {"band A over ten megahertz of values", kA, 4'500'000, false, 10'000, 13'000'000, {{0, 9'999'999}}},
        // 95.01 .. 105 MHz: the hundreds stay.
        {"band A across 100 MHz",
         kA,
         95'000'000,
         false,
         10'000,
         10'000'000,
         {{5'010'000, 9'999'999}, {100'000'000, 105'000'000}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VfoState vfo;
        vfo.minFrequency = c.minimum;
        vfo.maxFrequency = c.maximum;
        if (c.band != kNoBand) {
            vfo.correction[static_cast<std::size_t>(c.band)] = c.correction;
            vfo.subtract[static_cast<std::size_t>(c.band)] = c.subtract ? 1 : 0;
        }
        const TuningBounds bounds{kCap, c.limitsOnNoBand};
        const Ranges ranges = ReachedReadouts(vfo, c.band, bounds);
        EXPECT_EQ(ranges, c.expected);
        for (const ReadoutRange& range : ranges) {
            SCOPED_TRACE(range.low);
            EXPECT_TRUE(ReachingDdsFrequency(vfo, c.band, range.low, bounds));
            EXPECT_TRUE(ReachingDdsFrequency(vfo, c.band, range.high, bounds));
            if (range.low > 0) {
                EXPECT_FALSE(ReachingDdsFrequency(vfo, c.band, range.low - 1, bounds));
            }
            EXPECT_FALSE(ReachingDdsFrequency(vfo, c.band, range.high + 1, bounds));
        }
    }
}

// What a client may ask for: every band's range, merged, and band "0"'s only
// while it is selected.
TEST(BandChoice, ReachableReadoutsAreTheUnionOfTheBands) {
    using Ranges = std::vector<ReadoutRange>;
    EXPECT_EQ(ReachableReadouts(CalculatedState(kK, kWideMin, kWideMax), kBounds), (Ranges{{0, 34'590'000}}));
    const Ranges narrowBands = {
        {1'400'000, 2'000'000},   {3'400'000, 4'000'000},   {6'900'000, 7'500'000},
        {9'900'000, 10'500'000},  {13'900'000, 14'500'000}, {17'900'000, 18'500'000},
        {20'900'000, 21'500'000}, {24'400'000, 25'000'000}, {27'900'000, 29'600'000},
    };
    EXPECT_EQ(ReachableReadouts(CalculatedState(kK, kNarrowMin, kNarrowMax), kBounds), narrowBands);
    Ranges withBandZero = {{0, 12'000'000}};
    withBandZero.insert(withBandZero.end(), narrowBands.begin() + 4, narrowBands.end());
    EXPECT_EQ(ReachableReadouts(CalculatedState(kNoBand, kNarrowMin, kNarrowMax), kBounds), withBandZero);
    // Ranges that only touch merge too: A's ends where B's begins.
    VfoState touching = CalculatedState(kK, kNarrowMin, kNarrowMax);
    touching.correction[kB] = 7'600'001;  // B: 2.000001 .. 2.600001 MHz
    EXPECT_EQ(ReachableReadouts(touching, kBounds).front(), (ReadoutRange{1'400'000, 2'600'001}));
    EXPECT_TRUE(ReachableReadouts(CalculatedState(kK, kNarrowMax, kNarrowMin), kBounds).empty());
    // In the normal sense bands A and B give what their read-outs show.
    EXPECT_EQ(ReachableReadouts(NormalState(kC, kWorkingMin, kWorkingMax), kBounds),
              (Ranges{{1'000'000, 2'000'000},
                      {3'000'000, 4'000'000},
                      {6'500'000, 7'500'000},
                      {9'500'000, 10'500'000},
                      {13'500'000, 14'500'000},
                      {17'500'000, 18'500'000},
                      {20'500'000, 21'500'000},
                      {24'000'000, 25'000'000},
                      {27'500'000, 29'500'000}}));
}

}  // namespace
