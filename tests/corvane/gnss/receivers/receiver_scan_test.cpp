/*
 * Checks two lookups used on scanned receivers: from a Bluetooth name to a model, and from
 * capability bits to setup types.
 */
#include "corvane/gnss/receivers/receiver_scan.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

// Marks are matched with their case: "MK_17" gives 4, but "mk_17" gives no model, which differs
// from model 0.
TEST(ReceiverScan, TheFirstMarkInTheBluetoothNameGivesTheModel) {
  const struct {
    const char* name;
    std::optional<int> model;
  } cases[] = {
      {"OV60_0042", 10}, {"OV_0042", 9},      {"MK700_17", 8},         {"MK_17", 4},
      {"GnLk-5", 0},     {"MERIDIA 50 x", 2}, {"mk_17", std::nullopt}, {"Headset", std::nullopt},
  };
  for (const auto& test : cases) EXPECT_EQ(ScannedReceiverModel::FromBluetoothName(test.name), test.model) << test.name;
}

TEST(ReceiverScan, OffersTheSetupTypesOfTheCapabilitiesInTheirOrder) {
  const auto types = [](int capabilities) {
    std::vector<rtkSetupType> found;
    for (const ScannedSetupType& setup : SetupTypesOfCapabilities(capabilities)) found.push_back(setup.setupType);
    return found;
  };
  // The order is the lookup's own, not that of the bits: below, 0x20 comes after the network base
  // made of 0x40 and 0x80.
  EXPECT_EQ(types(0x01 | 0x02 | 0x08),
            (std::vector{rtkSetupType::NetworkRover, rtkSetupType::Rover, rtkSetupType::Base}));
  EXPECT_TRUE(types(0x40).empty()) << "a network base needs both bits";
  EXPECT_EQ(types(0x40 | 0x80 | 0x20), (std::vector{rtkSetupType::NetworkBase, rtkSetupType::CorrectionServiceRover}));
}

}  // namespace
}  // namespace corvane
