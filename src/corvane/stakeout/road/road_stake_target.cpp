#include "corvane/stakeout/road/road_stake_target.h"

#include <algorithm>
#include <cmath>

#include "corvane/roads/road_record.h"

namespace corvane {
namespace {

/// A horizontal offset shorter than this leaves the target on the chosen point.
constexpr double kNoOffset = 0.001;

/// How far out and how high a template point lies.
struct SectionOffsets {
  double width = 0;
  double rise = 0;
};

/// The summed widths and rises of the first `count` segments.
SectionOffsets SumFirstSegments(const CRoadTemplate& roadTemplate, int count) {
  SectionOffsets sums;
  // False only for an index past the template's points, where the sums are those of the whole template.
  if (count > 0) std::ignore = roadTemplate.GetCumulativeOffsetAndRise(count - 1, sums.width, sums.rise);
  return sums;
}

/// The target in section coordinates, before any vertical offset.
CLocation SectionPointOf(const RoadStakeSection& section, const RoadStakeChoice& choice, bool cutFillToOffsetNode) {
  const bool onLeft = choice.pointIndex < 0 || (choice.pointIndex == 0 && choice.offsetLeft);
  const CRoadTemplate& side = onLeft ? section.left : section.right;
  const double sign = onLeft ? -1.0 : 1.0;
  if (choice.pointIndex == 0 && !choice.horizontalOffsetOn) return {0, 0};
  if (choice.pointIndex == 0) {
    const double width = choice.horizontalOffset;
    const std::optional<double> rise = cutFillToOffsetNode ? std::nullopt : TemplateRiseAt(side, width);
    return {sign * width, rise.value_or(0.0)};
  }
  SectionOffsets point = SumFirstSegments(side, std::abs(choice.pointIndex));
  if (choice.horizontalOffsetOn) {
    point.width += choice.horizontalOffset;
    // Off the template's end the offset point keeps the chosen point's elevation. So does an offset of nothing: at a
    // vertical face, such as a kerb, the template has both of the face's elevations at the point's distance.
    const bool movesOff = std::abs(choice.horizontalOffset) >= kNoOffset;
    if (!cutFillToOffsetNode && movesOff) point.rise = TemplateRiseAt(side, point.width).value_or(point.rise);
  }
  return {sign * point.width, point.rise};
}

}  // namespace

std::optional<double> TemplateRiseAt(const CRoadTemplate& roadTemplate, double distance) {
  double start = 0;
  double rise = 0;
  for (const CRoadTemplateSegment& segment : roadTemplate.Segments()) {
    const double width = segment.GetWidth();
    if (distance <= start + width) {
      const double share = width > 0 ? std::max(distance - start, 0.0) / width : 0.0;
      return rise + share * segment.GetRise();
    }
    start += width;
    rise += segment.GetRise();
  }
  return std::nullopt;
}

double RoadStakeOffsetLimit(const RoadStakeSection& section, int pointIndex) {
  if (pointIndex == 0) return 0;
  const CRoadTemplate& side = pointIndex < 0 ? section.left : section.right;
  return -SumFirstSegments(side, std::abs(pointIndex)).width;
}

std::optional<RoadStakeSection> ComputeRoadStakeTarget(CRoadRecord& road, double station, RoadStakeChoice& choice,
                                                       bool cutFillToOffsetNode) {
  RoadStakeSection section;
  const std::optional<CLegacyRoadRecord::CrossSections> sections =
      road.GetCrossSections(station, section.left, section.right);
  if (!sections) return std::nullopt;
  section.centreline = sections->base;
  section.normal = sections->normal;
  choice.pointIndex = std::clamp(choice.pointIndex, -section.LeftCount(), section.RightCount());

  CLocation point = SectionPointOf(section, choice, cutFillToOffsetNode);
  if (choice.verticalOffsetOn) point.y -= choice.verticalOffset;
  section.sectionPoint = point;
  section.design = section.centreline.AddScaledVector(point.x, section.normal.x, section.normal.y);
  section.design.z = section.centreline.HasElevation() ? section.centreline.z + point.y : kUnset;
  return section;
}

RingMove MoveRoadStakePointRight(RoadStakeChoice& choice, int leftCount, int rightCount) {
  if (leftCount == 0 && rightCount == 0) return RingMove::None;
  // An offset to the left of the centreline moves over to its right first.
  if (choice.pointIndex == 0 && choice.offsetLeft && choice.horizontalOffsetOn) {
    choice.offsetLeft = false;
    return RingMove::Moved;
  }
  RingMove move = RingMove::Moved;
  if (++choice.pointIndex > rightCount) {
    choice.pointIndex = -leftCount;
    move = RingMove::Wrapped;
  }
  choice.offsetLeft = choice.pointIndex < 0 || (choice.pointIndex == 0 && choice.horizontalOffsetOn);
  return move;
}

RingMove MoveRoadStakePointLeft(RoadStakeChoice& choice, int leftCount, int rightCount) {
  if (leftCount == 0 && rightCount == 0) return RingMove::None;
  if (choice.pointIndex == 0 && !choice.offsetLeft && choice.horizontalOffsetOn) {
    choice.offsetLeft = true;
    return RingMove::Moved;
  }
  RingMove move = RingMove::Moved;
  if (--choice.pointIndex < -leftCount) {
    choice.pointIndex = rightCount;
    move = RingMove::Wrapped;
  }
  choice.offsetLeft = choice.horizontalOffsetOn ? choice.pointIndex < 0 : choice.pointIndex <= 0;
  return move;
}

SectionRing RoadStakeWalkRing::Moves() {
  return {.right = [this] { return Move(true); }, .left = [this] { return Move(false); }};
}

RingMove RoadStakeWalkRing::Move(bool right) {
  const Counts counts = m_counts();
  const RingMove move = right ? MoveRoadStakePointRight(m_choice, counts.left, counts.right)
                              : MoveRoadStakePointLeft(m_choice, counts.left, counts.right);
  if (move == RingMove::Wrapped) m_wrappedTo = right ? End::Left : End::Right;
  return move;
}

void RoadStakeWalkRing::StationStepped() {
  if (!m_wrappedTo) return;
  const Counts counts = m_counts();
  const bool left = *m_wrappedTo == End::Left;
  m_choice.pointIndex = left ? -counts.left : counts.right;
  // At the centreline under a horizontal offset, the end is the twin on that side.
  m_choice.offsetLeft = left;
  m_wrappedTo.reset();
}

}  // namespace corvane
