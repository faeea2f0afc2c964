#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

struct kiss_fftr_state;

namespace kx520::capture {

// What the keyboard's music light sees of the sound: a 2048-point real FFT
// of the newest samples under a Hann window, turned into 500 values on a
// logarithmic frequency axis from 20 Hz to 20 kHz. A value is the loudest
// FFT bin of its slice of the axis in decibels below full scale, mapped
// linearly from kFloorDb (0) to 0 dBFS (kFullScale): a full-scale sine
// reads kFullScale at its frequency. See docs/audio-capture.md.
class SpectrumAnalyser {
public:
    static constexpr size_t kFftSize = 2048;
    static constexpr size_t kValues = 500;
    static constexpr double kLowHz = 20.0;
    static constexpr double kHighHz = 20000.0;
    static constexpr double kFloorDb = -60.0;
    static constexpr uint32_t kFullScale = 8192;

    using Frame = std::array<uint32_t, kValues>;

    explicit SpectrumAnalyser(unsigned sampleRate);
    ~SpectrumAnalyser();
    SpectrumAnalyser(const SpectrumAnalyser&) = delete;
    SpectrumAnalyser& operator=(const SpectrumAnalyser&) = delete;

    // Mono samples, full scale +-1; only the newest kFftSize are kept.
    void Push(std::span<const float> samples);
    // Forgets every sample heard: the next frame starts from silence.
    void Forget();
    // The spectrum of the newest kFftSize samples (older silence where
    // fewer were pushed), every level raised by `gainDb` first.
    Frame Analyse(double gainDb = 0.0);
    // The loudness of the newest `count` samples (RMS) in dBFS; -inf in silence.
    double LevelDb(size_t count) const;

    unsigned SampleRate() const { return m_sampleRate; }
    // The frequency at the middle of value `index`'s slice of the axis.
    static double ValueFrequency(size_t index);
    // The value whose slice holds `hz` (clamped to the axis).
    static size_t ValueOfFrequency(double hz);
    // A magnitude relative to full scale (1.0 = a full-scale sine) as a value.
    static uint32_t ValueOfMagnitude(double relative);

private:
    // The newest sample `back` steps ago (0 the newest).
    float Sample(size_t back) const;

    unsigned m_sampleRate;
    kiss_fftr_state* m_fft = nullptr;
    std::array<float, kFftSize> m_window{};
    // Ring of the newest samples; m_next is where the next one goes.
    std::array<float, kFftSize> m_ring{};
    size_t m_next = 0;
    // The bin powers (r² + i²) at which each value from 1 to kFullScale
    // starts, for the gain they were made for: a frame then needs no
    // logarithm, only a search.
    void MakeSteps(double gainDb);
    // For each value, the FFT bins its slice covers [first, last]; a slice
    // narrower than a bin reads the bin nearest its middle.
    std::vector<std::pair<size_t, size_t>> m_slices;
    std::vector<double> m_steps;
    double m_stepsGainDb = 0.0;
};

}  // namespace kx520::capture
