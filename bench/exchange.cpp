#include <benchmark/benchmark.h>
#include <malloc.h>
#include <pugixml.hpp>

#include <algorithm>
#include <chrono>
#include <vector>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "converter/cvqwf.h"
#include "exchange_job.h"
#include "jobfile/records/road_records.h"
#include "median.h"
#include "roadfmt/lnx_host.h"
#include "roadfmt/lnx_road_reader.h"
#include "roadfmt/lnx_road_writer.h"
#include "targets.h"

namespace {

using bench::Median;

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

bool WriteJob(const QString& path, int points) {
  const QByteArray text = bench::ExchangeJobOf(points);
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
/// which of the two it met turned on how the conversion's last allocations lay, not on its speed. Each conversion is
/// compared with the parse that follows it, and the benchmark is judged by the median of those ratios, which a burst
/// of other work on a shared machine during one of them does not move.
void ExchangeReadVsParse(benchmark::State& state) {
  const QTemporaryDir folder = FolderOnDisk();
  const QString input = folder.filePath("big.qwf");
  bool ok = WriteJob(input, static_cast<int>(state.range(0)));
  const QByteArray native = QFile::encodeName(input);

  Seconds parsing{};
  std::vector<double> ratios;
  for (auto iteration : state) {
    const Seconds converted = Timed([&] { ok = Convert(input, folder.filePath("big.survey")) && ok; });
    const Seconds parsed = Timed([&] {
      pugi::xml_document document;
      ok = static_cast<bool>(document.load_file(native.constData())) && ok;
      benchmark::DoNotOptimize(document);
    });
    parsing += parsed;
    ratios.push_back(converted / parsed);
  }
  if (!ok) state.SkipWithError("A conversion failed");
  constexpr int kTargetPoints = 100'000;
  constexpr double kTargetRatio = 1.5;
  const double ratio = Median(ratios);
  if (state.range(0) == kTargetPoints)
    HoldAtMost(state, "ratio", ratio, kTargetRatio);
  else
    state.counters["ratio"] = ratio;
  state.counters["parse_ms"] = 1000 * parsing.count() / static_cast<double>(state.iterations());
  state.counters["points"] = static_cast<double>(state.range(0));
}
BENCHMARK(ExchangeReadVsParse)->Arg(100000)->Iterations(7)->UseRealTime()->Unit(benchmark::kMillisecond);

/// Converting grows with the points: compare the times per point.
BENCHMARK(ExchangeReadVsParse)->Arg(50000)->Iterations(7)->UseRealTime()->Unit(benchmark::kMillisecond);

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
