/*
 * Drives the instrument connection pages through a scripted instrument and a simulated surveyor,
 * then checks what reaches the instrument library, the registered header and the program globals.
 * Dialogs and messages are announced with Expect or ExpectMessage before the click that raises
 * them, since the click returns only after they have been answered. Scripts therefore nest: the
 * page's script holds the address dialog's, which can hold the device manager's. Checks inside a
 * script see the page while it is open, and those after EditInstrument see what remains once it
 * has closed.
 */
#include "corvane/setup/ui/connection_pages.h"

#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/ui/bluetooth_address_dialog.h"
#include "framework/bluetooth/known_devices.h"
#include "framework/ui/message_box.h"
#include "instruments/codes.h"
#include "instruments/instruments.h"
#include "instruments/library_settings.h"
#include "support/instruments/scripted_instrument.h"
#include "support/program/instruments_page.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using test::ScriptedInstrument;

constexpr DialogId kAddressDialog{20905};
constexpr ControlId kComPortMode{3503};
constexpr ControlId kBluetoothMode{3502};
constexpr ControlId kPortNumber{3501};
constexpr ControlId kPort{1227};
constexpr ControlId kLinkType{1228};
constexpr ControlId kRadioSettings{638};
constexpr ControlId kBluetoothDevices{2662};
// Used both on the instrument's page and inside the address dialog, so the script that is running
// decides which list is read.
constexpr ControlId kDevice{498};
constexpr DialogId kDeviceManager{15038};
constexpr TextId kWholeNumberOutOfRange{61714};

// These values serve both as positions in the kLinkType list and as the library's own link type,
// so the list order and the library's numbering have to agree.
constexpr int kCableLink = 0;
constexpr int kRadioLink = 1;
constexpr int kBluetoothLink = 2;

// Reads the library's shared settings at each call, so a script can compare the address straight
// after a click, before the page is closed with OK.
QString LibraryAddress() {
  return instruments::SharedLibrarySettings().Get().m_marlinBluetoothAddress;
}

/// A robotic instrument of a brand whose connection has a link type.
class ConnectionPages : public testing::Test {
 protected:
  ConnectionPages() {
    job.GetCurrentSetup().Initialise();
    GetSettings().m_general.operatingMode = OperatingMode::Conventional;
    // The globals outlive a single test, and one below leaves port 12 in them. Zero also gives the
    // address dialog a port number that it refuses.
    GetGlobals().m_bluetooth.comPort = 0;
    instrument.SetCaps(InstCaps::SmartConnection);
    instrument.Change([](test::ScriptedState& state) { state.m_linkType = kBluetoothLink; });
  }

  // Looks the header up by name at each call, so a test that calls it after the page has closed
  // sees what OK registered.
  [[nodiscard]] const CInstHeader* Registered() const {
    return iGetRegisteredInstrumentHeader(ScriptedInstrument::kName);
  }

  /// The instrument's settings, from its bar on the instruments page of the program settings.
  void EditInstrument(const ::test::Surveyor::Script& script) {
    ::test::EditInstrument(surveyor, ScriptedInstrument::kName, script);
  }

  // Members are destroyed in reverse order, so the job goes first, while the instrument and the
  // surveyor still exist.
  ScriptedInstrument instrument{ScriptedInstrument::Kind::Robotic, brand::kMorwickQx};
  ::test::Surveyor surveyor;
  JobBuilder job;
};

TEST_F(ConnectionPages, TheLinkTypeDecidesBetweenRadioSettingsAndBluetoothDevices) {
  // Replaces the fixture's Bluetooth link with cable, so that choosing Bluetooth below is a real
  // change, and makes the instrument refuse radio.
  instrument.Change([](test::ScriptedState& state) {
    state.m_linkType = kCableLink;
    state.m_refusedLinkType = kRadioLink;
  });
  EditInstrument([&] {
    EXPECT_FALSE(surveyor.IsVisible(kPort));
    EXPECT_TRUE(surveyor.IsVisible(kRadioSettings));
    EXPECT_FALSE(surveyor.IsVisible(kBluetoothDevices));
    surveyor.Choose(kLinkType, kBluetoothLink);
    EXPECT_FALSE(surveyor.IsVisible(kRadioSettings));
    EXPECT_TRUE(surveyor.IsVisible(kBluetoothDevices));
    surveyor.Picture("instrument-link-type");

    // The page has gone from cable (0) to Bluetooth (2). Refusing radio (1) must bring the list
    // back to 2, the last type accepted, and not to the 0 it opened with.
    surveyor.Choose(kLinkType, kRadioLink);
    EXPECT_EQ(surveyor.Text(kLinkType), "Bluetooth") << "a refused link type returns to the library's";
    surveyor.Ok();
  });
  EXPECT_EQ(iGetQxLinkType(instrument), kBluetoothLink);
}

