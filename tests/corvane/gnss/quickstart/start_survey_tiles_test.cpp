#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/frame/command_ids.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "framework/angles.h"
#include "framework/text/resource_strings.h"
#include "platform/ui/theme.h"
#include "rtk/rtk.h"
#include "support/program/running_program.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

constexpr DialogId kConnectionPrompt{20975};
constexpr ControlId kConnect{3583};
constexpr DialogId kProjectionPrompt{20912};
constexpr DialogId kHeightsPage{1944};
constexpr ControlId kLocalSystem{3516};
constexpr DialogId kBasePage{20788};
constexpr TextId kCancelQuestion{3970};
constexpr DialogId kRoverPage{20787};
constexpr DialogId kRoverBasePointPage{20913};
constexpr DialogId kDataCollection{1898};
constexpr DialogId kProjectionStatusPage{20781};
constexpr ControlId kProjectionFinish{3222};
constexpr ControlId kStoreNow{1506};
constexpr DialogId kPointPrompt{2030};
constexpr ControlId kStartGnssSurvey{33172};
constexpr ControlId kRoverAntennaButton{1473};
constexpr DialogId kAntennaDialog{1974};
constexpr ControlId kAntennaDialogHeight{1450};
constexpr ControlId kCollectionAntennaHeight{295};
constexpr ControlId kKnownPoint{3237};
constexpr ControlId kKnownPointName{3210};
constexpr ControlId kStatusText{3221};
constexpr ControlId kStatusDivider{3213};
constexpr TextId kOnePointStatus{6141};

/// The program in GNSS mode, with the simulated receiver as the only one, on a job without a coordinate system.
class StartSurveyTiles : public testing::Test {
 protected:
  void SetUp() override {
    program.StartWithNewJob("Field day");
    program.RunCommand(commands::kGnssMode);
  }

  /// Connects the simulated receiver and keeps the job's own local system.
  void ConnectWithALocalSystem() {
    program.Expect(kConnectionPrompt, [&] { program.Click(kConnect); });
    program.Expect(kProjectionPrompt, [&] {
      program.Expect(kHeightsPage, [&] { program.Finish(); });
      program.Click(kLocalSystem);
    });
  }

  /// Looks at the page at both window sizes, and leaves the wizard.
  void LookAndLeave(const QString& name) {
    program.Picture(name);
    program.Resize(platform::kSmallestWindow);
    program.Picture(name + "_small");
    program.ExpectMessage(kCancelQuestion, DialogResult::Ok);
    program.Cancel();
  }

  test::RunningProgram program;
};

TEST_F(StartSurveyTiles, TheHomeTileSurveysWithTheSimulatedReceiverAsARover) {
  ConnectWithALocalSystem();
  program.Expect(kRoverPage, [&] {
    EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return program.IsVisible(kIdWizardNext); }))
        << "the rover hears the simulated base";
    program.Picture("start_survey_simulated_rover");
    program.Expect(kAntennaDialog, [&] {
      program.Type(kAntennaDialogHeight, "2");
      program.Ok();
    });
    program.Click(kRoverAntennaButton);
    program.Next();
    ASSERT_TRUE(program.IsOpen(kRoverBasePointPage));
    // The surveyor names the GNSS companion of point 1 on which the base stands.
    program.Expect(kPointPrompt, [&] { program.Ok(); });
    program.Next();
    // The base stands on the job's point 1, which calibrates the local system on its own.
    ASSERT_TRUE(program.IsOpen(kProjectionStatusPage));
    program.Picture("start_survey_simulated_one_point");
    program.Click(kProjectionFinish);
  });
  CRtkPositionOutputData fix;
  program.Expect(kDataCollection, [&] {
    EXPECT_EQ(rtkReturnGpsPosition(rtkGetInstrument(rtkGetActiveInstrumentName()), fix), rtkReceiverError::Ok);
    program.Picture("start_survey_simulated_collection");
    EXPECT_EQ(program.Text(kCollectionAntennaHeight), "2.000 m") << "the rover works with the antenna set up";
    program.Expect(kPointPrompt, [&] { program.Ok(); });
    program.Click(kStoreNow);
    program.Cancel();
  });
  program.Tap("Start survey");
  const GnssSetup& gnss = GetJobDocument()->GetCurrentSetup().GetGnssSetup();
  EXPECT_TRUE(gnss.IsGnssRoverSetupComplete());
  ASSERT_NE(gnss.GetGnssBasePoint(), nullptr);
  EXPECT_EQ(fix.m_solutionType, SolutionType::Fixed);
  EXPECT_EQ(fix.m_satellitesUsed, 8);
  // The rover stands 300 m south and 400 m west of the base, to the few centimetres by which the north of the rover
  // turns from the base's over half a kilometre.
  constexpr double kFrameTurn = 0.05;
  const framework::Vector3 fromBase =
      framework::EarthCentredToLocal(fix.m_baseline.m_delta, fix.m_position.latitude, fix.m_position.longitude);
  EXPECT_NEAR(fromBase.y, -300, kFrameTurn);
  EXPECT_NEAR(fromBase.x, -400, kFrameTurn);
  // Set up over point 1 (5000, 5000, 100), the base's mark calibrates the job on its own, heights too: the rover's
  // mark, 1.25 m above the base's in ellipsoidal height, is 100 + 1.25, its 2 m antenna taken off. The grid offsets are
  // the rover's place in the plane that touches the earth at the base, worked through earth-centred coordinates: the
  // simulated receiver moves it 300 m down the meridian and 400 m along the parallel, which bends 14 mm north of the
  // base's east over that distance.
  const CPointRecord* rover = GetJobDocument()->GetPointDatabase().FindPointByName("2");
  ASSERT_NE(rover, nullptr);
  constexpr double kMillimetre = 0.001;
  EXPECT_NEAR(rover->GetElevation(), 101.25, kMillimetre);
  EXPECT_NEAR(rover->GetGeodeticHeight(), 50, kMillimetre);
  EXPECT_NEAR(rover->GetNorthing(), 4700.0136, kMillimetre);
  EXPECT_NEAR(rover->GetEasting(), 4599.9969, kMillimetre);
}

