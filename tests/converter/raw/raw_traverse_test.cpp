/*
 * Runs a round trip: a job with two setups is exported to RAW, PolarReader works the coordinates
 * out again from the lines, and they must agree with the job's own. The same traverse runs for
 * several distance units, angle units and azimuth origins, given by TraverseCase. The last checks
 * look at where the traverse line stands among its neighbours.
 */
#include <gmock/gmock.h>

#include <cmath>
#include <map>
#include <numbers>

#include "polar_reader.h"
#include "raw_export.h"

namespace converter::test {
namespace {

using std::numbers::pi;

struct TraverseCase {
  const char* what;
  DistanceUnit distances;
  // Handed to the reader as the scale of the distances in the file: 3937 / 1200 for US survey feet
  // and 1 / 0.3048 for international feet.
  double unitsPerMetre;
  AngleUnit angles;
  bool southAzimuth;
};

class RawTraverse : public testing::TestWithParam<TraverseCase> {};

TEST_P(RawTraverse, APolarReductionOfTheLinesGivesBackTheJobsCoordinates) {
  const TraverseCase& test = GetParam();
  ExchangeJob job;
  job.AddUnits(test.distances).m_angleUnit = test.angles;
  job.AddProjection().SetSouthAzimuth(test.southAzimuth);
  const JobPoint one = job.AddKeyinPoint("1", 5000, 1000, 100);
  const JobPoint two = job.AddKeyinPoint("2", 5100, 1000, 101);
  auto& instrument = job.AddInstrument();

  // From 1: sideshots in both faces, then a taller rod, and the next traverse station.
  auto& first = job.AddSetup(one, two, instrument);
  auto& rod = job.AddTarget(1.5);
  std::vector<JobPoint> shots{job.AddPoint("A-10", 5030.123, 1040.456, 100.5), job.AddPoint("11", 4980, 960, 99),
                              job.AddPoint("12", 5000.001, 1130, 103.2)};
  job.AddShotTo(first, rod, shots[0]);
  job.AddShotTo(first, rod, shots[1], true);
  auto& taller = job.AddTarget(2.1);
  job.AddShotTo(first, taller, shots[2]);

  // From A-10, back on 1, and on round to 12.
  auto& second = job.AddSetup(shots[0], one, instrument);
  auto& low = job.AddTarget(1.3);
  shots.push_back(job.AddPoint("20", 5075.5, 1101.25, 102.75));
  job.AddShotTo(second, low, shots.back());
  job.AddShotTo(second, low, shots[2], true);
  job.Save();

  RawExport exported;
  ExportRaw(job, exported);
  ASSERT_TRUE(exported.written) << exported.messages.join('\n').toStdString();
  const auto read =
      PolarReader(test.unitsPerMetre, test.angles == AngleUnit::Gons, test.southAzimuth).Read(exported.lines);
  for (const JobPoint& shot : shots) {
    // The hyphen is not legal in a RAW point name and is exported as an underscore.
    const QString name = shot.metadata->m_pointName == "A-10" ? "A_10" : shot.metadata->m_pointName;
    const auto found = read.find(name);
    ASSERT_NE(found, read.end()) << name.toStdString() << "\n" << exported.lines.join('\n').toStdString();
    // The job keeps metres whatever unit the file uses, so 0.001 is one millimetre in every case.
    EXPECT_NEAR(found->second.north, shot.reduction->m_currentNorth, 0.001) << name.toStdString();
    EXPECT_NEAR(found->second.east, shot.reduction->m_currentEast, 0.001) << name.toStdString();
    EXPECT_NEAR(found->second.elevation, shot.reduction->m_currentElevation, 0.001) << name.toStdString();
  }
  // The station shot from 1 comes back as a traverse line, with the heights it was shot with, before it is occupied
  // (and its target named).
  const qsizetype traverse = exported.lines.indexOf(QRegularExpression("^TR,OP1,FPA_10,.*"));
  const qsizetype occupied = exported.lines.indexOf(QRegularExpression("^OC,OPA_10,.*"));
  // indexOf gives -1 for no match, so this also guards the index traverse - 1 below.
  ASSERT_GT(traverse, 0) << exported.lines.join(u'\n').toStdString();
  EXPECT_EQ(occupied, traverse + 2) << exported.lines.join(u'\n').toStdString();
  // The rod changed from 1.5 to 2.1 after A-10 was shot, so the heights of that shot, which are
  // those of the first LS line, must be stated again before TR.
  EXPECT_EQ(exported.lines[traverse - 1], exported.lines.filter(QRegularExpression("^LS,")).first());
}

// googletest accepts only letters, digits and underscores in generated test names, hence the
// run-together words.
INSTANTIATE_TEST_SUITE_P(
    UnitsAndAzimuths, RawTraverse,
    testing::Values(
        TraverseCase{"MetresDegreesNorth", DistanceUnit::Metres, 1, AngleUnit::Degrees, false},
        TraverseCase{"UsFeetGonsNorth", DistanceUnit::UsSurveyFeet, 3.280833333333333, AngleUnit::Gons, false},
        TraverseCase{"MetresDegreesSouth", DistanceUnit::Metres, 1, AngleUnit::Degrees, true},
        TraverseCase{"FeetGonsSouth", DistanceUnit::InternationalFeet, 3.280839895013123, AngleUnit::Gons, true}),
    [](const testing::TestParamInfo<TraverseCase>& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace converter::test
