/*
 * Checks how an elevation is carried between the station and a mark by a zenith angle and a slope
 * distance, in either direction. The engine is first tested alone with a made-up set. The page is
 * then run as a routine, where it can give a point its elevation, and from the station setup,
 * where it gives the station its own. In the page tests station 1 starts at elevation 100, and the
 * expected values follow from that and the benchmark typed in.
 */
#include "corvane/routines/ui/remote_elevation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "corvane/controls/rows/compound_control.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/routines/routine_fixture.h"
#include "corvane/routines/ui/solution_dialog.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/ui/setup_commands.h"
#include "corvane/setup/ui/station_setup_wizard.h"
#include "jobfile/records/observation_records.h"
#include "support/program/job_builder.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

constexpr ControlId kRemoteElevationCommand{32793};
constexpr ControlId kBenchmark{385};
constexpr ControlId kUpdateStation{426};
constexpr ControlId kPoint{831};
constexpr ControlId kMeasure{606};
constexpr ControlId kTabs{597};
constexpr DialogId kStationDialog{1986};
constexpr ControlId kStationSetup{33233};
constexpr DialogId kSetupTypePage{21006};
constexpr ControlId kStation{427};
constexpr ControlId kHeight{2954};
constexpr ControlId kStationAction{3631};
constexpr TextId kNoSuchPoint{2162};
constexpr TextId kReplaceElevation{2300};
constexpr TextId kDeleteRemoteElevation{2845};

