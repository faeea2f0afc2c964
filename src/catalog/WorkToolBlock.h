#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace kx520 {

// What the application answers a diagnostic work tool: 1024 bytes of
// little-endian 32-bit values, 2, 3, 0, 2, the number of catalogue rows,
// then each row's vendor id, product id and device class; the rest zero.
class WorkToolBlock {
public:
    static constexpr size_t kBytes = 1024;
    static constexpr uint32_t kCopyDataKind = 5;

    static std::array<uint8_t, kBytes> Build();
};

}  // namespace kx520
