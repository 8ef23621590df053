#include <benchmark/benchmark.h>

#include <QApplication>

#include "corvane/document/job_document.h"
#include "corvane/document/point_uses.h"
#include "corvane/editors/point_list.h"
#include "corvane/editors/raw_data/raw_data_tree.h"
#include "corvane/format/progress_scope.h"
#include "corvane/jobdata/point_database.h"
#include "keyed_job.h"

namespace corvane {
namespace {

constexpr int kSmallJob = 5'000;
constexpr int kLargeJob = 50'000;
constexpr int kFlaggedJob = 20'000;

using bench::KeyedJob;
using bench::StartApplication;

/// Filling the point list, which the screen then shows a screenful at a time.
void FillPointList(benchmark::State& state) {
  StartApplication();
  const KeyedJob job(state, static_cast<int>(state.range()), "editors");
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
  const KeyedJob job(state, static_cast<int>(state.range()), "editors");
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
  const KeyedJob job(state, static_cast<int>(state.range()), "editors");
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
  const KeyedJob job(state, static_cast<int>(state.range()), "editors");
  RawDataTree tree(job);
  tree.Fill();
  ProgressScope progress;  // never shown, so it measures the search alone
  const RawDataTextQuery query{.text = "Manhole", .wholeWord = true};
  for ([[maybe_unused]] auto run : state) benchmark::DoNotOptimize(tree.FindString(0, query, progress).hits.size());
}
BENCHMARK(SearchRawDataInVain)->Arg(kSmallJob)->Arg(kLargeJob)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane
