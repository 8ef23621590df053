#include "corvane/gnss/ui/receivers/add_receiver_wizard.h"

#include <functional>

#include <QTest>

#include "corvane/settings/settings.h"
#include "corvane/settings/settings_screen.h"
#include "corvane/setup/ui/gnss_receiver_list.h"
#include "framework/text/resource_strings.h"
#include "platform/ports/bluetooth_search.h"
#include "rtk/library/receiver_library.h"
#include "support/program/job_builder.h"
#include "support/rtk/test_receiver.h"
#include "support/surveyor.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

constexpr DialogId kPage1{21324};
constexpr ControlId kReceivers{3534};
constexpr TextId kAddReceiverRow{6186};
constexpr ControlId kBrands{493};
constexpr ControlId kConnections{498};
constexpr ControlId kName{3535};
constexpr rtk::DialogId kReceiverSettings{1000};

constexpr TextId kNotIdentified{7120};
constexpr TextId kNameTaken{6187};
constexpr TextId kNotSaved{8995};

constexpr auto kTemporary = CAddReceiverWizard::kTemporaryReceiver;
constexpr ControlId kScanReceivers{705};
constexpr DialogId kScanPage1{21338};
constexpr DialogId kScanPage2{21339};
constexpr ControlId kDevices{3299};
constexpr ControlId kProfiles{3918};
constexpr TextId kRoverText{4749};
constexpr ControlId kTickAll{848};

/// A receiver that answers with its serial number and, when a test says so, sends positions alone.
class AddedReceiver : public rtk::test::TestReceiver {
 public:
  /// Stands in for the maker's own receivers, the first brand that the wizard offers.
  static constexpr int kBrand = 9;

  explicit AddedReceiver(const QString& name) : TestReceiver(name) {
    SetInstBrand(kBrand);
    SetModelNames({{}, "A1"});
  }

  [[nodiscard]] QString GetInstBrandName() const override { return "Added"; }
  [[nodiscard]] std::uint32_t GetCaps(rtkReceiverCaps query) const override {
    switch (static_cast<int>(query)) {
      case 3:
        return 2;  // its own cable port
      case 1:
        return 38400;
      case 72:
        return s_positionsOnly ? 1 : 0;
      default:
        return 0;
    }
  }
  rtkReceiverError GetReceiverInfo(CRtkReceiverInfo& info) override {
    const rtkReceiverError result = TestReceiver::GetReceiverInfo(info);
    info.m_serialNumber = "SN001234";
    info.m_capabilities = 0x01;
    // Over Bluetooth there is no port here to open, and the receiver answers all the same.
    if (s_overBluetooth) return rtkReceiverError::Ok;
    return s_answers ? result : rtkReceiverError::Failed;
  }

  static inline bool s_positionsOnly = false;
  static inline bool s_answers = true;
  static inline bool s_overBluetooth = false;
};

class AddReceiverWizardTest : public rtk::test::ReceiverLibraryTest {
 protected:
  AddReceiverWizardTest() {
    JoinReceiverBrand(AddedReceiver::kBrand,
                      [](int, const QString& name) { return std::make_unique<AddedReceiver>(name); });
    Restart();
    EXPECT_TRUE(Add("Old rover", rtk::test::TestReceiver::kBrand));
    EXPECT_NE(rtkSetActiveInstrument("Old rover"), nullptr);
    GetSettings().m_general.operatingMode = OperatingMode::Gnss;
  }
  ~AddReceiverWizardTest() override {
    AddedReceiver::s_positionsOnly = false;
    AddedReceiver::s_answers = true;
    AddedReceiver::s_overBluetooth = false;
    LeaveReceiverBrand(AddedReceiver::kBrand);
  }

