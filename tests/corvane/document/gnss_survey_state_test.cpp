/*
 * Takes a GNSS receiver through the steps that surround a survey: recording it as the job's rover,
 * opening its port, getting a valid site ID and starting a post-processing session. The fixture
 * supplies the job, the surveyor who answers messages and a receiver that can be told to fail
 * through `m_answer` and `m_portFails`. Messages are lined up before the call that raises them,
 * and the outcome is then read from the return value, the job's setup and its notes.
 */
#include "corvane/document/gnss_survey_state.h"

#include "corvane/format/gnss_receiver_fixture.h"
#include "corvane/format/gnss_receiver_state.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/station_readings.h"
#include "jobfile/records/gnss_records.h"

namespace corvane {
namespace {

constexpr TextId kUseReceiverAsRover{7819};
constexpr TextId kRoverNotRecorded{3875};
constexpr TextId kPortNotOpened{6171};
constexpr TextId kSiteIdChanged{3052};
constexpr TextId kLoggingSiteIdChanged{3414};
constexpr ControlId kQuestionIcon{15014};
constexpr ControlId kWarningIcon{15015};

class GnssSurveyState : public GnssReceiverFixture {};

TEST_F(GnssSurveyState, TheReceiverBecomesTheJobsRoverWithItsAntennaOnce) {
  // This capability is what makes the setup ask first; without it, as in the next test, no
  // question is expected.
  CapableReceiver& receiver = Activate("Rover", {{rtkReceiverCaps::AsksBeforeRover, 1}});
  EXPECT_FALSE(IsGnssReceiverRecorded(job));

  // A question, not a warning: nothing is lost by either answer.
  surveyor.ExpectMessage(QString("Use Rover as the job's rover?"), [&] {
    EXPECT_TRUE(surveyor.IsVisible(kQuestionIcon));
    EXPECT_FALSE(surveyor.IsVisible(kWarningIcon));
    surveyor.Answer(DialogResult::No);
  });
  EXPECT_FALSE(SetupGnssReceiverAndAntenna(job));
  EXPECT_TRUE(Gnss().GetRoverReceiverName().isEmpty());

  surveyor.ExpectMessage(kUseReceiverAsRover, DialogResult::Yes);
  EXPECT_TRUE(SetupGnssReceiverAndAntenna(job));
  EXPECT_EQ(Gnss().GetRoverReceiverName(), "Rover");
  EXPECT_TRUE(Gnss().m_roverAntenna.IsSet());
  EXPECT_TRUE(IsGnssReceiverRecorded(job));
  // The antenna now names the receiver that it belongs to.
  EXPECT_TRUE(ReceiverMatchesAntenna());
  EXPECT_EQ(job.GetRecordIndex().FindAll<CSurveyFileRecordGpsAntenna>().size(), 1U);
  EXPECT_THAT(job.Notes().join('\n').toStdString(), testing::HasSubstr("Rover receiver and antenna set."));
  EXPECT_THAT(job.Notes().join('\n').toStdString(), testing::HasSubstr("cannot transform"));

  // Asked again, nothing is asked or written.
  EXPECT_TRUE(SetupGnssReceiverAndAntenna(job));
  // The receiver is already recorded, so the call succeeds at once and the antenna record is still
  // the only one.
  EXPECT_EQ(job.GetRecordIndex().FindAll<CSurveyFileRecordGpsAntenna>().size(), 1U);

  EXPECT_EQ(GetCurrentSetupText(job.GetCurrentSetup(), false),
            "Antenna height 2.000 m, to " + GetAntennaMeasureText(receiver.GetReceiverAntenna(), false));

  // A receiver that does not say who it is stops the survey.
  receiver.m_answer = rtkReceiverError::BadReply;
  surveyor.ExpectMessage(QString("Could not talk to the receiver"));
  EXPECT_FALSE(IsGnssReceiverRecorded(job));
}

TEST_F(GnssSurveyState, ARoverWhoseAntennaCannotBeSetIsToldAndTheSurveyGoesOn) {
  // An open port that then stops answering refuses the antenna.
  CapableReceiver& receiver = Activate("Rover");
  // The port must be open before it is made to fail, so that the failure strikes the antenna and
  // not the opening.
  ASSERT_TRUE(OpenReceiverPort(GetSettings(), false));
  receiver.m_portFails = true;
  surveyor.ExpectMessage(kRoverNotRecorded);
  // True means that the survey may go on, not that the rover was recorded; the next check shows
  // that it was not.
  EXPECT_TRUE(SetupGnssReceiverAndAntenna(job));
  EXPECT_FALSE(IsGnssReceiverRecorded(job));
  EXPECT_EQ(GetCurrentSetupText(job.GetCurrentSetup(), false), "No antenna set");
}

TEST_F(GnssSurveyState, ThePortOpensAndTheSurveyIsConnectedOnlyUnderACompleteSetup) {
  CapableReceiver& receiver = Activate("Rover");
  EXPECT_TRUE(OpenReceiverPort(GetSettings(), true));
  EXPECT_EQ(GetSettings().GetActiveReceiverName(), "Rover");
  EXPECT_FALSE(IsGnssSurveyReady(job));
  // The port did open, but without a recorded rover the state does not report it as open.
  EXPECT_FALSE(GetGnssSurveyState(job).portOpen);

  receiver.CloseCom();
  receiver.m_portFails = true;
  surveyor.ExpectMessage(kPortNotOpened);
  EXPECT_FALSE(OpenReceiverPort(GetSettings(), true));
  // The second argument decides whether a failure is told: one message is lined up for two failing
  // calls, and this one only returns false.
  EXPECT_FALSE(OpenReceiverPort(GetSettings(), false));
}

TEST_F(GnssSurveyState, ASiteIdTheReceiverRefusesIsMadeValidAndTheSurveyorIsTold) {
  Activate("Rover", {{rtkReceiverCaps::Surveys, 1}});
  EXPECT_EQ(GetValidSiteId(job, "BASE", false), "BASE");
  EXPECT_TRUE(job.Notes().filter("site ID", Qt::CaseInsensitive).isEmpty());

  surveyor.ExpectMessage(kSiteIdChanged);
  // The valid ID is in capitals and without the digits, so base12 becomes BASE. The note keeps the
  // ID that was entered.
  EXPECT_EQ(GetValidSiteId(job, "base12", false), "BASE");
  EXPECT_EQ(job.Notes().filter("base12").size(), 1);

  // Only the logging asks, and the rover logs nothing: no note.
  surveyor.ExpectMessage(kLoggingSiteIdChanged);
  // The last argument marks a request from the logging, which has a message of its own.
  EXPECT_EQ(GetValidSiteId(job, "mark7", true), "MARK");
  EXPECT_TRUE(job.Notes().filter("mark7").isEmpty());
}

// The same ID that was changed above passes untouched and without a message when the receiver
// lacks the `Surveys` capability.
TEST_F(GnssSurveyState, ASiteIdIsLeftAloneForAReceiverThatCannotSurvey) {
  Activate("Rover");
  EXPECT_EQ(GetValidSiteId(job, "base12", false), "base12");
}

TEST_F(GnssSurveyState, APostProcessingSessionIsNotedOnlyWhenTheReceiverTakesIt) {
  CapableReceiver& receiver = Activate("Rover");
  EXPECT_TRUE(SetupPostProcessSession(job, true, "Site12_0307"));
  EXPECT_TRUE(SetupPostProcessSession(job, false, "Site12_0308"));
  // True asks for a static session and false for a kinematic one.
  EXPECT_EQ(receiver.m_loggedModes, (std::vector{rtk::CollectionMode::Static, rtk::CollectionMode::Kinematic}));
  EXPECT_EQ(job.Notes().filter("Site12_030").size(), 2);

  receiver.m_answer = rtkReceiverError::BadReply;
  surveyor.ExpectMessage(QString("The receiver refused the command"));
  // The note is written only after the receiver has accepted, so a refused session leaves no trace
  // in the job.
  EXPECT_FALSE(SetupPostProcessSession(job, true, "Site12_0309"));
  EXPECT_TRUE(job.Notes().filter("Site12_0309").isEmpty());
}

}  // namespace
}  // namespace corvane
