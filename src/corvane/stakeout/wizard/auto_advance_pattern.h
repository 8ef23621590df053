#pragma once

#include <vector>

#include <QPointF>

#include "corvane/namespace.h"

// The four orders in which automatic advance walks a grid of stations and offsets, as the auto-advance dialog draws
// them: x across the line, y along it with the stations increasing upward, in drawing units.
namespace corvane {

/// 0 across from the left, 1 across from the right, 2 along from the leftmost offset, 3 along from the rightmost.
enum class AutoAdvancePattern { AcrossFromLeft = 0, AcrossFromRight = 1, AlongFromLeft = 2, AlongFromRight = 3 };

struct AutoAdvanceDrawing {
  QPointF centreLineStart;
  QPointF centreLineEnd;
  std::vector<QPointF> path;  ///< The points walked, in order.
};

[[nodiscard]] AutoAdvanceDrawing DrawAutoAdvancePattern(AutoAdvancePattern pattern);

}  // namespace corvane
