#pragma once

#include <QString>

#include "corvane/namespace.h"

// How a staked point is named, and when two names of one routine may be the same point. A job proposes and steps
// through its own point names (`CJobFileDoc::GetNextPointName`, `IncrementPointName`).

namespace corvane {

class CJobFileDoc;

/// The name in `job` for a point staked from `designName`, by the surveyor's naming rule; the rule of the next free
/// name, and a point without a design name, start from `nextName`, the name proposed for the next point. It may be
/// taken, or too long.
[[nodiscard]] QString MakeDerivedPointName(const CJobFileDoc& job, const QString& designName, const QString& nextName);

/// Whether to go on: the names differ, or the surveyor confirms that the same point is meant.
[[nodiscard]] bool CheckPointNamesDiffer(const QString& first, const QString& second);
[[nodiscard]] bool CheckThreePointNamesDiffer(const QString& first, const QString& second, const QString& third);

}  // namespace corvane
