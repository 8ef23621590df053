/*
 * Drives the map's context menu and taps as a surveyor would, and checks what ends up in the
 * shared stake handover and which stake-out command follows. The fixture replaces those commands
 * with lambdas that note their id in m_reached, so no stake-out screen opens. A test adds its
 * points, calls ShowMap and then uses Choose or Tap, which turn grid coordinates into pixels
 * through the view that ShowMap has set.
 */
#include "corvane/document/job_document.h"
#include "corvane/document/job_life_cycle.h"
#include "corvane/document/job_point_store.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/map/pick_mask.h"
#include "corvane/map/stake_handover.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/station_setup_parameters.h"
#include "map_fixture.h"
#include "support/program/running_program.h"

namespace corvane {
namespace {

constexpr ControlId kStakePoints{32816};
constexpr ControlId kStakeToLine{32817};
constexpr ControlId kDefineLocation{32929};
constexpr TextId kOccupiedPoint{2222};
constexpr TextId kLinePointsCoincide{1141};

// An unscoped enum, so that its values pass as the plain entry number that Choose hands to the
// menu chooser.
enum Entry { kStakePoint = 8, kStakeLine = 9, kStakeLocation = 10 };

/// The program with a station set up on its first point, 5000, 5000, and stand-ins for the stake-out routines, which
/// keep what the map handed each of them.
class StakeFromMap : public testing::Test {
 protected:
  StakeFromMap() {
    m_program.StartWithNewJob();
    for (const ControlId command : {kStakePoints, kStakeToLine, kDefineLocation}) {
      // The id is captured by copy because the loop variable is gone by the time the command runs.
      m_program.Frame().GetCommands().Replace(command, [this, command] { m_reached.push_back(command); });
    }
    StationSetupParameterBlock setup;
    setup.m_occupiedPointName = "1";
    setup.SetBacksightAzimuth(0);
    setup.m_instrumentCircle = 0;
    EXPECT_TRUE(GetJobDocument()->GetCurrentSetup().ApplyStationSetup(setup));
    // The handover is reached through a global function, so whatever an earlier test left there is
    // cleared before this one starts.
    GetStakeHandover().Clear();
  }

  void ShowMap() {
    m_map.SetContextMenu(true);
    m_map.SetPickMask(map_pick::kPoints | map_pick::kPolylines);
    test_map::Show(m_map);
    // West, east, north, south: a window of 200 by 200 with the occupied station in its middle.
    m_map.ZoomToExtents({4900, 5100, 5100, 4900});
  }
  [[nodiscard]] QPoint PixelOf(double east, double north) const { return m_map.GetView().WorldToDevice(east, north); }
  void Choose(int entry, double east, double north) {
    // The chooser has to exist before the menu opens, and it lives until the end of this function.
    const test_map::MenuChooser chooser(entry);
    m_map.ShowContextMenu(PixelOf(east, north));
    test::Surveyor::Settle();
  }
  void Tap(double east, double north) {
    QTest::mouseClick(&m_map, Qt::LeftButton, {}, PixelOf(east, north));
    test::Surveyor::Settle();
  }
  CPointRecord& AddPoint(const QString& name, const CLocation& at) {
    CNewKeyinPoint point(*GetJobDocument(), name, {}, at);
    EXPECT_TRUE(JobPointStore(*GetJobDocument()).StorePoint(point));
    // Looked up again by name because the reference must be to the record in the job. The local
    // point that was stored from ends with this function.
    return *GetJobDocument()->GetPointDatabase().FindPointByName(name);
  }

  test::RunningProgram m_program;
  CMapCtrl m_map;
  std::vector<ControlId> m_reached;
};

TEST_F(StakeFromMap, HandsAPointOverUnlessTheInstrumentStandsOnIt) {
  AddPoint("2", {5030, 5040, 100});
  ShowMap();
  // The expected message is announced before the action that brings it up.
  m_program.ExpectMessage(kOccupiedPoint);
  Choose(kStakePoint, 5000, 5000);
  EXPECT_TRUE(m_reached.empty());
  EXPECT_TRUE(GetStakeHandover().point.isEmpty());

  Choose(kStakePoint, 5030, 5040);
  EXPECT_EQ(GetStakeHandover().point, "2");
  EXPECT_THAT(m_reached, testing::ElementsAre(kStakePoints));

  // What one job handed over is not staked in the next.
  ASSERT_TRUE(JobLifeCycle(*GetJobDocument()).OpenJob(GetJobDocument()->GetJobFilePath()));
  // The same file was opened again, so clearing depends on the opening and not on a change to a
  // different job.
  EXPECT_TRUE(GetStakeHandover().point.isEmpty());
}

TEST_F(StakeFromMap, HandsOverALineThroughTwoTappedPointsOrAPickedLine) {
  CPointRecord& a = AddPoint("2", {5030, 5040, 100});
  CPointRecord& b = AddPoint("3", {5060, 5040, 100});
  ShowMap();
  Choose(kStakeLine, 5030, 5040);
  EXPECT_EQ(m_map.GetMapCommand(), CMapCtrl::MapCommand::StakeLine) << "waits for the second point";
  m_program.ExpectMessage(kLinePointsCoincide);
  // The second tap hits the first point again. The message appears and nothing is handed over, but
  // the command goes on waiting, so the next tap at point 3 completes the line.
  Tap(5030, 5040);
  EXPECT_TRUE(m_reached.empty()) << "a line needs two places";
  Tap(5060, 5040);
  EXPECT_EQ(GetStakeHandover().lineStart, "2");
  EXPECT_EQ(GetStakeHandover().lineEnd, "3");
  EXPECT_THAT(m_reached, testing::ElementsAre(kStakeToLine));

  auto line = std::make_unique<CPolyRecord>(PolyKind::Polyline);
  line->AppendPoint(a);
  line->AppendPoint(b);
  ASSERT_NE(GetJobDocument()->GetRecordDatabase().AddRecord(std::move(line)), nullptr);
  test_map::WaitUntilDrawn(m_map);
  // Halfway between the two points, 15 from either, so the pick meets the polyline and not one of
  // its points. A picked line needs no second tap: this one choice adds the second entry to
  // m_reached.
  Choose(kStakeLine, 5045, 5040);
  ASSERT_NE(GetStakeHandover().polyline, nullptr);
  EXPECT_EQ(GetStakeHandover().polyline->GetPointCount(), 2);
  EXPECT_EQ(m_reached.size(), 2U);
}

TEST_F(StakeFromMap, HandsOverATappedLocationWithoutElevation) {
  ShowMap();
  Choose(kStakeLocation, 5050, 4950);
  // The location is worked back from a whole pixel, so it matches the place asked for only to
  // within a fraction of a unit.
  EXPECT_NEAR(GetStakeHandover().location.x, 5050, 0.5);
  EXPECT_NEAR(GetStakeHandover().location.y, 4950, 0.5);
  EXPECT_FALSE(GetStakeHandover().location.HasElevation());
  EXPECT_THAT(m_reached, testing::ElementsAre(kDefineLocation));
}

}  // namespace
}  // namespace corvane
