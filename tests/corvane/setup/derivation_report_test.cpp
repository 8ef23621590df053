#include "corvane/setup/results/derivation_report.h"

#include "corvane/format/format_settings.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/temporary_point_record.h"
#include "corvane/setup/results/result_lines.h"
#include "support/program/job_builder.h"

namespace corvane {
namespace {

using testing::ElementsAre;

/// Each line as "label|value|unit".
QStringList Take(ResultLines& lines) {
  QStringList texts;
  for (const auto& [label, value, unit] : lines.GetCache()) texts << label + '|' + value + '|' + unit;
  lines.DeleteAllLines();
  return texts;
}

TEST(DerivationReport, FollowsThePositionAndTheElevationToTheirRecords) {
  SetCoordinateDisplayOrder(CoordinateDisplayOrder::NorthEast);
  JobBuilder job;
  CPointRecord& point = job.AddPoint("1", {10, 20, 30});
  ResultLines lines;
  AddPointDerivationReport(lines, &point);
  EXPECT_THAT(Take(lines), ElementsAre("Type|In the job|", "Position:||", "Source|Grid Keyed-in point|",
                                       "Method|Normal|", "||", "Position|Keyed-in point|", "Method|Normal|", "Grid||",
                                       "Northing|20.000|m", "Easting|10.000|m", "Elevation|30.000|m"));

  ASSERT_TRUE(CNewVerticalKeyinPoint("1", {}, 50).ResolveExistingPoint(point, false, true));
  job.Reopen();
  AddPointDerivationReport(lines, &job.Point("1"));
  const QStringList report = Take(lines);
  ASSERT_GE(report.size(), 17);
  EXPECT_EQ(report.mid(4, 3), (QStringList{"Elevation:||", "Source|Keyed-in elevation|", report[6]}));
  EXPECT_EQ(report.mid(report.size() - 3), (QStringList{"||", "Elevation|Keyed-in point|", "Elevation|50.000|m"}));
}

TEST(DerivationReport, APointOutsideTheJobSaysSoAndNoMore) {
  ResultLines lines;
  lines.AddLine("Earlier");
  AddPointDerivationReport(lines, nullptr);
  EXPECT_TRUE(lines.GetCache().empty());
  const CTemporaryPointRecord point("P", "", {1, 2, 3});
  AddPointDerivationReport(lines, &point);
  EXPECT_THAT(Take(lines), ElementsAre("Type|Not in the job|", "Method|Not in the job|"));
}

}  // namespace
}  // namespace corvane
