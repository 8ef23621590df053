#pragma once

#include <optional>

#include <QString>

#include "corvane/controls/scroll_item_type.h"

namespace corvane {

/// Where the two-point offset lies from the line from the second point through the first.
enum class OffsetTurn { None = 0, Right = 1, Backwards = 2, Left = 3 };

/// What the GNSS offset offers next, as the surveyor left it last in this job: the observation prompt's heights and the
/// forms in which its direction and its sight are keyed in, the two-point page's turn, and the next offset point's
/// code. A job opened or made afresh starts again from these defaults.
struct GnssOffsetMemory {
  double instrumentHeight = 0;
  double targetHeight = 0;
  /// Azimuth or bearing; None until the surveyor chooses, which opens the direction in the form of the settings.
  ScrollItemType directionForm = ScrollItemType::None;
  /// A vertical angle at first.
  ScrollItemType verticalForm = ScrollItemType::ExtraShotOption;
  OffsetTurn turn = OffsetTurn::None;
  /// Until a point is stored, the routine's own word.
  std::optional<QString> offsetPointCode;
};

[[nodiscard]] GnssOffsetMemory& GetGnssOffsetMemory();
/// Has the memory start afresh with each job, as the globals do.
void RememberGnssOffsetValues();

}  // namespace corvane
