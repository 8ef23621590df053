#include <cmath>
#include <functional>
#include <numbers>

#include "corvane/coordsys/job_projection.h"
#include "corvane/coordsys/ui/coordsys_commands.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/frame/command_table.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/setup/current_setup.h"
#include "framework/text/resource_strings.h"
#include "geodesy/positions.h"
#include "jobfile/records/projection_record.h"
#include "platform/ui/theme.h"
#include "support/program/coordinate_systems.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using enum components::CoordinateKind;

constexpr DialogId kResultsPage{20784};
constexpr ControlId kVerdictText{2655};
constexpr ControlId kMeasureCheckPoint{3231};
constexpr ControlId kShowDetails{1577};
constexpr TextId kRemoveBlunder{4912};
constexpr TextId kExactFit{4893};
constexpr TextId kCannotCheck{4914};
constexpr TextId kHorizontalGood{4902};
constexpr TextId kLeaveUnchanged{4842};
constexpr TextId kNoHorizontalControl{17104};
constexpr DialogId kCalibrationSettings{20960};
constexpr ControlId kMethod{3550};
constexpr ControlId kSettings{0xDFFF};
constexpr TextId kHorizontalKeyedIn{3651};
constexpr TextId kVerticalNotCalibrated{4911};
constexpr ControlId kProjectionAndCalibration{32831};
constexpr DialogId kProjectionDialog{1921};
constexpr ControlId kPlanePage{470};
constexpr ControlId kCalibrate{356};

constexpr double kEarthRadius = 6371000;
/// The local grid lies this far north of the projection's.
constexpr double kShiftNorth = 10;

/// A place so many metres north and east of 50 N 10 E, at an ellipsoidal height.
CLocation GnssPlace(double north, double east, double height) {
  const double latitude = geodesy::ToRadians(50);
  return {latitude + north / kEarthRadius, geodesy::ToRadians(10) + east / (kEarthRadius * std::cos(latitude)), height};
}

/// A job on UTM zone 32 whose control points were surveyed on a local grid 10 m north of it.
class ProjectionResults : public testing::Test {
 protected:
  ProjectionResults() { SetUpZone(); }

  void SetUpZone() {
    engine.SetHorizontalMode(static_cast<int>(HorizontalProjectionMode::MapProjection));
    EXPECT_TRUE(job.CoordinateSystem().StoreProjection(test::RecordsOf(test::Utm32OnBessel()), {}));
  }

  /// A control point at the place, its grid coordinates off by `error` metres east of where it truly is.
  void AddControl(const QString& name, double north, double east, double error = 0) {
    const CLocation gnss = GnssPlace(north, east, 600);
    const auto grid = engine.Convert(Wgs84, {gnss.x, gnss.y, gnss.z}, Grid).value();
    job.AddPoint(name, {grid.second + error, grid.first + kShiftNorth, grid.third});
    job.AddGeodeticPoint(name + "_GNSS", gnss);
    job.PairForCalibration(name, name + "_GNSS", true, true);
  }

  /// A control point whose grid coordinates are given from those of the projection, as a site grid has them.
  void AddSiteControl(const QString& name, double north, double east, const std::function<CLocation(CLocation)>& site) {
    const CLocation gnss = GnssPlace(north, east, 600);
    job.AddPoint(name, site(GridAt(north, east)));
    job.AddGeodeticPoint(name + "_GNSS", gnss);
    job.PairForCalibration(name, name + "_GNSS", true, true);
  }

  void AddFourControls() {
    AddControl("CP1", 300, 300);
    AddControl("CP2", -300, 300);
    AddControl("CP3", -300, -300);
    AddControl("CP4", 300, -300);
  }

  /// Where the job's coordinate system now puts the place.
  CLocation GridAt(double north, double east) {
    const CLocation gnss = GnssPlace(north, east, 600);
    const auto grid = engine.Convert(Wgs84, {gnss.x, gnss.y, gnss.z}, Grid).value();
    return {grid.second, grid.first, grid.third};
  }

  /// Runs the coordinate system's command and taps Calibrate on its plane page, which opens the wizard on its
  /// results; `expect` says what is expected of the wizard. The coordinate system is then closed.
  void Calibrate(const test::Surveyor::Script& expect) {
    surveyor.Expect(kProjectionDialog, [&] {
      expect();
      surveyor.Click({kPlanePage, kCalibrate});
      surveyor.Cancel();
    });
    CommandTable commands;
    RegisterCoordinateSystemCommands(commands);
    EXPECT_TRUE(commands.Run(kProjectionAndCalibration));
  }

  test::Surveyor surveyor;
  JobBuilder job;
  CHvnProjection& engine = job.GetCurrentSetup().GetProjectionEngine();
};

