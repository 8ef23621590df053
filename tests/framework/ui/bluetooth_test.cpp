/*
 * Works the Bluetooth manager and picker as a user would, against a simulated search and the list
 * of known devices in the registry. The fixture is itself the search that the dialogs use, and it
 * stores "rover" before each test. What is to be done in a dialog or message is registered before
 * the click that opens it, so the nested blocks run later than they stand. Stored() then shows
 * what the dialogs left in the registry.
 */
#include "framework/bluetooth/known_devices.h"
#include "framework/ui/bluetooth/bluetooth_dialogs.h"
#include "framework/ui/sample_screens.h"
#include "platform/ports/bluetooth_search.h"
#include "platform/system/registry.h"

namespace framework::sample {
namespace {

using testing::ElementsAre;

constexpr DialogId kScan{15041};
constexpr DialogId kEditor{15071};
constexpr ControlId kDevices{15025};
constexpr ControlId kSearch{15028};
constexpr ControlId kAdd{15033};
constexpr ControlId kTickAll{15034};
constexpr ControlId kPin{15039};
constexpr ControlId kUsePin{15044};
constexpr ControlId kDeviceName{15046};
constexpr ControlId kRemove{40006};
constexpr ControlId kEdit{40007};

// Reports the devices of inRange as found, and pairs with any of them if the PIN is "1234".
class BluetoothDevices : public DialogTest, public BluetoothSearch {
 protected:
  BluetoothDevices() {
    // The replacement lasts until the destructor passes null, so no pointer to a fixture that has
    // gone is left behind.
    ReplaceBluetoothSearch(this);
    EXPECT_TRUE(StoreKnownBluetoothDevice({"rover", 0x00A0F5B6C7D8, 1}));
  }
  ~BluetoothDevices() override { ReplaceBluetoothSearch(nullptr); }

  bool Begin() override { return true; }
  // Hands out one device a call and then nullopt, which ends the search. End() sets the count
  // back, so that another search starts from the first device.
  std::optional<FoundBluetoothDevice> Next() override {
    return reported < inRange.size() ? std::optional(inRange[reported++]) : std::nullopt;
  }
  void End() override { reported = 0; }
  bool Pair(BluetoothAddress, const QString& pin) override { return pin == "1234"; }

  static QStringList Stored() {
    Registry::User().Reload();
    QStringList descriptions;
    ListKnownDeviceDescriptions(descriptions);
    return descriptions;
  }

