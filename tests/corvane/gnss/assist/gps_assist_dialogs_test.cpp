#include "corvane/gnss/ui/assist/gps_assist_dialogs.h"

#include "../survey/gnss_survey_fixture.h"
#include "corvane/gnss/assist/gps_assist_engine.h"

namespace corvane {
namespace {

constexpr ControlId kAssist{788};
constexpr ControlId kSearchWindow{789};
constexpr ControlId kReceiverInformation{3457};
constexpr ControlId kLatitude{2937};
constexpr ControlId kFirstCoordinate{2939};
constexpr ControlId kSecondCoordinate{2940};
constexpr ControlId kReadingByProjection{2941};

/// The options last for the run only, so each test starts from those of a fresh start.
class AssistSettings : public rtk::test::ActiveReceiverTest<rtk::test::TestReceiver> {
 protected:
  AssistSettings() { GetSettings().m_gnssAssistOn = GetSettings().m_gnssAssistOption = false; }
  ~AssistSettings() override { GetSettings().m_gnssAssistOn = GetSettings().m_gnssAssistOption = false; }

  ::test::Surveyor surveyor;
};

TEST_F(AssistSettings, TheSearchWindowIsOnlyOfferedWithTheAssist) {
  CGPSAssistSettings dialog;
  const DialogResult result = surveyor.Run(dialog, [&] {
    EXPECT_FALSE(surveyor.IsChecked(kAssist));
    EXPECT_FALSE(surveyor.IsChecked(kSearchWindow));
    EXPECT_FALSE(surveyor.IsEnabled(kSearchWindow));
    EXPECT_EQ(surveyor.Text(kReceiverInformation), "Receiver: Rover\n     > not connected");
    surveyor.Check(kAssist);
    EXPECT_TRUE(surveyor.IsEnabled(kSearchWindow));
    surveyor.Check(kSearchWindow);
    surveyor.Check(kAssist, false);
    EXPECT_FALSE(surveyor.IsChecked(kSearchWindow));
    EXPECT_FALSE(surveyor.IsEnabled(kSearchWindow));
    surveyor.Check(kAssist);
    surveyor.Check(kSearchWindow);
    surveyor.Picture("gnss_assist_settings");
    surveyor.Ok();
  });
  EXPECT_EQ(result, DialogResult::Ok);
  EXPECT_TRUE(GetSettings().m_gnssAssistOn);
  EXPECT_TRUE(GetSettings().m_gnssAssistOption);
  EXPECT_TRUE(m_rover->m_open) << "switching the assist on connects the receiver";
  EXPECT_TRUE(GetSettings().IsGnssSurveyActive());
}

TEST_F(AssistSettings, AReceiverThatCannotBeConnectedKeepsTheScreenOpen) {
  m_rover->m_portFails = true;
  CGPSAssistSettings dialog;
  const DialogResult result = surveyor.Run(dialog, [&] {
    surveyor.Check(kAssist);
    surveyor.ExpectMessage("Could not talk to the receiver");
    surveyor.Ok();
    surveyor.Cancel();
  });
  EXPECT_EQ(result, DialogResult::Cancel);
  EXPECT_FALSE(GetSettings().m_gnssAssistOn);
}

TEST_F(AssistSettings, TheInformationTellsHowTheReceiverIsConnected) {
  ASSERT_EQ(rtkOpenCom(m_handle), rtkReceiverError::Ok);
  CGPSAssistSettings dialog;
  surveyor.Run(dialog, [&] {
    EXPECT_EQ(surveyor.Text(kReceiverInformation), "Receiver: Rover\n     > connected on port 1");
    surveyor.Cancel();
  });

  ASSERT_TRUE(rtkSetActiveInstrument(rtkGetDefaultInstrumentName()));
  CGPSAssistSettings withoutReceiver;
  surveyor.Run(withoutReceiver, [&] {
    EXPECT_TRUE(surveyor.Text(kReceiverInformation).contains(rtkGetDefaultInstrumentName()));
    EXPECT_TRUE(surveyor.Text(kReceiverInformation).contains("receiver of your own"));
    surveyor.Cancel();
  });
}

TEST_F(GnssSurvey, TheAssistStatusShowsThePositionAndWaitsForTheFit) {
  ASSERT_TRUE(GetGpsAssist().ResetGpsAssist());
  CGPSAssistStatus dialog;
  surveyor.Run(dialog, [&] {
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.Text(kLatitude) != "---"; }));
    EXPECT_EQ(surveyor.Text(kFirstCoordinate), "---");
    EXPECT_EQ(surveyor.Text(kSecondCoordinate), "---");
    EXPECT_EQ(surveyor.Text(kReadingByProjection), "---");
    surveyor.Picture("gnss_assist_status");
    surveyor.Ok();
  });
}

}  // namespace
}  // namespace corvane
