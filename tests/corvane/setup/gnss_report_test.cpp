/*
 * Checks the text that ResultLines builds for GNSS measurements: occupation quality, coordinate
 * differences, and reports on compared, plain, calibration and stored points. An entry reads
 * caption, value and unit with bars between them. An Add method fills the lines and Take empties
 * them, so one object can serve several reports in a test. Positions come from Fix and Occupation,
 * while FixedGrid decides where they fall on the grid, which keeps projection arithmetic out of
 * the expected numbers.
 */
#include "corvane/format/format_settings.h"
#include "corvane/jobdata/temporary_point_record.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/result_texts.h"
#include "corvane/setup/results/ground_values.h"
#include "corvane/setup/results/result_lines.h"
#include "framework/angles.h"
#include "rtk/records/output_data.h"
#include "support/program/job_builder.h"

namespace corvane {
namespace {

/// What result lines show of ground values while no job is open.
const GroundValues kNoJob{};

using testing::Contains;
using testing::ElementsAre;
using testing::IsSupersetOf;
using testing::Not;

// The kind picks the heading and the comparison: 1 gives "Measured point", 7 gives "Averaged
// point", and 8 gives the average and differences of a calibration pair. Kind 0, passed below as a
// bare number, compares nothing.
constexpr int kCheckKind = 1;
constexpr int kAverageKind = 7;
constexpr int kPartnerKind = 8;

/// A grid on which a receiver's position lands where it is told to, or nowhere.
struct FixedGrid : GroundValues {
  // The argument is ignored, so the latitude and longitude in Fix have no bearing on the grid
  // coordinates expected.
  std::optional<CLocation> GeodeticToGrid(const rtk::LatLngHt&) const override { return grid; }
  std::optional<QString> GetCoordinateKindPrefix() const override { return QString("Projected"); }

