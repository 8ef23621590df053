#pragma once

#include <QString>

#include "corvane/namespace.h"

// How every routine proposes and steps through point names. All but the last two need an open job.

namespace corvane {

class CJobFileDoc;
class CPointRecord;

/// The name itself when it is neither taken nor reserved, otherwise the next one that is free.
[[nodiscard]] QString GetNextFreePointName(const QString& name);
/// Adds `step` to the number at the end of the name; with `untilFree`, again and again until the name is free.
[[nodiscard]] QString IncrementPointNameInJob(const QString& name, bool untilFree, int step = 1);
/// The name in `job` for a point staked from `designName`, by the surveyor's naming rule; the rule of the next free
/// name, and a point without a design name, start from `nextName`, the name proposed for the next point. It may be
/// taken, or too long.
[[nodiscard]] QString MakeDerivedPointName(const CJobFileDoc& job, const QString& designName, const QString& nextName);

/// The neighbours in name order, null at the ends. An empty name gives the first and the last point.
[[nodiscard]] CPointRecord* GetNextPointInJob(const QString& name);
[[nodiscard]] CPointRecord* GetPreviousPointInJob(const QString& name);

/// Whether to go on: the names differ, or the surveyor confirms that the same point is meant.
[[nodiscard]] bool CheckPointNamesDiffer(const QString& first, const QString& second);
[[nodiscard]] bool CheckThreePointNamesDiffer(const QString& first, const QString& second, const QString& third);

}  // namespace corvane