TEST_F(ConnectionPages, TheAddressDialogGivesTheLibraryTheComDeviceOrTheDevice) {
  instrument.SetCaps(InstCaps::MarlinConnectionPage);
  EditInstrument([&] {
    surveyor.Expect(kAddressDialog, [&] {
      surveyor.Click(kComPortMode);
      // OK with port 0 brings the out-of-range message and leaves the dialog open, so 12 can be
      // typed and OK pressed again.
      surveyor.ExpectMessage(kWholeNumberOutOfRange);
      surveyor.Ok();
      surveyor.Type(kPortNumber, "12");
      surveyor.Picture("connection-address");
      surveyor.Ok();
    });
    surveyor.Click(kBluetoothDevices);
    EXPECT_EQ(LibraryAddress(), "\\\\.\\COM12");
    // Counts run on over the whole test. The first choice of COM12 makes one reset, and confirming
    // the same port must leave the count at 1.
    EXPECT_EQ(instrument.Count("ResetQxConnectionAndLinkType"), 1);
    EXPECT_EQ(instrument.Count("SetQxLinkType"), 1);

    surveyor.Expect(kAddressDialog, [&] { surveyor.Ok(); });
    surveyor.Click(kBluetoothDevices);
    EXPECT_EQ(instrument.Count("ResetQxConnectionAndLinkType"), 1) << "the same port again sends nothing";

    surveyor.Expect(kAddressDialog, [&] {
      surveyor.Click(kBluetoothMode);
      surveyor.Cancel();
    });
    surveyor.Click(kBluetoothDevices);
    EXPECT_EQ(LibraryAddress(), "\\\\.\\COM12") << "a cancelled choice keeps the connection";
    surveyor.Ok();
  });
  // The switch to Bluetooth mode was cancelled, so the globals still hold the COM port option
  // along with port 12.
  EXPECT_EQ(GetGlobals().m_bluetooth.option, CBluetoothAddressComPortDlg::kComPort);
  EXPECT_EQ(GetGlobals().m_bluetooth.comPort, 12);
}

TEST_F(ConnectionPages, ADeviceAddedInTheDeviceManagerIsTheOneChosen) {
  instrument.SetCaps(InstCaps::SmartConnection, 0);
  const CBluetoothDevice first{.name = "First", .address = 0x00A0F5B6C7D8, .serialPortChannel = 1};
  const CBluetoothDevice second{.name = "Second", .address = 0x00A0F5B6C7D9, .serialPortChannel = 1};
  const CBluetoothDevice third{.name = "Third", .address = 0x00A0F5B6C7DA, .serialPortChannel = 1};
  ASSERT_TRUE(StoreKnownBluetoothDevice(first));
  EditInstrument([&] {
    // The entry is found by its text, so the test does not depend on where Bluetooth stands in the
    // port list.
    surveyor.Choose(kPort, surveyor.Entries(kPort).indexOf("Bluetooth"));
    EXPECT_EQ(surveyor.Text(kDevice), first.GetDescription());
    surveyor.Expect(kDeviceManager, [&] {
      ASSERT_TRUE(StoreKnownBluetoothDevice(second));
      ASSERT_TRUE(StoreKnownBluetoothDevice(third));
      // The manager is left with Cancel, yet the page must still pick up the new devices: what
      // counts is that they were stored while it was open, not how it closed.
      surveyor.Cancel();
    });
    surveyor.Click(kBluetoothDevices);
    EXPECT_EQ(surveyor.Text(kDevice), third.GetDescription()) << "the last of the new devices";
    surveyor.Ok();
  });
  EXPECT_EQ(Registered()->GetComPort(), 99);
  // The header identifies the device by its description text, not by the numeric address.
  EXPECT_EQ(Registered()->GetBluetoothAddress(), third.GetDescription());
}

// The device that the surveyor picks after the manager stays chosen when the address dialog comes back to the front.
TEST_F(ConnectionPages, TheAddressDialogKeepsTheDevicePickedAfterTheManager) {
  instrument.SetCaps(InstCaps::MarlinConnectionPage);
  constexpr ControlId kManageDevices{3542};
  const CBluetoothDevice first{.name = "First", .address = 0x00A0F5B6C7D8, .serialPortChannel = 1};
  const CBluetoothDevice added{.name = "Added", .address = 0x00A0F5B6C7D9, .serialPortChannel = 1};
  ASSERT_TRUE(StoreKnownBluetoothDevice(first));
  GetGlobals().m_bluetooth.comPort = 9;
  EditInstrument([&] {
    surveyor.Expect(kAddressDialog, [&] {
      surveyor.Click(kBluetoothMode);
      surveyor.Expect(kDeviceManager, [&] {
        ASSERT_TRUE(StoreKnownBluetoothDevice(added));
        surveyor.Cancel();
      });
      surveyor.Click(kManageDevices);
      EXPECT_EQ(surveyor.Text(kDevice), added.GetDescription()) << "the device just paired";
      // Goes back to the older device, so the selection now differs from the one the manager's
      // return made.
      surveyor.Choose(kDevice, surveyor.Entries(kDevice).indexOf(first.GetDescription()));
      // The script raises this message itself, to take the front from the address dialog and give
      // it back. If the dialog selected the newest device whenever it came forward, the list would
      // show Added again.
      surveyor.ExpectMessage("over the dialog", DialogResult::Ok);
      MessageBoxText("over the dialog");
      EXPECT_EQ(surveyor.Text(kDevice), first.GetDescription()) << "the surveyor's choice after the manager";
      surveyor.Ok();
    });
    surveyor.Click(kBluetoothDevices);
    surveyor.Ok();
  });
  EXPECT_EQ(GetGlobals().m_bluetooth.address, first.GetDescription());
  // Both removals must succeed, which also shows that choosing one device left the other in the
  // store.
  for (const auto& device : {first, added}) EXPECT_TRUE(RemoveKnownBluetoothDevice(device));
}

