// The music light's capture program: what one 10 ms hop of sound costs
// (against the 10 ms of one core it has), and how long from a tone's onset
// to the first band level that lights a key.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

#include "audiocapture/SpectrumStream.h"
#include "lighting/SpectrumBands.h"

namespace {

using kx520::SpectrumBands;
using kx520::capture::SpectrumStream;

constexpr unsigned kRate = 44100;
constexpr double kHopMs = 10.0;
// The sound server hands the program 20 ms pieces: a hop's frame may wait
// for the piece's second half.
constexpr double kPieceMs = 20.0;
// Column bars light a column's bottom row from this band level on.
constexpr int32_t kLightingLevel = 334;
// The keyboard's music step runs every second tick of the 15.625 ms effect
// clock; a frame is 7 packets at one report per millisecond.
constexpr double kMusicStepMs = 31.25;
constexpr double kFramePacketsMs = 7.0;

// Something like music: a few notes that change every 120 ms, a beat and noise.
std::vector<float> Music(size_t samples) {
    std::vector<float> out(samples);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-0.02f, 0.02f);
    const double notes[] = {110.0, 220.0, 330.0, 440.0, 660.0, 880.0, 1320.0, 1760.0};
    for (size_t i = 0; i < samples; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const size_t bar = i / (kRate * 120 / 1000);
        double value = 0.0;
        for (size_t v = 0; v < 3; ++v) {
            value += 0.15 * std::sin(2 * std::numbers::pi * notes[(bar + 3 * v) % 8] * t);
        }
        const double beat =
            std::fmod(t, 0.5) < 0.03 ? 0.3 * std::sin(2 * std::numbers::pi * 60 * t) : 0.0;
        out[i] = static_cast<float>(value + beat) + noise(random);
    }
    return out;
}

std::array<uint8_t, SpectrumBands::kFrameBytes> Bytes(const SpectrumStream::Output& output) {
    std::array<uint8_t, SpectrumBands::kFrameBytes> bytes{};
    for (size_t i = 0; i < output.frame.size(); ++i) {
        for (size_t b = 0; b < 4; ++b) {
            bytes[4 * i + b] = static_cast<uint8_t>(output.frame[i] >> (8 * b));
        }
    }
    return bytes;
}

void BM_HopOfMusic(benchmark::State& state) {
    SpectrumStream stream(kRate);
    stream.SetSlider(0, 255);
    const std::vector<float> music = Music(kRate * 4);
    const size_t hop = stream.HopSamples();
    size_t at = 0;
    for (auto _ : state) {
        stream.Feed(std::span(music).subspan(at, hop), [](const SpectrumStream::Output& output) {
            benchmark::DoNotOptimize(output.frame.data());
        });
        at = (at + hop) % (music.size() - hop);
    }
    state.counters["hop_us"] = benchmark::Counter(
        static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
    state.SetLabel("one hop per 10 ms: a core's share is the time per hop / 10 ms");
}
BENCHMARK(BM_HopOfMusic)->Unit(benchmark::kMicrosecond);

void BM_HopOfSilence(benchmark::State& state) {
    SpectrumStream stream(kRate);
    const std::vector<float> silence(stream.HopSamples(), 0.0f);
    for (int i = 0; i < 200; ++i) {  // past the second after which nothing is sent
        stream.Feed(silence, [](const SpectrumStream::Output&) {});
    }
    for (auto _ : state) {
        stream.Feed(silence, [](const SpectrumStream::Output& output) {
            benchmark::DoNotOptimize(output.frame.data());
        });
    }
    state.SetLabel("silent: no FFT, nothing sent");
}
BENCHMARK(BM_HopOfSilence)->Unit(benchmark::kMicrosecond);

// From silence to a 1 kHz tone at -6 dBFS: hops until the band the
// application hands the keyboard is high enough to light the bottom key of a
// column, then the music step and the frame's packets. The application hands
// over every third frame's change only, so the onset is caught or not by
// where it falls in that cadence: each of the three phases is tried, and the
// best and worst are reported (a steady tone after a missed onset lights
// nothing: 0 there means never). The bound: one capture period, three frames,
// one music step and the frame's packets.
double OnsetHops(int phase) {
    SpectrumStream stream(kRate);
    SpectrumBands bands;
    const std::array<uint8_t, SpectrumBands::kFrameBytes> quiet{};
    for (int i = 0; i < phase; ++i) {
        bands.Take(quiet);
    }
    const size_t hop = stream.HopSamples();
    std::vector<float> tone(hop);
    bool lit = false;
    int count = 0;
    for (size_t n = 0; !lit && count < 50; n += hop) {
        for (size_t i = 0; i < hop; ++i) {
            tone[i] = static_cast<float>(
                0.5 * std::sin(2 * std::numbers::pi * 1000.0 * static_cast<double>(n + i) / kRate));
        }
        ++count;
        stream.Feed(tone, [&](const SpectrumStream::Output& output) {
            const auto levels = bands.Take(Bytes(output));
            lit = lit || (levels && (*levels)[14] >= kLightingLevel);
        });
    }
    return lit ? count : 0;
}

void BM_ToneOnsetToLitFrame(benchmark::State& state) {
    std::array<double, 3> hops{};
    for (auto _ : state) {
        for (int phase = 0; phase < 3; ++phase) {
            hops[phase] = OnsetHops(phase);
        }
    }
    double best = 0;
    double worst = 0;
    bool missed = false;
    for (double h : hops) {
        if (h == 0) {
            missed = true;
            continue;
        }
        best = best == 0 ? h : std::min(best, h);
        worst = std::max(worst, h);
    }
    const auto latency = [](double h) {
        return h == 0 ? 0.0 : h * kHopMs + (kPieceMs - kHopMs) + kMusicStepMs + kFramePacketsMs;
    };
    const double bound = kPieceMs + 3 * kHopMs + kMusicStepMs + kFramePacketsMs;
    state.counters["best_ms"] = latency(best);
    state.counters["worst_caught_ms"] = latency(worst);
    state.counters["phases_missed"] = missed ? 1 : 0;
    state.counters["bound_ms"] = bound;
    state.counters["best_over_bound"] = latency(best) / bound;
}
BENCHMARK(BM_ToneOnsetToLitFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
