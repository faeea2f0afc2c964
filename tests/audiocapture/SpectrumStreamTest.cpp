#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "audiocapture/SpectrumStream.h"
#include "audiocapture/ToneSamples.h"

namespace kx520::capture {
namespace {

using test::kRate;
using test::Sine;

TEST(SpectrumStream, EveryTenMillisecondsOfSoundIsOneFrame) {
    SpectrumStream stream(kRate);
    int frames = 0;
    const auto tone = Sine(440.0, 0.5, 4410);
    // In uneven pieces, as a sound server hands them.
    stream.Feed(std::span(tone).first(1000), [&](const SpectrumStream::Output&) { ++frames; });
    stream.Feed(std::span(tone).subspan(1000), [&](const SpectrumStream::Output&) { ++frames; });
    EXPECT_EQ(stream.HopSamples(), 441u);
    EXPECT_EQ(frames, 10);
    EXPECT_EQ(stream.FramesSent(), 10u);
}

TEST(SpectrumStream, ASecondOfSilenceStopsTheFramesAndSoundStartsThemAgainAtOnce) {
    SpectrumStream stream(kRate);
    int frames = 0;
    const auto count = [&](const SpectrumStream::Output&) { ++frames; };
    stream.Feed(std::vector<float>(441 * 150, 0.0f), count);
    EXPECT_EQ(frames, 99);
    EXPECT_TRUE(stream.Quiet());
    stream.Feed(Sine(440.0, 0.5, 441), count);
    EXPECT_EQ(frames, 100);
    EXPECT_FALSE(stream.Quiet());
}

TEST(SpectrumStream, TheMusicStateIsTheSlidersColourAtTheLoudnessOnceTheyAreSet) {
    SpectrumStream stream(kRate);
    std::optional<std::array<int32_t, 6>> state;
    const auto keep = [&](const SpectrumStream::Output& output) { state = output.state; };
    stream.Feed(Sine(1000.0, 1.0, 441), keep);
    EXPECT_FALSE(state.has_value());
    stream.SetSlider(0, 300);  // clamped to 255
    stream.SetSlider(1, 128);
    stream.SetSlider(2, -5);  // clamped to 0
    stream.SetSlider(3, 99);  // no such slider
    stream.Feed(Sine(1000.0, 1.0, 441, 441), keep);
    ASSERT_TRUE(state.has_value());
    // A full-scale sine is -3 dBFS RMS: loudness 242.
    EXPECT_EQ((*state)[3], 242);
    EXPECT_EQ((*state)[0], 255 * 242 / 255);
    EXPECT_EQ((*state)[1], 128 * 242 / 255);
    EXPECT_EQ((*state)[2], 0);
    EXPECT_NEAR((*state)[4], 283, 2);
}

TEST(SpectrumStream, LoudnessAndMusicStateTable) {
    EXPECT_EQ(SpectrumStream::LoudnessOfDb(-INFINITY), 0);
    EXPECT_EQ(SpectrumStream::LoudnessOfDb(-60.0), 0);
    EXPECT_EQ(SpectrumStream::LoudnessOfDb(-30.0), 128);
    EXPECT_EQ(SpectrumStream::LoudnessOfDb(0.0), 255);
    EXPECT_EQ(SpectrumStream::LoudnessOfDb(6.0), 255);
    const auto state = SpectrumStream::MusicState({200, 100, 50}, 300, 7);
    EXPECT_EQ(state, (std::array<int32_t, 6>{200, 100, 50, 255, 7, 0}));
    EXPECT_EQ(SpectrumStream::MusicState({200, 100, 50}, 0, 7)[0], 0);
}

TEST(SpectrumStream, TheStyleBlockIsClampedToWhatEachValueMeans) {
    struct Case {
        std::vector<uint8_t> block;
        uint8_t sensitivity, smoothing, gate;
    };
    for (const Case& c : {Case{{}, 0, 1, 0}, Case{std::vector<uint8_t>(40, 0), 0, 1, 0},
                          Case{{3, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0}, 3, 2, 4},
                          Case{{200, 0, 0, 0, 0, 1, 0, 0, 255, 255, 255, 255}, 9, 9, 9},
                          Case{{5, 0, 0, 0, 7}, 5, 7, 0}}) {
        const auto style = SpectrumStream::Style::FromBlock(c.block);
        EXPECT_EQ(style.sensitivity, c.sensitivity);
        EXPECT_EQ(style.smoothing, c.smoothing);
        EXPECT_EQ(style.gate, c.gate);
    }
}

TEST(SpectrumStream, SensitivityLiftsTheSoundAndTheGateCutsWhatIsQuieter) {
    const auto peakWith = [](SpectrumStream::Style style) {
        SpectrumStream stream(kRate);
        stream.SetStyle(style);
        uint32_t peak = 0;
        stream.Feed(Sine(1000.0, 0.03, 4410), [&](const SpectrumStream::Output& output) {
            peak = *std::max_element(output.frame.begin(), output.frame.end());
        });
        return peak;
    };
    const uint32_t plain = peakWith({});
    ASSERT_GT(plain, 0u);
    ASSERT_LT(plain, 9u * 512);
    EXPECT_NEAR(static_cast<double>(peakWith({3, 1, 0})) - plain, 3 * 2 * 8192.0 / 60.0, 2.0);
    EXPECT_EQ(peakWith({0, 1, 9}), 0u);
}

TEST(SpectrumStream, SmoothingSpreadsAnOnsetOverFrames) {
    const auto firstFrames = [](uint8_t smoothing) {
        SpectrumStream stream(kRate);
        stream.SetStyle({0, smoothing, 0});
        std::vector<uint32_t> at1k;
        stream.Feed(Sine(1000.0, 0.5, 441 * 8), [&](const SpectrumStream::Output& output) {
            at1k.push_back(output.frame[283]);
        });
        return at1k;
    };
    const auto sharp = firstFrames(1);
    const auto smooth = firstFrames(4);
    ASSERT_EQ(sharp.size(), smooth.size());
    EXPECT_LT(smooth.back(), sharp.back());
    EXPECT_GT(smooth.back(), 0u);
}

}  // namespace
}  // namespace kx520::capture
