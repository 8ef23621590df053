/*
 * Computes where a chosen point of the offset section lies and steps the choice around the ring of
 * points. OffsetSectionPoint works with a distance outward from the line and applies the sign of
 * the side at the end, so both sides share one calculation. The side tests and the wrap detection
 * compare enum values, so they depend on the order in which OffsetPointKind is declared. The ring
 * functions change the caller's OffsetChoice in place.
 */
#include "corvane/stakeout/offset/offset_section.h"

#include <cmath>

namespace corvane {
namespace {

/// A curb shorter than this in both directions is none.
constexpr double kSmallestCurb = 0.001;

using Kind = OffsetPointKind;

/// The width, slope and curb height of the side of the point.
struct Side {
  double width;
  double slope;
  double curbHeight;
};

Side SideOf(const OffsetSection& section, Kind kind) {
  // The line point seen from the left belongs to the left side.
  const bool left = kind <= Kind::LineFromLeft;
  return {left ? section.leftWidth : section.rightWidth, left ? section.leftSlope : section.rightSlope,
          section.curbHeight};
}

}  // namespace

// Absolute values let a ditch count, and either measure is enough: a curb straight up has a height
// but no offset.
bool OffsetSection::CurbInForce() const {
  return useCurb && (std::abs(curbHeight) >= kSmallestCurb || std::abs(curbOffset) >= kSmallestCurb);
}

bool IsOnLeft(OffsetPointKind kind) {
  return kind <= Kind::LineFromLeft;
}

bool IsLinePoint(OffsetPointKind kind) {
  return kind == Kind::LineFromLeft || kind == Kind::LineFromRight;
}

bool IsCurbBack(OffsetPointKind kind) {
  return kind == Kind::LeftCurbBack || kind == Kind::RightCurbBack;
}

// With a left width of 4, slope -0.02, curb height 0.15 and curb offset 0.3, the left curb back
// without offsets has d = 4.3 and x = -4.3. The edge lies at -0.08, so y = -0.08 + 0.15 = 0.07.
CLocation OffsetSectionPoint(const OffsetSection& section, const OffsetChoice& choice, bool cutFillToOffsetNode) {
  const Kind kind = choice.kind;
  const Side side = SideOf(section, kind);
  const double h = choice.horizontalOffsetOn ? choice.horizontalOffset : 0.0;
  const double c = section.useCurb ? section.curbOffset : 0.0;
  double d = h;
  if (!IsLinePoint(kind)) d += side.width + (IsCurbBack(kind) ? c : 0.0);
  const double x = IsOnLeft(kind) ? -d : d;

  double y = 0;
  const double edge = side.width * side.slope;
  // At exactly the width, an edge point belongs to the slope, but a curb back with no curb offset
  // must go on to the curb branch to get its height.
  const bool withinSlope = d < side.width || (d == side.width && !IsCurbBack(kind));
  if (!cutFillToOffsetNode && withinSlope) {
    y = d * side.slope;
  } else if (!cutFillToOffsetNode && section.useCurb && d <= side.width + c) {
    // The diagonal divides by the curb offset, so an offset near 0 takes the full height instead.
    const bool diagonal = section.shape == CurbShape::Diagonal && std::abs(c) >= kSmallestCurb;
    y = edge + (diagonal ? side.curbHeight * (d - side.width) / c : side.curbHeight);
  } else if (IsLinePoint(kind)) {
    // Past the section, or when cut and fill refer to the node, a line point keeps the line's own
    // elevation.
    y = 0;
  } else {
    // Beyond the section the point keeps the elevation of the chosen node.
    y = edge + (IsCurbBack(kind) && section.useCurb ? side.curbHeight : 0.0);
  }
  if (choice.verticalOffsetOn) y -= choice.verticalOffset;
  return {x, y};
}

// Uses the same curb offset as OffsetSectionPoint. For a width of 4 and a curb offset of 0.3 the
// limit of a curb back is -4.3, which brings d to 0, on the line.
double OffsetStakeLimit(const OffsetSection& section, OffsetPointKind kind) {
  const double c = section.useCurb ? section.curbOffset : 0.0;
  switch (kind) {
    case Kind::LeftCurbBack:
      return -(section.leftWidth + c);
    case Kind::LeftEdge:
      return -section.leftWidth;
    case Kind::RightEdge:
      return -section.rightWidth;
    case Kind::RightCurbBack:
      return -(section.rightWidth + c);
    case Kind::LineFromLeft:
    case Kind::LineFromRight:
      return 0;
  }
  return 0;
}

OffsetPointKind AdjustToSection(const OffsetSection& section, OffsetPointKind kind) {
  if (section.CurbInForce()) return kind;
  if (kind == Kind::LeftCurbBack) return Kind::LeftEdge;
  if (kind == Kind::RightCurbBack) return Kind::RightEdge;
  return kind;
}

// Without a curb or horizontal offset the ring is left edge, line, right edge and round again.
// With the offset on, the line point is visited from both sides, as outward then means two
// different places.
RingMove MoveOffsetKindRight(OffsetChoice& choice, const OffsetSection& section) {
  const bool curb = section.CurbInForce();
  const Kind from = choice.kind;
  switch (from) {
    case Kind::LeftCurbBack:
      choice.kind = Kind::LeftEdge;
      break;
    case Kind::LeftEdge:
      choice.kind = Kind::LineFromLeft;
      break;
    case Kind::LineFromLeft:
      choice.kind = choice.horizontalOffsetOn ? Kind::LineFromRight : Kind::RightEdge;
      break;
    case Kind::LineFromRight:
      choice.kind = Kind::RightEdge;
      break;
    case Kind::RightEdge:
      choice.kind = curb ? Kind::RightCurbBack : Kind::LeftEdge;
      break;
    case Kind::RightCurbBack:
      // A curb back chosen before the curb went out of force still finds its way into the shorter
      // ring.
      choice.kind = curb ? Kind::LeftCurbBack : Kind::LeftEdge;
      break;
  }
  // Going right raises the enum value except across the seam: right edge (4) to left edge (1) is a
  // wrap.
  return choice.kind < from ? RingMove::Wrapped : RingMove::Moved;
}

// Mirrors the move to the right, but meets the line point as LineFromRight first; without a
// horizontal offset its twin is skipped.
RingMove MoveOffsetKindLeft(OffsetChoice& choice, const OffsetSection& section) {
  const bool curb = section.CurbInForce();
  const Kind from = choice.kind;
  switch (from) {
    case Kind::LeftCurbBack:
      choice.kind = curb ? Kind::RightCurbBack : Kind::RightEdge;
      break;
    case Kind::LeftEdge:
      choice.kind = curb ? Kind::LeftCurbBack : Kind::RightEdge;
      break;
    case Kind::LineFromLeft:
      choice.kind = Kind::LeftEdge;
      break;
    case Kind::LineFromRight:
      choice.kind = choice.horizontalOffsetOn ? Kind::LineFromLeft : Kind::LeftEdge;
      break;
    case Kind::RightEdge:
      choice.kind = Kind::LineFromRight;
      break;
    case Kind::RightCurbBack:
      choice.kind = Kind::RightEdge;
      break;
  }
  return choice.kind > from ? RingMove::Wrapped : RingMove::Moved;
}

// Both functions hold references, so the choice and the section must outlive the ring. Changes to
// either take effect at the next move.
SectionRing OffsetStakeRing(OffsetChoice& choice, const OffsetSection& section) {
  return {.right = [&choice, &section] { return MoveOffsetKindRight(choice, section); },
          .left = [&choice, &section] { return MoveOffsetKindLeft(choice, section); }};
}

}  // namespace corvane
