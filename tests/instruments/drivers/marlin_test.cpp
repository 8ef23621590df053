/*
 * Checks what the Marlin driver does while no instrument is connected: its defaults, its settings
 * section, its profile block, its errors and its messages. The driver under test is a subclass
 * that refuses every link layer, so it keeps waiting and its link never comes up. The fixture
 * registers that subclass for the brand, claims the instrument events for a listener and then
 * wires up the active instrument. Tests change state through the driver or the library's
 * i-functions, then read it back from the settings, the section, a saved file or the last error.
 */
#include "instruments/drivers/robotic/marlin.h"

#include <QCoreApplication>

#include "instruments/drivers/aspect/aspect_common.h"
#include "instruments/messages.h"
#include "platform/files/bytes.h"
#include "platform/system/secrets.h"
#include "support/instruments/instrument_kit.h"
#include "support/test_kit.h"

namespace instruments {
namespace {

using testing::ElementsAre;

/// Collects the codes of the instrument messages that reach it.
struct Listener : MessageTarget {
  // The handle has to be open by the end of construction, because the fixture builds its event
  // claim from it right afterwards.
  Listener() { OpenHandle(); }
  Param WindowProc(const Message& message) override {
    // Codes are kept in order of arrival, duplicates included; messages with another id are
    // dropped.
    if (message.id == RegisterWindowMessage("HvnInstrumentsAutoMessage")) codes.push_back(message.wParam.As<int>());
    return {};
  }

  std::vector<int> codes;
};

/// A Marlin that watches for its instrument without opening a port.
class UnwiredMarlin : public CCvMarlin {
 public:
  using CCvMarlin::CCvMarlin;
  // Shut down here and not left to the base destructor: once this destructor has finished, virtual
  // calls no longer reach the ConnectLinkLayer override below.
  ~UnwiredMarlin() override { (void)SafeShutdown(); }

 protected:
  bool ConnectLinkLayer(LinkLayer /*layer*/) override { return false; }
};

/// The active instrument is a Marlin with the given lines in its section.
class MarlinTest : public testing::Test {
 protected:
  // The settings are "Key=value" lines and must be passed at construction, since the instrument is
  // made before a test's body runs.
  explicit MarlinTest(const QStringList& settings = {}) : m_wire(brand::kMarlin, aspect::kMarlinModel, settings) {}

  // Looks the instrument up afresh on each call; the reference cast throws std::bad_cast if the
  // instrument is no Marlin.
  CCvMarlin& Driver() const { return dynamic_cast<CCvMarlin&>(*iGetInstrument(test::WiredInstrument::kName)); }

  // Runs the pending events first, so that posted messages have reached the listener. The list is
  // never cleared: it holds everything since the fixture was built.
  std::vector<int> Messages() {
    QCoreApplication::processEvents();
    return m_listener.codes;
  }

