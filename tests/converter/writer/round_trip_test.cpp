/*
 * Round-trips a job through the exchange file: each test builds an ExchangeJob in code, saves and
 * exports it, then converts the result into a second job and checks the records loaded from that
 * one. Import is the shared way back, and it runs only once the export is known to have been
 * written. One test covers keyed-in and measured points, units and projection; the other covers a
 * point that has an elevation but no position.
 */
#include <numbers>

#include "converter/cvqwf.h"
#include "converter/document/survey_file_document.h"
#include "exported_file.h"

namespace converter::test {
namespace {

using std::numbers::pi;

/// Converts the exchange file into a new job, as an import does, and loads that job.
void Import(const ExportedFile& exported, const QString& path, CSurveyFileDocument& document) {
  // The converter fills both lists through these pointers. The loaded job comes back through a
  // parameter because the ASSERT macros below need a function that returns void.
  wchar_t** files = nullptr;
  wchar_t** messages = nullptr;
  const bool converted =
      cvqwfConvertFiles(exported.path.toStdWString().c_str(), path.toStdWString().c_str(), &files, &messages, nullptr);
  // The messages are copied before the lists are freed, so a failed conversion can still report
  // them. The list ends at a null entry, and a null list gives no text.
  QStringList said;
  for (wchar_t** line = messages; line && *line; ++line) said.append(QString::fromWCharArray(*line));
  cvqwfFreeAfterFileConvert(files, messages);
  ASSERT_TRUE(converted) << said.join('\n').toStdString();
  ASSERT_TRUE(document.Load(path));
}

TEST(QwfRoundTrip, TheReaderRebuildsThePointsUnitsAndCoordinateSystem) {
  ExchangeJob job;
  job.AddUnits(DistanceUnit::UsSurveyFeet).m_timeZoneOffset = -5;
  auto& projection = job.AddProjection();
  projection.m_zoneType = ZoneType::TransverseMercator;
  projection.m_scaleFactor = 0.9996;
  projection.m_originLatitude = 0;
  // Angles are held in radians: 93 degrees west is -1.6231562.
  projection.m_originLongitude = -93 * pi / 180;
  projection.m_originNorth = 0;
  projection.m_originEast = 500000;
  projection.m_ellipseA = 6378137;
  projection.m_ellipse1f = 298.257223563;
  projection.m_datumType = DatumType::NoDatum;
  projection.m_groundScale = 1.0002;
  job.AddKeyinPoint("1", 5000.12345, 1000.5, 100.25, "Fence & gate");
  // Leaves the elevation unset, to show below that it comes back unset and not as 0.
  job.AddKeyinPoint("2", 5030, 1040, kUnset);
  auto& instrument = job.AddInstrument();
  const JobPoint station = job.AddKeyinPoint("3", 4990, 990, 99);
  auto& setup = job.AddSetup(station, job.AddKeyinPoint("4", 5100, 990, 99), instrument);
  job.AddShotTo(setup, job.AddTarget(), job.AddPoint("5", 5010.0001, 1020.0002, 101.0003, "Shot"));
  job.Save();
  ExportedFile exported;
  ExportJob(job, exported);
  ASSERT_TRUE(exported.written) << exported.messages.join('\n').toStdString();

  CSurveyFileDocument document;
  Import(exported, GetFolderOrEmptyOf(job.Path()) + "Imported.survey", document);
  std::map<QString, const CSurveyFileRecordPointReduction*> points;
  std::map<QString, QString> descriptions;
  for (const auto* point : document.GetRecords().FindAll<CSurveyFileRecordPointMetaData>()) {
    // The name and description sit in the metadata record and the coordinates in the reduction it
    // refers to, so each point takes a lookup.
    points[point->m_pointName] = document.LookupRecord<CSurveyFileRecordPointReduction>(point->m_reduction);
    descriptions[point->m_pointName] = point->m_pointDescription;
  }
  // Counted before any lookup by name, because operator[] adds a null entry for a missing name.
  // The map also counts two records of one name once.
  ASSERT_EQ(points.size(), 5u);
  EXPECT_EQ(descriptions["1"], "Fence & gate");
  EXPECT_EQ(descriptions["5"], "Shot");
  ASSERT_NE(points["1"], nullptr);
  // Rounding to four decimals shifts a value by at most 0.00005, so 5000.12345 stays within this
  // tolerance.
  EXPECT_NEAR(points["1"]->m_currentNorth, 5000.12345, 1e-4);
  EXPECT_NEAR(points["1"]->m_currentEast, 1000.5, 1e-4);
  EXPECT_NEAR(points["1"]->m_currentElevation, 100.25, 1e-4);
  EXPECT_FALSE(IsSet(points["2"]->m_currentElevation));
  EXPECT_NEAR(points["5"]->m_currentNorth, 5010.0001, 1e-4);
  EXPECT_NEAR(points["5"]->m_currentElevation, 101.0003, 1e-4);

  const auto units = document.GetRecords().FindAll<CSurveyFileRecordUnits>();
  ASSERT_EQ(units.size(), 1u);
  EXPECT_EQ(units[0]->m_distanceUnit, DistanceUnit::UsSurveyFeet);
  EXPECT_FLOAT_EQ(units[0]->m_timeZoneOffset, -5);
  const auto projections = document.GetRecords().FindAll<CSurveyFileRecordProjection>();
  ASSERT_EQ(projections.size(), 1u);
  EXPECT_EQ(projections[0]->m_zoneType, ZoneType::TransverseMercator);
  EXPECT_NEAR(projections[0]->m_scaleFactor, 0.9996, 1e-9);
  // On this ellipsoid 1e-10 radians is about 0.6 mm along the equator.
  EXPECT_NEAR(projections[0]->m_originLongitude, -93 * pi / 180, 1e-10);
  EXPECT_NEAR(projections[0]->m_originEast, 500000, 1e-4);
  EXPECT_NEAR(projections[0]->m_ellipse1f, 298.257223563, 1e-6);
  EXPECT_NEAR(projections[0]->m_groundScale, 1.0002, 1e-9);
}

TEST(QwfRoundTrip, ALevelledPointWithoutAPositionIsWrittenToReductionsAndReadBack) {
  ExchangeJob job;
  job.AddUnits();
  job.AddProjection();
  const JobPoint benchmark = job.AddKeyinPoint("BM1", 5000, 1000, 100);
  CSurveyFileRecordLeveling_LL_LevelOpenLoop open;
  open.m_NA_LoopName = "Loop";
  open.m_PN_LoopOpen_CBM_Id = benchmark.Id();
  const CDbId loop = job.Add(open).GetId();
  // Stores the reading first, since the reduced record lists it by id. The elevation is the
  // caller's and is not worked out from the 1.25 reading.
  const auto sight = [&](LevelSight kind, const JobPoint& point, LevelShotType type, double elevation) {
    CSurveyFileRecordLevelingObservation reading;
    reading.m_eMethod = LevelMethod::SingleWire;
    reading.SetSingleWireReading(1.25);
    CSurveyFileRecordLevelingReduced reduced;
    reduced.m_LoopIdObserved = loop;
    reduced.m_eBacksightOrForesight = kind;
    reduced.m_PointObserved = point.Id();
    reduced.m_eShotType = type;
    reduced.m_FSEL = elevation;
    reduced.m_ObservationList.push_back(job.Add(reading).GetId());
    return job.Add(reduced).GetId();
  };
  sight(LevelSight::Backsight, benchmark, LevelShotType::BenchMark, 100);
  // As the level run stores a sideshot: an elevation, and no position, from its foresight alone.
  const JobPoint levelled = job.AddPoint("S1", kUnset, kUnset, 100.5, "Kerb");
  // The point must exist before its sight, which stores the point's id; only then can the point
  // refer back to the sight as the source of its height.
  levelled.reduction->m_verticalSource = sight(LevelSight::Foresight, levelled, LevelShotType::SideShot, 100.5);
  job.Save();
  ExportedFile exported;
  ExportJob(job, exported);
  ASSERT_TRUE(exported.written) << exported.messages.join('\n').toStdString();

  const pugi::xml_node reduction = exported.Reduction("S1");
  ASSERT_TRUE(reduction);
  EXPECT_EQ(Text(reduction, "Grid/Elevation"), "100.5000");
  // Empty text keeps an unset north apart from a north of 0.
  EXPECT_EQ(Text(reduction, "Grid/North"), "");
  // Reductions names the point by the record that placed it.
  EXPECT_EQ(Text(reduction, "ID"), QString::fromUtf8(exported.PointRecords("S1").back().attribute("ID").value()));

  CSurveyFileDocument document;
  Import(exported, GetFolderOrEmptyOf(job.Path()) + "Imported.survey", document);
  std::map<QString, const CSurveyFileRecordPointReduction*> points;
  for (const auto* point : document.GetRecords().FindAll<CSurveyFileRecordPointMetaData>())
    points[point->m_pointName] = document.LookupRecord<CSurveyFileRecordPointReduction>(point->m_reduction);
  // The benchmark and the sideshot only: the loop, readings and sights must not come back as
  // points.
  ASSERT_EQ(points.size(), 2u);
  ASSERT_NE(points["S1"], nullptr);
  EXPECT_NEAR(points["S1"]->m_currentElevation, 100.5, 1e-4);
  EXPECT_FALSE(IsSet(points["S1"]->m_currentNorth));
  EXPECT_FALSE(IsSet(points["S1"]->m_currentEast));
  EXPECT_NEAR(points["BM1"]->m_currentNorth, 5000, 1e-4);
}

}  // namespace
}  // namespace converter::test
