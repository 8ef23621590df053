/*
 * Tests which device stays active when a total station and a satellite receiver compete for one
 * cable, and what a change of operating mode does to both. The fixture registers one receiver on a
 * cable port and one on Bluetooth; a test activates devices in turn and reads the names of the
 * active instrument and receiver. An empty name, or another than the instrument's, means that a
 * device gave way. Where corrections are running, the state is set by hand on the receiver, and
 * the surveyor's answer decides whether the switch goes ahead.
 */
#include "corvane/frame/device_selection.h"

#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "instruments/instruments.h"
#include "platform/ui/menu.h"
#include "rtk/library/receiver_library.h"
#include "support/instruments/scripted_instrument.h"
#include "support/program/job_builder.h"
#include "support/rtk/test_receiver.h"
#include "support/rtk/wired_receiver.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using rtk::test::WiredReceiver;
using ::test::ScriptedInstrument;

constexpr rtk::TextId kStopCorrections{1447};
constexpr int kBluetoothPort = 99;
constexpr int kCableLink = 0;
constexpr int kRadioLink = 1;
constexpr int kBluetoothLink = 2;

/// A cabled receiver and a Bluetooth one beside the scripted instrument, which is active on a cable port.
class DeviceSelection : public rtk::test::ReceiverLibraryTest {
 protected:
  DeviceSelection() {
    // Must come before the Add calls, which register receivers of this brand. The factory makes
    // WiredReceiver objects, on which the casts in the tests rely.
    JoinReceiverBrand(WiredReceiver::kBrand,
                      [](int /*model*/, const QString& name) { return std::make_unique<WiredReceiver>(name); });
    Restart();
    // EXPECT, because a fatal assertion cannot stand in a constructor. The last argument is the
    // port: 1 for the cable, 99 for Bluetooth.
    EXPECT_TRUE(Add("Cabled", WiredReceiver::kBrand, 1, 1));
    EXPECT_TRUE(Add("Wireless", WiredReceiver::kBrand, 1, kBluetoothPort));
    job.GetCurrentSetup().Initialise();
  }
  // Takes back what the constructor joined, so that the brand does not stay for later tests.
  ~DeviceSelection() override { LeaveReceiverBrand(WiredReceiver::kBrand); }

  // Changes only the port: the connection is copied from the registered header, and brand and
  // model are passed on as they are.
  static void MoveInstrumentToPort(int port) {
    const CInstHeader* header = iGetRegisteredInstrumentHeader(ScriptedInstrument::kName);
    ASSERT_NE(header, nullptr);
    Connection connection = header->GetConnection();
    connection.m_port = port;
    ASSERT_TRUE(
        iEditRegisteredInstrument(ScriptedInstrument::kName, header->GetInstBrand(), header->GetModel(), connection));
  }

  JobBuilder job;
  ScriptedInstrument instrument;
  ::test::Surveyor surveyor;
};

// An instrument without a port of its own is reached over the link it names: a radio hangs on the data collector's
// cable unless it goes through the Bluetooth bridge, so a receiver on that cable takes the instrument's place.
TEST_F(DeviceSelection, AReceiverOnTheCableOfAnInstrumentsRadioTakesItOver) {
  struct Case {
    const char* link;
    // No value means that the instrument does not tell its link, which is treated like a cable.
    std::optional<int> type;
    bool bridge;
    bool takesOver;
  };
  const Case cases[] = {
      {"cable", kCableLink, false, true},        {"radio", kRadioLink, false, true},
      {"radio bridge", kRadioLink, true, false}, {"Bluetooth", kBluetoothLink, false, false},
      {"untold", std::nullopt, false, true},
  };
  // Port 0 leaves the instrument without a port of its own, so the link type decides in the cases
  // below.
  MoveInstrumentToPort(0);
  for (const Case& c : cases) {
    // Needed in each round, since the receiver may have taken the instrument's place in the one
    // before.
    ASSERT_TRUE(ActivateInstrument(ScriptedInstrument::kName)) << c.link;
    instrument.Change([&](::test::ScriptedState& state) {
      state.m_linkType = c.type;
      state.m_usesBridge = c.bridge;
    });
    ASSERT_TRUE(ActivateReceiver("Cabled")) << c.link;
    EXPECT_EQ(iGetActiveInstrumentName() != ScriptedInstrument::kName, c.takesOver) << c.link;
    // Frees the cable for the next round, so that the instrument can be activated without a
    // receiver in its way.
    ASSERT_TRUE(ActivateReceiver("Wireless")) << c.link;
  }
}

TEST_F(DeviceSelection, AReceiverOnTheInstrumentsCableTakesItOver) {
  // This receiver is on port 99 and shares nothing with the instrument, so both stay active; the
  // cabled one below displaces it.
  ASSERT_TRUE(ActivateReceiver("Wireless"));
  EXPECT_EQ(iGetActiveInstrumentName(), ScriptedInstrument::kName);
  ASSERT_TRUE(ActivateReceiver("Cabled"));
  EXPECT_NE(iGetActiveInstrumentName(), ScriptedInstrument::kName);
  EXPECT_EQ(GetSettings().GetActiveReceiverName(), "Cabled");
}

