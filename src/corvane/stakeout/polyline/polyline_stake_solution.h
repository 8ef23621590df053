#pragma once

#include <optional>

#include "corvane/setup/stake_guidance.h"
#include "corvane/stakeout/polyline/stake_line.h"

// How a rod position relates to the line that staking to a polyline stakes: station, offset and side, cut or fill to
// the line's profile, the move along the instrument's line of sight, and the guidance map's view. Metres and radians.
namespace corvane {

enum class LineSide { OnLine = 0, Right = 1, Left = 2 };
/// What the rod's side is told against.
enum class LinePiece { Line, Arc, Spiral };

struct PolylineStakeSolution {
  bool solved = false;  ///< False: the rod has no line point, and every value is unset.
  LineSide side = LineSide::OnLine;
  LinePiece piece = LinePiece::Line;
  double station = kUnset;
  double offsetFromLine = kUnset;  ///< Never negative.
  CLocation linePoint = CLocation::InitNull();
  double rodElevation = kUnset;
  double lineElevation = kUnset;
  /// The line's less the rod's elevation: a fill when not negative, a cut when negative.
  double cutFill = kUnset;
  /// Along the line of sight, positive when the rod stands beyond the line; unset without a crossing.
  double inOut = kUnset;
  bool crossingBehind = false;

  /// The offset as stored: positive right of the line, negative or zero otherwise.
  [[nodiscard]] double SignedOffset() const { return side == LineSide::Right ? offsetFromLine : -offsetFromLine; }
};

/// What the surveyor is told of the rod's side, against the piece of the line that it is nearest.
[[nodiscard]] TextId SideTextOf(LineSide side, LinePiece piece);

/// Empty when there is no station, or the rod stands on it: the page then keeps what it showed.
/// `shotDistance` is the horizontal distance measured to the rod; `elevations` whether the setup gives them.
[[nodiscard]] std::optional<PolylineStakeSolution> SolveRodPosition(CStakeLine& line,
                                                                    const std::optional<StakeStation>& station,
                                                                    const CLocation& rod, double shotDistance,
                                                                    bool elevations, double lineTolerance);

/// The same for a rod whose position a GNSS receiver gives: no instrument to stand on, and no line of sight. The
/// cut or fill needs the elevations of the rod and of the line point.
[[nodiscard]] PolylineStakeSolution SolveGnssRodPosition(CStakeLine& line, const CLocation& rod, double lineTolerance);

/// The zoom of the guidance map, by how far the rod is from its line point.
enum class GuidanceZone { Near, Middle, Far };

struct GuidanceView {
  GuidanceZone zone = GuidanceZone::Far;
  /// From the rod towards the line point; none in the near zone once the rod is within the stake tolerance.
  std::optional<double> guidanceLength;
  bool arrow = false;
  int width = 1;
  /// The box to zoom to: west, south, east, north.
  double west = 0, south = 0, east = 0, north = 0;
};

/// The zones' radii are 0.3 m and 3 m, or 1 and 10 feet in a job in feet. `linePoints` are the two points of a
/// two-point line, which the far view takes in when they lie no farther from the line point than the rod.
[[nodiscard]] GuidanceView ComputeGuidanceView(const CLocation& rod, const CLocation& linePoint, double nearRadius,
                                               double farRadius, double tolerance,
                                               std::initializer_list<CLocation> linePoints = {});

}  // namespace corvane
