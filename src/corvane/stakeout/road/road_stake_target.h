#pragma once

// What road staking stakes: a point of the road's cross section at a station, the centreline or the k-th template
// point of a side counted outward, moved by a horizontal and a vertical offset. Section coordinates are the signed
// offset from the centreline (right positive) and the height above the centreline's design elevation; metres.

#include <functional>
#include <optional>
#include <utility>

#include "corvane/core/location.h"
#include "corvane/jobdata/segments/segment.h"
#include "corvane/roads/road_template.h"
#include "corvane/stakeout/wizard/auto_advance_walk.h"

namespace corvane {

class CRoadRecord;

/// The template point chosen, and the offsets from it.
struct RoadStakeChoice {
  int pointIndex = 0;       ///< 0 the centreline, -k the k-th point of the left template, +k of the right.
  bool offsetLeft = false;  ///< A horizontal offset from the centreline goes to the left.
  bool horizontalOffsetOn = false;
  double horizontalOffset = 0;  ///< Outward from the chosen point.
  bool verticalOffsetOn = false;
  double verticalOffset = 0;  ///< Downward: an offset of +0.5 stakes half a metre below the design.
};

/// The cross section at a station and the target in it.
struct RoadStakeSection {
  CRoadTemplate left;
  CRoadTemplate right;
  /// The alignment's point, its elevation raised by the templates' centreline adjustments.
  CLocation centreline = CLocation::InitNull();
  Normal normal;  ///< Of the alignment, to the right.
  CLocation sectionPoint = CLocation::InitNull();
  CLocation design = CLocation::InitNull();  ///< Without elevation when the road has no profile there.

  /// How far the point lies right of the centreline, across the section at its station, wherever the point stands
  /// along the road.
  [[nodiscard]] double OffsetAcross(const CLocation& point) const {
    return StationPoint{centreline, normal}.OffsetOf(point);
  }
  [[nodiscard]] int LeftCount() const { return left.GetSegmentCount(); }
  [[nodiscard]] int RightCount() const { return right.GetSegmentCount(); }
};

/// The section and target at the station; none where the road has no cross section. The choice's point index is
/// clamped to the points of the templates there.
[[nodiscard]] std::optional<RoadStakeSection> ComputeRoadStakeTarget(CRoadRecord& road, double station,
                                                                     RoadStakeChoice& choice, bool cutFillToOffsetNode);

/// The height of a template's surface above the centreline at a distance out from it; none beyond its last point.
[[nodiscard]] std::optional<double> TemplateRiseAt(const CRoadTemplate& roadTemplate, double distance);

/// The least horizontal offset from the chosen point that stays on its side of the centreline.
[[nodiscard]] double RoadStakeOffsetLimit(const RoadStakeSection& section, int pointIndex);

/// The points form a ring: the left points outermost first, the centreline (twice with a horizontal offset, once to
/// each side) and the right points. Nothing moves when neither template has points.
RingMove MoveRoadStakePointRight(RoadStakeChoice& choice, int leftCount, int rightCount);
RingMove MoveRoadStakePointLeft(RoadStakeChoice& choice, int leftCount, int rightCount);
/// The ring that the automatic advance walks over the choice: each move takes the point counts that `counts` gives
/// then, those of the station the page is at. Where a move wrapped round, the walk steps the station and turns back
/// one point; `StationStepped` first puts the point at the end of the new station's ring that the move wrapped to, so
/// that turning back reaches the outermost point there, however many points its templates have.
class RoadStakeWalkRing {
 public:
  struct Counts {
    int left = 0;
    int right = 0;
  };
  using CountsNow = std::function<Counts()>;

  RoadStakeWalkRing(RoadStakeChoice& choice, CountsNow counts) : m_choice(choice), m_counts(std::move(counts)) {}

  [[nodiscard]] SectionRing Moves();
  /// After a station step of the walk.
  void StationStepped();

 private:
  enum class End { Left, Right };

  RingMove Move(bool right);

  RoadStakeChoice& m_choice;
  CountsNow m_counts;
  std::optional<End> m_wrappedTo;
};

}  // namespace corvane
