/*
 * Sends jobs built in memory through the converter's C interface twice, from survey file to
 * exchange file and back, and compares what comes out with what went in. ConvertFile runs one
 * conversion and gathers its messages; RoundTrip chains two of them and loads the last file into a
 * database, which the tests then search. A job has to be saved before RoundTrip, because the
 * conversion takes it from its path. Both tests run with and without a decimal comma locale, so
 * number text that followed the locale would show as changed values.
 */
#include <cmath>

#include "converter/cvqwf.h"
#include "converter/namespace.h"
#include "jobfile/record_index.h"
#include "jobfile/survey_file.h"
#include "jobfile/survey_file_reader.h"
#include "support/converter/exchange_job.h"

namespace converter {
namespace {

using test::ExchangeJob;

struct Result {
  bool converted = false;
  QStringList messages;
};

Result ConvertFile(const QString& input, const QString& output) {
  wchar_t** written = nullptr;
  wchar_t** messages = nullptr;
  Result result;
  result.converted =
      cvqwfConvertFiles(input.toStdWString().c_str(), output.toStdWString().c_str(), &written, &messages, nullptr);
  // The list ends at a null pointer. The texts are copied into QStrings here because the next call
  // frees the originals.
  for (wchar_t** line = messages; line && *line; ++line) result.messages.append(QString::fromWCharArray(*line));
  cvqwfFreeAfterFileConvert(written, messages);
  return result;
}

/// A job through exchange XML and back.
void RoundTrip(const ExchangeJob& job, SurveyFileDatabase& back) {
  // QString::replace edits in place, hence the copies of the path. For "job.survey" the names are
  // "job.qwf" and "job again.survey", so the second conversion does not write over its source.
  const QString qwf = QString(job.Path()).replace(".survey", ".qwf");
  const QString survey = QString(job.Path()).replace(".survey", " again.survey");
  const Result out = ConvertFile(job.Path(), qwf);
  // A failed ASSERT leaves this function but not the calling test, which is why the tests check
  // the sizes of what they find before they index it.
  ASSERT_TRUE(out.converted) << out.messages.join('\n').toStdString();
  const Result in = ConvertFile(qwf, survey);
  ASSERT_TRUE(in.converted) << in.messages.join('\n').toStdString();
  CSurveyFile file;
  ASSERT_TRUE(file.Open(survey, JobFileMode::Read));
  ASSERT_EQ(SurveyFileReader(file, back).Load(), LoadResult::Complete);
}

class RoundTripTest : public testing::TestWithParam<bool> {};

TEST_P(RoundTripTest, KeepsPointsUnitsAndTheCoordinateSystem) {
  // The optional builds the locale just for the true parameter and keeps it in force to the end of
  // the test, over both conversions and the final load.
  std::optional<::test::DecimalCommaLocale> comma;
  if (GetParam()) comma.emplace();

  ExchangeJob job;
  job.AddUnits(DistanceUnit::UsSurveyFeet).m_pressureUnit = PressureUnit::InchesOfMercury;
  CSurveyFileRecordProjection& projection = job.AddProjection();
  projection.m_groundScale = 1.000123;  // A ground scale with no false offsets.
  projection.m_groundFalseNorthOffset = 0;
  projection.m_groundFalseEastOffset = 0;
  // The ground scale depends on this type: IsGroundSystem ignores the scale of a plain zone
  // projection.
  projection.m_projectionType = CSurveyFileRecordProjection::kZoneBasedSite;
  projection.SetSouthAzimuth(true);
  const auto first = job.AddKeyinPoint("1", 5000.12345, 1000.98765, 100.0004, "Iron pin");
  // Hard cases for number and text output: a hyphen in the name, negative coordinates, a value
  // small enough to tempt a formatter into an exponent, a letter outside ASCII and an ampersand
  // that XML must escape.
  const auto second = job.AddKeyinPoint("Fence-Gate", -12.5, 0.00004, -3.25, QString::fromUtf8("Z\u00e4un & Tor"));
  CSurveyFileRecordGpsControl pair;
  pair.m_GridPoint = first.Id();
  pair.m_GpsPoint = second.Id();
  pair.m_ControlFlags = GpsControlFlag::UseHorizontally | GpsControlFlag::UseVertically;
  job.Add(pair);
  job.Save();

  SurveyFileDatabase back;
  RoundTrip(job, back);

  const auto units = back.FindAll<CSurveyFileRecordUnits>();
  ASSERT_EQ(units.size(), 1u);
  EXPECT_EQ(units[0]->m_distanceUnit, DistanceUnit::UsSurveyFeet);
  EXPECT_EQ(units[0]->m_pressureUnit, PressureUnit::InchesOfMercury);

  const auto projections = back.FindAll<CSurveyFileRecordProjection>();
  ASSERT_EQ(projections.size(), 1u);
  EXPECT_EQ(projections[0]->m_groundScale, 1.000123);
  EXPECT_EQ(projections[0]->m_projectionType, CSurveyFileRecordProjection::kZoneBasedSite);
  EXPECT_TRUE(projections[0]->IsSouthAzimuth());

  std::map<QString, const CSurveyFileRecordPointMetaData*> points;
  for (const auto* point : back.FindAll<CSurveyFileRecordPointMetaData>()) points[point->m_pointName] = point;
  ASSERT_EQ(points.size(), 2u);
  struct Expected {
    const char* name;
    QString description;
    double north, east, elevation;
  };
  for (const Expected& e : {Expected{"1", "Iron pin", 5000.12345, 1000.98765, 100.0004},
                            Expected{"Fence-Gate", QString::fromUtf8("Z\u00e4un & Tor"), -12.5, 0.00004, -3.25}}) {
    ASSERT_TRUE(points.contains(e.name)) << e.name;
    const auto* point = points[e.name];
    EXPECT_EQ(point->m_pointDescription, e.description);
    const auto* reduction = back.Find<CSurveyFileRecordPointReduction>(point->m_reduction);
    ASSERT_NE(reduction, nullptr);
    EXPECT_NEAR(reduction->m_currentNorth, e.north, 1e-4) << e.name;
    EXPECT_NEAR(reduction->m_currentEast, e.east, 1e-4) << e.name;
    EXPECT_NEAR(reduction->m_currentElevation, e.elevation, 1e-4) << e.name;
  }

  const auto pairs = back.FindAll<CSurveyFileRecordGpsControl>();
  ASSERT_EQ(pairs.size(), 1u);
  // The ids are compared with those of the points that came back, not with first and second, so
  // the records may be renumbered on the way.
  EXPECT_EQ(pairs[0]->m_GridPoint, points["1"]->GetId());
  EXPECT_EQ(pairs[0]->m_GpsPoint, points["Fence-Gate"]->GetId());
  EXPECT_EQ(pairs[0]->m_ControlFlags, GpsControlFlag::UseHorizontally | GpsControlFlag::UseVertically);
}

TEST_P(RoundTripTest, KeepsARoadAndItsDirectionsInASouthAzimuthJob) {
  std::optional<::test::DecimalCommaLocale> comma;
  if (GetParam()) comma.emplace();

  ExchangeJob job;
  job.AddUnits();
  job.AddProjection().SetSouthAzimuth(true);
  CSurveyFileRecordLnxRoad road;
  road.m_Name = "Main Road";
  road.m_StationInterval = 20;
  road.m_HAL_StartStation = 0;
  road.m_HAL_EndStation = 100;
  road.m_HAL_StartPoint = {5000, 1000};
  CSurveyFileLnxHorzAlignSeg straight;
  straight.m_Type = LnxHorizontalType::Straight;
  straight.m_StartStation = 0;
  straight.m_EndStation = straight.m_Length = 100;
  straight.m_StartAzimuth = straight.m_EndAzimuth = 0.25;  // Counter-clockwise from grid east.
  straight.m_StartCoordinate = {5000, 1000};
  // Coordinates are north, then east. With sin 0.25 = 0.2474 and cos 0.25 = 0.9689 the line ends
  // near 5024.74, 1096.89.
  straight.m_EndCoordinate = {5000 + 100 * std::sin(0.25), 1000 + 100 * std::cos(0.25)};
  road.m_horizontalElements.push_back(straight);
  job.Add(road);
  job.Save();

  SurveyFileDatabase back;
  RoundTrip(job, back);
  const auto roads = back.FindAll<CSurveyFileRecordLnxRoad>();
  ASSERT_EQ(roads.size(), 1u);
  EXPECT_EQ(roads[0]->m_Name, "Main Road");
  ASSERT_EQ(roads[0]->m_horizontalElements.size(), 1u);
  // South azimuths turn the written angle by half a circle. If one direction of the conversion
  // missed that turn, this value would be off by pi.
  EXPECT_NEAR(roads[0]->m_horizontalElements[0].m_StartAzimuth, 0.25, 1e-9);
  EXPECT_NEAR(roads[0]->m_horizontalElements[0].m_EndCoordinate.east, straight.m_EndCoordinate.east, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Locales, RoundTripTest, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "DecimalComma" : "DecimalPoint"; });

}  // namespace
}  // namespace converter
