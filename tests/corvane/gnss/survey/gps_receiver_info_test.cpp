/*
 * Runs the receiver information command against a fake receiver and checks the identity, option
 * rows and icons on its screen, or the message that replaces the screen when the receiver fails.
 * The tests vary the fake through the static capability mask or through the fixture's m_rover, and
 * then run the command. The expected screen or message has to be registered before the command
 * runs, because the script works the screen while the command is still under way.
 */
#include "corvane/frame/command_table.h"
#include "corvane/gnss/ui/gnss_commands.h"
#include "corvane/settings/settings.h"
#include "framework/ui/controls/list_ctrl.h"
#include "support/rtk/test_receiver.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr DialogId kInformation{2018};
constexpr ControlId kName{559};
constexpr ControlId kBrandAndModel{1134};
constexpr ControlId kFirstIcon{3563};
constexpr ControlId kSecondIcon{3564};
constexpr ControlId kThirdIcon{3565};
constexpr ControlId kDetails{1514};

/// A receiver that tells its firmware, its options and what it can do.
class InformedReceiver : public rtk::test::TestReceiver {
 public:
  static constexpr int kBrand = 51;
  using TestReceiver::TestReceiver;

  rtkReceiverError GetReceiverInfo(CRtkReceiverInfo& info) override {
    // The base's result is handed back unchanged, so the fields below are filled in even when the
    // answer is a failure.
    const rtkReceiverError answer = TestReceiver::GetReceiverInfo(info);
    info.m_firmware = "4.12";
    info.m_capabilities = s_capabilities;
    // One label arrives with two colons and the next with none; the screen has to show each with
    // exactly one.
    info.AddOption("Radio::", "UHF");
    info.AddOption("Frequencies", "L1 L2");
    return answer;
  }

  // Static, so a test can set it without holding the receiver object. The value outlives a test,
  // which is why the fixture's constructor puts it back to 0.
  static inline int s_capabilities = 0;
};

class ReceiverInformation : public rtk::test::ActiveReceiverTest<InformedReceiver> {
 protected:
  ReceiverInformation() {
    InformedReceiver::s_capabilities = 0;
    GetSettings().m_general.operatingMode = OperatingMode::Gnss;
  }

  /// Runs the command as its tile does, under the script, which works the screen.
  void ShowFromTheMenu(const ::test::Surveyor::Script& script) {
    surveyor.Expect(kInformation, script);
    RunCommand();
  }
  static void RunCommand() {
    constexpr ControlId kReceiverInformation{32830};
    CommandTable commands;
    RegisterGnssCommands(commands);
    EXPECT_TRUE(commands.Run(kReceiverInformation));
  }

  ::test::Surveyor surveyor;
};

TEST_F(ReceiverInformation, ShowsTheReceiversIdentityAndOptions) {
  InformedReceiver::s_capabilities = 0b111;
  ShowFromTheMenu([&] {
    EXPECT_EQ(surveyor.Text(kName), "Rover");
    EXPECT_EQ(surveyor.Text(kBrandAndModel), "Test T1");
    EXPECT_TRUE(surveyor.IsVisible(kThirdIcon));
    // A label keeps one colon, however many the receiver gave it.
    EXPECT_EQ(surveyor.Entries(kDetails), (QStringList{"Serial number:", "Firmware:", "Radio:", "Frequencies:"}));
    const auto& details = dynamic_cast<const CEasyListCtrl&>(*surveyor.Find(kDetails));
    // Stops before the rows are read if one is missing: row 0 is the serial number, row 1 the
    // firmware, and the options follow in the order they were added.
    ASSERT_EQ(details.GetItemCount(), 4);
    EXPECT_EQ(details.GetItemText(1, 1), "4.12");
    EXPECT_EQ(details.GetItemText(2, 1), "UHF");
    EXPECT_EQ(details.GetItemText(3, 1), "L1 L2");
    surveyor.Picture("gnss_receiver_information");
    surveyor.Ok();
  });
}

TEST_F(ReceiverInformation, OnlyWhatTheReceiverCanDoHasAnIcon) {
  InformedReceiver::s_capabilities = 0b10;  // positions only
  ShowFromTheMenu([&] {
    // The mask has only bit 1 set, yet the first icon is the one expected, so an icon's place is
    // not its bit number.
    EXPECT_TRUE(surveyor.IsVisible(kFirstIcon));
    EXPECT_FALSE(surveyor.IsVisible(kSecondIcon));
    EXPECT_FALSE(surveyor.IsVisible(kThirdIcon));
    surveyor.Ok();
  });
}

TEST_F(ReceiverInformation, AReceiverThatCannotTellIsNotShown) {
  m_rover->m_answer = rtkReceiverError::Failed;
  // The command finds that out as it opens the receiver's port, and says so in place of the screen.
  surveyor.ExpectMessage(QString("Could not talk to the receiver."));
  // Called directly, since ShowFromTheMenu would expect a screen that never opens. The command
  // still has to report itself as run.
  RunCommand();
}

TEST_F(ReceiverInformation, AReceiverUnderTheDefaultNameShowsItsModelAlone) {
  ASSERT_TRUE(rtkSetActiveInstrument(rtkGetDefaultInstrumentName()));
  ShowFromTheMenu([&] {
    EXPECT_EQ(surveyor.Text(kName), rtkGetDefaultInstrumentName());
    EXPECT_EQ(surveyor.Text(kBrandAndModel), rtkGetModelName(rtkGetInstrument({})));
    surveyor.Ok();
  });
}

}  // namespace
}  // namespace corvane
