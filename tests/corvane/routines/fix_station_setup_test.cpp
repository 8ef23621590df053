#include "corvane/routines/fix_station_setup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "corvane/document/job_point_store.h"
#include "corvane/frame/command_table.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/routines/result_rows.h"
#include "corvane/routines/ui/routine_commands.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/results/result_lines.h"
#include "framework/angles.h"
#include "jobfile/records/setup_records.h"
#include "support/program/station_job.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr TextId kBackupStored{7015};
constexpr TextId kSamePoint{2557};
constexpr ControlId kPreview{1187};
constexpr ControlId kRotate{4000};
constexpr ControlId kFirstPoint{4009};
constexpr ControlId kSecondPoint{4010};
constexpr ControlId kCorrectAzimuth{4013};
constexpr TextId kApplyNow{1115};
constexpr double kWrongBy = 10 * std::numbers::pi / 180;
constexpr ControlId kFixStationSetupCommand{33389};
constexpr DialogId kChoicePage{21386};

/// Clockwise from north, as the circle reads.
double AzimuthOf(const CLocation& from, const CLocation& to) {
  return std::atan2(to.x - from.x, to.y - from.y);
}

/// Counter-clockwise from east, as the program keeps directions.
double DirectionOf(const CLocation& from, const CLocation& to) {
  return std::atan2(to.y - from.y, to.x - from.x);
}

/// A traverse from the keyed point 1 over 2 and 3 to 4, with a sideshot 5 from 3, whose first setup was oriented on a
/// keyed azimuth 10 degrees wrong. The readings are those of the true marks.
class FixStationSetup : public testing::Test {
 protected:
  FixStationSetup() {
    job.AddPoint("1", marks.at("1"));
    SetUpOn("1", {}, std::numbers::pi / 2 - kWrongBy);
    Shoot("2");
    SetUpOn("2", "1");
    Shoot("3");
    SetUpOn("3", "2");
    Shoot("4");
    Shoot("5");
  }

  /// Sets up on the station, oriented on the backsight point or, without one, on the keyed azimuth.
  void SetUpOn(const QString& station, const QString& backsight, double keyedDirection = kUnset) {
    StationSetupParameterBlock block;
    block.m_occupiedPointName = station;
    block.SetBacksightPointName(backsight);
    if (backsight.isEmpty()) block.SetBacksightAzimuth(keyedDirection);
    block.m_instrumentHeight = HeightOfInstrument(StationJob::kInstrumentHeight);
    block.m_instrumentCircle = StationJob::kBacksightCircle;
    ASSERT_TRUE(job.GetCurrentSetup().ApplyStationSetup(block));
    trueStation = marks.at(station);
    // The keyed azimuth was meant for due north; a backsight point is sighted where it truly is.
    trueBacksightAzimuth = backsight.isEmpty() ? 0 : AzimuthOf(trueStation, marks.at(backsight));
  }

  void Shoot(const QString& name) { ShootAt(name, marks.at(name)); }

  void ShootAt(const QString& name, const CLocation& mark) {
    const double horizontal = mark.HorizontalDistanceTo(trueStation);
    const double vertical = mark.z + StationJob::kTargetHeight - trueStation.z - StationJob::kInstrumentHeight;
    CNewTrssPoint point = job.Aim(name, mark);
    point.m_shot.m_horizontalAngle =
        mod2PI(AzimuthOf(trueStation, mark) - trueBacksightAzimuth + StationJob::kBacksightCircle);
    point.m_shot.m_zenithAngle = std::atan2(horizontal, vertical);
    point.m_shot.m_slopeDistance = std::hypot(horizontal, vertical) - StationJob::kPrismConstant;
    ASSERT_TRUE(JobPointStore(job).StorePoint(point));
  }

  CLocation At(const QString& name) const { return job.Point(name).GetGridLocation(); }

  /// Opens the wizard from its command, and chooses to turn the station.
  void RotateFromTheMenu(const test::Surveyor::Script& script) {
    CommandTable commands;
    RegisterRoutineCommands(commands);
    surveyor.Expect(kChoicePage, [&] {
      surveyor.Click(kRotate);
      script();
    });
    commands.Run(kFixStationSetupCommand);
  }

  /// What applying the correction tells the surveyor: its points move, the job is backed up, and the setup in force,
  /// on station 3 oriented on 2, moved with them.
  void ExpectApplied() {
    surveyor.ExpectMessage(QString("Correcting this setup moves the points"), DialogResult::Ok);
    surveyor.ExpectMessage(kBackupStored);
    surveyor.ExpectMessage(QString("has moved"));
  }

  StationJob job;
  test::Surveyor surveyor;
  const std::map<QString, CLocation> marks{{"1", {5000, 5000, 100}},
                                           {"2", {5100, 5050, 101}},
                                           {"3", {5150, 5150, 102}},
                                           {"4", {5100, 5250, 101}},
                                           {"5", {5200, 5200, 100}}};
  CLocation trueStation;
  double trueBacksightAzimuth = 0;
};

TEST_F(FixStationSetup, TheTraverseFollowsItsFirstStationWhenThatIsTurned) {
  EXPECT_GT(At("4").HorizontalDistanceTo(marks.at("4")), 1.0);
  StationRootFinder finder(job);
  const auto* root = RecordCast<CSurveyFileRecordStationSetup>(finder.FindRootRecord(job.Point("5")));
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->m_occupyPoint, job.Point("1").GetMetaDataId());

  CFixStationSetup fix(job);
  fix.m_pointA = "3";
  fix.m_pointB = "4";
  fix.m_correctAzimuth = DirectionOf(marks.at("3"), marks.at("4"));
  ResultLines preview(job.GetCurrentSetup().GetGroundValues());
  ASSERT_TRUE(fix.ComputeRotation(preview, false));
  EXPECT_GT(At("4").HorizontalDistanceTo(marks.at("4")), 1.0);

  // Every point of the traverse was measured from station 1, whose setup is not the one in force.
  ExpectApplied();
  ResultLines applied(job.GetCurrentSetup().GetGroundValues());
  ASSERT_TRUE(fix.ComputeRotation(applied, true));
  for (const QString name : {"1", "2", "3", "4", "5"}) {
    SCOPED_TRACE(name.toStdString());
    EXPECT_THAT(At(name), IsAt(marks.at(name)));
  }
  job.Reopen();
  EXPECT_THAT(At("5"), IsAt(marks.at("5")));
}

