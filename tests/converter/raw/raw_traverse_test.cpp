#include <gmock/gmock.h>

#include <cmath>
#include <map>
#include <numbers>

#include "raw_export.h"

namespace converter::test {
namespace {

using std::numbers::pi;

/// Reads a RAW file as a surveyor's reduction script would: only the OC, BK, LS, SS and TR lines, and textbook polar
/// reduction from the station along the backsight bearing plus the turned angle.
class PolarReader {
 public:
  PolarReader(double feetPerMetre, bool gons, bool southAzimuth)
      : m_unitsPerMetre(feetPerMetre), m_gons(gons), m_south(southAzimuth) {}

  struct Position {
    double north;
    double east;
    double elevation;
  };

  /// The positions of the points shot, by RAW name; a point shot twice keeps its last position.
  std::map<QString, Position> Read(const QStringList& lines) {
    std::map<QString, Position> points;
    for (const QString& line : lines) {
      const QStringList fields = line.split(u',');
      const QString code = fields.first();
      std::map<QString, QString> values;
      for (const QString& field : fields.mid(1)) values[field.left(2)] = field.mid(2);
      if (code == "OC") {
        m_station = {Distance(values["N "]), Distance(values["E "]), Distance(values["EL"])};
      } else if (code == "BK") {
        m_bearing = Angle(values["BS"]) + (m_south ? pi : 0);
        m_circle = Angle(values["BC"]);
      } else if (code == "LS") {
        m_instrumentHeight = Distance(values["HI"]);
        m_targetHeight = Distance(values["HR"]);
      } else if (code == "SS" || code == "TR") {
        const double azimuth = m_bearing + Angle(values["AR"]) - m_circle;
        const double zenith = Angle(values["ZE"]);
        const double slope = Distance(values["SD"]);
        const double horizontal = slope * std::sin(zenith);
        points[values["FP"]] = {m_station.north + horizontal * std::cos(azimuth),
                                m_station.east + horizontal * std::sin(azimuth),
                                m_station.elevation + m_instrumentHeight + slope * std::cos(zenith) - m_targetHeight};
      }
    }
    return points;
  }

 private:
  double Distance(const QString& text) const { return text.toDouble() / m_unitsPerMetre; }

  double Angle(const QString& text) const {
    if (m_gons) return text.toDouble() * pi / 200;
    const double packed = text.toDouble();
    const double degrees = std::floor(packed + 1e-12);
    const double minutes = std::floor((packed - degrees) * 100 + 1e-9);
    const double seconds = ((packed - degrees) * 100 - minutes) * 100;
    return (degrees + minutes / 60 + seconds / 3600) * pi / 180;
  }

  double m_unitsPerMetre;
  bool m_gons;
  bool m_south;
  Position m_station{};
  double m_bearing = 0;
  double m_circle = 0;
  double m_instrumentHeight = 0;
  double m_targetHeight = 0;
};

struct TraverseCase {
  const char* what;
  DistanceUnit distances;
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
    const QString name = shot.metadata->m_pointName == "A-10" ? "A_10" : shot.metadata->m_pointName;
    const auto found = read.find(name);
    ASSERT_NE(found, read.end()) << name.toStdString() << "\n" << exported.lines.join('\n').toStdString();
    EXPECT_NEAR(found->second.north, shot.reduction->m_currentNorth, 0.001) << name.toStdString();
    EXPECT_NEAR(found->second.east, shot.reduction->m_currentEast, 0.001) << name.toStdString();
    EXPECT_NEAR(found->second.elevation, shot.reduction->m_currentElevation, 0.001) << name.toStdString();
  }
  // The station shot from 1 comes back as a traverse line, with the heights it was shot with, before it is occupied
  // (and its target named).
  const qsizetype traverse = exported.lines.indexOf(QRegularExpression("^TR,OP1,FPA_10,.*"));
  const qsizetype occupied = exported.lines.indexOf(QRegularExpression("^OC,OPA_10,.*"));
  ASSERT_GT(traverse, 0) << exported.lines.join(u'\n').toStdString();
  EXPECT_EQ(occupied, traverse + 2) << exported.lines.join(u'\n').toStdString();
  EXPECT_EQ(exported.lines[traverse - 1], exported.lines.filter(QRegularExpression("^LS,")).first());
}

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
