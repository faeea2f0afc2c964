#pragma once

#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

namespace kx520::capture::test {

inline constexpr unsigned kRate = 44100;

// `count` samples of a sine at `hz`, starting `start` samples into it.
inline std::vector<float> Sine(double hz, double amplitude, size_t count, size_t start = 0) {
    std::vector<float> samples(count);
    for (size_t i = 0; i < count; ++i) {
        samples[i] = static_cast<float>(
            amplitude * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(start + i) / kRate));
    }
    return samples;
}

}  // namespace kx520::capture::test
