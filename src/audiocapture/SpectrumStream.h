#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "audiocapture/SpectrumAnalyser.h"

namespace kx520::capture {

// The capture program's work on the samples it hears: every 10 ms of sound
// one spectrum frame, shaped by the selected audio style, and, once the
// application has set the R/G/B sliders, the music state (the sliders'
// colour at the current loudness). After a second of silence nothing is
// sent until sound comes back.
class SpectrumStream {
public:
    static constexpr std::chrono::milliseconds kHop{10};
    static constexpr std::chrono::milliseconds kSilenceLimit{1000};
    // Below this the sound counts as silence (and the style's gate adds to it).
    static constexpr double kSilenceDb = SpectrumAnalyser::kFloorDb;

    // The selected style's three values (the style block's first three):
    // sensitivity 0-9 (+2 dB each), smoothing 1-9 (how many frames a change
    // is spread over) and gate 0-9 (values below gate x 512 read 0).
    struct Style {
        uint8_t sensitivity = 0;
        uint8_t smoothing = 1;
        uint8_t gate = 0;
        // From a style block; values outside their range are clamped.
        static Style FromBlock(std::span<const uint8_t> block);
    };

    struct Output {
        SpectrumAnalyser::Frame frame{};
        // The six values of the music state, when the sliders were set.
        std::optional<std::array<int32_t, 6>> state;
    };
    using Emit = std::function<void(const Output&)>;

    explicit SpectrumStream(unsigned sampleRate);

    // Mono samples; `emit` runs for every whole hop whose frame is sent.
    void Feed(std::span<const float> samples, const Emit& emit);
    // Forgets the sound heard so far and the smoothing's history.
    void Forget();
    void SetStyle(const Style& style) { m_style = style; }
    const Style& CurrentStyle() const { return m_style; }
    // component 0 red, 1 green, 2 blue; the value is clamped to 0-255.
    void SetSlider(int component, int64_t value);
    // The sliders, once one was set.
    std::optional<std::array<uint8_t, 3>> Sliders() const {
        return m_slidersSet ? std::optional(m_sliders) : std::nullopt;
    }

    uint64_t FramesSent() const { return m_sent; }
    // Whether the last hop was silent long enough that nothing is sent.
    bool Quiet() const { return m_silentHops * kHop >= kSilenceLimit; }
    // The loudness of the last hop, 0 (silence) to 255 (full scale).
    int Loudness() const { return m_loudness; }
    unsigned HopSamples() const { return m_hopSamples; }

    // The music state: the sliders' colour scaled by `loudness` (0-255),
    // then the loudness, the index of the loudest value and 0.
    static std::array<int32_t, 6> MusicState(const std::array<uint8_t, 3>& sliders, int loudness,
                                             int loudestValue);
    // RMS in dBFS (-60 and below silent, 0 full scale) as 0-255.
    static int LoudnessOfDb(double db);

private:
    void Hop(const Emit& emit);
    SpectrumAnalyser::Frame Shape(const SpectrumAnalyser::Frame& raw);

    SpectrumAnalyser m_analyser;
    unsigned m_hopSamples;
    unsigned m_pending = 0;
    Style m_style;
    std::array<uint8_t, 3> m_sliders{};
    bool m_slidersSet = false;
    std::vector<double> m_smoothed;
    uint64_t m_sent = 0;
    uint32_t m_silentHops = 0;
    int m_loudness = 0;
};

}  // namespace kx520::capture