TEST_F(FixStationSetup, TwoKeyedPointsLeadToNoSetup) {
  job.AddPoint("K", {4900, 4900, 100});
  CFixStationSetup fix(job);
  fix.m_pointA = "1";
  fix.m_pointB = "K";
  ResultLines lines(job.GetCurrentSetup().GetGroundValues());
  EXPECT_FALSE(fix.ComputeRotation(lines, false));
}

TEST_F(FixStationSetup, MovingTheFirstStationMovesEveryPointMeasuredFromIt) {
  // Where 2 truly lies, were station 1 half a metre further east and north.
  job.AddPoint("K", At("2").Add({0.5, 0.5, 0}));
  CFixStationSetup fix(job);
  fix.m_measuredPoint = "2";
  fix.m_knownPoint = "K";
  ResultLines lines(job.GetCurrentSetup().GetGroundValues());
  const CLocation fourBefore = At("4");
  ExpectApplied();
  ASSERT_TRUE(fix.ComputeTranslation(lines, true));
  EXPECT_THAT(At("1"), IsAt(marks.at("1").Add({0.5, 0.5, 0})));
  EXPECT_THAT(At("4"), IsAt(fourBefore.Add({0.5, 0.5, 0})));
}

TEST(StationRoots, ASetupThatLeadsBackToItselfHasNoRoot) {
  StationJob job;
  job.AddPoint("1", {5000, 5000, 100});
  job.AddPoint("3", {5100, 5100, 100});
  job.Occupy("1", "3");
  // Point 3 measured again from the setup that is oriented on it.
  job.Shoot("3", {5100, 5100, 100});
  StationRootFinder finder(job);
  EXPECT_EQ(finder.FindRootRecord(job.Point("3")), nullptr);
}

TEST(StationRoots, ALongTraverseIsWalkedOnce) {
  StationJob job;
  CLocation at{5000, 5000, 100};
  job.AddPoint("1", at);
  job.Occupy("1");
  constexpr int kLegs = 100;
  for (int station = 1; station <= kLegs; ++station) {
    if (station > 1) job.Occupy(QString::number(station), QString::number(station - 1));
    at = at.Add({station % 2 ? 50.0 : 0.0, station % 2 ? 0.0 : 50.0, 0});
    job.Shoot(QString::number(station + 1), at);
  }
  StationRootFinder finder(job);
  const auto* root =
      RecordCast<CSurveyFileRecordStationSetup>(finder.FindRootRecord(job.Point(QString::number(kLegs + 1))));
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->m_occupyPoint, job.Point("1").GetMetaDataId());
}

TEST_F(FixStationSetup, TheWizardPreviewsAndAppliesTheRotation) {
  RotateFromTheMenu([&] {
    surveyor.Type(kFirstPoint, "3");
    surveyor.Type(kSecondPoint, "3");
    surveyor.ExpectMessage(kSamePoint);
    surveyor.Next();
    surveyor.Type(kSecondPoint, "4");
    // The true direction from 3 to 4, 333 degrees 26 minutes 5.8 seconds.
    surveyor.Type(kCorrectAzimuth, "333 26 5.816");
    surveyor.Next();
    EXPECT_THAT(surveyor.Entries(kPreview), testing::Contains("Points that move with it:"));
    // The setup was oriented 10 degrees clockwise too far: the station turns back by 350 degrees clockwise, as
    // azimuths and the circle run, the same turn that takes its backsight azimuth from 10 degrees to 0.
    EXPECT_THAT(ResultRows(surveyor, kPreview), testing::Contains("Rotation|350°00'00\"|"));
    EXPECT_THAT(ResultRows(surveyor, kPreview), testing::Contains("New backsight azimuth|0°00'00\"|"));
    surveyor.Picture("fix_station_setup");
    surveyor.ExpectMessage(kApplyNow, DialogResult::Yes);
    ExpectApplied();
    surveyor.Finish();
    surveyor.Finish();
  });
  EXPECT_THAT(At("4"), IsAt(marks.at("4"), 1e-3));
}

TEST_F(FixStationSetup, ThePreviewSurvivesScrollingWhileTheWizardRebuildsIt) {
  // Enough sideshots from station 3, all of which move with station 1, that the preview scrolls.
  constexpr int kSideshots = 60;
  for (int shot = 1; shot <= kSideshots; ++shot)
    ShootAt(QString("S%1").arg(shot), {5150.0 + shot, 5150.0 + 2 * shot, 100});
  RotateFromTheMenu([&] {
    surveyor.Type(kFirstPoint, "3");
    surveyor.Type(kSecondPoint, "4");
    surveyor.Type(kCorrectAzimuth, "333 26 5.816");
    surveyor.Next();
    ASSERT_THAT(ResultRows(surveyor, kPreview), testing::Contains(QString("Point|S%1|").arg(kSideshots)));
    ExpectTheRebuiltListFromTheTop(surveyor, kPreview);
    ScrollWhileTheWizardRebuilds(surveyor, kPreview, 12);
    surveyor.Cancel();
  });
}

}  // namespace
}  // namespace corvane
