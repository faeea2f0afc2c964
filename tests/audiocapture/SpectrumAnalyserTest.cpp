#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "audiocapture/SpectrumAnalyser.h"
#include "audiocapture/ToneSamples.h"

namespace kx520::capture {
namespace {

using test::kRate;
using test::Sine;

size_t Loudest(const SpectrumAnalyser::Frame& frame) {
    return static_cast<size_t>(
        std::distance(frame.begin(), std::max_element(frame.begin(), frame.end())));
}

TEST(SpectrumAnalyser, TheAxisRunsFromTwentyHertzToTwentyKilohertzInFiveHundredValues) {
    EXPECT_NEAR(SpectrumAnalyser::ValueFrequency(0), 20.0, 1e-9);
    EXPECT_NEAR(SpectrumAnalyser::ValueFrequency(499), 20000.0, 1e-6);
    EXPECT_EQ(SpectrumAnalyser::ValueOfFrequency(10.0), 0u);
    EXPECT_EQ(SpectrumAnalyser::ValueOfFrequency(50000.0), 499u);
    // 1 kHz is value 283, in the window's band 14 (values 280-299).
    EXPECT_EQ(SpectrumAnalyser::ValueOfFrequency(1000.0), 283u);
    for (size_t i : {0u, 100u, 283u, 498u}) {
        EXPECT_EQ(SpectrumAnalyser::ValueOfFrequency(SpectrumAnalyser::ValueFrequency(i)), i);
    }
}

TEST(SpectrumAnalyser, ValuesAreDecibelsAboveTheFloorOnAScaleOf8192) {
    struct Case {
        double relative;
        uint32_t value;
    };
    for (const Case& c : {Case{1.0, 8192}, Case{2.0, 8192}, Case{0.1, 5461}, Case{0.001, 0},
                          Case{0.0001, 0}, Case{0.0, 0}, Case{-1.0, 0}, Case{std::nan(""), 0}}) {
        EXPECT_EQ(SpectrumAnalyser::ValueOfMagnitude(c.relative), c.value) << c.relative;
    }
}

TEST(SpectrumAnalyser, ASineLightsItsOwnPlaceOnTheAxisAtItsLevelAndLittleElse) {
    for (double hz : {100.0, 1000.0, 5000.0}) {
        SpectrumAnalyser analyser(kRate);
        analyser.Push(Sine(hz, 0.5, SpectrumAnalyser::kFftSize));
        const SpectrumAnalyser::Frame frame = analyser.Analyse();
        const size_t place = SpectrumAnalyser::ValueOfFrequency(hz);
        EXPECT_NEAR(static_cast<double>(Loudest(frame)), static_cast<double>(place), 2.0) << hz;
        // -6 dBFS; the window's scalloping loses at most 1.5 dB.
        EXPECT_NEAR(frame[Loudest(frame)], SpectrumAnalyser::ValueOfMagnitude(0.5), 205.0) << hz;
        // Two octaves away there is nothing above the floor (below, only
        // where two octaves are more than the window's few bins).
        EXPECT_EQ(frame[SpectrumAnalyser::ValueOfFrequency(hz * 4)], 0u) << hz;
        if (hz >= 1000.0) {
            EXPECT_EQ(frame[SpectrumAnalyser::ValueOfFrequency(hz / 4)], 0u) << hz;
        }
    }
}

TEST(SpectrumAnalyser, AGainRaisesEveryValueByItsDecibelsAndTakingItBackRestoresThem) {
    SpectrumAnalyser analyser(kRate);
    analyser.Push(Sine(1000.0, 0.1, SpectrumAnalyser::kFftSize));
    const SpectrumAnalyser::Frame plain = analyser.Analyse();
    const SpectrumAnalyser::Frame raised = analyser.Analyse(6.0);
    const size_t place = Loudest(plain);
    // 6 dB is 8192 / 60 * 6 = 819.2 steps, the rounding of both ends aside.
    EXPECT_NEAR(static_cast<double>(raised[place]) - plain[place], 819.2, 1.0);
    EXPECT_EQ(analyser.Analyse(), plain);
    EXPECT_EQ(analyser.Analyse(-200.0)[place], 0u);
}

TEST(SpectrumAnalyser, SilenceAndForgottenSoundGiveAnEmptyFrame) {
    SpectrumAnalyser analyser(kRate);
    const SpectrumAnalyser::Frame silent = analyser.Analyse();
    EXPECT_EQ(*std::max_element(silent.begin(), silent.end()), 0u);
    analyser.Push(Sine(1000.0, 1.0, 4096));
    ASSERT_GT(analyser.Analyse()[283], 0u);
    analyser.Forget();
    const SpectrumAnalyser::Frame frame = analyser.Analyse();
    EXPECT_EQ(*std::max_element(frame.begin(), frame.end()), 0u);
    EXPECT_TRUE(std::isinf(analyser.LevelDb(441)));
}

TEST(SpectrumAnalyser, OutOfRangeAndBrokenSamplesAreTakenAsFullScaleOrSilence) {
    SpectrumAnalyser analyser(kRate);
    std::vector<float> wild(SpectrumAnalyser::kFftSize, std::nanf(""));
    wild[0] = 1e30f;
    wild[1] = -INFINITY;
    analyser.Push(wild);
    const SpectrumAnalyser::Frame frame = analyser.Analyse();
    EXPECT_LE(*std::max_element(frame.begin(), frame.end()), SpectrumAnalyser::kFullScale);
    EXPECT_LE(analyser.LevelDb(SpectrumAnalyser::kFftSize), 0.0);
}

}  // namespace
}  // namespace kx520::capture