/// A set of one zenith angle and slope distance that rises by `rise` over 50 m of slope.
CRepSet RisingSet(double rise) {
  CRepSet set(GetSettings().m_repetition);
  set.m_status = RepSetStatus::Accepted;
  set.m_measureMask = RepetitionFlag::ZenithAngles | RepetitionFlag::Distances;
  // Inverts rise = slope * cos(zenith): a rise of -3.25 gives acos(-0.065), about 93.7 degrees,
  // which is a little below the horizon.
  set.m_foresightFace1.m_zenithAngle = std::acos(rise / 50);
  set.m_foresightFace1.m_slopeDistance = 50;
  // The means are filled in by hand because no observation has run to work them out; with a single
  // reading they equal it.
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
  // In both cases observed = station + 1.5 - 3.25 - 2, so the point lies 3.75 below the station.
  // With the benchmark at the point, the station is 100 + 3.75 = 103.75; with it at the station,
  // the point is 100 - 3.75 = 96.25.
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

class RemoteElevation : public RoutineFixture {
 protected:
  /// The station setup, run from its command, measures the elevation of station 1 from its known-point page: the
  /// script works the remote elevation, and `after` looks at the wizard once that has closed.
  void FromTheStationSetup(const test::Surveyor::Script& script,
                           const std::function<void(const CStationSetupWizard&)>& after) {
    // The setup commands must be in the fixture's table before the run at the end looks one of
    // them up.
    RegisterSetupCommands(commands);
    surveyor.Expect(kSetupTypePage, [&] {
      surveyor.Type(kStation, "1");
      // The instrument height enters the carried elevation directly, so any other value here would
      // shift the station by the difference.
      surveyor.Type(kHeight, QString::number(StationJob::kInstrumentHeight));
      surveyor.Expect(kStationDialog, script);
      surveyor.Click(kStationAction);
      // The click returns once the script has closed the remote elevation, which leaves the wizard
      // as the front window again.
      after(dynamic_cast<CStationSetupWizard&>(surveyor.Front()));
      // A question raised by this Cancel has to be expected in `after`, which runs just before it.
      surveyor.Cancel();
    });
    commands.Run(kStationSetup);
  }
};

TEST_F(RemoteElevation, ThePointTakesTheElevationCarriedFromTheStation) {
  job.AddPoint("7", {5020, 5030, 90});
  surveyor.Expect(kSolutionDialog, [&] {
    EXPECT_EQ(surveyor.Text({kPoint, kRowEdit}), "1");
    surveyor.Type(kBenchmark, "100");
    surveyor.Check({kPoint, kRowCheckBox});
    surveyor.Type({kPoint, kRowEdit}, "8");
    // No sight is queued yet, because the unknown name is turned down before anything is measured.
    surveyor.ExpectMessage(kNoSuchPoint);
    surveyor.Click(kMeasure);
    surveyor.Type({kPoint, kRowEdit}, "7");
    // This first measurement takes point 7 from its entered elevation of 90 to 97.5 without a
    // question.
    Sight({5020, 5030, 97.5});
    surveyor.Click(kMeasure);
    // Measured again, the remote elevation that the point now has is replaced only with consent.
    surveyor.Choose(kTabs, "Input");
    // The question comes before the shot, so answering No needs no sight and stores nothing. That
    // leaves two records at the end, one for 97.5 and one for 97.25.
    surveyor.ExpectMessage(kReplaceElevation, DialogResult::No);
    surveyor.Click(kMeasure);
    surveyor.ExpectMessage(kReplaceElevation, DialogResult::Yes);
    Sight({5020, 5030, 97.25});
    surveyor.Click(kMeasure);
    surveyor.Picture("remote_elevation");
    surveyor.Cancel();
  });
  RunRoutine(kRemoteElevationCommand);
  EXPECT_THAT(job.Point("7").GetGridLocation(), IsAt({5020, 5030, 97.25}));
  EXPECT_EQ(job.GetRecordIndex().FindAll<CSurveyFileRecordRemoteElevation>().size(), 2u);
  job.Reopen();
  EXPECT_THAT(job.Point("7").GetGridLocation(), IsAt({5020, 5030, 97.25}));
}

TEST_F(RemoteElevation, WithoutStoringTheStationElevationIsShownAndNothingWritten) {
  surveyor.Expect(kSolutionDialog, [&] {
    const auto& page = dynamic_cast<CRemoteElevation&>(InputPage());
    // The benchmark now stands at the mark and the station is worked out from it. The mark is
    // sighted at its benchmark elevation, 97.25, so the station comes out at its own 100.
    surveyor.Click(kUpdateStation);
    surveyor.Type(kBenchmark, "97.25");
    Sight({5020, 5030, 97.25});
    surveyor.Click(kMeasure);
    EXPECT_NEAR(page.GetEngine().m_stationElevation, 100, 1e-6);
    surveyor.Cancel();
  });
  RunRoutine(kRemoteElevationCommand);
  EXPECT_TRUE(job.GetRecordIndex().FindAll<CSurveyFileRecordRemoteElevation>().empty());
}

TEST_F(RemoteElevation, TheStationSetupGivesTheStationTheElevationCarriedFromABenchmark) {
  FromTheStationSetup(
      [&] {
        // The benchmark is a metre higher than the mark the shot sees, so the station is too.
        surveyor.Type(kBenchmark, "98.25");
        Sight({5020, 5030, 97.25});
        surveyor.Click(kMeasure);
        surveyor.Picture("remote_elevation_setup");
        surveyor.Ok();
      },
      [&](const CStationSetupWizard& setup) {
        // Ok has already written the remote elevation to the job, although the setup itself is not
        // stored. The station moves by the benchmark's difference from the mark: 100 + (98.25 -
        // 97.25) = 101.
        EXPECT_TRUE(setup.m_remoteElevationId);
        EXPECT_NEAR(job.Point("1").GetGridLocation().z, 101, 1e-4);
        // The setup is left without being stored, and its remote elevation with it.
        surveyor.ExpectMessage(kDeleteRemoteElevation, DialogResult::Yes);
      });
}

TEST_F(RemoteElevation, AStationElevationThatTheJobCannotTakeIsSaidSoAndTheScreenStays) {
  constexpr TextId kNotStored{8984};
  constexpr TextId kLoseMeasurement{4096};
  const double before = job.Point("1").GetGridLocation().z;
  FromTheStationSetup(
      [&] {
        surveyor.Type(kBenchmark, "98.25");
        Sight({5020, 5030, 97.25});
        surveyor.Click(kMeasure);
        {
          // The disk is full only inside this block, which covers Ok and the message it raises;
          // the steps after it run with the disk writable again.
          const ::test::FullDisk disk(0);
          surveyor.ExpectMessage(kNotStored);
          surveyor.Ok();
        }
        EXPECT_TRUE(surveyor.IsOpen(kStationDialog)) << "the measurement stays to be stored again";
        surveyor.ExpectMessage(kLoseMeasurement, DialogResult::Yes);
        surveyor.Cancel();
      },
      [&](const CStationSetupWizard& setup) {
        // With no remote elevation to delete, no question is expected when the wizard is
        // cancelled. The elevation is compared exactly because a refused store must leave it
        // untouched.
        EXPECT_FALSE(setup.m_remoteElevationId);
        EXPECT_EQ(job.Point("1").GetGridLocation().z, before);
        EXPECT_TRUE(job.GetRecordIndex().FindAll<CSurveyFileRecordRemoteElevation>().empty());
      });
}

}  // namespace
}  // namespace corvane
