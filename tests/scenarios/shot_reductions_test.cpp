#include <cmath>
#include <numbers>

#include "corvane/document/job_document.h"
#include "corvane/format/job_context.h"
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
constexpr Station kStation{1000, 2000, 100};
constexpr double kInstrumentHeight = 1.5;
constexpr double kTargetHeight = 1.8;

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

/// Sets up on STN oriented due grid north and takes one manual sideshot to P1, all typed in the job's units.
const CPointRecord* SideshotFromStation(test::RunningProgram& program, const QString& instrumentHeight,
                                        const QString& targetHeight, const QString& horizontal, const QString& zenith,
                                        const QString& distance) {
  SetUpOnAzimuth(program, "STN", instrumentHeight, "0");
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

struct CurvatureCase {
  CurvatureRefraction choice;
  double coefficient;  ///< Of refraction; negative for no correction at all.
};

class ShotReductions : public testing::TestWithParam<CurvatureCase> {};

// A 600 m sight 5 degrees above the horizon, worked by hand: the level surface falls away below the line of sight by
// (1 - k) D² / 2R over the horizontal distance D, and the distance along the level surface at the line's mean height,
// whose elevation factor a grid applies, is the sight's run less (1 - k) rise run / 2R.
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
  const double shortening = k < 0 ? 0 : (1 - k) * plainRise * plainRun / (2 * kEarthRadius);
  const double run = plainRun - shortening;
  const double rise = plainRise + drop;

  EXPECT_NEAR(shot->GetNorthing(), kStation.north + run * std::cos(kCircle), kMillimetre / 10);
  EXPECT_NEAR(shot->GetEasting(), kStation.east + run * std::sin(kCircle), kMillimetre / 10);
  EXPECT_NEAR(shot->GetElevation(), kStation.elevation + kInstrumentHeight + rise - kTargetHeight, kMillimetre / 10);
  if (k >= 0) EXPECT_GT(drop, 10 * kMillimetre) << "the correction is too small to tell";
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

}  // namespace
}  // namespace corvane
