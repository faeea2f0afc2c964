#include "audiocapture/SpectrumAnalyser.h"

#include <kissfft/kiss_fftr.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace kx520::capture {

namespace {

// The axis' step from one value to the next, as a frequency ratio.
double AxisRatio() {
    return std::pow(SpectrumAnalyser::kHighHz / SpectrumAnalyser::kLowHz,
                    1.0 / static_cast<double>(SpectrumAnalyser::kValues - 1));
}

}  // namespace

SpectrumAnalyser::SpectrumAnalyser(unsigned sampleRate)
    : m_sampleRate(sampleRate == 0 ? 44100 : sampleRate),
      m_fft(kiss_fftr_alloc(static_cast<int>(kFftSize), 0, nullptr, nullptr)) {
    for (size_t i = 0; i < kFftSize; ++i) {
        m_window[i] = static_cast<float>(
            0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / kFftSize));
    }
    const double binHz = static_cast<double>(m_sampleRate) / kFftSize;
    const double halfStep = std::sqrt(AxisRatio());
    const size_t lastBin = kFftSize / 2;
    m_slices.reserve(kValues);
    for (size_t i = 0; i < kValues; ++i) {
        const double middle = ValueFrequency(i);
        const auto first = static_cast<size_t>(std::ceil(middle / halfStep / binHz));
        const auto last = static_cast<size_t>(std::floor(middle * halfStep / binHz));
        if (first <= last) {
            m_slices.emplace_back(std::min(first, lastBin), std::min(last, lastBin));
        } else {
            const auto nearest =
                std::min(static_cast<size_t>(std::lround(middle / binHz)), lastBin);
            m_slices.emplace_back(nearest, nearest);
        }
    }
}

SpectrumAnalyser::~SpectrumAnalyser() {
    kiss_fftr_free(m_fft);
}

double SpectrumAnalyser::ValueFrequency(size_t index) {
    return kLowHz * std::pow(AxisRatio(), static_cast<double>(std::min(index, kValues - 1)));
}

size_t SpectrumAnalyser::ValueOfFrequency(double hz) {
    if (!(hz > kLowHz)) {
        return 0;
    }
    const double position = std::log(hz / kLowHz) / std::log(AxisRatio());
    return std::min(static_cast<size_t>(std::lround(position)), kValues - 1);
}

uint32_t SpectrumAnalyser::ValueOfMagnitude(double relative) {
    if (!(relative > 0.0)) {
        return 0;
    }
    const double db = 20.0 * std::log10(relative);
    const double scaled = (db - kFloorDb) / -kFloorDb * kFullScale;
    return static_cast<uint32_t>(std::clamp(scaled, 0.0, static_cast<double>(kFullScale)));
}

void SpectrumAnalyser::Push(std::span<const float> samples) {
    // Only the newest kFftSize can matter.
    if (samples.size() > kFftSize) {
        samples = samples.subspan(samples.size() - kFftSize);
    }
    for (float sample : samples) {
        m_ring[m_next] = std::isfinite(sample) ? std::clamp(sample, -1.0f, 1.0f) : 0.0f;
        m_next = (m_next + 1) % kFftSize;
    }
}

void SpectrumAnalyser::Forget() {
    m_ring.fill(0.0f);
    m_next = 0;
}

float SpectrumAnalyser::Sample(size_t back) const {
    return m_ring[(m_next + kFftSize - 1 - back) % kFftSize];
}

void SpectrumAnalyser::MakeSteps(double gainDb) {
    // Value k starts where 20·log10(sqrt(power)·scale) reaches
    // kFloorDb + k·(-kFloorDb)/kFullScale, scale being the gain over the
    // window's full-scale peak (kFftSize / 4).
    const double scaleDb = gainDb - 20.0 * std::log10(kFftSize / 4.0);
    m_steps.resize(kFullScale);
    for (uint32_t k = 1; k <= kFullScale; ++k) {
        const double db = kFloorDb + static_cast<double>(k) * -kFloorDb / kFullScale;
        m_steps[k - 1] = std::pow(10.0, (db - scaleDb) / 10.0);
    }
    m_stepsGainDb = gainDb;
}

SpectrumAnalyser::Frame SpectrumAnalyser::Analyse(double gainDb) {
    std::array<float, kFftSize> input{};
    for (size_t i = 0; i < kFftSize; ++i) {
        input[i] = m_ring[(m_next + i) % kFftSize] * m_window[i];
    }
    std::array<kiss_fft_cpx, kFftSize / 2 + 1> bins{};
    kiss_fftr(m_fft, input.data(), bins.data());
    if (m_steps.empty() || gainDb != m_stepsGainDb) {
        MakeSteps(gainDb);
    }
    Frame frame{};
    for (size_t i = 0; i < kValues; ++i) {
        double loudest = 0.0;
        for (size_t b = m_slices[i].first; b <= m_slices[i].second; ++b) {
            const double r = bins[b].r;
            const double im = bins[b].i;
            loudest = std::max(loudest, r * r + im * im);
        }
        // The number of steps the power has reached is the value.
        frame[i] = static_cast<uint32_t>(std::upper_bound(m_steps.begin(), m_steps.end(), loudest) - m_steps.begin());
    }
    return frame;
}

double SpectrumAnalyser::LevelDb(size_t count) const {
    count = std::min(count, kFftSize);
    if (count == 0) {
        return -std::numeric_limits<double>::infinity();
    }
    double sum = 0.0;
    for (size_t i = 0; i < count; ++i) {
        sum += static_cast<double>(Sample(i)) * Sample(i);
    }
    const double rms = std::sqrt(sum / static_cast<double>(count));
    return rms > 0.0 ? 20.0 * std::log10(rms) : -std::numeric_limits<double>::infinity();
}

}  // namespace kx520::capture
