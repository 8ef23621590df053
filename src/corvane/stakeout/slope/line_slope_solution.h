#pragma once

// The catch point of a cut or fill slope at one station of a line: the slopes start at hinges of the cross section
// and run outward, a cut slope rising and a fill slope falling, and the ground is taken as the line through the
// last two measured rods, or level through the rod. Section pairs hold the offset from the line (right positive) in
// x and the height above the station point in y; metres. Slopes are horizontal runs to one unit of rise.

#include <optional>

#include "corvane/core/location.h"
#include "corvane/stakeout/offset/offset_section.h"

namespace corvane {

enum class SlopeKind { Undecided, Cut, Fill };
/// Which slope the rod is compared with: chosen from where the rod lies, or fixed by the surveyor.
enum class SlopeKindChoice { Automatic = 0, Cut = 1, Fill = 2 };

/// The hinges of both sides, as section pairs.
struct LineSlopeHinges {
  CLocation leftCut{0, 0};
  CLocation leftFill{0, 0};
  CLocation rightCut{0, 0};
  CLocation rightFill{0, 0};

  [[nodiscard]] bool HavePositions() const;
};

struct LineSlopes {
  double leftCut = 3;
  double rightCut = 3;
  double leftFill = 3;
  double rightFill = 3;
};

/// The hinges of an offset section: the cut slope starts at the top of the second offset (the curb) when there is
/// one, the fill slope at the edge, or at the second offset's top too when the second hinge is chosen.
[[nodiscard]] LineSlopeHinges ComputeLineSlopeHinges(const OffsetSection& section, int hingeIndex);

/// The location as a section pair: its foot on the section line through the station point in the direction, which
/// runs from the left across to the right, and its height above the station point. None when the directions fail.
[[nodiscard]] std::optional<CLocation> ProjectOntoSection(const CLocation& stationPoint, double direction,
                                                          const CLocation& location);

/// The station of a location that no segment of the line reaches, as the design station and the distance from the
/// location to the section through `sectionPoint` (in the section's direction): ahead when the section lies behind
/// it. None when the directions fail.
[[nodiscard]] std::optional<double> StationBesideSection(double designStation, const CLocation& sectionPoint,
                                                         double direction, const CLocation& location);

/// What a road adds on one side: the template points that the hinges come from, and the cut ditch beyond the
/// outermost one.
struct RoadSlopeSide {
  bool hasFillPoints = true;
  bool hasCutPoints = true;
  bool cutHingeIsLast = false;  ///< The cut hinge is the side's outermost template point.
  double ditchWidth = kUnset;   ///< Of the side's cut ditch; unset without one.
};

struct RoadSlopeSides {
  RoadSlopeSide left;
  RoadSlopeSide right;
};

/// What a rod gives against the slopes.
struct LineSlopeSolution {
  bool left = false;
  SlopeKind kind = SlopeKind::Undecided;
  double offset = 0;  ///< Of the rod.
  double height = 0;
  double slope = kUnset;  ///< In force.
  CLocation hinge = CLocation::InitNull();
  double fromHinge = kUnset;  ///< Horizontally, out from the hinge to the rod.
  /// Horizontally, out from where the slope starts to the rod: short of `fromHinge` by a cut ditch between them.
  double fromSlopeStart = kUnset;
  double toHinge = kUnset;              ///< The rod's height above the hinge.
  std::optional<double> catchDistance;  ///< From the rod to the catch point.
  bool moveIn = false;                  ///< The catch point lies nearer the line than the rod.
  double cutFill = kUnset;              ///< Of the ground above the slope at the rod: positive is cut.
  double observedSlope = kUnset;        ///< From the hinge to the rod; unset on the hinge's level.
  /// The rod lies beyond the hinge, and the slope gives a design at it.
  bool valid = false;
  /// On a road: the side has no template points to hinge on, so nothing is solved.
  bool withoutTemplate = false;
  /// The slope in force has no value, as a road's template may lack one: nothing is solved until it is given.
  bool slopeUnknown = false;
  /// On a road, with the rod outside the outermost cut hinge: the ditch's width, and the rod's height above the
  /// hinge while it stands in the ditch.
  double ditchWidth = kUnset;
  double heightInDitch = kUnset;
};

/// `previous` is the pair measured before, which gives the ground its slope when it lies more than a foot away in
/// offset; it may be unset.
/// `road` holds the road's sides when a road is staked.
[[nodiscard]] LineSlopeSolution SolveLineSlope(const CLocation& rod, const CLocation& previous,
                                               const LineSlopeHinges& hinges, const LineSlopes& slopes,
                                               SlopeKindChoice choice, const RoadSlopeSides* road = nullptr);

}  // namespace corvane
