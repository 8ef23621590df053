#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "branding/branding_info.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_scopes.h"
#include "corvane/document/new_job_options.h"
#include "corvane/editors/point_list.h"
#include "corvane/editors/point_uses.h"
#include "corvane/editors/raw_data/raw_data_tree.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/point_database.h"

namespace corvane {
namespace {

constexpr int kSmallJob = 5'000;
constexpr int kLargeJob = 50'000;
constexpr int kFlaggedJob = 20'000;
constexpr int kPointsPerRow = 250;
constexpr double kSpacingMetres = 10.0;

/// A job of keyed-in points named 1, 2, 3 and so on, in rows: three records a point.
class KeyedJob : public CCorvaneDoc {
 public:
  KeyedJob(benchmark::State& state, int count) {
    NewJobOptions options;
    options.jobPath = m_folder.filePath("Keyed." + branding::CHvnBrandingInfo::Instance()->GetSurveyFileExtension());
    if (!CreateNewJob(options)) state.SkipWithError("The job could not be created.");
    const CSurveyFileDelayWriteHelper writes;
    for (int number = 1; number <= count; ++number) {
      const auto [row, column] = std::div(number, kPointsPerRow);
      CNewKeyinPoint point(QString::number(number), "Fence", {kSpacingMetres * column, kSpacingMetres * row, 100});
      if (!point.Store()) state.SkipWithError("A point could not be stored.");
    }
  }

 private:
  QTemporaryDir m_folder{QDir::current().filePath("editors-XXXXXX")};
};

void StartApplication() {
  static int argumentCount = 0;
  if (!QApplication::instance()) new QApplication(argumentCount, nullptr);
}

/// Filling the point list, which the screen then shows a screenful at a time.
void FillPointList(benchmark::State& state) {
  StartApplication();
  const KeyedJob job(state, static_cast<int>(state.range()));
  ShownPoints points;
  for ([[maybe_unused]] auto run : state) {
    points.Fill(job, PointListFilter::Live);
    benchmark::DoNotOptimize(points.size());
  }
}
BENCHMARK(FillPointList)->Arg(kSmallJob)->Arg(kLargeJob)->Unit(benchmark::kMillisecond);

/// The role of every point, as a list or the map asks for each point it shows.
void FlagEveryPoint(benchmark::State& state) {
  StartApplication();
  const KeyedJob job(state, static_cast<int>(state.range()));
  for ([[maybe_unused]] auto run : state) {
    unsigned icons = 0;
    for (const CPointRecord* point : job.GetPointDatabase().Points()) {
      icons += GetPointIconId(*point).number + static_cast<unsigned>(GetPointDisplayFlags(*point).toInt());
    }
    benchmark::DoNotOptimize(icons);
  }
}
BENCHMARK(FlagEveryPoint)->Arg(kFlaggedJob)->Unit(benchmark::kMillisecond);

/// Opening the raw data: a top-level entry for each record, whose children wait until they are looked at.
void FillRawDataTree(benchmark::State& state) {
  StartApplication();
  const KeyedJob job(state, static_cast<int>(state.range()));
  RawDataTree tree(job);
  for ([[maybe_unused]] auto run : state) {
    tree.Fill();
    benchmark::DoNotOptimize(tree.TopNodes().size());
  }
  state.counters["records"] = static_cast<double>(job.GetRecordIndex().GetCount());
}
BENCHMARK(FillRawDataTree)->Arg(kSmallJob)->Arg(kLargeJob)->Unit(benchmark::kMillisecond);

/// A text search through every record that finds nothing, the longest a search takes.
void SearchRawDataInVain(benchmark::State& state) {
  StartApplication();
  const KeyedJob job(state, static_cast<int>(state.range()));
  RawDataTree tree(job);
  tree.Fill();
  for ([[maybe_unused]] auto run : state) benchmark::DoNotOptimize(tree.FindString("Manhole", false, true).size());
}
BENCHMARK(SearchRawDataInVain)->Arg(kSmallJob)->Arg(kLargeJob)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane
