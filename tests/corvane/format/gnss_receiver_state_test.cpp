#include "corvane/format/gnss_receiver_state.h"

#include <map>

#include <QTimer>

#include "corvane/document/gnss_survey_state.h"
#include "corvane/format/ui/gnss_position_wait.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "corvane/setup/station_readings.h"
#include "framework/ui/dialog_shared.h"
#include "jobfile/records/gnss_records.h"
#include "rtk/antennas/antenna.h"
#include "rtk/records/output_data.h"
#include "support/program/job_builder.h"
#include "support/rtk/test_receiver.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr int kCapableBrand = 51;
constexpr TextId kUseReceiverAsRover{7819};
constexpr TextId kRoverNotRecorded{3875};
constexpr TextId kPortNotOpened{6171};
constexpr TextId kVentrixNotice{2748};
constexpr TextId kSiteIdChanged{3052};
constexpr TextId kLoggingSiteIdChanged{3414};

/// A test receiver that answers the capabilities a test gives it.
class CapableReceiver : public rtk::test::TestReceiver {
 public:
  using TestReceiver::TestReceiver;
  [[nodiscard]] std::uint32_t GetCaps(rtkReceiverCaps query) const override {
    const auto found = m_caps.find(query);
    return found == m_caps.end() ? 0 : found->second;
  }
  rtkReceiverError ReturnGpsPosition(CRtkPositionOutputData& position) override {
    const rtkReceiverError result = TestReceiver::ReturnGpsPosition(position);
    position.m_satellitesUsed = m_satellites;
    return result;
  }
  // Site IDs of up to four capitals.
  rtkReceiverError CheckValidSiteId(const QString& id) override {
    return id.size() <= 4 && id == id.toUpper() ? rtkReceiverError::Ok : rtkReceiverError::Failed;
  }
  [[nodiscard]] QString MakeValidSiteId(const QString& id) override { return id.left(4).toUpper(); }
  rtkReceiverError ConfigurePostProcessReceiver(CRtkInputData& input) override {
    m_loggedModes.push_back(input.m_collectionMode);
    return m_answer;
  }
  [[nodiscard]] bool IsVentrix() const override { return m_ventrix; }

  std::map<rtkReceiverCaps, std::uint32_t> m_caps;
  std::atomic<int> m_satellites = 4;
  std::vector<rtk::CollectionMode> m_loggedModes;
  bool m_ventrix = false;
};

class GnssReceiverState : public rtk::test::ReceiverLibraryTest {
 protected:
  GnssReceiverState() {
    JoinReceiverBrand(kCapableBrand,
                      [](int /*model*/, const QString& name) { return std::make_unique<CapableReceiver>(name); });
    Restart();
    GetSettings().m_general.operatingMode = OperatingMode::Gnss;
  }
  ~GnssReceiverState() override { LeaveReceiverBrand(kCapableBrand); }

  /// Registers the receiver and makes it the active one, with an antenna 2 m high. Its capabilities change once it
  /// is active, as a receiver's do when identifying it gives it another technology.
  CapableReceiver& Activate(const QString& name, std::map<rtkReceiverCaps, std::uint32_t> caps = {}) {
    EXPECT_TRUE(Add(name, kCapableBrand));
    EXPECT_NE(rtkSetActiveInstrument(name), nullptr);
    auto* receiver = dynamic_cast<CapableReceiver*>(ReceiverLibrary().FindRegisteredReceiver(name));
    receiver->m_caps = std::move(caps);
    CAntenna antenna;
    antenna.SetUnknownAntenna(2);
    EXPECT_EQ(rtkSetReceiverAntenna(rtkGetInstrument(name), antenna), rtkReceiverError::Ok);
    return *receiver;
  }

  [[nodiscard]] GnssSetup& Gnss() const { return job.GetCurrentSetup().GetGnssSetup(); }

  JobBuilder job;
  ::test::Surveyor surveyor;
};