TEST_F(ProjectionResults, AGoodFitIsStoredWhenTheSurveyorAcceptsIt) {
  AddFourControls();
  const CLocation before = GridAt(0, 0);
  Calibrate([&] {
    surveyor.Expect(kResultsPage, [&] {
      EXPECT_EQ(surveyor.Title(), "Site calibration");
      EXPECT_TRUE(surveyor.Text(kVerdictText).startsWith(LoadResourceString(kHorizontalGood).section('%', 0, 0)))
          << surveyor.Text(kVerdictText).toStdString();
      EXPECT_EQ(surveyor.Text(kMeasureCheckPoint), "Check point");
      EXPECT_FALSE(surveyor.IsVisible(kMeasureCheckPoint)) << "no rover of the job to measure with";
      EXPECT_EQ(surveyor.Text(kShowDetails), "Details");
      surveyor.Picture("quick_start_projection_results_page");
      surveyor.Resize({480, 560});
      surveyor.Picture("quick_start_projection_results_page_small");
      surveyor.Finish();
    });
  });

  ASSERT_TRUE(engine.HasHorizontalAdjustment());
  const CLocation after = GridAt(0, 0);
  EXPECT_NEAR(after.y - before.y, kShiftNorth, 0.005) << "the site lies 10 m north of the zone";
  EXPECT_NEAR(after.x - before.x, 0, 0.005);
}

// A site grid turned 30" and scaled by 1.0002 about an origin of the zone, shifted and 5 m higher: from three
// control points the calibration finds it, and a fourth place that it was not given lands where the site grid has it.
TEST_F(ProjectionResults, ThreeControlsOfATurnedScaledAndShiftedSiteGiveThatSiteEverywhere) {
  constexpr double kTurn = 30.0 / 3600 * std::numbers::pi / 180;
  constexpr double kScale = 1.0002;
  const CLocation origin = GridAt(0, 0);
  const auto site = [&](const CLocation& zone) {
    const double east = zone.x - origin.x;
    const double north = zone.y - origin.y;
    return CLocation{1000 + kScale * (east * std::cos(kTurn) + north * std::sin(kTurn)),
                     2000 + kScale * (north * std::cos(kTurn) - east * std::sin(kTurn)), zone.z + 5};
  };
  AddSiteControl("CP1", 400, 100, site);
  AddSiteControl("CP2", -250, 350, site);
  AddSiteControl("CP3", -150, -400, site);
  const CLocation expected = site(GridAt(350, -300));
  Calibrate([&] {
    surveyor.Expect(kResultsPage, [&] {
      EXPECT_EQ(surveyor.Title(), "Site calibration");
      EXPECT_TRUE(surveyor.Text(kVerdictText).startsWith(LoadResourceString(kHorizontalGood).section('%', 0, 0)))
          << surveyor.Text(kVerdictText).toStdString();
      surveyor.Finish();
    });
  });

  ASSERT_TRUE(engine.HasHorizontalAdjustment());
  const CLocation fourth = GridAt(350, -300);
  EXPECT_NEAR(fourth.x, expected.x, 0.002);
  EXPECT_NEAR(fourth.y, expected.y, 0.002);
  EXPECT_NEAR(fourth.z, expected.z, 0.002);
}

TEST_F(ProjectionResults, ABlunderTakenOutLeavesItsPairUnusedInTheJob) {
  AddFourControls();
  AddControl("CP5", 0, 0, 0.5);
  Calibrate([&] {
    surveyor.ExpectMessage(FormatResourceStringValue(kRemoveBlunder, CHvnProjection::GetLocalizationWord(true)),
                           DialogResult::Yes);
    surveyor.Expect(kResultsPage, [&] { surveyor.Finish(); });
  });

  ASSERT_TRUE(engine.HasHorizontalAdjustment());
  EXPECT_FALSE(job.Point("CP5_GNSS").IsCalibrationHorizontal()) << "the blunder is left out of the calibration";
  EXPECT_NEAR(GridAt(0, 0).x - job.Point("CP5").GetEasting(), -0.5, 0.005) << "and does not pull the fit";
}