  /// On the receivers page of the device settings, the row that adds a receiver opens the wizard, which the script
  /// works; `after` looks at the page's list once the wizard has closed.
  void AddFromTheReceiversPage(const ::test::Surveyor::Script& script,
                               const std::function<void(const CGnssReceiversControl&)>& after = {}) {
    test_settings::OpenDeviceSettings(surveyor, [&] {
      surveyor.Choose(test_settings::kPageTabs, "Receivers");
      const auto* list = dynamic_cast<CGnssReceiversControl*>(surveyor.Find(kReceivers));
      ASSERT_NE(list, nullptr);
      const auto position = list->FindBarByText(LoadResourceString(kAddReceiverRow));
      ASSERT_TRUE(position);
      surveyor.Expect(kPage1, [&] {
        m_wizard = &dynamic_cast<CAddReceiverWizard&>(surveyor.Front());
        script();
      });
      QTest::mouseClick(list->GetBarAt(position), Qt::LeftButton);
      ::test::Surveyor::Settle();
      if (after) after(*list);
      surveyor.Cancel();
    });
  }

  void ChooseAddedBrand() {
    for (const QString& brand : surveyor.Entries(kBrands)) {
      if (brand.contains("Added")) return surveyor.Choose(kBrands, brand);
    }
    ADD_FAILURE() << "no brand Added among " << surveyor.Entries(kBrands).join(", ").toStdString();
  }

  JobBuilder job;
  ::test::Surveyor surveyor;
  /// The wizard while it is open.
  CAddReceiverWizard* m_wizard = nullptr;
};

TEST_F(AddReceiverWizardTest, ACableReceiverIsIdentifiedSetUpAndNamed) {
  AddFromTheReceiversPage(
      [&] {
        EXPECT_NE(rtkGetInstrument(kTemporary), nullptr) << "registered as the wizard opens";
        ChooseAddedBrand();
        EXPECT_EQ(surveyor.Text(kConnections), "Cable") << "no Bluetooth for this receiver";
        EXPECT_FALSE(surveyor.IsEnabled(kConnections));
        surveyor.Picture("add-receiver-wizard");
        surveyor.Expect(kReceiverSettings, [&] { surveyor.Ok(); });
        surveyor.Next();
        EXPECT_EQ(surveyor.Text(kName), "A1 1234 Rover") << "short model, serial number and setup type";
        surveyor.Type(kName, "Old rover");
        surveyor.ExpectMessage(kNameTaken);
        surveyor.Finish();
        surveyor.Type(kName, "New rover");
        surveyor.Finish();
        EXPECT_EQ(m_wizard->GetResultKind(), 0);
        EXPECT_EQ(m_wizard->GetReceiverName(), "New rover");
      },
      [](const CGnssReceiversControl& list) {
        EXPECT_TRUE(list.FindBarByText("New rover")) << "the page lists the receiver added";
      });
  EXPECT_EQ(rtkGetInstrument(kTemporary), nullptr);
  EXPECT_EQ(rtkGetActiveInstrumentName(), "New rover");
  const CInstHeader* header = rtkGetInstrumentHeader("New rover");
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->GetComPort(), 2) << "the receiver's own cable port";
  EXPECT_EQ(header->GetBaudRate(), 38400);
}

TEST_F(AddReceiverWizardTest, AReceiverThatItsSettingsFileCannotTakeIsNotAddedAndTheWizardStays) {
  AddFromTheReceiversPage([&] {
    ChooseAddedBrand();
    surveyor.Expect(kReceiverSettings, [&] { surveyor.Ok(); });
    surveyor.Next();
    surveyor.Type(kName, "New rover");
    {
      const ::test::FullDisk disk(0);
      surveyor.ExpectMessage(kNotSaved);
      surveyor.Finish();
    }
    EXPECT_EQ(rtkGetInstrument("New rover"), nullptr);
    surveyor.Finish();
  });
  EXPECT_NE(rtkGetInstrument("New rover"), nullptr) << "added once the file takes it";
  EXPECT_EQ(rtkGetInstrument(kTemporary), nullptr);
}

