// The automatic linework: storing a point at the end of a long line, and drawing a whole job's lines again; and reading
// a large feature library.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <utility>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "branding/branding_info.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_feature_records.h"
#include "corvane/document/job_life_cycle.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/job_scopes.h"
#include "corvane/document/new_job_options.h"
#include "corvane/features/feature_library.h"
#include "corvane/features/parse_kdl.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "median.h"
#include "targets.h"

namespace corvane {
namespace {

using bench::Median;

using Seconds = std::chrono::duration<double>;

constexpr char kLibrary[] =
    R"(<FeatureLibrary><Features><Feature code="EOP" type="Line"/></Features></FeatureLibrary>)";
constexpr double kPointSpacingMetres = 2.0;
// Jobs are made in the working folder, not in the system's temporary folder, which may lie in memory.
const QString kJobFolder = QStringLiteral("features-XXXXXX");

double ProcessorSeconds() {
  timespec time{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

/// A job whose points each carry one code, on lines of equal length.
class CodedJob : public CCorvaneDoc {
 public:
  /// A new job, with its library, in a folder of its own.
  explicit CodedJob(benchmark::State& state)
      : CCorvaneDoc(GetGlobals(), GetSettings()),
        m_state(state),
        m_folder(std::make_unique<QTemporaryDir>(kJobFolder)) {
    NewJobOptions options;
    options.jobPath = m_folder->filePath("Lines." + branding::CHvnBrandingInfo::Instance()->GetSurveyFileExtension());
    Check(JobLifeCycle(*this).CreateNewJob(options));
    JobLifeCycle(*this).SetUpJob();
    QFile library(m_folder->filePath("codes.kdl"));
    Check(library.open(QIODevice::WriteOnly) && library.write(kLibrary) > 0);
    library.close();
    Check(static_cast<bool>(FeatureRecords().LoadFeatureLibrary("codes.kdl")));
  }
  /// Opens a job that another made, which draws its lines.
  CodedJob(benchmark::State& state, const QString& path) : CCorvaneDoc(GetGlobals(), GetSettings()), m_state(state) {
    Check(JobLifeCycle(*this).OpenJob(path));
  }

  /// Hands on the folder that holds the job and its library, which goes with the last of its holders.
  [[nodiscard]] std::unique_ptr<QTemporaryDir> TakeFolder() { return std::move(m_folder); }

  /// The points of `lines` lines of `length` points each, every line begun with "st".
  void StoreLines(int lines, int length) {
    const CSurveyFileDelayWriteHelper writes(*this);
    for (int line = 0; line < lines; ++line) {
      for (int point = 0; point < length; ++point) StorePoint(line, point);
    }
  }

  Seconds TimeStoring(int line, int point) {
    const auto start = std::chrono::steady_clock::now();
    StorePoint(line, point);
    return std::chrono::steady_clock::now() - start;
  }

  /// Processor time in seconds.
  double TimeRebuilding() {
    const double start = ProcessorSeconds();
    FeatureRecords().RefreshLinework();
    return ProcessorSeconds() - start;
  }

 private:
  void StorePoint(int line, int point) {
    const QString key = QStringLiteral("EOP%1").arg(line + 1);
    CNewKeyinPoint builder(*this, QString::number(++m_count), {},
                           {point * kPointSpacingMetres, line * kPointSpacingMetres * 10, 100});
    builder.m_attributes = {{.definedName = "EOP", .userCode = key, .lineworkCommand = point == 0 ? "st" : ""}};
    Check(JobPointStore(*this).StorePoint(builder));
  }

  void Check(bool isDone) {
    if (!isDone) m_state.SkipWithError("The coded job could not be written.");
  }

  benchmark::State& m_state;
  std::unique_ptr<QTemporaryDir> m_folder;
  int m_count = 0;
};

void StartApplication() {
  static int argumentCount = 0;
  if (!QApplication::instance()) new QApplication(argumentCount, nullptr);
}

/// Storing the 2,000th point of one line, against its 200th. A store ends with the disk's sync, whose wait varies far
/// more than the program's work, so each store is judged by its processor time. The two lines are in two jobs open
/// side by side, and the points either side of those two are stored by turns, one in each job, so that both stores of
/// a turn meet the machine alike: on a shared machine the program runs at one of two speeds, some 1.8 times apart, from
/// one moment to the next, and a line whose stores all fell at the other speed would move the ratio by that much. The
/// benchmark is judged by the median of the turns' ratios ("ratio", held to `kTargetRatio`); "wall_ratio" compares the
/// two lines' medians on the clock.
void StoreAtTheEndOfALongLine(benchmark::State& state) {
  constexpr int kTimedStores = 21;
  constexpr int kSmallPoint = 199;
  constexpr int kLargePoint = 1999;
  constexpr double kTargetRatio = 1.3;
  StartApplication();
  for ([[maybe_unused]] auto run : state) {
    CodedJob small(state);
    CodedJob large(state);
    small.StoreLines(1, kSmallPoint - kTimedStores / 2);
    large.StoreLines(1, kLargePoint - kTimedStores / 2);
    std::vector<double> smallWall;
    std::vector<double> largeWall;
    std::vector<double> largeWork;
    std::vector<double> ratios;
    const auto timeStore = [](CodedJob& job, int point, std::vector<double>& wall) {
      const double startWork = ProcessorSeconds();
      wall.push_back(job.TimeStoring(0, point).count());
      return ProcessorSeconds() - startWork;
    };
    for (int turn = -kTimedStores / 2; turn <= kTimedStores / 2; ++turn) {
      const double smallWork = timeStore(small, kSmallPoint + turn, smallWall);
      largeWork.push_back(timeStore(large, kLargePoint + turn, largeWall));
      ratios.push_back(largeWork.back() / smallWork);
    }
    state.counters["large_ms"] = Median(largeWall) * 1000;
    state.counters["large_work_ms"] = Median(largeWork) * 1000;
    HoldAtMost(state, "ratio", Median(ratios), kTargetRatio);
    state.counters["wall_ratio"] = Median(largeWall) / Median(smallWall);
  }
}
BENCHMARK(StoreAtTheEndOfALongLine)->Iterations(1)->Unit(benchmark::kMillisecond);

/// Drawing the lines of 20,000 coded points again, against 2,000, in processor time. The two are opened by turns, each
/// in a new document that draws its lines once as it opens, so that both meet the allocator and the caches in the same
/// state, and each turn rebuilds both, one right after the other. The benchmark is judged by the median of the turns'
/// ratios ("ratio", held to `kTargetRatio`): on a shared machine a rebuild runs at one of two speeds, some 1.8 times
/// apart, from one moment to the next, and a ratio of the two jobs' medians taken at different speeds would be off by
/// that much.
void RebuildJobLinework(benchmark::State& state) {
  constexpr int kRebuilds = 21;
  constexpr int kPointsPerLine = 200;
  constexpr double kTargetRatio = 11;
  StartApplication();
  const auto makeJob = [&](int lines) {
    CodedJob job(state);
    job.StoreLines(lines, kPointsPerLine);
    return std::pair{job.GetJobFilePath(), job.TakeFolder()};
  };
  for ([[maybe_unused]] auto run : state) {
    const auto [smallPath, smallFolder] = makeJob(10);
    const auto [largePath, largeFolder] = makeJob(100);
    std::vector<double> small;
    std::vector<double> large;
    std::vector<double> ratios;
    for (int rebuild = 0; rebuild < kRebuilds; ++rebuild) {
      small.push_back(CodedJob(state, smallPath).TimeRebuilding());
      large.push_back(CodedJob(state, largePath).TimeRebuilding());
      ratios.push_back(large.back() / small.back());
    }
    state.counters["small_s"] = Median(small);
    state.counters["large_s"] = Median(large);
    HoldAtMost(state, "ratio", Median(ratios), kTargetRatio);
  }
}
BENCHMARK(RebuildJobLinework)->Iterations(1)->Unit(benchmark::kSecond);

/// A feature library of point codes C1, C2, and so on, as many layers L1, L2 and so on, and a code A with as many
/// attributes: each name is looked for among those read before it.
QByteArray LibraryOf(int codes) {
  QByteArray library = "<FeatureLibrary><Layers>";
  for (int code = 1; code <= codes; ++code) library += R"(<Layer name="L)" + QByteArray::number(code) + R"("/>)";
  library += R"(</Layers><Features><Feature code="A">)";
  for (int code = 1; code <= codes; ++code) {
    library += R"(<Attribute name="T)" + QByteArray::number(code) + R"(" kind="Text"/>)";
  }
  library += "</Feature>";
  for (int code = 1; code <= codes; ++code) library += R"(<Feature code="C)" + QByteArray::number(code) + R"("/>)";
  return library + "</Features></FeatureLibrary>";
}

/// Reading a feature library of 40,000 codes, layers and attributes, against one of 4,000: the counter "ratio" is 10
/// when reading grows linearly.
void ReadLargeFeatureLibrary(benchmark::State& state) {
  constexpr int kSmall = 4'000;
  constexpr int kLarge = 40'000;
  StartApplication();
  const auto timeReading = [&](int codes) {
    const QByteArray contents = LibraryOf(codes);
    CKdlData library;
    QStringList messages;
    QElapsedTimer timer;
    timer.start();
    if (!CParseKDL(library).ParseContents(contents, "Large.kdl", messages) ||
        std::ssize(library.Features()) != codes + 1 || std::ssize(library.Layers()) != codes) {
      state.SkipWithError("The library was not read whole.");
    }
    return timer.nsecsElapsed() / 1e9;
  };
  for ([[maybe_unused]] auto run : state) {
    const double small = timeReading(kSmall);
    const double large = timeReading(kLarge);
    state.counters["large_s"] = large;
    state.counters["ratio"] = large / small;
  }
}
BENCHMARK(ReadLargeFeatureLibrary)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace corvane
