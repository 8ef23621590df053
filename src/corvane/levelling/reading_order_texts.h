#pragma once

#include <QString>

#include "corvane/namespace.h"

namespace corvane {

/// Where a series of readings stands, as three texts shown side by side: the readings taken, the one to take now and
/// those still to come. All three are empty for arguments out of range.
struct ReadingOrderTexts {
  QString before;
  QString current;
  QString after;

  friend bool operator==(const ReadingOrderTexts&, const ReadingOrderTexts&) = default;
};

/// One point read `count` times; `index` counts from 1.
[[nodiscard]] ReadingOrderTexts FormatSingleSeriesOrder(const QString& label, int count, int index);
/// All backsights, then all foresights; `index` counts within the phase.
[[nodiscard]] ReadingOrderTexts FormatTwoPhaseOrder(bool backsightPhase, int count, int index);
/// Groups read backsight, foresight, foresight, backsight; `reading` counts over all groups from 1.
[[nodiscard]] ReadingOrderTexts FormatBffbOrder(int groups, int reading);

}  // namespace corvane
