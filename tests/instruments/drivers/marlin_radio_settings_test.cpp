/*
 * Runs the radio settings dialog against a fake instrument and checks the outcome in several
 * places: the requests sent, the driver's settings, its stored section and the connection state. A
 * surveyor script plays the user, and each expected dialog or message is announced before the step
 * that brings it up. Some tests go through `iShowRadioSettings`, which reports just success or
 * failure, while others build the dialog themselves to see its exact result. The fake answers the
 * read of the radio values with fixed data and everything else with one chosen status, so a test
 * decides by that status whether a write succeeds.
 */
#include "instruments/drivers/robotic/ui/marlin_radio_settings.h"

#include "framework/bluetooth/known_devices.h"
#include "instruments/drivers/marlin_fakes.h"
#include "platform/ports/bluetooth_search.h"
#include "support/surveyor.h"
#include "support/test_kit.h"

namespace instruments {
namespace {

using namespace marlin_fakes;
using testing::ElementsAre;

constexpr DialogId kRadioDialog{20223};
constexpr ControlId kChannel{5177};
constexpr ControlId kNetwork{5178};
constexpr ControlId kRadioPort{5250};
// The two link choices exclude each other: this one enables the port list, `kThroughBridge`
// enables the bridge and its PIN.
constexpr ControlId kOnSerialPort{5251};
constexpr ControlId kThroughBridge{5247};
constexpr ControlId kBridge{5180};
constexpr ControlId kBridgePin{5234};
constexpr ControlId kNoRadio{5252};

class MarlinRadioSettingsTest : public MarlinLinkTest {
 protected:
  /// An instrument with a radio on channel 4, network 9, that takes new values with `setStatus`.
  void ConnectWithRadio(State state, std::uint8_t setStatus = TS_OK) const {
    FICapabilities caps;
    caps.flags.fill(true);
    Driver().SetCapabilities(caps);
    Driver().SetConnectionState(state);
    // The status is captured by value because the handler runs long after this method has
    // returned.
    Driver().m_instrument = [setStatus](FakeMarlin& marlin, const FIMessage& request) {
      if (request.GetIdentifier() == F_GET_RADIO_PARAM) {
        // The length is given explicitly since the data starts with a zero byte, which would
        // otherwise end the string at once. Channel 4 and network 9 follow it.
        marlin.OnFIResponse(Incoming(F_GET_RADIO_PARAM | kResponseKind, QByteArray("\x00\x04\x09", 3)));
      } else {
        marlin.OnFIResponse(Response(request.GetIdentifier(), setStatus));
      }
    };
  }

  // Each call builds a new dialog on the same driver, so a second run in one test starts from what
  // the first left in the settings.
  DialogResult Run(const test::Surveyor::Script& script) {
    CCvMarlinRadioSettings dialog(Driver());
    return m_surveyor.Run(dialog, script);
  }

