#include "corvane/document/job_document.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <iterator>
#include <string>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "branding/branding_info.h"
#include "corvane/document/job_life_cycle.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/job_scopes.h"
#include "corvane/document/new_job_options.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/builders/new_trss_point.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "framework/angles.h"
#include "median.h"
#include "targets.h"

namespace corvane {
namespace {

using bench::Median;

using Seconds = std::chrono::duration<double>;

constexpr int kShotsPerRing = 1000;
constexpr double kRingSpacingMetres = 5.0;

double ProcessorMs() {
  timespec time{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
  return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_nsec) / 1e6;
}

/// How long an opening took, on the clock and in processor time, in seconds.
struct OpeningTime {
  double wall = 0;
  double work = 0;
};

// Jobs are made in the working folder, not in the system's temporary folder, which may lie in memory, where a sync
// costs nothing.
constexpr const char* kJobFolder = "job-document-XXXXXX";

/// A job of sideshots named 1, 2, 3 and so on, from one station.
class ShotJob : public CCorvaneDoc {
 public:
  /// Makes a new job of `count` sideshots in the folder and keeps it open.
  ShotJob(benchmark::State& state, const QTemporaryDir& folder, const QString& name, int count)
      : CCorvaneDoc(GetGlobals(), GetSettings()), m_state(state), m_folder(folder.path()) {
    Create(name, count);
  }
  /// Opens a job that another made.
  ShotJob(benchmark::State& state, const QString& path) : CCorvaneDoc(GetGlobals(), GetSettings()), m_state(state) {
    Check(JobLifeCycle(*this).OpenJob(path));
  }

  /// Makes a new job of `count` sideshots in the same folder and keeps it open.
  void Create(const QString& name, int count) {
    NewJobOptions options;
    options.jobPath = m_folder.filePath(name + '.' + branding::CHvnBrandingInfo::Instance()->GetSurveyFileExtension());
    Check(JobLifeCycle(*this).CreateNewJob(options));
    SetUpStation();
    m_count = 0;
    const CSurveyFileDelayWriteHelper writes(*this);
    while (m_count < count) StoreNextShot();
  }

  /// Opens a job that this one made, whose last shot is named `count`, to store more shots in it.
  void Reopen(const QString& path, int count) {
    DeleteContents();
    Check(JobLifeCycle(*this).OpenJob(path));
    m_count = count;
  }

  [[nodiscard]] int GetCount() const { return m_count; }

  void StoreNextShot() {
    const auto [ring, step] = std::div(++m_count, kShotsPerRing);
    CNewTrssPoint shot(*this, QString::number(m_count), "GS");
    shot.m_target = &m_target;
    shot.m_shot.m_horizontalAngle = kTwoPi * step / kShotsPerRing;
    shot.m_shot.m_zenithAngle = kHalfPi;
    shot.m_shot.m_slopeDistance = (ring + 1) * kRingSpacingMetres;
    shot.m_noFeedbackSound = true;
    const CPointRecord* point = JobPointStore(*this).StorePoint(shot);
    Check(point && point->Has3DPosition());
  }

  Seconds TimeStoring(int count) {
    const auto start = std::chrono::steady_clock::now();
    for (int stored = 0; stored < count; ++stored) StoreNextShot();
    return std::chrono::steady_clock::now() - start;
  }

  OpeningTime TimeOpening() {
    const QString path = GetJobFilePath();
    DeleteContents();
    const auto start = std::chrono::steady_clock::now();
    const double startWork = ProcessorMs();
    Check(JobLifeCycle(*this).OpenJob(path));
    return {Seconds(std::chrono::steady_clock::now() - start).count(), (ProcessorMs() - startWork) / 1e3};
  }