 private:
  // The order of these members matters. They are built from top to bottom and destroyed in
  // reverse, so the driver is registered before the wire asks for its brand, the listener outlives
  // the claim on its handle, and the instrument goes first.
  test::InstrumentLibrary m_library;
  test::TestDriver m_driver{brand::kMarlin, MakeDriver<UnwiredMarlin>};
  Listener m_listener;
  InstrumentEventClaim m_claim{m_listener.GetHandle()};
  test::WiredInstrument m_wire;
};

TEST_F(MarlinTest, ANewInstrumentStartsWithTheDefaultsAndWatchesForItsInstrument) {
  const MarlinSettings settings = Driver().Settings();
  EXPECT_EQ(settings.m_link.m_iLinkType, 0);
  EXPECT_EQ(settings.m_link.m_radioType, 1);
  EXPECT_EQ(settings.m_link.m_radioChannel, 1);
  EXPECT_EQ(settings.m_link.m_radioNetworkId, 1);
  EXPECT_FALSE(settings.m_link.m_useBridge);
  EXPECT_EQ(settings.m_link.m_bluetoothAddress, 0u);
  EXPECT_EQ(settings.m_link.m_bridgePin, "7308");
  EXPECT_TRUE(settings.m_edm.m_smartAiming);
  EXPECT_EQ(settings.m_search.m_horizontalRange, 30);
  EXPECT_EQ(settings.m_search.m_verticalRange, 15);

  // Made active, it watches for its instrument on the cable.
  EXPECT_TRUE(
      test::Eventually([&] { return Driver().GetConnectionState() == MarlinConnectionState::CVM_CON_WAITING; }));
  EXPECT_EQ(Driver().GetConnectionStatus(), "Waiting for the instrument (by cable)");
  // PortNotOpen stands from the start, though nothing has failed. Tests below that look for
  // another error have to reckon with it.
  EXPECT_EQ(iGetLastError(iGetInstrument(test::WiredInstrument::kName)), InstError::PortNotOpen);

  const std::vector<ModelChoice> models = Driver().GetModelChoices();
  ASSERT_EQ(models.size(), 1u);
  EXPECT_EQ(models[0].m_name, "ASPECT 50/55");
  EXPECT_EQ(models[0].m_model, aspect::kMarlinModel);

  // Tracking first, then standard; the precise mode is not offered.
  const std::vector<CEdmMode> modes = Driver().GetEdmModes();
  ASSERT_EQ(modes.size(), 2u);
  EXPECT_TRUE(modes[0].m_fast);
  EXPECT_FALSE(modes[1].m_fast);
  // Only the difference is checked, so the wording of the names may change.
  EXPECT_NE(modes[0].m_name, modes[1].m_name);
}

class MarlinSectionTest : public MarlinTest {
 protected:
  MarlinSectionTest()
      : MarlinTest({"LinkType=1", "RadioType=2", "RadioPortNumber=3", "RadioChannel=7", "RadioNetworkId=12",
                    "UseMorwickBridge=1", "MorwickBridgeAddr=Bridge (0012F3A1B2C3)", "BluetoothComPortNumber=8",
                    "BluetoothAddress=not a number", "MorwickBridgeBtPinCode=1234", "CircleAdjustment=0.5",
                    "IsSmartAiming=0", "TrackLightSpeed=1", "JoystickTurnSpeed=3"}) {}
};

TEST_F(MarlinSectionTest, TheSectionGivesTheSettingsAndThePinIsNeverWrittenInTheClear) {
  MarlinSettings settings = Driver().Settings();
  EXPECT_EQ(settings.m_link.m_iLinkType, 1);
  EXPECT_EQ(settings.m_link.m_radioType, 2);
  EXPECT_EQ(settings.m_link.m_radioPort, 3);
  EXPECT_EQ(settings.m_link.m_radioChannel, 7);
  EXPECT_EQ(settings.m_link.m_radioNetworkId, 12);
  EXPECT_TRUE(settings.m_link.m_useBridge);
  EXPECT_EQ(settings.m_link.m_bridgeAddress, "Bridge (0012F3A1B2C3)");
  EXPECT_EQ(settings.m_link.m_bluetoothComPort, 8);
  // Text that is not a number reads as 0, and the keys around it are still taken.
  EXPECT_EQ(settings.m_link.m_bluetoothAddress, 0u);
  EXPECT_EQ(settings.m_link.m_bridgePin, "1234");  // as a hand-written file holds it
  EXPECT_DOUBLE_EQ(settings.m_link.m_circleAdjustment, 0.5);
  EXPECT_FALSE(settings.m_edm.m_smartAiming);
  EXPECT_EQ(settings.m_lights.m_trackLightSpeed, 1);
  EXPECT_EQ(settings.m_search.m_joystickSpeed, 3);

  // This address needs 56 bits and is odd, so neither a 32-bit integer nor a double could carry it
  // unchanged to the decimal text 67554075807429315 and back.
  settings.m_link.m_bluetoothAddress = 0xF0'0012'F3A1'B2C3;
  settings.m_link.m_bridgePin = "9876";
  Driver().StoreSettings(settings);
  const QString storedPin = Driver().Section().GetString("MorwickBridgeBtPinCode");
  EXPECT_NE(storedPin, "9876");
  EXPECT_EQ(platform::OpenSecret(storedPin), "9876");
  EXPECT_EQ(Driver().Section().GetString("BluetoothAddress"), "67554075807429315");

  // Reads the section over the driver's settings. With the plain 1234 above, this shows that a PIN
  // is accepted both in the clear and sealed.
  Driver().LoadSettings();
  EXPECT_EQ(Driver().Settings().m_link.m_bridgePin, "9876");
  EXPECT_EQ(Driver().Settings().m_link.m_bluetoothAddress, 0xF0'0012'F3A1'B2C3u);
}

TEST_F(MarlinTest, AProfileBlockWithAnEmptyBridgeAddressRestoresEveryField) {
  MarlinSettings settings;
  // Radio type, port, channel and network id are 3, 4, 5 and 6, so two fields exchanged in the
  // block would show.
  settings.m_link = {.m_iLinkType = 2,
                     .m_radioType = 3,
                     .m_radioPort = 4,
                     .m_radioChannel = 5,
                     .m_radioNetworkId = 6,
                     .m_useBridge = true,
                     .m_bridgeAddress = {},
                     .m_bluetoothComPort = 9,
                     .m_bluetoothAddress = 1234567890123,
                     .m_bridgePin = "4321"};
  settings.m_edm.m_smartAiming = false;
  settings.m_lights = {.m_trackLightSpeed = 1, .m_face2Backlight = true, .m_reticleBrightness = 11};
  settings.m_search = {.m_horizontalRange = 90,
                       .m_verticalRange = 45,
                       .m_autoSearch = true,
                       .m_snapToTarget = false,
                       .m_lostTrackTime = 2,
                       .m_joystickSpeed = 1};
  Driver().StoreSettings(settings);

  const QString path = test::WriteFile("marlin.ins", {});
  ASSERT_TRUE(iSaveInstrumentToFile(test::WiredInstrument::kName, path, 0));
  const QByteArray bytes = test::ReadFile(path);
  ByteWriter head;
  // The order of the block: version 7, smart aiming 0, reticle brightness 11, the other two light
  // settings, ranges 90 and 45, auto search 1, snap 0, lost-track time 2, joystick speed 1, radio
  // type to network id as 3 to 6, and the bridge switch 1.
  for (const int value : {7, 0, 11, 1, 1, 90, 45, 1, 0, 2, 1, 3, 4, 5, 6, 1}) head.Write<std::int32_t>(value);
  // An empty bridge address still takes up its line; without the line end, the numbers behind it
  // would be read as the address.
  head.WriteBytes("\r\n");
  head.Write<std::int32_t>(9);
  // The link type comes late in the block, after the Bluetooth port 9, and not with the radio
  // fields.
  head.Write<std::int32_t>(2);
  head.WriteBytes("1234567890123\r\n");
  ASSERT_TRUE(bytes.startsWith(head.Bytes()));
  // The sealed PIN's text is not compared, only that its line is ended and does not show the PIN.
  const QByteArray pinLine = bytes.mid(head.Size());
  ASSERT_TRUE(pinLine.endsWith("\r\n"));
  EXPECT_FALSE(test::WithoutSealedSecrets(pinLine).contains("4321"));

  // Puts the defaults back, so that the values checked below can only have come from the file.
  Driver().StoreSettings({});
  ASSERT_TRUE(iLoadInstrumentFromFile(test::WiredInstrument::kName, path, 0));
  const MarlinSettings loaded = Driver().Settings();
  EXPECT_EQ(loaded.m_link.m_iLinkType, 2);
  EXPECT_EQ(loaded.m_link.m_radioNetworkId, 6);
  EXPECT_TRUE(loaded.m_link.m_useBridge);
  EXPECT_EQ(loaded.m_link.m_bridgeAddress, "");
  EXPECT_EQ(loaded.m_link.m_bluetoothComPort, 9);
  EXPECT_EQ(loaded.m_link.m_bluetoothAddress, 1234567890123u);
  EXPECT_EQ(loaded.m_link.m_bridgePin, "4321");
  EXPECT_FALSE(loaded.m_edm.m_smartAiming);
  EXPECT_EQ(loaded.m_lights.m_reticleBrightness, 11);
  EXPECT_EQ(loaded.m_search.m_lostTrackTime, 2);
  // What was loaded is kept in the section, for the next start.
  EXPECT_EQ(Driver().Section().GetInt("LinkType", -1), 2);
}

TEST_F(MarlinTest, AProfileBlockOfAnotherVersionOrCutShortChangesNothing) {
  MarlinSettings settings;
  settings.m_link.m_radioChannel = 4;
  Driver().StoreSettings(settings);
  const QString path = test::WriteFile("marlin.ins", {});
  ASSERT_TRUE(iSaveInstrumentToFile(test::WiredInstrument::kName, path, 0));
  const QByteArray saved = test::ReadFile(path);

  QByteArray older = saved;
  // The block opens with its version, 7 in the test above, so a changed first byte makes it
  // another version. The write detaches this copy and leaves the saved bytes as they were.
  older[0] = 6;
  // The block ends before the PIN's line does.
  for (const QByteArray& block : {older, saved.left(saved.size() - 1)}) {
    Driver().StoreSettings({});
    Driver().SetLastError(InstError::None);  // "not connected" would stand over any other error
    EXPECT_FALSE(iLoadInstrumentFromFile(test::WiredInstrument::kName, test::WriteFile("bad.ins", block), 0));
    EXPECT_EQ(iGetLastError(iGetInstrument(test::WiredInstrument::kName)), InstError::ProfileUnreadable);
    // In the cut block the channel 4 is still whole, yet the default 1 stays: a block is applied
    // completely or not at all.
    EXPECT_EQ(Driver().Settings().m_link.m_radioChannel, 1);
  }
}

TEST_F(MarlinTest, TheTargetTypeIsKeptAndAnnouncedWhileUnconnected) {
  MarlinSettings settings;
  settings.m_edm.m_laserPointer = true;
  Driver().StoreSettings(settings);

  EXPECT_TRUE(Driver().SetEdmType(TargetTypes::Reflectorless));
  EXPECT_EQ(Driver().GetEdmType(), TargetTypes::Reflectorless);
  EXPECT_TRUE(Driver().Settings().m_edm.m_laserPointer);
  EXPECT_TRUE(Driver().SetEdmType(TargetTypes::Prism));
  EXPECT_EQ(Driver().GetEdmType(), TargetTypes::Prism);
  EXPECT_FALSE(Driver().Settings().m_edm.m_laserPointer);  // the pointer is for direct reflex only
  EXPECT_FALSE(Driver().SetEdmType(TargetTypes::LongRangePrism));
  // One message for each accepted change. Neither storing the settings nor the refused long-range
  // prism announces anything.
  EXPECT_THAT(Messages(), ElementsAre(17, 17));
}

TEST_F(MarlinTest, ShotsWithoutADistanceOrWithAPrismNeedNoReflectorlessCheck) {
  CShotData angles(kShotAngles);
  EXPECT_TRUE(Driver().CheckOnDRData(angles));
  CShotData distance(kShotEverything);
  // Gives the shot a distance, however small, so that it differs from the angles-only shot above.
  distance.m_slopeDistance = 0.0001;
  EXPECT_TRUE(Driver().CheckOnDRData(distance));
  ASSERT_TRUE(Driver().SetEdmType(TargetTypes::Reflectorless));
  // This instrument gives no scan range, so a reflectorless distance passes too.
  EXPECT_TRUE(Driver().CheckOnDRData(distance));
}

TEST_F(MarlinTest, SendingTheSettingsWhileUnconnectedLeavesNoSettingsError) {
  const InstrumentHandle instrument = iGetInstrument(test::WiredInstrument::kName);
  // The error must stand beforehand, or finding None at the end would prove nothing.
  ASSERT_EQ(iGetLastError(instrument), InstError::PortNotOpen);
  iSendSettingsToInstrument(instrument);
  EXPECT_EQ(iGetLastError(instrument), InstError::None);
}

TEST_F(MarlinTest, OpeningTheConnectionClearsACancelAndOpensNoPort) {
  ASSERT_TRUE(Driver().CancelWait());
  EXPECT_TRUE(Driver().IsCancelled());
  // Succeeds although there is no port, as the null port below shows; its visible effect is that
  // the cancel is withdrawn.
  EXPECT_TRUE(Driver().CheckOpenCom());
  EXPECT_FALSE(Driver().IsCancelled());
  EXPECT_EQ(Driver().Port(), nullptr);
}

TEST_F(MarlinTest, ConnectingAgainWhileTheDriverCannotStartWatchingKeepsTheInstrumentInUse) {
  ASSERT_TRUE(
      test::Eventually([&] { return Driver().GetConnectionState() == MarlinConnectionState::CVM_CON_WAITING; }));
  Driver().OnPowerEventSuspend();
  // While suspended, the driver refuses to start its watch, which is the state the library's
  // connect call then meets.
  EXPECT_FALSE(Driver().Initialize());
  // The program's connect is not refused: the driver goes on once the computer resumes.
  EXPECT_TRUE(iSmartConnect(iGetInstrument(test::WiredInstrument::kName), false));
  Driver().OnPowerEventResume();
  EXPECT_TRUE(
      test::Eventually([&] { return Driver().GetConnectionState() == MarlinConnectionState::CVM_CON_WAITING; }));
}

}  // namespace
}  // namespace instruments