TEST_F(GnssReceiverState, TheMeasuringModeFollowsWhatTheReceiverCanDo) {
  EXPECT_FALSE(ReceiverSupportsSurvey());
  EXPECT_FALSE(IsReceiverLoggingActive());
  EXPECT_EQ(GetDefaultGnssMeasureMode(), 0);

  struct Case {
    std::map<rtkReceiverCaps, std::uint32_t> caps;
    bool logs;
    bool surveys;
    int mode;
  };
  const Case cases[] = {
      {{}, false, false, 0},
      {{{rtkReceiverCaps::Surveys, 1}}, false, true, 0},
      {{{rtkReceiverCaps::MeasureModeChoice, 1}}, false, false, 1},
      {{{rtkReceiverCaps::PostProcessing, 1}, {rtkReceiverCaps::MeasureModeChoice, 1}}, true, true, 2},
      {{{rtkReceiverCaps::PostProcessing, 1}}, true, true, 3},
  };
  for (int index = 0; const Case& test : cases) {
    Activate(QString("R%1").arg(index++), test.caps);
    EXPECT_EQ(IsReceiverLoggingActive(), test.logs) << index;
    EXPECT_EQ(ReceiverSupportsSurvey(), test.surveys) << index;
    EXPECT_EQ(GetDefaultGnssMeasureMode(), test.mode) << index;
  }
}

TEST_F(GnssReceiverState, TheReceiverBecomesTheJobsRoverWithItsAntennaOnce) {
  CapableReceiver& receiver = Activate("Rover", {{rtkReceiverCaps::AsksBeforeRover, 1}});
  EXPECT_FALSE(IsGnssReceiverRecorded(job));

  surveyor.ExpectMessage(kUseReceiverAsRover, DialogResult::No);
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
  EXPECT_EQ(job.GetRecordIndex().FindAll<CSurveyFileRecordGpsAntenna>().size(), 1U);

  EXPECT_EQ(GetCurrentSetupText(job.GetCurrentSetup(), false),
            "Antenna height 2.000, to " + GetAntennaMeasureText(receiver.GetReceiverAntenna(), false));

  // A receiver that does not say who it is stops the survey.
  receiver.m_answer = rtkReceiverError::BadReply;
  surveyor.ExpectMessage(QString("Could not talk to the receiver"));
  EXPECT_FALSE(IsGnssReceiverRecorded(job));
}

TEST_F(GnssReceiverState, ARoverWhoseAntennaCannotBeSetIsToldAndTheSurveyGoesOn) {
  // An open port that then stops answering refuses the antenna.
  CapableReceiver& receiver = Activate("Rover");
  ASSERT_TRUE(OpenReceiverPort(false));
  receiver.m_portFails = true;
  surveyor.ExpectMessage(kRoverNotRecorded);
  EXPECT_TRUE(SetupGnssReceiverAndAntenna(job));
  EXPECT_FALSE(IsGnssReceiverRecorded(job));
  EXPECT_EQ(GetCurrentSetupText(job.GetCurrentSetup(), false), "No antenna set");
}

TEST_F(GnssReceiverState, ThePortOpensAndTheSurveyIsConnectedOnlyUnderACompleteSetup) {
  CapableReceiver& receiver = Activate("Rover");
  EXPECT_TRUE(OpenReceiverPort(true));
  EXPECT_EQ(GetSettings().GetActiveReceiverName(), "Rover");
  EXPECT_FALSE(IsGnssSurveyReady(job));
  EXPECT_FALSE(GetGnssSurveyState(job).portOpen);

  receiver.CloseCom();
  receiver.m_portFails = true;
  surveyor.ExpectMessage(kPortNotOpened);
  EXPECT_FALSE(OpenReceiverPort(true));
  EXPECT_FALSE(OpenReceiverPort(false));
}

TEST_F(GnssReceiverState, AWaitForAPositionNeedsFourSatellitesAndShowsItsDialogOnlyAfterASecond) {
  constexpr DialogId kCancelDialog{15036};
  CRtkPositionOutputData position;
  EXPECT_FALSE(WaitForGnssPosition(position)) << "no receiver";

  CapableReceiver& receiver = Activate("Rover");
  unsigned mask = 0;
  ASSERT_EQ(rtkGetAsyncUpdateMode(rtkGetInstrument({}), mask), rtkReceiverError::Ok);
  EXPECT_TRUE(WaitForGnssPosition(position));
  EXPECT_EQ(position.m_satellitesUsed, 4);
  EXPECT_TRUE(surveyor.Messages().isEmpty());
  unsigned after = 0;
  ASSERT_EQ(rtkGetAsyncUpdateMode(rtkGetInstrument({}), after), rtkReceiverError::Ok);
  EXPECT_EQ(after, mask) << "what the receiver updated before";

  receiver.m_satellites = 3;
  const ::test::FastClock fast;
  // The dialog is modeless: the surveyor cancels it once the wait shows it.
  QString shownText;
  QTimer cancel;
  QObject::connect(&cancel, &QTimer::timeout, [&] {
    const auto& open = CDialogCEShared::GetDialogStack();
    if (open.empty() || open.back()->GetLayoutId() != kCancelDialog) return;
    shownText = surveyor.Text(ControlId{15037});
    surveyor.Cancel();
  });
  cancel.start(std::chrono::milliseconds(10));
  EXPECT_FALSE(WaitForGnssPosition(position));
  EXPECT_THAT(shownText.toStdString(), testing::HasSubstr("four satellites"));
}

