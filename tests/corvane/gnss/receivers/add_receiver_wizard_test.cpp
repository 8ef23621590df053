#include "corvane/gnss/ui/receivers/add_receiver_wizard.h"

#include "corvane/settings/settings.h"
#include "rtk/library/receiver_library.h"
#include "support/rtk/test_receiver.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr DialogId kPage1{21324};
constexpr ControlId kBrands{493};
constexpr ControlId kConnections{498};
constexpr ControlId kName{3535};
constexpr rtk::DialogId kReceiverSettings{1000};

constexpr TextId kNotIdentified{7120};
constexpr TextId kNameTaken{6187};

constexpr auto kTemporary = CAddReceiverWizard::kTemporaryReceiver;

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
    return s_answers ? result : rtkReceiverError::Failed;
  }

  static inline bool s_positionsOnly = false;
  static inline bool s_answers = true;
};

class AddReceiverWizardTest : public rtk::test::ReceiverLibraryTest {
 protected:
  AddReceiverWizardTest() {
    JoinReceiverBrand(AddedReceiver::kBrand,
                      [](int, const QString& name) { return std::make_unique<AddedReceiver>(name); });
    Restart();
    EXPECT_TRUE(Add("Old rover", rtk::test::TestReceiver::kBrand));
    EXPECT_NE(rtkSetActiveInstrument("Old rover"), nullptr);
  }
  ~AddReceiverWizardTest() override {
    AddedReceiver::s_positionsOnly = false;
    AddedReceiver::s_answers = true;
    LeaveReceiverBrand(AddedReceiver::kBrand);
  }

  void ChooseAddedBrand() {
    for (const QString& brand : surveyor.Entries(kBrands)) {
      if (brand.contains("Added")) return surveyor.Choose(kBrands, brand);
    }
    ADD_FAILURE() << "no brand Added among " << surveyor.Entries(kBrands).join(", ").toStdString();
  }

  ::test::Surveyor surveyor;
};

TEST_F(AddReceiverWizardTest, ACableReceiverIsIdentifiedSetUpAndNamed) {
  CAddReceiverWizard wizard;
  const DialogResult result = surveyor.Run(wizard, [&] {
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
  });
  EXPECT_EQ(result, DialogResult::Ok);
  EXPECT_EQ(wizard.GetResultKind(), 0);
  EXPECT_EQ(wizard.GetReceiverName(), "New rover");
  EXPECT_EQ(rtkGetInstrument(kTemporary), nullptr);
  EXPECT_EQ(rtkGetActiveInstrumentName(), "New rover");
  const CInstHeader* header = rtkGetInstrumentHeader("New rover");
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->GetComPort(), 2) << "the receiver's own cable port";
  EXPECT_EQ(header->GetBaudRate(), 38400);
}

TEST_F(AddReceiverWizardTest, AReceiverThatDoesNotAnswerIsNamedOnlyWithConsent) {
  AddedReceiver::s_answers = false;
  AddedReceiver::s_positionsOnly = true;
  CAddReceiverWizard wizard;
  const DialogResult result = surveyor.Run(wizard, [&] {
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
  EXPECT_EQ(result, DialogResult::Cancel);
  EXPECT_EQ(rtkGetInstrument(kTemporary), nullptr) << "cancelling deletes the registration";
  EXPECT_EQ(rtkGetActiveInstrumentName(), "Old rover") << "and gives the old receiver its place back";
}

TEST_F(AddReceiverWizardTest, CancellingTheReceiversSettingsCancelsTheWizard) {
  CAddReceiverWizard wizard;
  const DialogResult result = surveyor.Run(wizard, [&] {
    ChooseAddedBrand();
    surveyor.Expect(kReceiverSettings, [&] { surveyor.Cancel(); });
    surveyor.Next();
  });
  EXPECT_EQ(result, DialogResult::Cancel);
  EXPECT_EQ(rtkGetInstrument(kTemporary), nullptr);
  EXPECT_EQ(rtkGetActiveInstrumentName(), "Old rover");
}

}  // namespace
}  // namespace corvane