  // The first is stored already and the second has no name, so the scan is to list TS-0042 alone.
  std::vector<FoundBluetoothDevice> inRange{{"rover", 0x00A0F5B6C7D8}, {"", 5}, {"TS-0042", 0xFF0000000042}};
  std::size_t reported = 0;
};

TEST_F(BluetoothDevices, ANewDeviceIsPairedAndStoredUnderItsTypedName) {
  CBluetoothManagerDialog manager;
  surveyor.Run(manager, [&] {
    surveyor.Expect(kScan, [&] {
      EXPECT_THAT(surveyor.Entries(kDevices), ElementsAre("TS-0042"));
      // With nothing ticked yet, adding brings a message and the scan stays open.
      surveyor.ExpectMessage(TextId{15073});
      surveyor.Click(kAdd);
      surveyor.Click(kTickAll);
      surveyor.Picture("bluetooth_scan");
      // This editor opens at the second click on kAdd, below the block.
      surveyor.Expect(kEditor, [&] {
        surveyor.Type(kDeviceName, "Station");
        surveyor.Check(kUsePin);
        surveyor.Type(kPin, "0000");
        surveyor.Picture("bluetooth_edit");
        // Pair() refuses "0000"; the editor stays open with the name as typed, and only the PIN is
        // entered again.
        surveyor.ExpectMessage(TextId{15074});
        surveyor.Ok();
        surveyor.Type(kPin, "1234");
        surveyor.Ok();
      });
      surveyor.Click(kAdd);
    });
    surveyor.Click(kSearch);
    EXPECT_THAT(surveyor.Entries(kDevices), ElementsAre("rover", "Station"));
    surveyor.Cancel();
  });
  // A description is the name, the address as twelve hexadecimal digits and the channel, which is
  // 1 for the device just added.
  EXPECT_THAT(Stored(), ElementsAre("rover (00A0F5B6C7D8):1", "Station (FF0000000042):1"));
}

TEST_F(BluetoothDevices, ThePickerRenamesRemovesAndChooses) {
  ASSERT_TRUE(StoreKnownBluetoothDevice({"Base", 7, 2}));
  // Phone has a dial-up channel and no other, and is not among the descriptions that Stored()
  // lists at the end, though nothing removes it.
  ASSERT_TRUE(StoreKnownBluetoothDevice({.name = "Phone", .address = 8, .dialupChannel = 3}));
  CBluetoothPickerDialog picker;
  picker.SetSelection("rover (00A0F5B6C7D8):1");
  surveyor.Run(picker, [&] {
    surveyor.Picture("bluetooth_picker");
    surveyor.Click(kRemove);
    // Removing the selected rover leaves no device chosen, so Ok brings a message and the picker
    // stays open.
    surveyor.ExpectMessage(TextId{10107});
    surveyor.Ok();
    surveyor.Choose(kDevices, "Base");
    surveyor.Expect(kEditor, [&] {
      surveyor.Type(kDeviceName, "Hill");
      surveyor.Ok();
    });
    surveyor.Click(kEdit);
    surveyor.Choose(kDevices, "Hill");
    surveyor.Ok();
  });
  EXPECT_EQ(picker.GetSelection(), "Hill (000000000007):2");
  EXPECT_THAT(Stored(), ElementsAre(picker.GetSelection()));
}

TEST_F(BluetoothDevices, TheManagerHandsBackTheDeviceChosenAsItIsStoredWhenItCloses) {
  ASSERT_TRUE(StoreKnownBluetoothDevice({"Base", 7, 2}));
  // Each call opens a new manager, takes the steps and closes it with Cancel, which must still
  // hand back the choice. The registry carries over from call to call: the last one chooses
  // "Hill", which the one before it made out of "Base".
  const auto chosenAfter = [&](const std::function<void()>& steps) {
    CBluetoothManagerDialog manager;
    surveyor.Run(manager, [&] {
      steps();
      surveyor.Cancel();
    });
    return manager.GetChosenDevice();
  };

  // Chosen and then removed, a device is no longer there to hand back.
  EXPECT_FALSE(chosenAfter([&] {
    surveyor.Choose(kDevices, "rover");
    surveyor.Click(kRemove);
  }));

  // Renamed after it was chosen, it is handed back by its new name; paired there, with the PIN of that pairing.
  const std::optional<ChosenBluetoothDevice> renamed = chosenAfter([&] {
    surveyor.Choose(kDevices, "Base");
    surveyor.Expect(kEditor, [&] {
      surveyor.Type(kDeviceName, "Hill");
      surveyor.Ok();
    });
    surveyor.Click(kEdit);
  });
  ASSERT_TRUE(renamed);
  EXPECT_EQ(renamed->device.GetDescription(), "Hill (000000000007):2");
  // Renaming paired nothing, so there is no PIN to hand back.
  EXPECT_EQ(renamed->pin, "");
  const std::optional<ChosenBluetoothDevice> paired = chosenAfter([&] {
    surveyor.Choose(kDevices, "Hill");
    surveyor.Expect(kEditor, [&] {
      surveyor.Check(kUsePin);
      surveyor.Type(kPin, "1234");
      surveyor.Ok();
    });
    surveyor.Click(kEdit);
  });
  ASSERT_TRUE(paired);
  EXPECT_EQ(paired->device.GetDescription(), "Hill (000000000007):2");
  EXPECT_EQ(paired->pin, "1234");
}

}  // namespace
}  // namespace framework::sample
