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
#include "corvane/jobdata/builders/new_trss_point.h"
#include "corvane/setup/current_setup.h"
#include "framework/angles.h"

namespace corvane {
namespace {

using Seconds = std::chrono::duration<double>;

constexpr int kShotsPerRing = 1000;
constexpr double kRingSpacingMetres = 5.0;

/// A job of sideshots named 1, 2, 3 and so on, from one station.
class ShotJob : public CCorvaneDoc {
 public:
  ShotJob(benchmark::State& state, int count) : m_state(state) {
    NewJobOptions options;
    options.jobPath = m_folder.filePath("Shots." + branding::CHvnBrandingInfo::Instance()->GetSurveyFileExtension());
    Check(CreateNewJob(options));
    SetUpStation();
    const CSurveyFileDelayWriteHelper writes;
    while (m_count < count) StoreNextShot();
  }

  void StoreNextShot() {
    const auto [ring, step] = std::div(++m_count, kShotsPerRing);
    CNewTrssPoint shot(QString::number(m_count), "GS");
    shot.m_target = &m_target;
    shot.m_shot.m_horizontalAngle = kTwoPi * step / kShotsPerRing;
    shot.m_shot.m_zenithAngle = kHalfPi;
    shot.m_shot.m_slopeDistance = (ring + 1) * kRingSpacingMetres;
    shot.m_noFeedbackSound = true;
    const CPointRecord* point = shot.StorePoint();
    Check(point && point->Has3DPosition());
  }

  Seconds TimeStoring(int count) {
    const auto start = std::chrono::steady_clock::now();
    for (int stored = 0; stored < count; ++stored) StoreNextShot();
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
  void SetUpStation() {
    Check(CNewKeyinPoint("Station", "CP", {5000, 2000, 100}).Store());
    StationSetupParameterBlock setup;
    setup.m_occupiedPointName = "Station";
    setup.SetBacksightAzimuth(0);
    setup.m_instrumentCircle = 0;
    Check(GetCurrentSetup().ApplyStationSetup(setup));
  }

  void Check(bool isDone) {
    if (!isDone) m_state.SkipWithError("The job could not be written or read.");
  }

  benchmark::State& m_state;
  // Not in the system's temporary folder, which may lie in memory, where a sync costs nothing.
  QTemporaryDir m_folder{QDir::current().filePath("job-document-XXXXXX")};
  CSmartTarget m_target{"Pole", TargetTypes::Prism};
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

/// Opening and recalculating 100,000 shots, against 10,000.
void OpenGrowth(benchmark::State& state) {
  StartApplication();
  for ([[maybe_unused]] auto run : state) {
    const Seconds small = ShotJob(state, 10'000).TimeOpening();
    const Seconds large = ShotJob(state, 100'000).TimeOpening();
    state.counters["large_s"] = large.count();
    state.counters["ratio"] = large / small;
    state.counters["peak_MiB"] = GetPeakMebibytes();
  }
}
BENCHMARK(OpenGrowth)->Iterations(1)->Unit(benchmark::kSecond);

/// Storing one more sideshot in a job of 100,000, against a job of 100.
void ShotInLargeJob(benchmark::State& state) {
  constexpr int kTimedShots = 100;
  StartApplication();
  for ([[maybe_unused]] auto run : state) {
    const Seconds small = ShotJob(state, 100).TimeStoring(kTimedShots);
    const Seconds large = ShotJob(state, 100'000).TimeStoring(kTimedShots);
    state.counters["large_s"] = large.count() / kTimedShots;
    state.counters["ratio"] = large / small;
  }
}
BENCHMARK(ShotInLargeJob)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace corvane
