#pragma once

#include <QString>

#include "corvane/setup/rep_set.h"

namespace corvane {

class CCorvaneDoc;

/// Observes repetition sets to the backsight and a foresight in an observing order (BuildObservationOrder), asking
/// the surveyor or letting a motorised instrument point by itself, from the station of the setup in force on `job`.
/// Every shot is stored in the job at once; each set is reduced and accepted, measured again or stopped. The new sets
/// are appended to `sets`. True when the run ended, or the surveyor kept the sets of a stopped run. `earlier` gives the
/// backsight readings of the sets of an earlier run.
[[nodiscard]] bool RepetitionMeasure(CCorvaneDoc& job, CRepSetList& sets, int count, RepetitionFlags measured,
                                     int orderType, const QString& targetName, const CRepSetList* earlier = nullptr);

// The forms that the measuring routines call; each leaves the foresight's target current.

[[nodiscard]] bool MeasureRepetitionSets(CCorvaneDoc& job, CRepSetList& sets, int count, const QString& targetName);
[[nodiscard]] bool MeasureRepetitionSetsMask(CCorvaneDoc& job, CRepSetList& sets, int count, RepetitionFlags measured,
                                             const QString& targetName);
[[nodiscard]] bool MeasureRepetitionSetsOrder(CCorvaneDoc& job, CRepSetList& sets, int count, int orderType,
                                              const QString& targetName);
[[nodiscard]] bool MeasureRepetitionSetsMaskOrder(CCorvaneDoc& job, CRepSetList& sets, int count,
                                                  RepetitionFlags measured, int orderType, const QString& targetName);
[[nodiscard]] bool MeasureRepetitionSetsAfter(CCorvaneDoc& job, CRepSetList& sets, int count, int orderType,
                                              const QString& targetName, const CRepSetList& earlier);

}  // namespace corvane
