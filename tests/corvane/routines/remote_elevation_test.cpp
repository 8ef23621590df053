#include "corvane/routines/ui/remote_elevation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "corvane/controls/rows/compound_control.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/routines/routine_fixture.h"
#include "corvane/routines/ui/solution_dialog.h"
#include "jobfile/records/observation_records.h"
#include "support/program/job_builder.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

constexpr ControlId kBenchmark{385};
constexpr ControlId kUpdateStation{426};
constexpr ControlId kPoint{831};
constexpr ControlId kMeasure{606};
constexpr ControlId kTabs{597};
constexpr DialogId kStationDialog{1986};
constexpr TextId kNoSuchPoint{2162};
constexpr TextId kReplaceElevation{2300};

/// A set of one zenith angle and slope distance that rises by `rise` over 50 m of slope.
CRepSet RisingSet(double rise) {
  CRepSet set;
  set.m_status = RepSetStatus::Accepted;
  set.m_measureMask = RepetitionFlag::ZenithAngles | RepetitionFlag::Distances;
  set.m_foresightFace1.m_zenithAngle = std::acos(rise / 50);
  set.m_foresightFace1.m_slopeDistance = 50;
  set.m_meanZenith = set.m_foresightFace1.m_zenithAngle;
  set.m_meanDistance = 50;
  return set;
}

TEST(RemoteElevationEngine, EitherEndFollowsFromTheBenchmarkAtTheOther) {
  struct Case {
    RemoteElevationUpdate mode;
    double station;
    double observed;
  };
  for (const Case& test :
       {Case{RemoteElevationUpdate::Station, 103.75, 100}, Case{RemoteElevationUpdate::ObservedPoint, 100, 96.25}}) {
    RemoteElevationEngine engine;
    engine.m_setup.m_instrumentHeight = HeightOfInstrument(1.5);
    engine.m_target.m_dHeight = 2;
    engine.m_benchmarkElevation = 100;
    engine.m_mode = test.mode;
    engine.m_sets.push_back(RisingSet(-3.25));
    ASSERT_TRUE(engine.Compute());
    EXPECT_NEAR(engine.m_stationElevation, test.station, 1e-9);
    EXPECT_NEAR(engine.m_observedElevation, test.observed, 1e-9);
    // No horizontal angle is measured.
    EXPECT_FALSE(IsSet(engine.m_meanShot.m_horizontalAngle));
  }
}

class RemoteElevation : public RoutineFixture {};

TEST_F(RemoteElevation, ThePointTakesTheElevationCarriedFromTheStation) {
  job.AddPoint("7", {5020, 5030, 90});
  surveyor.Expect(kSolutionDialog, [&] {
    EXPECT_EQ(surveyor.Text({kPoint, kRowEdit}), "1");
    surveyor.Type(kBenchmark, "100");
    surveyor.Check({kPoint, kRowCheckBox});
    surveyor.Type({kPoint, kRowEdit}, "8");
    surveyor.ExpectMessage(kNoSuchPoint);
    surveyor.Click(kMeasure);
    surveyor.Type({kPoint, kRowEdit}, "7");
    Sight({5020, 5030, 97.5});
    surveyor.Click(kMeasure);
    // Measured again, the remote elevation that the point now has is replaced only with consent.
    surveyor.Choose(kTabs, "Input");
    surveyor.ExpectMessage(kReplaceElevation, DialogResult::No);
    surveyor.Click(kMeasure);
    surveyor.ExpectMessage(kReplaceElevation, DialogResult::Yes);
    Sight({5020, 5030, 97.25});
    surveyor.Click(kMeasure);
    surveyor.Picture("remote_elevation");
    surveyor.Cancel();
  });
  RunSolutionPage(new CRemoteElevation);
  EXPECT_THAT(job.Point("7").GetGridLocation(), IsAt({5020, 5030, 97.25}));
  EXPECT_EQ(job.GetRecordIndex().FindAll<CSurveyFileRecordRemoteElevation>().size(), 2u);
  job.Reopen();
  EXPECT_THAT(job.Point("7").GetGridLocation(), IsAt({5020, 5030, 97.25}));
}

TEST_F(RemoteElevation, WithoutStoringTheStationElevationIsShownAndNothingWritten) {
  auto* page = new CRemoteElevation;
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Click(kUpdateStation);
    surveyor.Type(kBenchmark, "97.25");
    Sight({5020, 5030, 97.25});
    surveyor.Click(kMeasure);
    EXPECT_NEAR(page->GetEngine().m_stationElevation, 100, 1e-6);
    surveyor.Cancel();
  });
  RunSolutionPage(page);
  EXPECT_TRUE(job.GetRecordIndex().FindAll<CSurveyFileRecordRemoteElevation>().empty());
}

TEST_F(RemoteElevation, TheStationSetupGivesTheStationTheElevationCarriedFromABenchmark) {
  StationSetupParameterBlock block(job.GetCurrentSetup().GetStationSetupRecord());
  block.m_instrumentHeight = HeightOfInstrument(StationJob::kInstrumentHeight);
  CRemoteElevationForStationSetup dialog(block);
  surveyor.Expect(kStationDialog, [&] {
    // The benchmark is a metre higher than the mark the shot sees, so the station is too.
    surveyor.Type(kBenchmark, "98.25");
    Sight({5020, 5030, 97.25});
    surveyor.Click(kMeasure);
    surveyor.Picture("remote_elevation_setup");
    surveyor.Ok();
  });
  ASSERT_EQ(dialog.DoModal(), DialogResult::Ok);
  EXPECT_TRUE(dialog.m_storedId);
  EXPECT_NEAR(job.Point("1").GetGridLocation().z, 101, 1e-4);
}

TEST_F(RemoteElevation, AStationElevationThatTheJobCannotTakeIsSaidSoAndTheScreenStays) {
  constexpr TextId kNotStored{8984};
  constexpr TextId kLoseMeasurement{4096};
  StationSetupParameterBlock block(job.GetCurrentSetup().GetStationSetupRecord());
  block.m_instrumentHeight = HeightOfInstrument(StationJob::kInstrumentHeight);
  CRemoteElevationForStationSetup dialog(block);
  const double before = job.Point("1").GetGridLocation().z;
  surveyor.Expect(kStationDialog, [&] {
    surveyor.Type(kBenchmark, "98.25");
    Sight({5020, 5030, 97.25});
    surveyor.Click(kMeasure);
    {
      const ::test::FullDisk disk(0);
      surveyor.ExpectMessage(kNotStored);
      surveyor.Ok();
    }
    EXPECT_TRUE(surveyor.IsOpen(kStationDialog)) << "the measurement stays to be stored again";
    surveyor.ExpectMessage(kLoseMeasurement, DialogResult::Yes);
    surveyor.Cancel();
  });
  EXPECT_EQ(dialog.DoModal(), DialogResult::Cancel);
  EXPECT_FALSE(dialog.m_storedId);
  EXPECT_EQ(job.Point("1").GetGridLocation().z, before);
  EXPECT_TRUE(job.GetRecordIndex().FindAll<CSurveyFileRecordRemoteElevation>().empty());
}

}  // namespace
}  // namespace corvane
