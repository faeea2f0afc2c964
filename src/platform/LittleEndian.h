#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace kx520 {

// The 32-bit little-endian values of the blocks exchanged with devices and
// other programs. A value that would not fit is not written; bytes past the
// end read as 0.
inline void PutU32LE(std::span<uint8_t> bytes, size_t offset, uint32_t value) {
    if (offset > bytes.size() || bytes.size() - offset < 4) {
        return;
    }
    for (size_t i = 0; i < 4; ++i) {
        bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

inline uint32_t GetU32LE(std::span<const uint8_t> bytes, size_t offset) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4 && offset + i < bytes.size(); ++i) {
        value |= static_cast<uint32_t>(bytes[offset + i]) << (8 * i);
    }
    return value;
}

}  // namespace kx520
