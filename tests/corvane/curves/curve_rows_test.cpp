// The distance rows of the curve routines: where they scale a ground distance to the grid, and that none of their
// rows follows the instrument.

#include <optional>
#include <vector>

#include "corvane/controls/rows/live_fields.h"
#include "corvane/controls/rows/row_commands.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/setup/current_setup.h"
#include "solution_screens.h"
#include "support/program/station_job.h"

namespace corvane {
namespace {

using namespace test_curves;

/// A ground distance a kilometre up is reduced to sea level by R / (R + 1000), R the earth's radius of the job's
/// sea-level reduction.
constexpr double kEarthRadius = 6372000.0;

class CurveRows : public testing::Test, public LiveMeasuring {
 protected:
  CurveRows() { CLiveFieldsManager::Instance().SetMeasuring(this); }
  ~CurveRows() override { CLiveFieldsManager::Instance().SetMeasuring(nullptr); }

  // An instrument that could show any row's value as it measures.
  bool CanShowLiveReading() const override { return true; }
  bool CanShowLiveCoordinates() const override { return true; }
  void StartLiveMeasuring(std::uint32_t, Window&) override {}
  void StopLiveMeasuring(Window&) override {}
  void TakeFullShot() override {}

  StationJob job;
  test::Surveyor surveyor;
};

TEST_F(CurveRows, AGroundDistanceIsScaledToTheGridAtThePointThatThePageWorksFrom) {
  job.AddPoint("HIGH", {1050, 1000, 1000});
  job.AddPoint("LOW", {1000, 1000, 0});
  job.AddPoint("FAR", {1000, 1100, 0});
  job.GetCurrentSetup().GetProjectionEngine().SetScaleMode(static_cast<int>(ScaleMode::FixedWithElevation), 1.0,
                                                           {0, 0, 0});
  const struct {
    ControlId command;
    ControlId pointRow;
    ControlId distanceRow;
    std::optional<ControlId> otherPointRow;  ///< A page reads all its rows before it answers.
  } pages[] = {
      {kKnownPiCommand, ControlId{592}, ControlId{595}},                             // at the PI
      {kRadiusPointCommand, ControlId{631}, ControlId{595}, ControlId{686}},         // at the PC, not the PT
      {kTangentToCirclesCommand, ControlId{1142}, ControlId{1140}, ControlId{542}},  // at the first centre
      {kCurveTraverseCommand, ControlId{631}, ControlId{533}},                       // from the start point
      {kSpiralTraverseCommand, ControlId{983}, ControlId{484}},                      // from the known point
  };
  const QString scaled = QString::number(100 * kEarthRadius / (kEarthRadius + 1000), 'f', 3) + " m";
  for (const auto& page : pages) {
    SCOPED_TRACE(static_cast<int>(page.command));
    surveyor.Expect(kSolutionDialog, [&] {
      if (page.otherPointRow) surveyor.Type({*page.otherPointRow, kRowEdit}, "FAR");
      for (const auto& [point, expected] : {std::pair{"HIGH", scaled}, {"LOW", QString("100.000 m")}}) {
        surveyor.Type({page.pointRow, kRowEdit}, point);
        surveyor.Type({page.distanceRow, kRowEdit}, "100");
        surveyor.ExpectMenu(row_command::kGroundToGrid);
        surveyor.Click({page.distanceRow, kRowMenuButton});
        EXPECT_EQ(surveyor.Text({page.distanceRow, kRowEdit}), expected) << point;
      }
      surveyor.Cancel();
    });
    RunCurveCommand(page.command);
  }
}

// Ground = grid (R + h) / R at the point's height h, and grid / 0.9996 with a fixed factor.
TEST_F(CurveRows, ACurveListsItsGroundValuesAtThePointWhereItLies) {
  job.AddPoint("HIGH", {1050, 1000, 1000});
  job.AddPoint("FAR", {1000, 1100, 0});
  job.GetCurrentSetup().GetProjectionEngine().SetScaleMode(static_cast<int>(ScaleMode::FixedWithElevation), 1.0,
                                                           {0, 0, 0});
  const QString atHigh = "Radius Ground " + QString::number(100 * (kEarthRadius + 1000) / kEarthRadius, 'f', 3);
  // Between tangents west and north of the PI; and from the PC to a PT in the north-west.
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Type({ControlId{592}, kRowEdit}, "HIGH");
    surveyor.Type({ControlId{593}, kRowEdit}, "270");
    surveyor.Type({ControlId{594}, kRowEdit}, "0");
    surveyor.Click(kSolve);
    EXPECT_TRUE(ResultText(surveyor).contains(atHigh)) << ResultText(surveyor).toStdString();
    surveyor.Cancel();
  });
  RunCurveCommand(kKnownPiCommand);
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Type({ControlId{631}, kRowEdit}, "HIGH");
    surveyor.Type({ControlId{686}, kRowEdit}, "FAR");
    surveyor.Click(kSolve);
    EXPECT_TRUE(ResultText(surveyor).contains(atHigh)) << ResultText(surveyor).toStdString();
    surveyor.Cancel();
  });
  RunCurveCommand(kRadiusPointCommand);

  // A spiral or a vertical curve lies nowhere in particular: a fixed factor scales it all the same.
  job.GetCurrentSetup().SetScaleMode(ScaleMode::Fixed, 0.9996, kUnset, kUnset, kUnset);
  for (const auto& [command, line] :
       {std::pair{kSpiralSolutionCommand, "Radius Ground 100.040"}, {kParabolicCurveCommand, "Ground 100.040"}}) {
    surveyor.Expect(kSolutionDialog, [&] {
      surveyor.Click(kSolve);
      EXPECT_TRUE(ResultText(surveyor).contains(line)) << ResultText(surveyor).toStdString();
      surveyor.Cancel();
    });
    RunCurveCommand(command);
  }
}

TEST_F(CurveRows, NoRowOfACurveFollowsTheInstrument) {
  const struct {
    ControlId command;
    std::vector<int> rows;
  } pages[] = {
      {kKnownPiCommand, {593, 594}},                 // the directions towards the PC and the PT
      {kTangentToCirclesCommand, {1140, 543}},       // the radii
      {kStraightGradeCommand, {674}},                // the elevation at the start
      {kParabolicCurveCommand, {677, 685}},          // the known elevation and the length
      {kParabolicLayoutCommand, {685, 1177, 1178}},  // the length, the PVC's elevation, the elevation sought
      {kSpiralSolutionCommand, {484, 481}},          // the radius and the length
      {kSpiralLayoutCommand, {484, 481}},
      {kSpiralTraverseCommand, {484, 645, 636}},  // the radius, the length and the direction
  };
  for (const auto& page : pages) {
    surveyor.Expect(kSolutionDialog, [&] {
      for (const int row : page.rows) {
        EXPECT_TRUE(surveyor.IsVisible({ControlId{row}, kRowEdit})) << "row " << row;
        EXPECT_FALSE(surveyor.IsVisible({ControlId{row}, kRowLiveButton}))
            << "row " << row << " of command " << static_cast<int>(page.command);
      }
      surveyor.Cancel();
    });
    RunCurveCommand(page.command);
  }
}

}  // namespace
}  // namespace corvane