TEST_F(ConnectionPages, AnInstrumentWithoutItsLinkHasItsSettingsShownOfflineAndIsConnectedAfterwards) {
  constexpr ControlId kInstrumentSettings{651};
  constexpr TextId kSettingsWithoutLink{4706};
  constexpr instruments::DialogId kSettingsScreen{148};
  constexpr ControlId kHorizontalCorrection{1193};
  constexpr ControlId kHorizontalPrecision{5314};
  // Works only inside the settings screen's script, while the two fields exist. The reason is
  // passed in to tell the offline and linked cases apart in a failure.
  const auto expectFieldsEditable = [&](bool editable, const char* why) {
    for (const ControlId field : {kHorizontalCorrection, kHorizontalPrecision}) {
      EXPECT_EQ(surveyor.IsEnabled(field), editable) << why;
    }
  };
  instrument.Change([](test::ScriptedState& state) { state.m_reachable = false; });
  EditInstrument([&] {
    // Taken once the page is open, so connections made earlier do not matter. The expected course
    // is +0 after No, +1 after Yes, and still +1 once linked.
    const int connects = instrument.Count("ApplyConnectionSettings");
    surveyor.ExpectMessage(kSettingsWithoutLink, DialogResult::No);
    surveyor.Click(kInstrumentSettings);
    EXPECT_EQ(instrument.Count("ApplyConnectionSettings"), connects) << "refused: no settings and no new link";
    surveyor.ExpectMessage(kSettingsWithoutLink, DialogResult::Yes);
    surveyor.Expect(kSettingsScreen, [&] {
      expectFieldsEditable(false, "without the link nothing typed here is kept, so nothing can be typed");
      surveyor.Ok();
    });
    surveyor.Click(kInstrumentSettings);
    EXPECT_EQ(instrument.Count("ApplyConnectionSettings"), connects + 1);
    instrument.Change([](test::ScriptedState& state) { state.m_reachable = true; });
    // Opens the link before the third click, which is then expected to go straight to the settings
    // screen without the question.
    ASSERT_TRUE(iCheckOpenCom(iGetInstrument()));
    surveyor.Expect(kSettingsScreen, [&] {
      expectFieldsEditable(true, "with the link the settings are changed and kept");
      surveyor.Ok();
    });
    surveyor.Click(kInstrumentSettings);
    EXPECT_EQ(instrument.Count("ApplyConnectionSettings"), connects + 1) << "a linked instrument keeps its link";
    surveyor.Ok();
  });
}

TEST(InstrumentSetup, AnInstrumentThatKeepsSettingsIsSentThemAndTheSurveyorHearsHowItWent) {
  // The same number as kLinkType above, but on this instrument's page it is the button that sends
  // the settings.
  constexpr ControlId kSendSettings{1228};
  constexpr TextId kNotReached{1308};
  ScriptedInstrument instrument;
  ::test::Surveyor surveyor;
  JobBuilder job;
  job.GetCurrentSetup().Initialise();
  {
    ::test::EditInstrument(surveyor, ScriptedInstrument::kName, [&] {
      EXPECT_FALSE(surveyor.IsVisible(kSendSettings));
      surveyor.Cancel();
    });
  }
  // The capability is added between two openings of the page: the button was hidden in the first
  // and is clicked in the second.
  instrument.SetCaps(InstCaps::ExchangesSettings);
  ::test::EditInstrument(surveyor, ScriptedInstrument::kName, [&] {
    surveyor.Click(kSendSettings);
    EXPECT_EQ(instrument.Count("SendSettingsToInstrument"), 1);
    instrument.Change([](test::ScriptedState& state) { state.m_reachable = false; });
    surveyor.ExpectMessage(kNotReached);
    surveyor.Click(kSendSettings);
    surveyor.Cancel();
  });
  // Still 1: the unreachable attempt ended in the message without a send, and the send before it
  // happened at the click, although the page was then cancelled.
  EXPECT_EQ(instrument.Count("SendSettingsToInstrument"), 1);
}

TEST(ComDeviceName, PortsFromTenOnTakeTheLongName) {
  EXPECT_EQ(ComDeviceName(9), "COM9:");
  EXPECT_EQ(ComDeviceName(12), "\\\\.\\COM12");
}

}  // namespace
}  // namespace corvane