// One or two control points give a fit without residuals, which the page does not send the surveyor to check; a
// control point left out of the fit is measured against it, and its residuals are there to be checked.
TEST_F(ProjectionResults, AnExactFitAsksForACheckPointInsteadOfResiduals) {
  const struct {
    int used;
    bool leftOut;
    TextId verdict;
  } cases[] = {{1, false, kExactFit}, {2, false, kExactFit}, {2, true, kCannotCheck}};
  const std::tuple<const char*, double, double> places[] = {{"CP1", 300, 300}, {"CP2", -300, -300}};
  for (const auto& each : cases) {
    SCOPED_TRACE(testing::Message() << each.used << " used, one left out: " << each.leftOut);
    job.StartJob(QString("Exact%1%2").arg(each.used).arg(each.leftOut));
    SetUpZone();
    for (int index = 0; index < each.used; ++index) {
      const auto& [name, north, east] = places[index];
      AddControl(name, north, east);
    }
    if (each.leftOut) {
      AddControl("CP3", -300, 300);
      job.PairForCalibration("CP3", "CP3_GNSS", false, false);
    }
    Calibrate([&] {
      surveyor.Expect(kResultsPage, [&] {
        EXPECT_EQ(surveyor.Text(kVerdictText), LoadResourceString(each.verdict));
        surveyor.Resize(QSize(480, 560));
        EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty());
        surveyor.Picture(QString("quick_start_projection_fit_%1_%2").arg(each.used).arg(each.leftOut));
        surveyor.Finish();
      });
    });
    EXPECT_TRUE(engine.HasHorizontalAdjustment()) << "an exact fit can still be accepted";
  }
}

TEST_F(ProjectionResults, CancellingLeavesTheCoordinateSystemAsItWas) {
  AddFourControls();
  Calibrate([&] {
    surveyor.Expect(kResultsPage, [&] {
      surveyor.ExpectMessage(FormatResourceStringValue(kLeaveUnchanged, engine.DescribeCoordinateSystem()));
      surveyor.Cancel();
    });
  });
  EXPECT_FALSE(engine.HasHorizontalAdjustment());
  // The coordinate system's name, written as a heading, leads the question instead of breaking into it.
  ASSERT_FALSE(surveyor.Messages().isEmpty());
  EXPECT_TRUE(surveyor.Messages().last().startsWith(engine.DescribeCoordinateSystem() + ". "))
      << surveyor.Messages().last().toStdString();
}

// Control points that take part in neither fit leave nothing to accept: the page hides Finish, and Close keeps to the
// right edge of the bar.
TEST_F(ProjectionResults, WithNothingToAcceptCloseKeepsToTheRightEdge) {
  for (const auto& [name, north, east] : {std::tuple{"CP1", 300, 300}, {"CP2", -300, 300}, {"CP3", -300, -300}}) {
    job.AddPoint(name, GridAt(north, east));
    job.AddGeodeticPoint(QString(name) + "_GNSS", GnssPlace(north, east, 600));
    job.PairForCalibration(name, QString(name) + "_GNSS", false, false);
  }
  Calibrate([&] {
    surveyor.ExpectMessage(kNoHorizontalControl);
    surveyor.Expect(kResultsPage, [&] {
      EXPECT_FALSE(surveyor.IsVisible(kIdWizardFinish));
      for (const QSize size : {QSize(900, 700), QSize(480, 560)}) {
        surveyor.Resize(size);
        const QWidget& close = surveyor.Find(kIdCancel)->Widget();
        EXPECT_EQ(close.mapTo(close.window(), QPoint(close.width(), 0)).x(), close.window()->width() - kScreenMargin)
            << size.width();
      }
      surveyor.ExpectMessage(kLeaveUnchanged);
      surveyor.Cancel();
    });
  });
}

TEST_F(ProjectionResults, TheSettingsTurnTheResultsToAKeyedInCalibrationThatIsAcceptedAsItStands) {
  AddFourControls();
  Calibrate([&] {
    surveyor.Expect(kResultsPage, [&] {
      surveyor.Expect(kCalibrationSettings, [&] {
        surveyor.Choose(kMethod, 1);
        surveyor.Check(ControlId{788}, false);
        surveyor.Ok();
      });
      surveyor.Click(kSettings);
      EXPECT_EQ(surveyor.Text(kVerdictText),
                LoadResourceString(kHorizontalKeyedIn) + '\n' + LoadResourceString(kVerticalNotCalibrated));
      EXPECT_FALSE(surveyor.IsVisible(ControlId{695})) << "no pairs to judge";
      EXPECT_TRUE(surveyor.IsVisible(kIdWizardFinish));
      surveyor.Picture("quick_start_projection_results_keyed_in");
      surveyor.Finish();
    });
  });
}

// The job opened again keeps its calibrated zone, so Calibrate opens the calibration at once, as before.
TEST_F(ProjectionResults, AfterReopeningCalibrateOpensTheCalibrationAtOnce) {
  AddFourControls();
  Calibrate([&] { surveyor.Expect(kResultsPage, [&] { surveyor.Finish(); }); });
  ASSERT_TRUE(engine.HasHorizontalAdjustment());
  job.Reopen();
  Calibrate([&] { surveyor.Expect(kResultsPage, [&] { surveyor.Finish(); }); });
  EXPECT_TRUE(engine.HasHorizontalAdjustment());
}

}  // namespace
}  // namespace corvane
