#include "audiocapture/SpectrumStream.h"

#include <algorithm>
#include <cmath>

#include "platform/LittleEndian.h"

namespace kx520::capture {

namespace {

constexpr double kSensitivityStepDb = 2.0;
constexpr uint32_t kGateStep = 512;

uint8_t Clamped(uint8_t value, uint8_t low, uint8_t high) {
    return std::clamp(value, low, high);
}

uint8_t Byte(uint32_t value) {
    return static_cast<uint8_t>(std::min<uint32_t>(value, 255));
}

}  // namespace

SpectrumStream::Style SpectrumStream::Style::FromBlock(std::span<const uint8_t> block) {
    Style style;
    style.sensitivity = Clamped(Byte(GetU32LE(block, 0)), 0, 9);
    style.smoothing = Clamped(Byte(GetU32LE(block, 4)), 1, 9);
    style.gate = Clamped(Byte(GetU32LE(block, 8)), 0, 9);
    return style;
}

SpectrumStream::SpectrumStream(unsigned sampleRate)
    : m_analyser(sampleRate),
      m_hopSamples(
          std::max(1u, m_analyser.SampleRate() * static_cast<unsigned>(kHop.count()) / 1000)),
      m_smoothed(SpectrumAnalyser::kValues, 0.0) {}

void SpectrumStream::Feed(std::span<const float> samples, const Emit& emit) {
    while (!samples.empty()) {
        const size_t take = std::min<size_t>(samples.size(), m_hopSamples - m_pending);
        m_analyser.Push(samples.first(take));
        samples = samples.subspan(take);
        m_pending += static_cast<unsigned>(take);
        if (m_pending == m_hopSamples) {
            m_pending = 0;
            Hop(emit);
        }
    }
}

void SpectrumStream::Forget() {
    m_analyser.Forget();
    std::fill(m_smoothed.begin(), m_smoothed.end(), 0.0);
    m_pending = 0;
}

void SpectrumStream::SetSlider(int component, int64_t value) {
    if (component < 0 || component > 2) {
        return;
    }
    m_sliders[static_cast<size_t>(component)] =
        static_cast<uint8_t>(std::clamp<int64_t>(value, 0, 255));
    m_slidersSet = true;
}

int SpectrumStream::LoudnessOfDb(double db) {
    if (!(db > kSilenceDb)) {
        return 0;
    }
    return static_cast<int>(std::lround(std::min(db, 0.0) / -kSilenceDb * 255.0 + 255.0));
}

std::array<int32_t, 6> SpectrumStream::MusicState(const std::array<uint8_t, 3>& sliders,
                                                  int loudness, int loudestValue) {
    loudness = std::clamp(loudness, 0, 255);
    return {sliders[0] * loudness / 255,
            sliders[1] * loudness / 255,
            sliders[2] * loudness / 255,
            loudness,
            loudestValue,
            0};
}

SpectrumAnalyser::Frame SpectrumStream::Shape(const SpectrumAnalyser::Frame& raw) {
    const uint32_t gate = m_style.gate * kGateStep;
    SpectrumAnalyser::Frame shaped{};
    for (size_t i = 0; i < raw.size(); ++i) {
        m_smoothed[i] += (raw[i] - m_smoothed[i]) / m_style.smoothing;
        const auto value = static_cast<uint32_t>(std::lround(m_smoothed[i]));
        shaped[i] = value < gate ? 0 : value;
    }
    return shaped;
}

void SpectrumStream::Hop(const Emit& emit) {
    const double db = m_analyser.LevelDb(m_hopSamples);
    m_loudness = LoudnessOfDb(db);
    const bool silent = m_loudness == 0;
    m_silentHops = silent ? m_silentHops + 1 : 0;
    if (Quiet()) {
        return;
    }
    Output output;
    // Sensitivity raises the sound before the floor cuts it, so what was
    // just below the floor rises smoothly rather than jumping.
    output.frame = Shape(m_analyser.Analyse(m_style.sensitivity * kSensitivityStepDb));
    if (m_slidersSet) {
        const auto loudest = std::max_element(output.frame.begin(), output.frame.end());
        output.state = MusicState(m_sliders, m_loudness,
                                  static_cast<int>(std::distance(output.frame.begin(), loudest)));
    }
    ++m_sent;
    emit(output);
}

}  // namespace kx520::capture
