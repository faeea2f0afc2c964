#include "catalog/DeviceCatalog.h"
#include "catalog/WorkToolBlock.h"

#include <gtest/gtest.h>

namespace kx520 {
namespace {

TEST(DeviceCatalog, FindCatalogIndexNeedsAllFourKeys) {
    EXPECT_EQ(FindCatalogIndex(0x320F, 0x221C, MouseWired, 0), 0);
    EXPECT_EQ(FindCatalogIndex(0x320F, 0x50C2, KeyboardWired, 0), 1);
    EXPECT_EQ(FindCatalogIndex(0x320F, 0x1004, MousePad, 0), 2);
    EXPECT_EQ(FindCatalogIndex(0x0C76, 0x1630, Headset, 0), 3);
    EXPECT_EQ(FindCatalogIndex(0x320F, 0x50C3, KeyboardReceiver, 0), -1);
    EXPECT_EQ(FindCatalogIndex(0x320F, 0x50C2, KeyboardWired, 1), -1);
    EXPECT_EQ(FindCatalogIndex(0x320F, 0x50C2, MouseWired, 0), -1);
}

TEST(DeviceCatalog, SameIdentityIgnoresFlagsPartnerAndPath) {
    DeviceInterfaceEntry a = DeviceInterfaceEntry::FromRow(kInterfaceTable[0]);
    DeviceInterfaceEntry b = a;
    b.connected = 1;
    b.partner = 7;
    b.paired = 0;
    b.path = "sim:keyboard#...";
    EXPECT_TRUE(SameIdentity(a, b));
    b.usage = 0x93;
    EXPECT_FALSE(SameIdentity(a, b));
    EXPECT_FALSE(SameIdentity(a, DeviceInterfaceEntry::FromRow(kInterfaceTable[2])));
}

TEST(DeviceCatalog, PairedRowsPointAtTheirTwinUnderTheOtherProductId) {
    for (size_t i = 0; i < kInterfaceTable.size(); ++i) {
        const InterfaceTableRow& row = kInterfaceTable[i];
        if (row.paired == 0) {
            continue;
        }
        const InterfaceTableRow& twin = kInterfaceTable[row.partner];
        EXPECT_EQ(twin.partner, i) << "row " << i;
        EXPECT_NE(twin.productId, row.productId) << "row " << i;
        EXPECT_EQ(twin.collectionNumber, row.collectionNumber) << "row " << i;
        EXPECT_EQ(twin.linkRole, row.linkRole) << "row " << i;
    }
}

}  // namespace
}  // namespace kx520

namespace kx520 {
namespace {

uint32_t WordAt(const std::array<uint8_t, WorkToolBlock::kBytes>& block, size_t at) {
    return block[at] | block[at + 1] << 8 | block[at + 2] << 16 | static_cast<uint32_t>(block[at + 3]) << 24;
}

TEST(WorkToolBlock, HoldsTheHeaderAndEachCatalogueRowInOrderAndNothingElse) {
    const auto block = WorkToolBlock::Build();
    const uint32_t expected[] = {2, 3, 0, 2, 4,
                                 0x320F, 0x221C, 2, 0x320F, 0x50C2, 1, 0x320F, 0x1004, 3, 0x0C76, 0x1630, 7};
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(WordAt(block, 4 * i), expected[i]) << "word " << i;
    }
    for (size_t at = 4 * std::size(expected); at < block.size(); ++at) {
        ASSERT_EQ(block[at], 0) << "byte " << at;
    }
}

}  // namespace
}  // namespace kx520
