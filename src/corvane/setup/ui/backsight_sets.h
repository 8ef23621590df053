#pragma once

#include <QString>

#include "corvane/setup/rep_set.h"

namespace corvane {

class CStationSetupWizard;
class JobHandle;

/// Measures backsight sets, each one pointing on face 1 and one on face 2, tests them against the repetition
/// tolerances and stores every accepted set in `job` at once, against the target of its setup. `distanceKind` is the
/// backsight's kind, whose 0 (an azimuth) takes no distance. The wizard and the circle, when given, orient the circle
/// on the first pointing. True when at least one set was measured and the run was not stopped; the sets of a stopped
/// run stay in the list.
[[nodiscard]] bool MeasureBacksightSetList(const JobHandle& job, CRepSetList& sets, int count, int distanceKind,
                                           const QString& name, CStationSetupWizard* wizard = nullptr,
                                           double* circle = nullptr);
/// The same, and the sets of a run that succeeds join the backsight sets of the job's setup.
[[nodiscard]] bool MeasureBacksightSets(const JobHandle& job, int count, int distanceKind, const QString& name,
                                        CStationSetupWizard* wizard = nullptr, double* circle = nullptr);
/// Turns the telescope back to face 1, when an angle shot finds it on face 2.
void EnsureFaceOne();

}  // namespace corvane