  std::optional<CLocation> grid;
};

// Start and stop are each a week number and the seconds into that week.
rtk::CQualityControl Occupation(std::uint16_t startWeek, double start, std::uint16_t stopWeek, double stop) {
  rtk::CQualityControl quality;
  quality.StartSession(startWeek, start);
  quality.StopSession(stopWeek, stop);
  quality.m_minimumSatellites = 7;
  quality.m_epochCount = 12;
  quality.m_hdop = 0.8;
  quality.m_vdop = 1.25;
  quality.m_pdop = 1.5;
  return quality;
}

rtk::CRtkPositionOutputData Fix() {
  rtk::CRtkPositionOutputData position;
  position.m_position = {DegreesToRadians(45), (-75 * kPi / 180), 100};
  position.m_horizontalPrecision = 0.012;
  // More than the report will show: 250 comes out as 99.000 m.
  position.m_verticalPrecision = 250;
  position.m_solutionType = rtk::SolutionType::Fixed;
  position.m_qualityControl = Occupation(2000, 10, 2000, 40);
  return position;
}

// The duration is the difference in weeks times 604800 seconds plus the difference in seconds.
// From 604790 in week 1000 to 10 in week 1001 that is 604800 - 604780 = 20. A stop at or before
// the start yields no duration line, while the other quality lines still appear.
TEST(GnssReport, AnOccupationLastsFromItsStartToItsStopAcrossEveryWeek) {
  const struct {
    rtk::CQualityControl quality;
    QString duration;  ///< Empty for none.
  } kCases[] = {
      {Occupation(1000, 604790, 1001, 10), "20"},
      {Occupation(1000, 604790, 1002, 10), "604820"},
      {Occupation(1000, 3600, 1000, 3600), ""},
      {Occupation(1001, 10, 1000, 604790), ""},
  };
  for (const auto& [quality, duration] : kCases) {
    ResultLines lines(kNoJob);
    lines.AddQualityControlLines(&quality);
    const QStringList others{"Epochs|12|", "Fewest satellites|7|", "HDOP|0.80|", "VDOP|1.25|", "PDOP|1.50|"};
    EXPECT_EQ(Take(lines), duration.isEmpty() ? others : QStringList{"Duration|" + duration + "|s"} + others);
  }
  rtk::CQualityControl unfinished = Occupation(1000, 10, 1000, 20);
  // A negative epoch count suppresses the whole block, even the ten seconds of duration.
  unfinished.m_epochCount = -1;
  ResultLines lines(kNoJob);
  lines.AddQualityControlLines(&unfinished);
  lines.AddQualityControlLines(nullptr);
  EXPECT_TRUE(lines.GetCache().empty());
}

// The arguments are east, north and elevation, whatever order is displayed. With axis names X
// stands for north and Y for east, so 1 and 2 appear as Y 1.000 and X 2.000.
TEST(GnssReport, DifferencesComeInTheSurveyorsOrder) {
  const std::pair<CoordinateDisplayOrder, QStringList> kCases[] = {
      {CoordinateDisplayOrder::NorthEast, {"Δ North|2.000 m|", "Δ East|1.000 m|", "Δ Elevation|-3.000 m|"}},
      {CoordinateDisplayOrder::EastNorth, {"Δ East|1.000 m|", "Δ North|2.000 m|", "Δ Elevation|-3.000 m|"}},
      {CoordinateDisplayOrder::EastNorthByAxis, {"Δ Y|1.000 m|", "Δ X|2.000 m|", "Δ Z|-3.000 m|"}},
      {CoordinateDisplayOrder::NorthEastByAxis, {"Δ X|2.000 m|", "Δ Y|1.000 m|", "Δ Z|-3.000 m|"}},
  };
  for (const auto& [order, expected] : kCases) {
    SetCoordinateDisplayOrder(order);
    ResultLines lines(kNoJob);
    lines.AddCoordinateDifferenceLines(1, 2, -3);
    EXPECT_EQ(Take(lines), expected);
    // An unset elevation drops only its own line.
    lines.AddCoordinateDifferenceLines(1, 2, kUnset);
    EXPECT_EQ(Take(lines), expected.mid(0, 2));
  }
}

TEST(GnssReport, AComparedPointShowsKnownLessMeasured) {
  JobBuilder job;
  const CPointRecord& point = job.AddPoint("7", {1000, 2000, 50}, "Iron pin");
  FixedGrid grid;
  // Easting comes first in both points. Known less measured is 2000 - 2000.02 = -0.020 north, 1000
  // - 999.99 = 0.010 east and 50 - 50.035 = -0.035 in elevation.
  grid.grid = CLocation(999.99, 2000.02, 50.035);
  ResultLines lines(kNoJob);
  lines.SetGroundValues(grid);
  lines.AddGnssPointReport(point, Fix(), kCheckKind, /*pointOnly=*/true);
  EXPECT_THAT(Take(lines), ElementsAre("Measured point|7|", "Description|Iron pin|", "||",
                                       "Known point less measured||", "Δ North|-0.020 m|", "Δ East|0.010 m|",
                                       "Δ Elevation|-0.035 m|", "||", "GNSS position||", "Projected|Grid coordinates|",
                                       "Northing:|2,000.020|m", "Easting:|999.990|m", "Elevation:|50.035|m"));

  // A position that cannot be brought onto the grid has no differences, and no height difference at all.
  grid.grid.reset();
  lines.AddGnssPointReport(point, Fix(), kAverageKind, /*pointOnly=*/false);
  const QStringList report = Take(lines);
  // The indented northing is the stored point's own; the one without indent belongs to the
  // measured position and is dashed.
  EXPECT_THAT(report, IsSupersetOf({"Averaged point|7|", "Average||", "  Northing:|2,000.000|m",
                                    "Differences|known − measured|", "Δ North|--- m|", "Δ East|--- m|",
                                    "Northing:|---|m", "Solution|~Fixed|", "Duration|30|s"}));
  EXPECT_THAT(report,
              Not(Contains(testing::Truly([](const QString& line) { return line.startsWith("Δ Elevation"); }))));
}

TEST(GnssReport, APlainPointShowsItsOwnCoordinatesAndOptionallyTheReceiver) {
  const CTemporaryPointRecord point("12", "", {10, 20, 30});
  // The grid stays empty, yet coordinates appear, since a plain point shows those it was stored
  // with.
  FixedGrid grid;
  ResultLines lines(kNoJob);
  lines.SetGroundValues(grid);
  lines.AddGnssPointReport(point, Fix(), /*kind=*/0, /*pointOnly=*/true);
  EXPECT_THAT(Take(lines), ElementsAre("Point|12|", "Projected|Grid coordinates|", "  Northing:|20.000|m",
                                       "  Easting:|10.000|m", "  Elevation:|30.000|m"));
  lines.AddGnssPointReport(point, Fix(), /*kind=*/0, /*pointOnly=*/false);
  EXPECT_THAT(Take(lines), IsSupersetOf({"Latitude|45°00'00.00000\" N|", "Longitude|75°00'00.00000\" W|",
                                         "Horizontal precision|0.012 m|", "Height|100.000 m|",
                                         "Vertical precision|99.000 m|", "Solution|~Fixed|", "PDOP|1.50|"}));
}

TEST(GnssReport, ACalibrationPointIsComparedWithItsPartner) {
  JobBuilder job;
  const double latitude = DegreesToRadians(45);
  job.AddGeodeticPoint("G1", {latitude, (-75 * kPi / 180), 100});
  CPointRecord& grid = job.AddPoint("C1", {1000, 2000, 50});
  job.PairForCalibration("C1", "G1", /*horizontal=*/true, /*vertical=*/true);
  rtk::CRtkPositionOutputData position = Fix();
  // One millimetre north and one west of the partner, on the sphere of the comparison, and 5 mm higher.
  const double radius = 6378000 + 100;
  // Taking from the latitude puts the position south of the partner and adding to the longitude
  // puts it east, so known less measured is 0.001 north and -0.001 east. Dividing by the cosine
  // makes up for the shorter circle of latitude at 45 degrees. In height, 100 - 100.005 = -0.005.
  position.m_position = {latitude - 0.001 / radius, (-75 * kPi / 180) + 0.001 / radius / std::cos(latitude), 100.005};
  ResultLines lines(job.GetCurrentSetup().GetGroundValues());
  // The calibration report starts afresh: this line must be gone, as the first entry expected is
  // the GNSS point.
  lines.AddLine("Earlier");
  lines.AddCalibrationPointReport(job, grid, position, kPartnerKind);
  const QStringList report = Take(lines);
  EXPECT_EQ(report.mid(0, 13),
            (QStringList{"GNSS point|G1|", "Grid point|C1|", "||", "Average||", "Latitude|45°00'00.00000\" N|",
                         "Longitude|75°00'00.00000\" W|", "Height|100.000 m|", "Differences|known − measured|",
                         "Δ North|0.001 m|", "Δ East|-0.001 m|", "Δ Elevation|-0.005 m|", "||", "GNSS position||"}));
  EXPECT_THAT(report, Contains("Solution|~Fixed|"));
  lines.AddCalibrationPointReport(job, grid, position, kCheckKind);
  EXPECT_THAT(Take(lines), IsSupersetOf({"GNSS point|G1|", "Grid point|C1|", "GNSS position||"}));
}

TEST(GnssReport, StoredPointsAreListedWithTheirDescriptions) {
  JobBuilder job;
  job.AddPoint("1", {0, 0, 0}, "Fence");
  job.AddPoint("2", {1, 1, 0});
  ResultLines lines(job.GetCurrentSetup().GetGroundValues());
  // A name with no point in the job is still listed, with an empty description like that of point
  // 2.
  lines.AddStoredPointList(job, {"1", "2", "gone"});
  EXPECT_THAT(Take(lines), ElementsAre("Stored points||", "1|Fence|", "2||", "gone||"));
}

}  // namespace
}  // namespace corvane
