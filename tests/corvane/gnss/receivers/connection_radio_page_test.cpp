/*
 * Checks that the radio page of the GNSS connection prompt names the data modem a receiver
 * reports, and that caption, name and settings button stay hidden when there is none. One test
 * registers a receiver of its own brand and opens the prompt directly; the other starts the
 * program with a new job and reaches the prompt by a tap. In both, the script for the prompt is
 * queued with Expect before the step that opens it, because the prompt is worked while that step
 * is still running.
 */
#include "corvane/frame/command_ids.h"
#include "corvane/gnss/ui/receivers/gnss_connection_prompt.h"
#include "platform/ui/theme.h"
#include "rtk/library/receiver_library.h"
#include "rtk/rtk.h"
#include "support/program/running_program.h"
#include "support/rtk/test_receiver.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr DialogId kPrompt{20975};
constexpr ControlId kModemCaption{3881};
constexpr ControlId kModemName{3882};
constexpr ControlId kRadioSettings{3889};

/// A radio rover that names the data modem it listens on.
class RadioRover : public rtk::test::TestReceiver {
 public:
  static constexpr int kBrand = 55;
  using TestReceiver::TestReceiver;
  [[nodiscard]] QString GetCurrentModemName() const override { return "Internal UHF"; }
};

class RadioPageTest : public rtk::test::ReceiverLibraryTest {
 protected:
  RadioPageTest() {
    // The brand joins the library before Restart, so that the receiver registered later is built
    // by this factory. The destructor takes the brand out again, which keeps it from the tests
    // that follow.
    JoinReceiverBrand(RadioRover::kBrand, [](int, const QString& name) { return std::make_unique<RadioRover>(name); });
    Restart();
  }
  ~RadioPageTest() override { LeaveReceiverBrand(RadioRover::kBrand); }

  ::test::Surveyor surveyor;
};

TEST_F(RadioPageTest, AReceiversDataModemIsNamedBesideItsCaption) {
  ASSERT_TRUE(rtkRegisterInstrument({.m_name = "Rover A",
                                     .m_brand = RadioRover::kBrand,
                                     .m_model = 1,
                                     .m_type = InstType::GnssReceiver,
                                     .m_capabilities = 0x01,
                                     .m_serialNumber = "A-1",
                                     .m_port = 1,
                                     .m_baudRate = 9600}));
  rtkSetSetupType(rtkGetInstrument("Rover A"), rtkSetupType::Rover);
  ASSERT_NE(rtkSetActiveInstrument("Rover A"), nullptr);
  surveyor.Expect(kPrompt, [&] {
    EXPECT_TRUE(surveyor.IsVisible(kModemCaption));
    EXPECT_EQ(surveyor.Text(kModemCaption), "Radio");
    EXPECT_EQ(surveyor.Text(kModemName), "Internal UHF");
    EXPECT_TRUE(surveyor.IsVisible(kModemName));
    surveyor.Picture("gnss_connection_radio_named");
    surveyor.Resize(platform::kSmallestWindow);
    surveyor.Picture("gnss_connection_radio_named_small");
    surveyor.Cancel();
  });
  // The script ends with Cancel, so false is the answer for a prompt left without connecting.
  EXPECT_FALSE(PromptGnssConnection(GnssConnectionKind::RtkSurvey));
}

// The simulated receiver, a radio rover, names no data modem and has no radio settings: its page shows nothing rather
// than a caption on its own.
TEST(RadioPageFromStartSurvey, TheSimulatedReceiverShowsNoCaptionWithoutAModem) {
  ::test::RunningProgram program;
  program.StartWithNewJob("Field day");
  program.RunCommand(commands::kGnssMode);
  program.Expect(kPrompt, [&] {
    EXPECT_FALSE(program.IsVisible(kModemCaption));
    EXPECT_FALSE(program.IsVisible(kModemName));
    EXPECT_FALSE(program.IsVisible(kRadioSettings));
    program.Picture("gnss_connection_radio");
    program.Resize(platform::kSmallestWindow);
    program.Picture("gnss_connection_radio_small");
    program.Cancel();
  });
  // The tap opens the prompt and runs the script above, so nothing may be checked on the prompt
  // after this line.
  program.Tap("Start survey");
}

}  // namespace
}  // namespace corvane