TEST(GnssAntennaTexts, TellHowTheHeightIsMeasured) {
  CAntenna antenna;
  QString text;
  EXPECT_FALSE(GetAntennaOffsetText(antenna, text));
  EXPECT_EQ(text, "Measured vertically; the antenna's offset is not known.");
  antenna.m_verticalOffset = 0.0345;
  EXPECT_TRUE(GetAntennaOffsetText(antenna, text));
  EXPECT_EQ(text, "Measured vertically, 0.035 to the antenna's phase centre.");

  antenna.m_typeIndex = 1;
  antenna.m_slantRadius = 0.09;
  EXPECT_TRUE(GetAntennaOffsetText(antenna, text));
  EXPECT_EQ(text, "Measured slant: radius 0.090, offset 0.035.");
  antenna.m_verticalOffset = kUnset;
  EXPECT_FALSE(GetAntennaOffsetText(antenna, text));
  EXPECT_EQ(text, "Slant height: the antenna's radius and offset are not known.");

  EXPECT_EQ(GetPostProcessKindName(1), "Base");
  EXPECT_EQ(GetPostProcessKindName(3), "");
  EXPECT_EQ(MapGnssSolutionKind(1), 9);
  EXPECT_EQ(MapGnssSolutionKind(7), 6);
}

TEST_F(GnssReceiverState, ASiteIdTheReceiverRefusesIsMadeValidAndTheSurveyorIsTold) {
  Activate("Rover", {{rtkReceiverCaps::Surveys, 1}});
  EXPECT_EQ(GetValidSiteId(job, "BASE", false), "BASE");
  EXPECT_TRUE(job.Notes().filter("site ID", Qt::CaseInsensitive).isEmpty());

  surveyor.ExpectMessage(kSiteIdChanged);
  EXPECT_EQ(GetValidSiteId(job, "base12", false), "BASE");
  EXPECT_EQ(job.Notes().filter("base12").size(), 1);

  // Only the logging asks, and the rover logs nothing: no note.
  surveyor.ExpectMessage(kLoggingSiteIdChanged);
  EXPECT_EQ(GetValidSiteId(job, "mark7", true), "MARK");
  EXPECT_TRUE(job.Notes().filter("mark7").isEmpty());
}

TEST_F(GnssReceiverState, ASiteIdIsLeftAloneForAReceiverThatCannotSurvey) {
  Activate("Rover");
  EXPECT_EQ(GetValidSiteId(job, "base12", false), "base12");
}

TEST_F(GnssReceiverState, APostProcessingSessionIsNotedOnlyWhenTheReceiverTakesIt) {
  CapableReceiver& receiver = Activate("Rover");
  EXPECT_TRUE(SetupPostProcessSession(job, true, "Site12_0307"));
  EXPECT_TRUE(SetupPostProcessSession(job, false, "Site12_0308"));
  EXPECT_EQ(receiver.m_loggedModes, (std::vector{rtk::CollectionMode::Static, rtk::CollectionMode::Kinematic}));
  EXPECT_EQ(job.Notes().filter("Site12_030").size(), 2);

  receiver.m_answer = rtkReceiverError::BadReply;
  surveyor.ExpectMessage(QString("The receiver refused the command"));
  EXPECT_FALSE(SetupPostProcessSession(job, true, "Site12_0309"));
  EXPECT_TRUE(job.Notes().filter("Site12_0309").isEmpty());
}

TEST_F(GnssReceiverState, OnlyAVentrixReceiverShowsItsNotice) {
  CapableReceiver& receiver = Activate("Rover");
  ShowVentrixReceiverNotice();
  receiver.m_ventrix = true;
  surveyor.ExpectMessage(kVentrixNotice);
  ShowVentrixReceiverNotice();
}

}  // namespace
}  // namespace corvane
