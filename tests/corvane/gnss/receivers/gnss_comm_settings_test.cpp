/*
 * Works the connection settings of a registered GNSS receiver as a surveyor would, from the
 * receivers page of the device settings, and compares the library's registration before and after.
 * The fixture registers one receiver, "Cabled", of a brand whose capabilities are static flags;
 * EditConnection opens its dialog and runs a test's script in it, and Registration reads back what
 * was stored. The flags and the known Bluetooth devices outlive a single dialog, so they have to
 * be put back when a test ends.
 */
#include <QAbstractButton>
#include <QTest>

#include "corvane/settings/settings.h"
#include "corvane/settings/settings_screen.h"
#include "corvane/setup/ui/gnss_receiver_list.h"
#include "framework/bluetooth/known_devices.h"
#include "framework/ui/controls/info_bar.h"
#include "framework/ui/message_box.h"
#include "rtk/library/receiver_library.h"
#include "support/program/job_builder.h"
#include "support/rtk/test_receiver.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr DialogId kCommSettings{20954};
constexpr ControlId kReceivers{3534};
constexpr ControlId kBluetoothButton{3537};
constexpr ControlId kSerialButton{3539};
constexpr ControlId kPort{390};
constexpr ControlId kBaudRate{3545};
constexpr ControlId kParity{513};
constexpr ControlId kSetReceiverPort{3543};
constexpr ControlId kDefaults{698};
constexpr ControlId kDevice{498};
constexpr TextId kNoDevice{4745};

/// A receiver whose capabilities a test sets.
class PortReceiver : public rtk::test::TestReceiver {
 public:
  static constexpr int kBrand = 56;

  explicit PortReceiver(const QString& name) : TestReceiver(name) { SetInstBrand(kBrand); }

  // The dialog's defaults can be followed from here: the answers 4 and 19200 appear as "COM 4" and
  // "19200" once the defaults button is clicked, while the receiver itself is registered on COM 1.
  // A query that is not listed gets 0.
  [[nodiscard]] std::uint32_t GetCaps(rtkReceiverCaps query) const override {
    switch (static_cast<int>(query)) {
      case 3:
        return 4;
      case 1:
        return 19200;
      case 31:
        return s_bluetooth ? 1 : 0;
      case 47:
        return s_noPortSettings ? 1 : 0;
      default:
        return 0;
    }
  }

  // Static, because the library builds the receiver through the factory and a test has no object
  // at hand to set. A change holds for each receiver of the brand from the next query on, so the
  // fixture's destructor restores both values.
  static inline bool s_bluetooth = true;
  static inline bool s_noPortSettings = false;
};

class GnssCommSettings : public rtk::test::ReceiverLibraryTest {
 protected:
  GnssCommSettings() {
    JoinReceiverBrand(PortReceiver::kBrand,
                      [](int, const QString& name) { return std::make_unique<PortReceiver>(name); });
    Restart();
    EXPECT_TRUE(Add("Cabled", PortReceiver::kBrand, 1, 1));
    GetSettings().m_general.operatingMode = OperatingMode::Gnss;
  }
  ~GnssCommSettings() override {
    PortReceiver::s_bluetooth = true;
    PortReceiver::s_noPortSettings = false;
    LeaveReceiverBrand(PortReceiver::kBrand);
  }

  /// On the receivers page of the device settings, the connection button of the receiver's row opens its connection
  /// settings, which the script works.
  void EditConnection(const ::test::Surveyor::Script& script) {
    test_settings::OpenDeviceSettings(surveyor, [&] {
      surveyor.Choose(test_settings::kPageTabs, "Receivers");
      const auto* list = dynamic_cast<CGnssReceiversControl*>(surveyor.Find(kReceivers));
      ASSERT_NE(list, nullptr);
      CInfoBar* row = list->GetBarAt(list->FindBarByText("Cabled"));
      ASSERT_NE(row, nullptr);
      const auto buttons = row->findChildren<QAbstractButton*>();
      ASSERT_FALSE(buttons.isEmpty());
      // The script is queued before the click, since the click opens the connection settings and
      // the script has to be waiting for them.
      surveyor.Expect(kCommSettings, script);
      QTest::mouseClick(buttons.front(), Qt::LeftButton);
      ::test::Surveyor::Settle();
      // This cancels the device settings around the connection dialog. A connection accepted with
      // OK is kept all the same: the baud rate of 38400 is still registered after it.
      surveyor.Cancel();
    });
  }

  // Fills a new block on each call, so a block taken before an edit keeps the old values and can
  // be compared with one taken after it.
  static CRxSettingsBlock Registration(const QString& name) {
    CRxSettingsBlock block;
    rtkGetRxSettingsBlock(rtkGetInstrument(name), block);
    return block;
  }

