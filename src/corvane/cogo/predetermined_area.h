#pragma once

// Cutting a wanted area off a closed figure of straight sides.

#include <optional>
#include <span>
#include <vector>

#include "corvane/core/location.h"

namespace corvane {

/// The piece cut off and the corners that the cut adds to the figure.
struct AreaCut {
  /// Where the cutting line meets the figure's sides, without elevations: none where it meets a corner of the figure,
  /// so a cut through one corner adds one and a cut from corner to corner adds none.
  std::vector<CLocation> newCorners;
  std::vector<CLocation> piece;  ///< The corners of the piece cut off, in the figure's order, each once.
  CLocation cutFrom;             ///< The ends of the cutting line, new corners or the figure's own.
  CLocation cutTo;
  double area = 0.0;  ///< Of the piece, worked out again from its corners.
};

/// The area of a closed figure whose last corner joins its first; positive when the corners run counter-clockwise.
[[nodiscard]] double SignedFigureArea(std::span<const CLocation> corners);

/// Cuts `area` off the figure by a line parallel to the side from corner `side` to the next, which the piece keeps.
/// Nothing when the figure has fewer than three corners, the side has no length, the area is not less than the
/// figure's, or the side's line runs on through the figure and leaves a larger piece beyond it than the area.
[[nodiscard]] std::optional<AreaCut> CutParallelToSide(std::span<const CLocation> corners, int side, double area);

/// Cuts `area` off the figure by a line from corner `hinge` to a point on a side further along the figure. The piece
/// runs from the hinge forward, in the order of the corners. Nothing in the first cases of `CutParallelToSide`, and
/// when the line would pass outside the figure round a bend.
[[nodiscard]] std::optional<AreaCut> CutHingedAtCorner(std::span<const CLocation> corners, int hinge, double area);

}  // namespace corvane
