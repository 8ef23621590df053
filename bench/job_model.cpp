/*
 * Times point lookups, the search for a free name, the idle clean-up and a map query on a job
 * built in memory. Each benchmark builds its `GridJob` before the timed loop, so only the
 * operation itself is measured. Running the lookups at two job sizes shows whether they slow down
 * as the job grows.
 */
#include <benchmark/benchmark.h>

#include "corvane/frame/idle_work.h"
#include "corvane/jobdata/job_file_doc.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/spatial/mapping_database.h"
#include "corvane/settings/settings.h"
#include "jobfile/records/point_records.h"

namespace corvane {
namespace {

constexpr int kSmallJob = 500;
constexpr int kLargeJob = 50'000;
constexpr int kPointsPerRow = 250;
constexpr double kSpacingMetres = 10.0;

/// Points named 1, 2, 3 and so on, in rows.
class GridJob : public CJobFileDoc {
 public:
  explicit GridJob(std::int64_t count) : CJobFileDoc(GetSettings()) {
    CJobFileDoc::DeleteContents();
    for (int number = 1; number <= count; ++number) {
      auto reduction = std::make_unique<CSurveyFileRecordPointReduction>();
      // Point 251 gives remainder 1 and quotient 1, so east 10 and north 10. Numbers start at 1,
      // so the first row has no point at east 0 and holds 249.
      reduction->m_currentEast = kSpacingMetres * std::div(number, kPointsPerRow).rem;
      reduction->m_currentNorth = kSpacingMetres * std::div(number, kPointsPerRow).quot;
      auto metaData = std::make_unique<CSurveyFileRecordPointMetaData>();
      metaData->m_pointName = QString::number(number);
      // The reduction goes in first because the metadata refers to it by id.
      metaData->m_reduction = Insert(std::move(reduction));
      m_lastId = Insert(std::move(metaData));
      GetPointDatabase().AddPoint(std::make_unique<CPointRecord>(*this, m_lastId));
    }
  }

  CDbId m_lastId;

 private:
  CDbId Insert(std::unique_ptr<CSurveyFileRecord> record) {
    // The pointer has been moved away, so the id is read from the record that the index holds.
    return m_RecordIndex.GetAt(m_RecordIndex.Insert(std::move(record)))->GetId();
  }
};

void FindPointByName(benchmark::State& state) {
  const GridJob job(state.range());
  // The last point added, so a search from the front would pass all the others.
  const QString name = QString::number(state.range());
  for ([[maybe_unused]] auto run : state) benchmark::DoNotOptimize(job.GetPointDatabase().FindPointByName(name));
}
BENCHMARK(FindPointByName)->Arg(kSmallJob)->Arg(kLargeJob);

void FindPointById(benchmark::State& state) {
  const GridJob job(state.range());
  for ([[maybe_unused]] auto run : state) benchmark::DoNotOptimize(job.GetPointDatabase().FindPointById(job.m_lastId));
}
BENCHMARK(FindPointById)->Arg(kSmallJob)->Arg(kLargeJob);

void NextFreeNameAfterEveryPoint(benchmark::State& state) {
  const GridJob job(state.range());
  for ([[maybe_unused]] auto run : state) benchmark::DoNotOptimize(job.GetNextPointName("1"));
}
BENCHMARK(NextFreeNameAfterEveryPoint)->Arg(kLargeJob)->Unit(benchmark::kMillisecond);

/// The pass that the program makes after each burst of input, over a job with no point to remove.
void IdleCleanUp(benchmark::State& state) {
  GridJob job(state.range());
  for ([[maybe_unused]] auto run : state) DeleteUnusedTemporaryPoints(job);
}
BENCHMARK(IdleCleanUp)->Arg(kLargeJob)->Unit(benchmark::kMillisecond);

// The square from east 95 to 105 and north 5 to 15 holds one point, number 260, in both job sizes.
void PickOnTheMap(benchmark::State& state) {
  const GridJob job(state.range());
  for ([[maybe_unused]] auto run : state)
    benchmark::DoNotOptimize(job.GetMappingDatabase().QueryPoints({95, 15}, {105, 5}));
}
BENCHMARK(PickOnTheMap)->Arg(kSmallJob)->Arg(kLargeJob);

}  // namespace
}  // namespace corvane
