#pragma once

// The simple cross section of offset staking: from the line out to an edge on each side at a width and a cross
// slope, and beyond each edge, when asked for, a curb (or, with a negative height, a ditch) reached a horizontal
// offset out and a height up. Six points of it are staked, moved by a horizontal and a vertical offset. Metres;
// slopes are rises per unit of distance outward; section coordinates are the signed offset from the line (right
// positive) and the height above the line's design elevation.

#include <optional>

#include "corvane/core/location.h"
#include "corvane/stakeout/wizard/auto_advance_walk.h"

namespace corvane {

/// How the surface runs inside the curb's range: along the diagonal from the edge to the curb back, up at the edge
/// and then outward, or outward and then up at the back.
enum class CurbShape { Diagonal = 0, UpThenOut = 1, OutThenUp = 2 };

/// The six section points, from the left curb back to the right one.
enum class OffsetPointKind {
  LeftCurbBack = 0,
  LeftEdge = 1,
  LineFromLeft = 2,
  LineFromRight = 3,
  RightEdge = 4,
  RightCurbBack = 5,
};

struct OffsetSection {
  bool useCurb = false;
  double curbHeight = 0;  ///< Up from the edge to the curb top; a ditch is negative.
  double curbOffset = 0;  ///< Out from the edge to the curb back.
  double leftSlope = 0;
  double rightSlope = 0;
  double leftWidth = 0;
  double rightWidth = 0;
  std::optional<CurbShape> shape;  ///< None in the wizards that have no curb shapes.

  /// The curb is on and has a height or an offset of at least a millimetre: only then are its backs staked.
  [[nodiscard]] bool CurbInForce() const;
};

/// The chosen point and the offsets from it.
struct OffsetChoice {
  OffsetPointKind kind = OffsetPointKind::LeftEdge;
  bool horizontalOffsetOn = false;
  double horizontalOffset = 0;  ///< Outward.
  bool verticalOffsetOn = false;
  double verticalOffset = 0;  ///< Downward.
};

[[nodiscard]] bool IsOnLeft(OffsetPointKind kind);
[[nodiscard]] bool IsLinePoint(OffsetPointKind kind);
[[nodiscard]] bool IsCurbBack(OffsetPointKind kind);

/// The target in section coordinates.
[[nodiscard]] CLocation OffsetSectionPoint(const OffsetSection& section, const OffsetChoice& choice,
                                           bool cutFillToOffsetNode);
/// The least horizontal offset that stays on the chosen point's side of the line: minus its distance from the line.
[[nodiscard]] double OffsetStakeLimit(const OffsetSection& section, OffsetPointKind kind);
/// Without its curb in force a section has no curb backs: they become the edges.
[[nodiscard]] OffsetPointKind AdjustToSection(const OffsetSection& section, OffsetPointKind kind);

/// The points form a ring, with the curb backs while the curb is in force and the line point twice, once seen from
/// each side, under a horizontal offset.
RingMove MoveOffsetKindRight(OffsetChoice& choice, const OffsetSection& section);
RingMove MoveOffsetKindLeft(OffsetChoice& choice, const OffsetSection& section);
[[nodiscard]] SectionRing OffsetStakeRing(OffsetChoice& choice, const OffsetSection& section);

}  // namespace corvane
