#include <cmath>
#include <numbers>

#include "corvane/core/job_context.h"
#include "corvane/document/job_document.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/settings/settings.h"
#include "point_list_ids.h"
#include "support/program/running_program.h"
#include "survey_ids.h"

namespace corvane {
namespace {

using namespace survey_ids;
using namespace point_list;

constexpr ControlId kElevation{385};
constexpr double kMillimetre = 0.001;
constexpr double kDegree = std::numbers::pi / 180;
/// The radius of the curvature correction: WGS 84 in the prime vertical at 30 degrees of latitude.
constexpr double kEarthRadius = 6383480.92;

struct Station {
  double north;
  double east;
  double elevation;
};
constexpr Station kMark{1000, 2000, 100};
constexpr double kHeightOfInstrument = 1.5;
constexpr double kHeightOfTarget = 1.8;

void KeyInStation(test::RunningProgram& program, const QString& north, const QString& east, const QString& elevation) {
  program.ExpectMessage(kHowToUse);
  program.Expect(kPointList, [&] {
    program.Expect(kPointEditor, [&] {
      program.Type(kName, "STN");
      program.Choose(kEditorTabs, "Location");
      program.Type(kNorthing, north);
      program.Type(kEasting, east);
      program.Type(kElevation, elevation);
      program.Ok();
    });
    program.Click(kNewPoint);
    program.Cancel();
  });
  program.RunCommand(kPoints);
}

/// Takes one manual sideshot to P1 from the station set up, all typed in the job's units.
const CPointRecord* Sideshot(test::RunningProgram& program, const QString& targetHeight, const QString& horizontal,
                             const QString& zenith, const QString& distance) {
  program.Expect(kRoutineScreen, [&] {
    program.Type(kPoint, "P1");
    program.Type(kTarget, targetHeight);
    program.Expect(kManualShot, [&] {
      program.Type(kHorizontal, horizontal);
      program.Type(kVertical, zenith);
      program.Type(kDistance, distance);
      program.Ok();
    });
    program.Expect(kPointPrompt, [&] { program.Ok(); });
    program.Click(kStore);
    program.Cancel();
  });
  program.RunCommand(kSideshot);
  return GetJobDocument()->GetPointDatabase().FindPointByName("P1");
}

/// Sets up on STN oriented due grid north and takes the sideshot.
const CPointRecord* SideshotFromStation(test::RunningProgram& program, const QString& instrumentHeight,
                                        const QString& targetHeight, const QString& horizontal, const QString& zenith,
                                        const QString& distance) {
  SetUpOnAzimuth(program, "STN", instrumentHeight, "0");
  return Sideshot(program, targetHeight, horizontal, zenith, distance);
}

struct CurvatureCase {
  CurvatureRefraction choice;
  double coefficient;  ///< Of refraction; negative for no correction at all.
};

class ShotReductions : public testing::TestWithParam<CurvatureCase> {};

// A 600 m sight 5 degrees above the horizon, worked by hand: the level surface falls away below the line of sight by
// (1 - k) D² / 2R over the horizontal distance D, and the distance along the level surface at the marks' mean height,
// where a grid applies its elevation factor and where the job's inverses lie, is the sight's run less
// ((1 - k) rise + instrument height + target height) run / 2R.
TEST_P(ShotReductions, ASideshotRisesByTheCurvatureAndRefractionOfItsChoice) {
  const CurvatureCase reduction = GetParam();
  test::RunningProgram program;
  program.StartWithNewJob("Reductions");
  GetSettings().SetEarthCurvatureRefraction(reduction.choice);
  KeyInStation(program, "1000", "2000", "100");
  const CPointRecord* shot = SideshotFromStation(program, "1.5", "1.8", "30", "85", "600");
  ASSERT_TRUE(shot);

  constexpr double kSlope = 600;
  constexpr double kZenith = 85 * kDegree;
  constexpr double kCircle = 30 * kDegree;
  const double plainRun = kSlope * std::sin(kZenith);
  const double plainRise = kSlope * std::cos(kZenith);
  const double k = reduction.coefficient;
  const double drop = k < 0 ? 0 : (1 - k) * plainRun * plainRun / (2 * kEarthRadius);
  const double shortening =
      k < 0 ? 0 : ((1 - k) * plainRise + kHeightOfInstrument + kHeightOfTarget) * plainRun / (2 * kEarthRadius);
  const double run = plainRun - shortening;
  const double rise = plainRise + drop;

  EXPECT_NEAR(shot->GetNorthing(), kMark.north + run * std::cos(kCircle), kMillimetre / 10);
  EXPECT_NEAR(shot->GetEasting(), kMark.east + run * std::sin(kCircle), kMillimetre / 10);
  EXPECT_NEAR(shot->GetElevation(), kMark.elevation + kHeightOfInstrument + rise - kHeightOfTarget, kMillimetre / 10);
  if (k >= 0) EXPECT_GT(drop, 10 * kMillimetre) << "the correction is too small to tell";

  // Raising the station a metre recomputes the shot from its raw values with the same corrections.
  const CLocation before = shot->GetGridLocation();
  program.ExpectMessage(kHowToUse);
  program.Expect(kPointList, [&] {
    program.Choose(ControlId{539}, "STN");
    program.Expect(kPointEditor, [&] {
      program.Choose(kEditorTabs, "Location");
      program.Type(kElevation, "101");
      // The surveyor chooses to clear the setup, the button on the right.
      program.ExpectMessage(TextId{6626}, DialogResult::No);
      program.Ok();
    });
    program.Click(ControlId{288});
    program.Cancel();
  });
  program.RunCommand(kPoints);
  const CPointRecord* recomputed = GetJobDocument()->GetPointDatabase().FindPointByName("P1");
  ASSERT_TRUE(recomputed);
  // The level surface through the station rises by the metre too, which moves the shot by some nanometres.
  constexpr double kHigherSphere = 1e-8;
  EXPECT_NEAR(recomputed->GetNorthing(), before.y, kHigherSphere);
  EXPECT_NEAR(recomputed->GetEasting(), before.x, kHigherSphere);
  EXPECT_NEAR(recomputed->GetElevation(), before.z + 1, kHigherSphere);
}

INSTANTIATE_TEST_SUITE_P(EachChoice, ShotReductions,
                         testing::Values(CurvatureCase{CurvatureRefraction::None, -1},
                                         CurvatureCase{CurvatureRefraction::Coefficient014, 0.14},
                                         CurvatureCase{CurvatureRefraction::Coefficient02, 0.2}));

// In a job kept in US survey feet and gons, what is typed is converted exactly: 1968.5 ft is 600 m to the survey foot,
// 50 gon is 45 degrees and 100 gon is level.
TEST(ShotUnits, ASideshotTypedInSurveyFeetAndGonsLandsWhereItsMetresAndDegreesPutIt) {
  test::RunningProgram program;
  program.StartWithNewJob("Feet");
  GetSettings().SetEarthCurvatureRefraction(CurvatureRefraction::None);
  GetSettings().SetSurveyUnits(DistanceUnit::UsSurveyFeet);
  GetSettings().SetAngleUnits(AngleUnit::Gons);
  constexpr double kMetresPerFoot = 1200.0 / 3937;
  KeyInStation(program, "3280.8333", "6561.6667", "328.0833");
  const CPointRecord* station = GetJobDocument()->GetPointDatabase().FindPointByName("STN");
  ASSERT_TRUE(station);
  EXPECT_NEAR(station->GetNorthing(), 3280.8333 * kMetresPerFoot, 1e-9);
  EXPECT_NEAR(station->GetElevation(), 328.0833 * kMetresPerFoot, 1e-9);

  const CPointRecord* shot = SideshotFromStation(program, "5", "5", "50", "100", "1968.5");
  ASSERT_TRUE(shot);
  const double run = 1968.5 * kMetresPerFoot;
  EXPECT_NEAR(run, 600, 1e-9);
  EXPECT_NEAR(shot->GetNorthing(), station->GetNorthing() + run * std::cos(45 * kDegree), 1e-6);
  EXPECT_NEAR(shot->GetEasting(), station->GetEasting() + run * std::sin(45 * kDegree), 1e-6);
  EXPECT_NEAR(shot->GetElevation(), station->GetElevation(), 1e-6);
}

// A ppm keyed in at the setup, for the program to apply, lengthens the manual instrument's distances by its parts per
// million: a level 600 m sight at +50 ppm is 600.030 m.
TEST(ShotUnits, APpmKeyedInAtTheSetupLengthensTheSideshotByItsPartsPerMillion) {
  constexpr DialogId kPpmPage{21084};
  constexpr ControlId kPpmState{3774};
  constexpr ControlId kPpmByProgram{57330};
  constexpr ControlId kPpm{1092};
  test::RunningProgram program;
  program.StartWithNewJob("Weather");
  GetSettings().SetEarthCurvatureRefraction(CurvatureRefraction::None);
  GetSettings().m_surveying.promptForPpmInStationSetupWizard = true;
  KeyInStation(program, "1000", "2000", "100");
  program.Expect(kPpmPage, [&] {
    program.ExpectMenu(kPpmByProgram);
    program.Click(kPpmState);
    program.Type(kPpm, "50");
    program.Next();
    program.Type(kStation, "STN");
    program.Type(kInstrumentHeight, "1.5");
    program.Next();
    program.ExpectMenu(kChooseAzimuth);
    program.Click({kBacksight, kRowOptionButton});
    program.Type(kBacksight, "0");
    program.Next();
    program.Finish();
  });
  program.RunCommand(kStationSetup);

  const CPointRecord* shot = Sideshot(program, "1.5", "90", "90", "600");
  ASSERT_TRUE(shot);
  EXPECT_NEAR(shot->GetEasting(), kMark.east + 600 * (1 + 50e-6), 1e-6);
  EXPECT_NEAR(shot->GetNorthing(), kMark.north, 1e-6);
  EXPECT_NEAR(shot->GetElevation(), kMark.elevation, 1e-6);
}

struct ScaleCase {
  ControlId mode;
  const char* height;  ///< The project height, where the mode takes one.
  double factor;       ///< Ground to grid, worked by hand.
};

class ScaledShots : public testing::TestWithParam<ScaleCase> {};

// A scale chosen on the settings' scale page shrinks a level 600 m sideshot to the grid: by the combined factor alone,
// or by the grid factor and the sea-level factor R / (R + h), with R = 6372 km and h the station's elevation of 100 m:
// the project height counts only for a station that has none.
TEST_P(ScaledShots, AScaleChosenInTheSettingsShrinksTheSideshotToTheGrid) {
  constexpr ControlId kProgramSettings{32775};
  constexpr DialogId kSettings{158};
  constexpr ControlId kPageTabs{489};
  constexpr ControlId kEditScale{1039};
  constexpr DialogId kScaleSettings{21393};
  constexpr ControlId kModeMenu{4027};
  constexpr ControlId kFactor{345};
  constexpr ControlId kProjectHeight{3371};
  constexpr DialogId kScaleReference{21405};
  constexpr ControlId kHeightOnly{1423};
  const ScaleCase scale = GetParam();
  test::RunningProgram program;
  program.StartWithNewJob("Scaled");
  GetSettings().SetEarthCurvatureRefraction(CurvatureRefraction::None);
  KeyInStation(program, "1000", "2000", "100");
  program.Expect(kSettings, [&] {
    program.Choose(kPageTabs, "Scale factor");
    program.Expect(kScaleSettings, [&] {
      program.ExpectMenu(scale.mode);
      program.Click(kModeMenu);
      program.Type(kFactor, "0.9996");
      if (scale.height) {
        program.Expect(kScaleReference, [&] {
          program.Type(kHeightOnly, scale.height);
          program.Ok();
        });
        program.Click(kProjectHeight);
      }
      program.Ok();
    });
    program.Click(kEditScale);
    program.Ok();
  });
  program.RunCommand(kProgramSettings);

  const CPointRecord* shot = SideshotFromStation(program, "1.5", "1.5", "90", "90", "600");
  ASSERT_TRUE(shot);
  EXPECT_NEAR(shot->GetEasting(), kMark.east + 600 * scale.factor, 1e-6);
  EXPECT_NEAR(shot->GetNorthing(), kMark.north, 1e-6);
  EXPECT_NEAR(shot->GetElevation(), kMark.elevation, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(EachMode, ScaledShots,
                         testing::Values(ScaleCase{ControlId{57329}, nullptr, 0.9996},
                                         ScaleCase{ControlId{57328}, "500", 0.9996 * 6372000 / 6372100}));

struct FootCase {
  const char* unit;
  double metresPerFoot;
  const char* north;
  const char* east;
  const char* elevation;
};

class ShownInFeet : public testing::TestWithParam<FootCase> {};

// A job begun in metres and switched to feet on the units page shows its points in that foot, and takes a value typed
// in it back to the metre exactly: 1000 m is 3280.833 US survey feet (3937 / 1.2) or 3280.840 international feet.
TEST_P(ShownInFeet, AKeyedInPointShowsAndTakesTheFootChosenOnTheUnitsPage) {
  constexpr ControlId kProgramSettings{32775};
  constexpr DialogId kSettings{158};
  constexpr ControlId kPageTabs{489};
  constexpr ControlId kDistanceUnit{552};
  constexpr TextId kDistanceUnitChanged{3552};
  constexpr ControlId kList{539};
  constexpr ControlId kEdit{288};
  const FootCase foot = GetParam();
  test::RunningProgram program;
  program.StartWithNewJob("Switched");
  KeyInStation(program, "1000", "2000", "100");
  program.Expect(kSettings, [&] {
    program.Choose(kPageTabs, "Units");
    program.Choose(kDistanceUnit, foot.unit);
    program.ExpectMessage(kDistanceUnitChanged);
    program.Ok();
  });
  program.RunCommand(kProgramSettings);

  program.ExpectMessage(kHowToUse);
  program.Expect(kPointList, [&] {
    program.Choose(kList, "STN");
    program.Expect(kPointEditor, [&] {
      program.Choose(kEditorTabs, "Location");
      EXPECT_EQ(program.Text(kNorthing), foot.north);
      EXPECT_EQ(program.Text(kEasting), foot.east);
      EXPECT_EQ(program.Text(kElevation), foot.elevation);
      program.Type(kNorthing, "3281");
      program.Ok();
    });
    program.Click(kEdit);
    program.Cancel();
  });
  program.RunCommand(kPoints);
  const CPointRecord* station = GetJobDocument()->GetPointDatabase().FindPointByName("STN");
  ASSERT_TRUE(station);
  EXPECT_NEAR(station->GetNorthing(), 3281 * foot.metresPerFoot, 1e-9);
  EXPECT_NEAR(station->GetEasting(), kMark.east, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    EachFoot, ShownInFeet,
    testing::Values(FootCase{"US survey feet", 1200.0 / 3937, "3280.833 usft", "6561.667 usft", "328.083 usft"},
                    FootCase{"International feet", 0.3048, "3280.840 ift", "6561.680 ift", "328.084 ift"}));

}  // namespace
}  // namespace corvane
