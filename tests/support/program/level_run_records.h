#pragma once

#include <QString>

#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {

/// A benchmark that the loop Loop1 opens on, as the level run's screens open it.
class LoopBenchmark {
 public:
  /// Keys the point in at `at`, with its elevation, and opens the loop on it.
  LoopBenchmark(JobBuilder& job, const QString& name, const CLocation& at);

  /// Opens the job again, and expects the loop still to open on the benchmark, the same point at its keyed elevation.
  void ExpectKeptAfterReopening() const;

 private:
  JobBuilder& m_job;
  QString m_name;
  CLocation m_at;
  CDbId m_point;
};

/// The point-exists page that a loop's benchmark brings up where its name is typed for a measurement: it shows
/// Overwrite greyed and says why, and the surveyor takes the next free name.
void TakeTheNextFreeNameForTheBenchmark(::test::Surveyor& surveyor, DialogId page);

/// Stores a loop opened on `benchmark`, with a single-wire backsight on it and a sideshot that levels `sideshot`, a
/// point stored at `at` without an elevation, as the levelling screens store them; the job is then worked out again.
/// The sideshot's elevation is the benchmark's plus `backsight` less `foresight`.
void LevelSideshotFromBenchmark(JobBuilder& job, const QString& benchmark, const QString& sideshot, const CLocation& at,
                                double backsight, double foresight);

}  // namespace corvane
