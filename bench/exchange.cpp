#include <benchmark/benchmark.h>
#include <malloc.h>
#include <pugixml.hpp>

#include <chrono>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "converter/cvqwf.h"
#include "jobfile/records/road_records.h"
#include "roadfmt/lnx_host.h"
#include "roadfmt/lnx_road_reader.h"
#include "roadfmt/lnx_road_writer.h"
#include "targets.h"

namespace {

using Seconds = std::chrono::duration<double>;

/// Times `work` from a heap that has handed its free memory back to the system, so that what it allocates it meets as
/// fresh pages, whatever the work before it freed.
Seconds Timed(const auto& work) {
  (void)malloc_trim(0);
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::steady_clock::now() - start;
}

// Not in the system's temporary folder, which may lie in memory.
QTemporaryDir FolderOnDisk() {
  return QTemporaryDir(QDir::current().filePath("exchange-XXXXXX"));
}

/// An exchange-XML job of `points` keyed-in grid points, as the writer lays them out.
bool WriteJob(const QString& path, int points) {
  QByteArray text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<JOBFile jobName=\"big\" version=\"5.57\">\r\n"
      "\t<FieldBook>\r\n\t</FieldBook>\r\n\t<Reductions>\r\n";
  for (int i = 1; i <= points; ++i) {
    text += QString(
                "\t\t<Point>\r\n\t\t\t<ID>%1</ID>\r\n\t\t\t<Name>P%2</Name>\r\n\t\t\t<Code>TREE</Code>\r\n"
                "\t\t\t<Description1 Name=\"Description\">Oak %2</Description1>\r\n"
                "\t\t\t<Classification>Normal</Classification>\r\n\t\t\t<SurveyMethod>Coordinates</SurveyMethod>\r\n"
                "\t\t\t<Grid>\r\n\t\t\t\t<North>%3</North>\r\n\t\t\t\t<East>%4</East>\r\n"
                "\t\t\t\t<Elevation>%5</Elevation>\r\n\t\t\t</Grid>\r\n\t\t</Point>\r\n")
                .arg(i, 8, 16, QChar(u'0'))
                .arg(i)
                .arg(5000 + i * 0.0137, 0, 'f', 4)
                .arg(1000 + i * 0.0211, 0, 'f', 4)
                .arg(100 + (i % 97) * 0.01, 0, 'f', 4)
                .toUtf8();
  }
  text +=
      "\t</Reductions>\r\n\t<Environment>\r\n\t\t<DisplaySettings>\r\n\t\t\t<DistanceUnits>Metres</DistanceUnits>\r\n"
      "\t\t\t<AngleUnits>DMSDegrees</AngleUnits>\r\n\t\t\t<TemperatureUnits>Celsius</TemperatureUnits>\r\n"
      "\t\t\t<PressureUnits>MilliBar</PressureUnits>\r\n\t\t</DisplaySettings>\r\n\t\t<CoordinateSystem>\r\n"
      "\t\t\t<SystemName>Orvalis Default Ground Group</SystemName>\r\n\t\t\t<Ellipsoid><EarthRadius>6378137"
      "</EarthRadius><Flattening>0.00335281066475</Flattening></Ellipsoid>\r\n\t\t\t<Projection><Type>ScaleOnly"
      "</Type><Scale>1</Scale><SouthAzimuth>false</SouthAzimuth><GridOrientation>IncreasingNorthEast"
      "</GridOrientation></Projection>\r\n\t\t\t<LocalSite><Type>Grid</Type><ProjectLocationLatitude/>"
      "<ProjectLocationLongitude/><ProjectLocationHeight/></LocalSite>\r\n\t\t\t<Datum><Type>NoDatum</Type>"
      "</Datum>\r\n\t\t\t<HorizontalAdjustment><Type>NoAdjustment</Type></HorizontalAdjustment>\r\n"
      "\t\t\t<VerticalAdjustment><Type>NoAdjustment</Type></VerticalAdjustment>\r\n\t\t</CoordinateSystem>\r\n"
      "\t\t<TimeZone><HoursToUTC>1</HoursToUTC></TimeZone>\r\n\t</Environment>\r\n</JOBFile>\r\n";
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.flush();
}

bool Convert(const QString& input, const QString& output) {
  wchar_t** written = nullptr;
  wchar_t** messages = nullptr;
  const bool converted = cvqwfConvertFilesWithoutLinework(input.toStdWString().c_str(), output.toStdWString().c_str(),
                                                          &written, &messages, nullptr);
  cvqwfFreeAfterFileConvert(written, messages);
  return converted;
}

/// Converting an exchange-XML job to a job file, against pugixml's parse of the same file alone. For 100,000 points
/// the ratio is held to `kTargetRatio`. Each side starts from a heap that has given back what the other freed: a
/// parse that met the pages a conversion had just freed took a quarter of the time of one that met fresh pages, and
/// which of the two it met turned on how the conversion's last allocations lay, not on its speed.
void ExchangeReadVsParse(benchmark::State& state) {
  const QTemporaryDir folder = FolderOnDisk();
  const QString input = folder.filePath("big.qwf");
  bool ok = WriteJob(input, static_cast<int>(state.range(0)));
  const QByteArray native = QFile::encodeName(input);

  Seconds converting{};
  Seconds parsing{};
  for (auto iteration : state) {
    converting += Timed([&] { ok = Convert(input, folder.filePath("big.survey")) && ok; });
    parsing += Timed([&] {
      pugi::xml_document document;
      ok = static_cast<bool>(document.load_file(native.constData())) && ok;
      benchmark::DoNotOptimize(document);
    });
  }
  if (!ok) state.SkipWithError("A conversion failed");
  constexpr int kTargetPoints = 100'000;
  constexpr double kTargetRatio = 2.0;
  if (state.range(0) == kTargetPoints)
    HoldAtMost(state, "ratio", converting / parsing, kTargetRatio);
  else
    state.counters["ratio"] = converting / parsing;
  state.counters["parse_ms"] = 1000 * parsing.count() / static_cast<double>(state.iterations());
  state.counters["points"] = static_cast<double>(state.range(0));
}
BENCHMARK(ExchangeReadVsParse)->Arg(100000)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

/// Converting grows with the points: compare the times per point.
BENCHMARK(ExchangeReadVsParse)->Arg(50000)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

/// A road of 5,000 elements and 200 templates, written and read back.
void RoadWriteAndRead(benchmark::State& state) {
  const QTemporaryDir folder = FolderOnDisk();
  roadfmt::CSurveyFileRecordLnxRoad road;
  road.m_Name = "Long road";
  road.m_StationInterval = 20;
  road.m_HAL_StartStation = 0;
  road.m_HAL_StartPoint = {5000, 1000};
  for (int i = 0; i < 5000; ++i) {
    roadfmt::CSurveyFileLnxHorzAlignSeg straight;
    straight.m_Type = roadfmt::LnxHorizontalType::Straight;
    straight.m_StartStation = i * 10.0;
    straight.m_EndStation = i * 10.0 + 10;
    straight.m_Length = 10;
    straight.m_StartAzimuth = straight.m_EndAzimuth = 0.5;
    straight.m_StartCoordinate = {5000 + i * 10.0, 1000};
    straight.m_EndCoordinate = {5010 + i * 10.0, 1000};
    road.m_horizontalElements.push_back(straight);
  }
  for (int i = 0; i < 200; ++i) {
    roadfmt::CSurveyFileLnxTemplate lanes;
    lanes.m_TemplateName = QString("T%1").arg(i);
    for (int s = 0; s < 4; ++s) lanes.m_segments.push_back({"EP", true, false, 3.5, false, 0, true, -0.02});
    road.m_templates.push_back(lanes);
  }
  const roadfmt::LnxHost host{[](roadfmt::LnxText) { return QString(); }, nullptr};
  const QString path = folder.filePath("long.lnx");
  bool ok = true;
  for (auto iteration : state) {
    ok = roadfmt::CLnxRoadWriter(road, path, false).Write() && ok;
    std::unique_ptr<roadfmt::CSurveyFileRecordLnxRoad> back;
    ok = roadfmt::LnxReadRoadFile(path, back, nullptr, host) && ok;
  }
  if (!ok) state.SkipWithError("The road did not go through");
}
BENCHMARK(RoadWriteAndRead)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