 private:
  void SetUpStation() {
    Check(JobPointStore(*this).StorePoint(CNewKeyinPoint(*this, "Station", "CP", {5000, 2000, 100})));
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
  QDir m_folder;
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

/// The path of a new job of `count` sideshots in the folder.
QString MakeShotJob(benchmark::State& state, const QTemporaryDir& folder, const QString& name, int count) {
  return ShotJob(state, folder, name, count).GetJobFilePath();
}

/// The medians of the openings.
OpeningTime Median(const std::vector<OpeningTime>& openings) {
  std::vector<double> wall;
  std::vector<double> work;
  for (const OpeningTime& opening : openings) {
    wall.push_back(opening.wall);
    work.push_back(opening.work);
  }
  return {Median(wall), Median(work)};
}

/// Opening and recalculating 100,000 shots, against 10,000. Each job is judged by the median of five openings, as a
/// single opening of the small one is short enough for a busy machine to upset the ratio. The two jobs are opened by
/// turns, so that both meet the machine in the same state, each in a document of its own that has opened it once
/// before, as one that held the large job leaves its indexes at their size. The counter "ratio" compares the
/// processor time, which other work on the machine disturbs less; "wall_ratio" compares the time on the clock. The
/// ratio is held to `kTargetRatio` and the peak of memory to `kTargetPeakMebibytes`.
void OpenGrowth(benchmark::State& state) {
  constexpr int kOpenings = 5;
  constexpr double kTargetRatio = 12;
  constexpr double kTargetPeakMebibytes = 300;
  StartApplication();
  for ([[maybe_unused]] auto run : state) {
    const QTemporaryDir folder(QDir::current().filePath(kJobFolder));
    const QString smallPath = MakeShotJob(state, folder, "Small", 10'000);
    const QString largePath = MakeShotJob(state, folder, "Large", 100'000);
    std::vector<OpeningTime> smallOpenings;
    std::vector<OpeningTime> largeOpenings;
    for (int opening = 0; opening < kOpenings; ++opening) {
      smallOpenings.push_back(ShotJob(state, smallPath).TimeOpening());
      largeOpenings.push_back(ShotJob(state, largePath).TimeOpening());
    }
    const OpeningTime small = Median(smallOpenings);
    const OpeningTime large = Median(largeOpenings);
    state.counters["small_work_s"] = small.work;
    state.counters["large_s"] = large.wall;
    state.counters["large_work_s"] = large.work;
    HoldAtMost(state, "ratio", large.work / small.work, kTargetRatio);
    state.counters["wall_ratio"] = large.wall / small.wall;
    HoldAtMost(state, "peak_MiB", GetPeakMebibytes(), kTargetPeakMebibytes);
  }
}
BENCHMARK(OpenGrowth)->Iterations(1)->Unit(benchmark::kSecond);

/// The time of one shot on the clock and the processor time that the program spent on it. The difference is the
/// time it waited, which is mostly the disk's sync of the record.
struct ShotTime {
  double wallMs = 0;
  double workMs = 0;
};

ShotTime TimeOneShot(ShotJob& job) {
  const auto start = std::chrono::steady_clock::now();
  const double startWork = ProcessorMs();
  job.StoreNextShot();
  return {std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
          ProcessorMs() - startWork};
}

/// The medians of a job's shots, with their counters named after the job.
void Report(benchmark::State& state, const std::string& job, const std::vector<ShotTime>& shots) {
  std::vector<double> wall;
  std::vector<double> work;
  std::vector<double> wait;
  for (const ShotTime& shot : shots) {
    wall.push_back(shot.wallMs);
    work.push_back(shot.workMs);
    wait.push_back(std::max(shot.wallMs - shot.workMs, 0.0));
  }
  state.counters[job + "_ms"] = Median(wall);
  state.counters[job + "_work_ms"] = Median(work);
  state.counters[job + "_wait_ms"] = Median(wait);
}

/// The median processor time of the shots whose places in their turns lie in [first, last).
double MedianWorkAtPlaces(const std::vector<ShotTime>& shots, int shotsPerTurn, int first, int last) {
  std::vector<double> work;
  for (std::size_t index = 0; index < shots.size(); ++index) {
    const auto place = static_cast<int>(index % static_cast<std::size_t>(shotsPerTurn));
    if (place >= first && place < last) work.push_back(shots[index].workMs);
  }
  return Median(work);
}

/// The ratios of one measurement of `ShotInLargeJob`, of the large job's shots to the small job's.
struct ShotRatios {
  double work = 0;
  double first = 0;
  double steady = 0;
};

/// Storing one more sideshot in a job of 100,000, against a job of 100. The two jobs take turns, a few shots at a
/// time, so that both meet the disk in the same state, and each is judged by the median of its shots. The counter
/// "ratio" compares the program's own work (its processor time); "wall_ratio" compares the time on the clock, which
/// adds the wait for the disk's sync. Beside them, "first_ratio" compares the first shots after each opening, which
/// meet the caches as the opening left them, and "steady_ratio" the shots from the sixth of each turn on. The ratio is
/// held to `kTargetRatio` and the first shots' to `kTargetFirstRatio`. On a machine that others share, what the large
/// job's shots cost beside the small one's moves with what the others do to the caches, by up to a tenth in the ratio
/// and a fifth in the first shots' from one measurement to the next, so the turns are taken in five measurements one
/// after the other and each ratio is the median of the five.
void ShotInLargeJob(benchmark::State& state) {
  constexpr double kTargetRatio = 1.05;
  constexpr double kTargetFirstRatio = 1.3;
  constexpr int kSmallJob = 100;
  constexpr int kLargeJob = 100'000;
  constexpr int kMeasurements = 5;
  constexpr int kTurns = 30;
  constexpr int kShotsPerTurn = 20;
  constexpr int kFirstSteadyPlace = 5;  // the sixth shot of a turn
  StartApplication();
  for ([[maybe_unused]] auto run : state) {
    const QTemporaryDir folder(QDir::current().filePath(kJobFolder));
    ShotJob job(state, folder, "Shots", kLargeJob);
    const QString largePath = job.GetJobFilePath();
    int largeCount = job.GetCount();
    job.Create("Small", kSmallJob);
    const QString smallPath = job.GetJobFilePath();
    int smallCount = job.GetCount();

    std::vector<ShotTime> small;
    std::vector<ShotTime> large;
    const auto takeTurn = [&](const QString& path, int& count, std::vector<ShotTime>& times) {
      job.Reopen(path, count);
      for (int shot = 0; shot < kShotsPerTurn; ++shot) times.push_back(TimeOneShot(job));
      count = job.GetCount();
    };
    std::vector<double> work;
    std::vector<double> first;
    std::vector<double> steady;
    for (int measurement = 0; measurement < kMeasurements; ++measurement) {
      std::vector<ShotTime> measuredSmall;
      std::vector<ShotTime> measuredLarge;
      for (int turn = 0; turn < kTurns; ++turn) {
        takeTurn(smallPath, smallCount, measuredSmall);
        takeTurn(largePath, largeCount, measuredLarge);
      }
      const auto ratioAtPlaces = [&](int firstPlace, int lastPlace) {
        return MedianWorkAtPlaces(measuredLarge, kShotsPerTurn, firstPlace, lastPlace) /
               MedianWorkAtPlaces(measuredSmall, kShotsPerTurn, firstPlace, lastPlace);
      };
      work.push_back(ratioAtPlaces(0, kShotsPerTurn));
      first.push_back(ratioAtPlaces(0, 1));
      steady.push_back(ratioAtPlaces(kFirstSteadyPlace, kShotsPerTurn));
      std::ranges::copy(measuredSmall, std::back_inserter(small));
      std::ranges::copy(measuredLarge, std::back_inserter(large));
    }
    Report(state, "small", small);
    Report(state, "large", large);
    HoldAtMost(state, "ratio", Median(work), kTargetRatio);
    state.counters["wall_ratio"] = state.counters["large_ms"] / state.counters["small_ms"];
    HoldAtMost(state, "first_ratio", Median(first), kTargetFirstRatio);
    // Each side of the first shots' ratio, which tells whether it moved with the large job or the small one.
    state.counters["first_large_work_ms"] = MedianWorkAtPlaces(large, kShotsPerTurn, 0, 1);
    state.counters["first_small_work_ms"] = MedianWorkAtPlaces(small, kShotsPerTurn, 0, 1);
    state.counters["steady_ratio"] = Median(steady);
    // The measurements' own, which tell how far the machine moved them.
    for (int measurement = 0; measurement < kMeasurements; ++measurement) {
      state.counters["first_ratio_" + std::to_string(measurement + 1)] = first[measurement];
      state.counters["ratio_" + std::to_string(measurement + 1)] = work[measurement];
    }
  }
}
BENCHMARK(ShotInLargeJob)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace corvane
