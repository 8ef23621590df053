// The automatic linework: storing a point at the end of a long line, and drawing a whole job's lines again.

#include <benchmark/benchmark.h>

#include <chrono>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "branding/branding_info.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_scopes.h"
#include "corvane/document/new_job_options.h"
#include "corvane/features/feature_library.h"
#include "corvane/jobdata/builders/new_keyin_point.h"

namespace corvane {
namespace {

using Seconds = std::chrono::duration<double>;

constexpr char kLibrary[] =
    R"(<FeatureLibrary><Features><Feature code="EOP" type="Line"/></Features></FeatureLibrary>)";
constexpr double kPointSpacingMetres = 2.0;

/// A job whose points each carry one code, on lines of equal length.
class CodedJob : public CCorvaneDoc {
 public:
  explicit CodedJob(benchmark::State& state) : m_state(state) {
    NewJobOptions options;
    options.jobPath = m_folder.filePath("Lines." + branding::CHvnBrandingInfo::Instance()->GetSurveyFileExtension());
    Check(CreateNewJob(options));
    SetUpJob();
    QFile library(m_folder.filePath("codes.kdl"));
    Check(library.open(QIODevice::WriteOnly) && library.write(kLibrary) > 0);
    library.close();
    Check(static_cast<bool>(LoadFeatureLibrary("codes.kdl")));
  }

  /// The points of `lines` lines of `length` points each, every line begun with "st".
  void StoreLines(int lines, int length) {
    const CSurveyFileDelayWriteHelper writes;
    for (int line = 0; line < lines; ++line) {
      for (int point = 0; point < length; ++point) StorePoint(line, point);
    }
  }

  Seconds TimeStoring(int line, int point) {
    const auto start = std::chrono::steady_clock::now();
    StorePoint(line, point);
    return std::chrono::steady_clock::now() - start;
  }

  Seconds TimeRebuilding() {
    const auto start = std::chrono::steady_clock::now();
    RefreshLinework();
    return std::chrono::steady_clock::now() - start;
  }

 private:
  void StorePoint(int line, int point) {
    const QString key = QStringLiteral("EOP%1").arg(line + 1);
    CNewKeyinPoint builder(QString::number(++m_count), {},
                           {point * kPointSpacingMetres, line * kPointSpacingMetres * 10, 100});
    builder.m_attributes = {{.definedName = "EOP", .userCode = key, .lineworkCommand = point == 0 ? "st" : ""}};
    Check(builder.Store());
  }

  void Check(bool isDone) {
    if (!isDone) m_state.SkipWithError("The coded job could not be written.");
  }

  benchmark::State& m_state;
  QTemporaryDir m_folder{QDir::current().filePath("features-XXXXXX")};
  int m_count = 0;
};

void StartApplication() {
  static int argumentCount = 0;
  if (!QApplication::instance()) new QApplication(argumentCount, nullptr);
}

/// Storing the 2,000th point of one line, against its 200th.
void StoreAtTheEndOfALongLine(benchmark::State& state) {
  StartApplication();
  for ([[maybe_unused]] auto run : state) {
    CodedJob shortLine(state);
    shortLine.StoreLines(1, 199);
    const Seconds small = shortLine.TimeStoring(0, 199);
    CodedJob longLine(state);
    longLine.StoreLines(1, 1999);
    const Seconds large = longLine.TimeStoring(0, 1999);
    state.counters["large_ms"] = large.count() * 1000;
    state.counters["ratio"] = large / small;
  }
}
BENCHMARK(StoreAtTheEndOfALongLine)->Iterations(1)->Unit(benchmark::kMillisecond);

/// Drawing the lines of 20,000 coded points again, against 2,000.
void RebuildJobLinework(benchmark::State& state) {
  StartApplication();
  for ([[maybe_unused]] auto run : state) {
    CodedJob small(state);
    small.StoreLines(10, 200);
    const Seconds smallTime = small.TimeRebuilding();
    CodedJob large(state);
    large.StoreLines(100, 200);
    const Seconds largeTime = large.TimeRebuilding();
    state.counters["large_s"] = largeTime.count();
    state.counters["ratio"] = largeTime / smallTime;
  }
}
BENCHMARK(RebuildJobLinework)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace corvane
