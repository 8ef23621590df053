#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "branding/branding_info.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_life_cycle.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/job_scopes.h"
#include "corvane/document/new_job_options.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"

// What the benchmarks of the screens over a large job share: the job, and the application its screens need.
namespace corvane::bench {

/// A job of keyed-in points named 1, 2, 3 and so on, in rows of 250 ten metres apart: three records a point. It lies
/// in a folder of its own below the current one, named after `folderStem`, which goes with the job.
class KeyedJob : public CCorvaneDoc {
 public:
  KeyedJob(benchmark::State& state, int count, const QString& folderStem)
      : CCorvaneDoc(GetGlobals(), GetSettings()), m_folder(FolderFor(folderStem)) {
    NewJobOptions options;
    options.jobPath = m_folder.filePath("Keyed." + branding::CHvnBrandingInfo::Instance()->GetSurveyFileExtension());
    if (!JobLifeCycle(*this).CreateNewJob(options)) state.SkipWithError("The job could not be created.");
    const CSurveyFileDelayWriteHelper writes(*this);
    for (int number = 1; number <= count; ++number) {
      const auto [row, column] = std::div(number, kPointsPerRow);
      CNewKeyinPoint point(*this, QString::number(number), "Fence",
                           {kSpacingMetres * column, kSpacingMetres * row, 100});
      if (!JobPointStore(*this).StorePoint(point)) state.SkipWithError("A point could not be stored.");
    }
  }

 private:
  static constexpr int kPointsPerRow = 250;
  static constexpr double kSpacingMetres = 10.0;

  static QString FolderFor(const QString& stem) { return QDir::current().filePath(stem + "-XXXXXX"); }

  QTemporaryDir m_folder;
};

inline void StartApplication() {
  static int argumentCount = 0;
  if (!QApplication::instance()) new QApplication(argumentCount, nullptr);
}

}  // namespace corvane::bench
