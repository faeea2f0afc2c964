#include "catalog/WorkToolBlock.h"

#include "catalog/DeviceCatalog.h"
#include "platform/LittleEndian.h"

namespace kx520 {

namespace {

constexpr std::array<uint32_t, 4> kHeader{2, 3, 0, 2};

}  // namespace

std::array<uint8_t, WorkToolBlock::kBytes> WorkToolBlock::Build() {
    std::array<uint8_t, kBytes> block{};
    for (size_t i = 0; i < kHeader.size(); ++i) {
        PutU32LE(block, 4 * i, kHeader[i]);
    }
    PutU32LE(block, 16, static_cast<uint32_t>(kDeviceCatalog.size()));
    static_assert(20 + 12 * kDeviceCatalog.size() <= kBytes);
    for (size_t row = 0; row < kDeviceCatalog.size(); ++row) {
        const DeviceCatalogEntry& entry = kDeviceCatalog[row];
        PutU32LE(block, 20 + 12 * row, static_cast<uint32_t>(entry.vendorId));
        PutU32LE(block, 24 + 12 * row, static_cast<uint32_t>(entry.productId));
        PutU32LE(block, 28 + 12 * row, static_cast<uint32_t>(entry.deviceClass));
    }
    return block;
}

}  // namespace kx520