TEST_F(DeviceSelection, AnInstrumentOnTheReceiversCableWaitsForItsCorrectionsToBeLetGo) {
  ASSERT_TRUE(ActivateReceiver("Cabled"));
  auto* receiver = dynamic_cast<WiredReceiver*>(ReceiverLibrary().FindRegisteredReceiver("Cabled"));
  ASSERT_NE(receiver, nullptr);
  ASSERT_EQ(receiver->ChangeCurrentModem(0), rtkReceiverError::Ok);
  receiver->Link()->m_connected = true;
  // With the link connected and the corrections not idle, the receiver has something to let go
  // before the instrument may have the cable.
  receiver->m_correctionsIdle = false;

  surveyor.ExpectMessage(kStopCorrections, DialogResult::Cancel);
  // Cancel leaves everything as it was: the receiver stays active and the instrument does not
  // start.
  EXPECT_FALSE(ActivateInstrument(ScriptedInstrument::kName));
  EXPECT_EQ(rtkGetActiveInstrumentName(), "Cabled");
  EXPECT_NE(iGetActiveInstrumentName(), ScriptedInstrument::kName);

  // Once the corrections are idle the same call goes through without a question, and no receiver
  // remains active.
  receiver->m_correctionsIdle = true;
  EXPECT_TRUE(ActivateInstrument(ScriptedInstrument::kName));
  EXPECT_EQ(iGetActiveInstrumentName(), ScriptedInstrument::kName);
  EXPECT_TRUE(rtkGetActiveInstrumentName().isEmpty());
}

TEST_F(DeviceSelection, LeavingGnssForTheTotalStationAloneWaitsForTheReceiversCorrectionsToBeLetGo) {
  ASSERT_TRUE(ActivateReceiver("Wireless"));
  GetSettings().m_instrumentName = ScriptedInstrument::kName;
  // Written straight into the settings, so that none of the work of SwitchOperatingMode is done
  // yet.
  GetSettings().m_general.operatingMode = OperatingMode::Gnss;
  auto* receiver = dynamic_cast<WiredReceiver*>(ReceiverLibrary().FindRegisteredReceiver("Wireless"));
  ASSERT_NE(receiver, nullptr);
  ASSERT_EQ(receiver->ChangeCurrentModem(0), rtkReceiverError::Ok);
  receiver->Link()->m_connected = true;
  receiver->m_correctionsIdle = false;

  // Beside the total station a receiver on Bluetooth may go on.
  SwitchOperatingMode(OperatingMode::Conventional);
  EXPECT_EQ(GetSettings().m_general.operatingMode, OperatingMode::Conventional);

  GetSettings().m_general.operatingMode = OperatingMode::Gnss;
  // This mode leaves no place for a receiver, even on Bluetooth, hence the question that the
  // switch above did not bring. Cancel keeps both the mode and the link.
  surveyor.ExpectMessage(kStopCorrections, DialogResult::Cancel);
  SwitchOperatingMode(OperatingMode::ConventionalOnly);
  EXPECT_EQ(GetSettings().m_general.operatingMode, OperatingMode::Gnss);
  EXPECT_TRUE(receiver->Link()->m_connected);
}

TEST_F(DeviceSelection, InGnssModeTheMenuListsTheReceiversAndAChoiceBecomesTheReceiverInUse) {
  GetSettings().m_general.operatingMode = OperatingMode::Gnss;
  ASSERT_TRUE(ActivateReceiver("Wireless"));
  Menu menu;
  FillModeMenu(menu);
  // The menu numbers its devices from kFirstDeviceCommand on, and SelectDevice takes the distance
  // from there: 0 is "Cabled", 1 is "Wireless".
  const QAction* first = menu.FindItem(ControlId{kFirstDeviceCommand});
  const QAction* second = menu.FindItem(ControlId{kFirstDeviceCommand + 1});
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->text(), "Cabled");
  EXPECT_FALSE(first->isChecked());
  EXPECT_EQ(second->text(), "Wireless");
  EXPECT_TRUE(second->isChecked());
  EXPECT_NE(menu.FindItem(ControlId{kFirstDeviceCommand + 2}), nullptr) << "the library's own receiver";

  SelectDevice(0);
  EXPECT_EQ(rtkGetActiveInstrumentName(), "Cabled");
  EXPECT_EQ(GetSettings().GetActiveReceiverName(), "Cabled");
  // The last number of the range has no device behind it here, so the choice changes nothing.
  SelectDevice(kLastDeviceCommand - kFirstDeviceCommand);
  EXPECT_EQ(rtkGetActiveInstrumentName(), "Cabled");
}

TEST_F(DeviceSelection, SwitchingToGnssModeTakesTheRememberedReceiverOrElseTheLibrarysOwn) {
  GetSettings().m_general.operatingMode = OperatingMode::Conventional;
  GetSettings().SetActiveReceiverName("Cabled");
  SwitchOperatingMode(OperatingMode::Gnss);
  EXPECT_EQ(rtkGetActiveInstrumentName(), "Cabled");
  EXPECT_EQ(iGetActiveInstrumentName(), "") << "the instrument on the receiver's cable gives way";

  GetSettings().m_general.operatingMode = OperatingMode::Conventional;
  // No registered receiver has this name. After a message the library's default is activated and
  // replaces the remembered name, and the change of mode still goes through.
  GetSettings().SetActiveReceiverName("Gone");
  surveyor.ExpectMessage(TextId{1224});
  SwitchOperatingMode(OperatingMode::Gnss);
  EXPECT_EQ(rtkGetActiveInstrumentName(), rtkGetDefaultInstrumentName());
  EXPECT_EQ(GetSettings().GetActiveReceiverName(), rtkGetDefaultInstrumentName());
  EXPECT_EQ(GetSettings().m_general.operatingMode, OperatingMode::Gnss);
}

}  // namespace
}  // namespace corvane