  JobBuilder job;
  ::test::Surveyor surveyor;
};

TEST_F(GnssCommSettings, ACableReceiverTakesANewBaudRateOnOk) {
  const CRxSettingsBlock before = Registration("Cabled");
  EditConnection([&] {
    EXPECT_TRUE(surveyor.IsChecked(kSerialButton));
    EXPECT_EQ(surveyor.Text(kPort), "COM 1");
    surveyor.Picture("gnss-comm-settings");
    surveyor.Ok();
  });
  // OK without a change must write back the same block; a field lost on its way through the dialog
  // would show here.
  EXPECT_EQ(Registration("Cabled"), before);

  EditConnection([&] {
    surveyor.Choose(kBaudRate, "38400");
    surveyor.Ok();
  });
  EXPECT_EQ(Registration("Cabled").m_baudRate, 38400);
  EXPECT_EQ(Registration("Cabled").m_bluetoothAddress, before.m_bluetoothAddress);

  EditConnection([&] {
    surveyor.Click(kDefaults);
    EXPECT_EQ(surveyor.Text(kPort), "COM 4");
    EXPECT_EQ(surveyor.Text(kBaudRate), "19200");
    surveyor.Cancel();
  });
  EXPECT_EQ(Registration("Cabled").m_baudRate, 38400) << "Cancel keeps the registration";
}

TEST_F(GnssCommSettings, BluetoothNeedsADeviceAndIsOfferedOnlyWhereTheReceiverHasIt) {
  EditConnection([&] {
    surveyor.Click(kBluetoothButton);
    EXPECT_TRUE(surveyor.IsVisible(kDevice));
    // The known devices may differ from one machine to another, so the refusal is checked only
    // when the list is empty. The message leaves the dialog open, which lets the script go on to
    // the serial button.
    if (surveyor.Entries(kDevice).isEmpty()) {
      surveyor.ExpectMessage(kNoDevice);
      surveyor.Ok();
    }
    surveyor.Click(kSerialButton);
    EXPECT_TRUE(surveyor.IsVisible(kPort));
    surveyor.Cancel();
  });
  // The flags are changed between two openings, as the dialog is built afresh by the second
  // EditConnection and then asks for the capabilities again.
  PortReceiver::s_bluetooth = false;
  PortReceiver::s_noPortSettings = true;
  EditConnection([&] {
    EXPECT_FALSE(surveyor.IsEnabled(kBluetoothButton));
    for (const ControlId hidden : {kPort, kBaudRate, kParity, kSetReceiverPort, kDefaults})
      EXPECT_FALSE(surveyor.IsVisible(hidden)) << static_cast<int>(hidden);
    surveyor.Cancel();
  });
}

// A device paired while the connection settings are open, in the manager or in another window over them, is listed and
// chosen on coming back to them, and OK registers the receiver on it.
TEST_F(GnssCommSettings, ADevicePairedMeanwhileBecomesTheReceiversDevice) {
  const framework::CBluetoothDevice first{"Rover A", 0x00A0F5B6C7D1, 1};
  const framework::CBluetoothDevice paired{"Rover B", 0x00A0F5B6C7D2, 1};
  ASSERT_TRUE(framework::StoreKnownBluetoothDevice(first));
  EditConnection([&] {
    surveyor.Click(kBluetoothButton);
    EXPECT_EQ(surveyor.Text(kDevice), first.GetDescription());
    // The message box stands in for the other window. Its script stores the second device while
    // the box covers the settings, and answering it brings the surveyor back to them, which is
    // when the list has to have grown from one entry to two.
    surveyor.ExpectMessage("paired elsewhere", [&] {
      EXPECT_TRUE(framework::StoreKnownBluetoothDevice(paired));
      surveyor.Answer(DialogResult::Ok);
    });
    MessageBoxText("paired elsewhere");
    EXPECT_EQ(surveyor.Entries(kDevice), QStringList({first.GetDescription(), paired.GetDescription()}));
    EXPECT_EQ(surveyor.Text(kDevice), paired.GetDescription());
    surveyor.Ok();
  });
  EXPECT_EQ(Registration("Cabled").m_port, 99);
  EXPECT_EQ(Registration("Cabled").m_bluetoothAddress, paired.GetDescription());
  // The devices are kept outside the fixture, so the test removes both itself; left behind, they
  // could turn up in the device list of another test.
  for (const auto& device : {first, paired}) EXPECT_TRUE(framework::RemoveKnownBluetoothDevice(device));
}

}  // namespace
}  // namespace corvane