TEST_F(StartSurveyTiles, ABaseOnAControlPointCalibratesTheJobAloneBesideAnotherPoint) {
  // A point keyed in before the survey, which has nothing to do with the base.
  ASSERT_TRUE(
      JobPointStore(*GetJobDocument()).StorePoint(CNewKeyinPoint(*GetJobDocument(), "CHK", {}, {5200, 5100, 102})));
  ConnectWithALocalSystem();
  program.Expect(kRoverPage, [&] {
    EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return program.IsVisible(kIdWizardNext); }));
    program.Next();
    ASSERT_TRUE(program.IsOpen(kRoverBasePointPage));
    program.Click(kKnownPoint);
    program.Type(kKnownPointName, "1");
    program.Expect(kPointPrompt, [&] { program.Ok(); });
    program.Next();
    // The base's companion and point 1 are the job's one pair, which the other point does not disturb.
    ASSERT_TRUE(program.IsOpen(kProjectionStatusPage));
    EXPECT_EQ(program.Text(kStatusText), LoadResourceString(kOnePointStatus));
    EXPECT_EQ(program.Text(kStatusDivider), "Base not calibrated") << "the base has grid coordinates, from point 1";
    program.Click(kProjectionFinish);
  });
  program.Expect(kDataCollection, [&] {
    program.Expect(kPointPrompt, [&] { program.Ok(); });
    program.Click(kStoreNow);
    program.Cancel();
  });
  program.Tap("Start survey");
  const CPointDatabase& points = GetJobDocument()->GetPointDatabase();
  const CPointRecord* base = GetJobDocument()->GetCurrentSetup().GetGnssSetup().GetGnssBasePoint();
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(base->GetCalibrationPartnerText(), "1");
  // As on point 1 alone: the rover's offsets from the base in the plane that touches the earth there, worked through
  // earth-centred coordinates, and its height from the mark's ellipsoidal height.
  const CPointRecord* rover = points.FindPointByName("2");
  ASSERT_NE(rover, nullptr);
  constexpr double kMillimetre = 0.001;
  EXPECT_NEAR(rover->GetNorthing(), 4700.0136, kMillimetre);
  EXPECT_NEAR(rover->GetEasting(), 4599.9969, kMillimetre);
  EXPECT_NEAR(rover->GetElevation(), 101.25, kMillimetre);
  const CPointRecord* other = points.FindPointByName("CHK");
  ASSERT_NE(other, nullptr);
  EXPECT_NEAR(other->GetNorthing(), 5100, kMillimetre) << "the keyed-in point stays where it was";
}

TEST_F(StartSurveyTiles, TheQuickPickStartsANewBaseOnTheSimulatedReceiver) {
  ConnectWithALocalSystem();
  program.Expect(kBasePage, [&] { LookAndLeave("start_gnss_survey_base_page"); });
  program.RunCommand(kStartGnssSurvey);
}

}  // namespace
}  // namespace corvane
