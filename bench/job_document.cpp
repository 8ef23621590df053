#include "corvane/document/job_document.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "branding/branding_info.h"
#include "corvane/document/job_scopes.h"
#include "corvane/document/new_job_options.h"
#include "corvane/jobdata/builders/new_keyin_point.h"

namespace corvane {
namespace {

using Seconds = std::chrono::duration<double>;

constexpr int kPointsPerRow = 250;
constexpr double kSpacingMetres = 10.0;

/// A job of points named 1, 2, 3 and so on, in rows.
class GridJob : public CCorvaneDoc {
 public:
  GridJob(benchmark::State& state, int count) : m_state(state) {
    NewJobOptions options;
    options.jobPath = m_folder.filePath("Grid." + branding::CHvnBrandingInfo::Instance()->GetSurveyFileExtension());
    Check(CreateNewJob(options));
    const CSurveyFileDelayWriteHelper writes;
    while (m_count < count) StoreNextPoint();
  }

  void StoreNextPoint() {
    const auto [row, column] = std::div(++m_count, kPointsPerRow);
    CNewKeyinPoint point(QString::number(m_count), "GS", {column * kSpacingMetres, row * kSpacingMetres, 100});
    Check(point.Store());
  }

  Seconds TimeStoring(int count) {
    const auto start = std::chrono::steady_clock::now();
    for (int stored = 0; stored < count; ++stored) StoreNextPoint();
    return std::chrono::steady_clock::now() - start;
  }

  Seconds TimeOpening() {
    const QString path = GetJobFilePath();
    DeleteContents();
    const auto start = std::chrono::steady_clock::now();
    Check(OpenJob(path));
    return std::chrono::steady_clock::now() - start;
  }

 private:
  void Check(bool isDone) {
    if (!isDone) m_state.SkipWithError("The job could not be written or read.");
  }

  benchmark::State& m_state;
  // Not in the system's temporary folder, which may lie in memory, where a sync costs nothing.
  QTemporaryDir m_folder{QDir::current().filePath("job-document-XXXXXX")};
  int m_count = 0;
};

/// A long recalculation shows a wait box, which needs an application.
void StartApplication() {
  static int argumentCount = 0;
  if (!QApplication::instance()) new QApplication(argumentCount, nullptr);
}

double GetPeakMebibytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024;
}

/// Opening and recalculating 100,000 points, against 10,000.
void OpenGrowth(benchmark::State& state) {
  StartApplication();
  for ([[maybe_unused]] auto run : state) {
    const Seconds small = GridJob(state, 10'000).TimeOpening();
    const Seconds large = GridJob(state, 100'000).TimeOpening();
    state.counters["large_s"] = large.count();
    state.counters["ratio"] = large / small;
    state.counters["peak_MiB"] = GetPeakMebibytes();
  }
}
BENCHMARK(OpenGrowth)->Iterations(1)->Unit(benchmark::kSecond);

/// Storing one more point in a job of 100,000, against a job of 100.
void PointInLargeJob(benchmark::State& state) {
  constexpr int kTimedPoints = 100;
  StartApplication();
  for ([[maybe_unused]] auto run : state) {
    const Seconds small = GridJob(state, 100).TimeStoring(kTimedPoints);
    const Seconds large = GridJob(state, 100'000).TimeStoring(kTimedPoints);
    state.counters["large_s"] = large.count() / kTimedPoints;
    state.counters["ratio"] = large / small;
  }
}
BENCHMARK(PointInLargeJob)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace corvane
