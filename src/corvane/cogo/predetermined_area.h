#pragma once

// Cutting a wanted area off a closed figure of straight sides and arcs.

#include <optional>
#include <span>
#include <vector>

#include "corvane/core/location.h"

namespace corvane {

/// A side of a closed figure, from its corner to the next corner: straight, or an arc about `centre` that turns
/// through `sweep` radians, counter-clockwise when positive. The last side runs back to the first corner.
struct FigureSide {
  CLocation corner;
  double sweep = 0.0;
  CLocation centre;

  [[nodiscard]] bool IsArc() const { return sweep != 0.0; }
};

/// The piece cut off and the corners that the cut adds to the figure.
struct AreaCut {
  /// Where the cutting line meets the figure's sides, without elevations: none where it meets a corner of the figure,
  /// so a cut through one corner adds one and a cut from corner to corner adds none.
  std::vector<CLocation> newCorners;
  /// The corners of the piece cut off, in the figure's order, each once; an arc of the figure runs on between two.
  std::vector<CLocation> piece;
  CLocation cutFrom;  ///< The ends of the cutting line, new corners or the figure's own.
  CLocation cutTo;
  double area = 0.0;  ///< Of the piece, worked out again from its sides.
};

/// The area of a closed figure whose last corner joins its first; positive when the corners run counter-clockwise.
[[nodiscard]] double SignedFigureArea(std::span<const CLocation> corners);
/// The same for a figure with arcs: each arc adds the segment of its circle between it and its chord.
[[nodiscard]] double SignedFigureArea(std::span<const FigureSide> sides);

/// Cuts `area` off the figure by a line parallel to the straight side from corner `side` to the next, which the piece
/// keeps. Nothing when the figure has fewer than three corners, the side has no length or is an arc, the area is not
/// less than the figure's, or the side's line runs on through the figure and leaves a larger piece beyond it than
/// the area.
[[nodiscard]] std::optional<AreaCut> CutParallelToSide(std::span<const FigureSide> sides, int side, double area);
[[nodiscard]] std::optional<AreaCut> CutParallelToSide(std::span<const CLocation> corners, int side, double area);

/// Cuts `area` off the figure by a line from corner `hinge` to a point on a side further along the figure, straight
/// or arc. The piece runs from the hinge forward, in the order of the corners. Nothing in the first cases of
/// `CutParallelToSide`, and when the line would pass outside the figure round a bend.
[[nodiscard]] std::optional<AreaCut> CutHingedAtCorner(std::span<const FigureSide> sides, int hinge, double area);
[[nodiscard]] std::optional<AreaCut> CutHingedAtCorner(std::span<const CLocation> corners, int hinge, double area);

}  // namespace corvane