TEST_F(AddReceiverWizardTest, AReceiverThatDoesNotAnswerIsNamedOnlyWithConsent) {
  AddedReceiver::s_answers = false;
  AddedReceiver::s_positionsOnly = true;
  AddFromTheReceiversPage([&] {
    ChooseAddedBrand();
    // A cable connection is searched at every baud rate before the surveyor is asked.
    surveyor.ExpectMessage("No receiver answered");
    surveyor.ExpectMessage(kNotIdentified, DialogResult::No);
    surveyor.Next();
    EXPECT_TRUE(surveyor.IsOpen(kPage1));
    surveyor.ExpectMessage("No receiver answered");
    surveyor.ExpectMessage(kNotIdentified, DialogResult::Yes);
    surveyor.Next();
    EXPECT_FALSE(surveyor.Text(kName).isEmpty()) << "its model name";
    surveyor.Cancel();
  });
  EXPECT_EQ(rtkGetInstrument(kTemporary), nullptr) << "cancelling deletes the registration";
  EXPECT_EQ(rtkGetActiveInstrumentName(), "Old rover") << "and gives the old receiver its place back";
}

TEST_F(AddReceiverWizardTest, CancellingTheReceiversSettingsCancelsTheWizard) {
  AddFromTheReceiversPage([&] {
    ChooseAddedBrand();
    surveyor.Expect(kReceiverSettings, [&] { surveyor.Cancel(); });
    surveyor.Next();
  });
  EXPECT_EQ(rtkGetInstrument(kTemporary), nullptr);
  EXPECT_EQ(rtkGetActiveInstrumentName(), "Old rover");
}

/// Devices in range, as a Bluetooth search finds them.
class ReceiversInRange : public platform::BluetoothSearch {
 public:
  ReceiversInRange() { platform::ReplaceBluetoothSearch(this); }
  ~ReceiversInRange() override { platform::ReplaceBluetoothSearch(nullptr); }

  bool Begin() override {
    m_next = 0;
    return true;
  }
  std::optional<platform::FoundBluetoothDevice> Next() override {
    if (m_next >= m_devices.size()) return std::nullopt;
    return m_devices[m_next++];
  }
  void End() override {}
  bool Pair(platform::BluetoothAddress, const QString&) override { return true; }

  std::vector<platform::FoundBluetoothDevice> m_devices{{"MERIDIA35 1234", 0x00A0F5B6C7D8},
                                                        {"Headset", 0x00A0F5B6C7D9}};
  std::size_t m_next = 0;
};

TEST_F(AddReceiverWizardTest, TheSearchFindsTheMakersReceiversAndRegistersOneForEveryTickedWayOfWorking) {
  const ReceiversInRange inRange;
  AddedReceiver::s_overBluetooth = true;
  AddFromTheReceiversPage([&] {
    surveyor.Click(kScanReceivers);
    ASSERT_TRUE(surveyor.IsOpen(kScanPage1));
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return !surveyor.Entries(kDevices).isEmpty(); }));
    EXPECT_EQ(surveyor.Entries(kDevices), QStringList{"MERIDIA35 1234"}) << "another maker's device is not listed";
    surveyor.Picture("receiver_scan_page1");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kScanPage2));
    const QStringList profiles = surveyor.Entries(kProfiles);
    ASSERT_EQ(profiles.size(), 1) << "the receiver works as a rover only";
    EXPECT_TRUE(profiles.front().endsWith(LoadResourceString(kRoverText))) << profiles.front().toStdString();
    surveyor.Click(kTickAll);
    surveyor.Picture("receiver_scan_page2");
    surveyor.Finish();
    EXPECT_EQ(m_wizard->GetResultKind(), CAddReceiverWizard::kScanned);
  });
  EXPECT_EQ(rtkGetInstrument(kTemporary), nullptr);
  EXPECT_EQ(rtkGetActiveInstrumentName(), "Old rover") << "a scanned receiver does not become the active one";
  QList<ReceiverHandle> onDevice;
  rtkGetInstrumentsUsingBluetoothAddress("MERIDIA35 1234 (00A0F5B6C7D8):1", onDevice);
  EXPECT_EQ(onDevice.size(), 1);
}

}  // namespace
}  // namespace corvane
