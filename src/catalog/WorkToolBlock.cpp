#include "catalog/WorkToolBlock.h"

#include "catalog/DeviceCatalog.h"

namespace kx520 {

namespace {

constexpr std::array<uint32_t, 4> kHeader{2, 3, 0, 2};

void Put(std::array<uint8_t, WorkToolBlock::kBytes>& block, size_t offset, uint32_t value) {
    for (size_t i = 0; i < 4; ++i) {
        block[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

}  // namespace

std::array<uint8_t, WorkToolBlock::kBytes> WorkToolBlock::Build() {
    std::array<uint8_t, kBytes> block{};
    for (size_t i = 0; i < kHeader.size(); ++i) {
        Put(block, 4 * i, kHeader[i]);
    }
    Put(block, 16, static_cast<uint32_t>(kDeviceCatalog.size()));
    static_assert(20 + 12 * kDeviceCatalog.size() <= kBytes);
    for (size_t row = 0; row < kDeviceCatalog.size(); ++row) {
        const DeviceCatalogEntry& entry = kDeviceCatalog[row];
        Put(block, 20 + 12 * row, static_cast<uint32_t>(entry.vendorId));
        Put(block, 24 + 12 * row, static_cast<uint32_t>(entry.productId));
        Put(block, 28 + 12 * row, static_cast<uint32_t>(entry.deviceClass));
    }
    return block;
}

}  // namespace kx520
