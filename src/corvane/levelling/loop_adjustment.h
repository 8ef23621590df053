#pragma once

#include <array>
#include <vector>

#include <QString>
#include <QStringList>

#include "corvane/core/location.h"
#include "corvane/namespace.h"

namespace corvane {

class CCorvaneDoc;
class LevelRun;

/// How a level loop's misclosure is shared out: the k-th of n foresights after the start takes k/n of it, or a point
/// takes the share of the sight distance run up to it. The values are those of the "AdjustWeight" setting.
enum class LevelAdjustmentMethod { EqualShares = 0, ByDistance = 1 };

/// One point whose elevation the adjustment sets.
struct AdjustedPoints {
  QString name;
  CLocation location;  ///< The point's position with the adjusted elevation.
  QString description;
  QString noteText;  ///< Its elevation before the adjustment, for the job's notes.
  bool changed = false;
};

/// How often a foresight point is reached after the start.
struct PointsOccurrence {
  int count = 0;
  QString name;
};

/// What the adjustment is asked to do, from the wizard's setup page.
struct LevelAdjustmentRequest {
  int loopIndex = -1;  ///< In the job's loop list; -1 when none is chosen.
  QString startPoint;
  QString loopName;
  LevelAdjustmentMethod method = LevelAdjustmentMethod::EqualShares;
};

/// The adjustment's report and results. Each line has three columns: the point, its correction and its adjusted
/// elevation; a blank line has three empty columns.
struct LevelAdjustmentOutcome {
  std::vector<std::array<QString, 3>> lines;
  QStringList notes;  ///< Filled in commit mode only, and emptied once they are the job's notes.
  std::vector<AdjustedPoints> adjusted;
  std::vector<PointsOccurrence> occurrences;
};

/// What a commit gives when the job could not take all that it wrote.
inline constexpr int kLevelAdjustmentNotStored = -21;

/// Distributes a closed loop's misclosure over the foresight and intermediate-sight points after the start point. A
/// preview (commit false) only reports; a commit also backs the job up, writes the adjusted elevations as vertical
/// key-ins with an Adjustments record, recomputes the job and keeps the report as notes. 1 done (preview: some
/// elevation would change), 0 preview with nothing to change, negative refused with the reason in the report.
[[nodiscard]] int AdjustLevelLoop(CCorvaneDoc& job, LevelRun& run, const LevelAdjustmentRequest& request,
                                  LevelAdjustmentOutcome& outcome, bool commit);

}  // namespace corvane