  test::Surveyor m_surveyor;
};

TEST(MarlinRadioBridge, TheAddressIsReadFromTheDeviceTextOnlyWhenItStandsInParentheses) {
  struct Case {
    const char* text;
    std::optional<std::uint64_t> address;
  };
  // Twelve characters in parentheses count as an address, in either case and with a port after
  // them. Fewer, as in "(44AA)", give no address at all, whereas twelve that are not all hex
  // digits give 0. The sign in the last case must not be accepted as part of a number.
  const Case cases[] = {
      {"Bridge (0011223344AA)", 0x0011223344AAu},
      {"Bridge (0011223344aa):1", 0x0011223344AAu},
      {"Bridge (44AA)", std::nullopt},
      {"Bridge", std::nullopt},
      {"Bridge (0011223344AG)", 0u},
      {"Bridge (+011223344AA)", 0u},
  };
  for (const Case& c : cases) EXPECT_EQ(CCvMarlinRadioSettings::BridgeAddressOf(c.text), c.address) << c.text;
}

TEST_F(MarlinRadioSettingsTest, NewValuesGoToAnInstrumentOnTheCableWhichIsThenReachedByRadio) {
  ConnectWithRadio(State::CVM_CON_USB_CONNECTED);
  m_surveyor.Expect(kRadioDialog, [&] {
    EXPECT_EQ(m_surveyor.Text(kChannel), "4");
    EXPECT_EQ(m_surveyor.Text(kNetwork), "9");
    EXPECT_FALSE(m_surveyor.IsVisible(kNoRadio)) << "the link settings are always used";
    EXPECT_TRUE(m_surveyor.IsEnabled(kRadioPort));
    EXPECT_FALSE(m_surveyor.IsEnabled(kBridge));
    // Channel 31 is turned down with a message and the dialog stays open, so the script can go on
    // and type 12.
    m_surveyor.Type(kChannel, "31");
    m_surveyor.ExpectMessage(TextId{9002});
    m_surveyor.Ok();
    m_surveyor.Type(kChannel, "12");
    m_surveyor.Choose(kRadioPort, "COM3:");
    m_surveyor.Click(kThroughBridge);
    EXPECT_FALSE(m_surveyor.IsEnabled(kRadioPort));
    EXPECT_TRUE(m_surveyor.IsEnabled(kBridge));
    EXPECT_TRUE(m_surveyor.IsEnabled(kBridgePin));
    // Going back to the serial port must keep the port chosen earlier, which is checked in the
    // settings below.
    m_surveyor.Click(kOnSerialPort);
    EXPECT_TRUE(m_surveyor.IsEnabled(kRadioPort));
    EXPECT_FALSE(m_surveyor.IsEnabled(kBridgePin));
    m_surveyor.Picture("marlin_radio");
    m_surveyor.Ok();
  });
  ASSERT_TRUE(iShowRadioSettings(iGetInstrument(test::WiredInstrument::kName)));
  // The changed values cost a second read before the write; an OK without changes, as in the next
  // test, leaves it at one read.
  EXPECT_THAT(Driver().m_sent, ElementsAre(F_GET_RADIO_PARAM, F_GET_RADIO_PARAM, F_SET_RADIO_PARAM));
  // Both values are sent although only the channel was changed: 0x0c is channel 12, 0x09 the
  // network as it was read.
  EXPECT_EQ(Driver().m_payloads.back(), QByteArray("\x0c\x09", 2));
  const MarlinLinkSettings link = Driver().Settings().m_link;
  EXPECT_EQ(link.m_radioChannel, 12);
  // The port is stored counting from zero, so "COM3:" becomes 2.
  EXPECT_EQ(link.m_radioPort, 2);
  EXPECT_EQ(link.m_iLinkType, static_cast<int>(MarlinLinkType::Radio));
  EXPECT_EQ(Driver().Section().GetInt("RadioChannel", 0), 12);
  // The driver starts over, now watching for the instrument on the radio.
  ASSERT_TRUE(test::Eventually([this] {
    const auto layers = Driver().Layers();
    return std::ranges::find(layers, CCvMarlin::LinkLayer::Radio) != layers.end();
  }));
}

TEST_F(MarlinRadioSettingsTest, AnOkWithoutChangesCancelsAndLeavesTheConnectionAlone) {
  MarlinSettings settings = Driver().Settings();
  // This bridge is not among the known devices, so the dialog cannot offer it from there. An OK
  // without changes must still not wipe it from the settings.
  settings.m_link.m_bridgeAddress = "A bridge that is no longer paired (0011223344AA):1";
  settings.m_link.m_bluetoothAddress = 0x0011223344AA;
  Driver().StoreSettings(settings);
  ConnectWithRadio(State::CVM_CON_USB_CONNECTED);
  m_surveyor.Expect(kRadioDialog, [&] { m_surveyor.Ok(); });
  EXPECT_FALSE(iShowRadioSettings(iGetInstrument(test::WiredInstrument::kName))) << "closed as cancelled";
  EXPECT_THAT(Driver().m_sent, ElementsAre(F_GET_RADIO_PARAM));
  EXPECT_EQ(Driver().GetConnectionState(), State::CVM_CON_USB_CONNECTED);
  EXPECT_EQ(Driver().Settings().m_link.m_bridgeAddress, settings.m_link.m_bridgeAddress);
  // The channel and network read from the instrument are the stored ones, also after the program starts again.
  EXPECT_EQ(Driver().Section().GetInt("RadioChannel", 0), 4);
  EXPECT_EQ(Driver().Section().GetInt("RadioNetworkId", 0), 9);
}

TEST_F(MarlinRadioSettingsTest, ThePairedBridgeGivesItsAddressAndPin) {
  framework::CBluetoothDevice bridge{.name = "Bridge", .address = 0x00A0F5B6C7D8, .serialPortChannel = 1};
  ASSERT_TRUE(framework::StoreKnownBluetoothDevice(bridge));
  ConnectWithRadio(State::CVM_CON_USB_CONNECTED);
  const DialogResult result = Run([&] {
    m_surveyor.Click(kThroughBridge);
    // The known device is shown as soon as the bridge is chosen, without picking it from the list.
    EXPECT_EQ(m_surveyor.Text(kBridge), bridge.GetDescription());
    m_surveyor.Type(kBridgePin, "1234");
    m_surveyor.Ok();
  });
  EXPECT_EQ(result, DialogResult::Ok);
  const MarlinLinkSettings link = Driver().Settings().m_link;
  EXPECT_TRUE(link.m_useBridge);
  EXPECT_EQ(link.m_bridgeAddress, bridge.GetDescription());
  EXPECT_EQ(link.m_bluetoothAddress, bridge.address);
  EXPECT_EQ(link.m_bridgePin, "1234");
}

/// A bridge in range that pairs only with its own PIN.
class BridgeInRange : public platform::BluetoothSearch {
 public:
  BridgeInRange() { platform::ReplaceBluetoothSearch(this); }
  ~BridgeInRange() override { platform::ReplaceBluetoothSearch(nullptr); }

