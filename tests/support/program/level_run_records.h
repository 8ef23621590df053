#pragma once

#include <QString>

#include "support/program/job_builder.h"

namespace corvane {

/// Stores a loop opened on `benchmark`, with a single-wire backsight on it and a sideshot that levels `sideshot`, a
/// point stored at `at` without an elevation, as the levelling screens store them; the job is then worked out again.
/// The sideshot's elevation is the benchmark's plus `backsight` less `foresight`.
void LevelSideshotFromBenchmark(JobBuilder& job, const QString& benchmark, const QString& sideshot, const CLocation& at,
                                double backsight, double foresight);

}  // namespace corvane