  bool Begin() override { return true; }
  std::optional<platform::FoundBluetoothDevice> Next() override {
    // `exchange` returns the old flag: the first call sees false and reports the device, the next
    // sees true and ends the list. `End` resets the flag, so a later search finds the device
    // again.
    return std::exchange(m_reported, true) ? std::nullopt
                                           : std::optional(platform::FoundBluetoothDevice{"MB-7", kAddress});
  }
  void End() override { m_reported = false; }
  bool Pair(platform::BluetoothAddress, const QString& pin) override { return pin == "4321"; }

  static constexpr platform::BluetoothAddress kAddress = 0x0012F3A4B5C6;

 private:
  bool m_reported = false;
};

TEST_F(MarlinRadioSettingsTest, TheBridgePairedOrChosenInTheDeviceManagerIsTakenWithThePinOfItsPairing) {
  // The framework's own screens.
  constexpr platform::DialogId kManager{15038};
  constexpr platform::DialogId kScan{15041};
  constexpr platform::DialogId kEditor{15071};
  constexpr ControlId kOpenManager{5244};
  constexpr ControlId kDevices{15025};
  constexpr ControlId kSearch{15028};
  constexpr ControlId kAdd{15033};
  constexpr ControlId kTickAll{15034};
  constexpr ControlId kDeviceName{15046};
  constexpr ControlId kUsePin{15044};
  constexpr ControlId kPairingPin{15039};
  const framework::CBluetoothDevice other{.name = "Other", .address = 0x00A0F5B6C7D8, .serialPortChannel = 1};
  ASSERT_TRUE(framework::StoreKnownBluetoothDevice(other));
  const BridgeInRange bridge;
  ConnectWithRadio(State::CVM_CON_USB_CONNECTED);

  const DialogResult result = Run([&] {
    m_surveyor.Click(kThroughBridge);
    // The expectations are nested as the screens are: the manager opens the scan, and adding the
    // ticked device there opens the editor where it is named and paired.
    m_surveyor.Expect(kManager, [&] {
      m_surveyor.Expect(kScan, [&] {
        m_surveyor.Click(kTickAll);
        m_surveyor.Expect(kEditor, [&] {
          m_surveyor.Type(kDeviceName, "Bridge");
          m_surveyor.Check(kUsePin);
          m_surveyor.Type(kPairingPin, "4321");
          m_surveyor.Ok();
        });
        m_surveyor.Click(kAdd);
      });
      m_surveyor.Click(kSearch);
      // Cancel merely closes the manager; the pairing made in it is still taken over.
      m_surveyor.Cancel();
    });
    m_surveyor.Click(kOpenManager);
    EXPECT_EQ(m_surveyor.Text(kBridgePin), "4321") << "the PIN of the pairing";

    // Chosen in the list, a device paired earlier is the bridge; its PIN is not known there and stays as typed.
    m_surveyor.Expect(kManager, [&] {
      m_surveyor.Choose(kDevices, "Other");
      m_surveyor.Cancel();
    });
    m_surveyor.Click(kOpenManager);
    EXPECT_EQ(m_surveyor.Text(kBridge), other.GetDescription());
    m_surveyor.Expect(kManager, [&] {
      m_surveyor.Choose(kDevices, "Bridge");
      m_surveyor.Cancel();
    });
    m_surveyor.Click(kOpenManager);
    m_surveyor.Ok();
  });
  EXPECT_EQ(result, DialogResult::Ok);
  const MarlinLinkSettings link = Driver().Settings().m_link;
  // The name is the one typed in the editor, not the "MB-7" that the search reported.
  EXPECT_EQ(link.m_bridgeAddress, "Bridge (0012F3A4B5C6):1");
  EXPECT_EQ(link.m_bluetoothAddress, BridgeInRange::kAddress);
  EXPECT_EQ(link.m_bridgePin, "4321");
}

TEST_F(MarlinRadioSettingsTest, OverTheRadioNewValuesAreRefusedWhileConnectedAndOnlyKeptWhileConnecting) {
  ConnectWithRadio(State::CVM_CON_RADIO_CONNECTED);
  const DialogResult refused = Run([&] {
    m_surveyor.Type(kNetwork, "44");
    m_surveyor.ExpectMessage(TextId{1523});
    m_surveyor.Ok();
    // After the refusal the dialog stays open with the value read from the instrument, so the
    // script has to cancel it.
    EXPECT_EQ(m_surveyor.Text(kNetwork), "9") << "the values are as before";
    m_surveyor.Cancel();
  });
  EXPECT_EQ(refused, DialogResult::Cancel);
  EXPECT_EQ(Driver().Settings().m_link.m_radioNetworkId, 9);

  Driver().SetConnectionState(State::CVM_CON_RADIO_RECONNECTING);
  // Forgets the requests of the first run, so that the check for an empty list below covers the
  // second run alone.
  Driver().ClearSent();
  const DialogResult kept = Run([&] {
    m_surveyor.Type(kNetwork, "44");
    m_surveyor.ExpectMessage(TextId{1532});
    m_surveyor.Ok();
  });
  // A result of its own, distinct from `Ok`, tells that the values were stored but did not reach
  // the instrument.
  EXPECT_EQ(kept, CCvMarlinRadioSettings::kStoredForNextConnection);
  EXPECT_TRUE(Driver().m_sent.empty()) << "nothing can be sent while the link is being made";
  EXPECT_EQ(Driver().Settings().m_link.m_radioNetworkId, 44);
  EXPECT_EQ(Driver().Section().GetInt("RadioNetworkId", 0), 44);
  EXPECT_EQ(Driver().GetConnectionState(), State::CVM_CON_RADIO_RECONNECTING);
}

TEST_F(MarlinRadioSettingsTest, ValuesThatTheInstrumentRefusesAreShownAsBefore) {
  // The refusal applies to the write only; the read is still answered, so the dialog opens with
  // channel 4.
  ConnectWithRadio(State::CVM_CON_USB_CONNECTED, TS_NOT_ALLOWED);
  const DialogResult result = Run([&] {
    m_surveyor.Type(kChannel, "20");
    m_surveyor.Ok();
    EXPECT_EQ(m_surveyor.Text(kChannel), "4");
    m_surveyor.Cancel();
  });
  EXPECT_EQ(result, DialogResult::Cancel);
  EXPECT_EQ(Driver().GetConnectionState(), State::CVM_CON_USB_CONNECTED);
  // The link type changes to radio only once the instrument has accepted the values.
  EXPECT_NE(Driver().Settings().m_link.m_iLinkType, static_cast<int>(MarlinLinkType::Radio));
  // The instrument stays on its channel, and so does the controller's radio the next time it connects.
  EXPECT_EQ(Driver().Settings().m_link.m_radioChannel, 4);
  EXPECT_EQ(Driver().Section().GetInt("RadioChannel", 0), 4);
}

}  // namespace
}  // namespace instruments
