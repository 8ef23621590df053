#pragma once

#include <optional>
#include <span>

#include "corvane/core/location.h"

/// The plane geometry that turns coded points into lines and arcs. Only easting and northing take part unless a
/// function says otherwise. Angles are radians counter-clockwise from grid east. Lengths below 0.1 mm count as none.
namespace corvane::linework {

/// A direction and length between two locations; z may be unset.
struct LineworkVector {
  double x = 0.0;
  double y = 0.0;
  double z = kUnset;

  [[nodiscard]] static LineworkVector Between(const CLocation& from, const CLocation& to);
  void MakeHorizontal() { z = kUnset; }
  /// Horizontal when z is unset, else in three dimensions.
  [[nodiscard]] double Length() const;
  [[nodiscard]] double HorizontalLength() const;
  [[nodiscard]] double HorizontalLengthSquared() const { return x * x + y * y; }
  /// Makes the vector a unit one and gives its old length; a vector under 0.1 mm becomes zero and gives 0.
  double Normalise();
  /// A quarter turn to the left for `turn` 1, to the right otherwise.
  void Rotate90(int turn);
  void Reverse() {
    x = -x;
    y = -y;
  }
  [[nodiscard]] double Direction() const;
};

/// The counter-clockwise angle from one vector to another, in [0, 2 pi].
[[nodiscard]] double AngleTo(const LineworkVector& from, const LineworkVector& to);
/// From `location`, `distance` along the vector in plan; the elevation is kept.
[[nodiscard]] CLocation PointAlongDirection(const CLocation& location, LineworkVector direction, double distance);

/// 1 when `point` lies left of the line through `origin` along `direction`, -1 right, 0 only when exactly on it.
[[nodiscard]] int SideOfLine(const CLocation& origin, const LineworkVector& direction, const CLocation& point);
[[nodiscard]] int SideOfPointToSegment(const CLocation& from, const CLocation& to, const CLocation& point);
/// The side of `second` from the first line when `useFirst`, else of `first` from the second line when `useSecond`,
/// else 1.
[[nodiscard]] int SelectSide(const CLocation& first, const LineworkVector& firstDirection, const CLocation& second,
                             const LineworkVector& secondDirection, bool useFirst, bool useSecond);

struct OffsetSide {
  double squaredOffset = 0.0;
  int side = 0;  ///< 1 left of the line, -1 right, 0 within 0.1 mm of it
};
/// How far `point` lies off the line from `from` to `to`; from `from` itself when the line has no length.
[[nodiscard]] OffsetSide OffsetAndSide(const CLocation& from, const CLocation& to, const CLocation& point);
/// Where the foot of `point` lies along the vector from `origin`, in multiples of the vector; 0 for no vector.
[[nodiscard]] double ProjectionParameter(const CLocation& origin, const LineworkVector& direction,
                                         const CLocation& point);
/// Whether `point` lies within 0.1 mm of the line through the two others.
[[nodiscard]] bool IsOnLine(const CLocation& first, const CLocation& second, const CLocation& point);

struct LineIntersection {
  double alongFirst = 0.0;   ///< in multiples of the first vector
  double alongSecond = 0.0;  ///< in multiples of the second vector
  CLocation location;        ///< without an elevation
  bool snapped = false;      ///< a parameter just beyond an end of its vector was moved onto the end
};
/// Where the lines `first + t u` and `second + s w` cross; nothing for parallel lines.
[[nodiscard]] std::optional<LineIntersection> IntersectLines(const CLocation& first, const LineworkVector& u,
                                                             const CLocation& second, const LineworkVector& w);

/// The centre of a circle of `radius` through both ends of a chord: right of the chord for `turn` -1, left for 1,
/// and on the far side when `near` is false.
[[nodiscard]] std::optional<CLocation> CircleCentreFromChord(const CLocation& from, const CLocation& to, double radius,
                                                             int turn, bool near);

struct Circle {
  CLocation centre;
  double radius = 0.0;
  int turn = 0;  ///< -1 or 1
};
[[nodiscard]] std::optional<Circle> CircleThroughThreePoints(const CLocation& a, const CLocation& b,
                                                             const CLocation& c);

struct ThreePointArc {
  CLocation centre;
  double radius = 0.0;
  double centreToChord = 0.0;
  int turn = 0;  ///< -1 when the arc bows left of the chord (it turns right), else 1
  bool minor = true;
};
/// The arc from `a` through `b` to `c`; nothing for points in line.
[[nodiscard]] std::optional<ThreePointArc> ArcThroughThreePoints(const CLocation& a, const CLocation& b,
                                                                 const CLocation& c);

struct CentreRadius {
  CLocation centre;
  double radius = 0.0;
};
/// The circle tangent at `tangentPoint` to `tangent` and through `farPoint`, which lies on `side` of the tangent.
[[nodiscard]] std::optional<CentreRadius> TangentArcCentre(const CLocation& tangentPoint, const LineworkVector& tangent,
                                                           const CLocation& farPoint, int side);

/// How a curve between two tangents is made up; the tangent point T is where an arc meets a straight part.
enum class TwoTangentKind {
  Arc = 0,               ///< one arc from start to end
  ArcFromNearStart = 1,  ///< T within a millimetre of the start: arc T to end
  ArcToNearEnd = 2,      ///< T within a millimetre of the end: arc start to T
  LineThenArc = 3,       ///< line start to T, arc T to end
  ArcThenLine = 4,       ///< arc start to T, line T to end
};

/// Where the end lies from the incoming line, as the polyline's turn test gives it.
enum class TurnSide { Left = 0, On = 1, Right = 2 };

struct TwoTangentCurve {
  TwoTangentKind kind = TwoTangentKind::Arc;
  CLocation centre;
  double radius = 0.0;
  CLocation tangentPoint;
  TurnSide turn = TurnSide::Left;
};
/// The curve that leaves `start` along `incoming`, reaches `end` and leaves it along `outgoing`, bending to `side`.
[[nodiscard]] std::optional<TwoTangentCurve> TwoTangentArc(const CLocation& start, const LineworkVector& incoming,
                                                           const CLocation& end, const LineworkVector& outgoing,
                                                           int side);

struct FittedArc {
  CLocation centre;  ///< with the mean elevation of the ends
  bool minor = true;
};
/// The arc through the first and last points whose centre lies the mean of the interior points' centres off the chord.
[[nodiscard]] std::optional<FittedArc> FitArcByMeanCentreOffset(std::span<const CLocation> points);
/// The arc through the first and last points whose centre lies the mean of the three-point arcs' offsets off the chord.
[[nodiscard]] std::optional<FittedArc> FitArcByChordOffsets(std::span<const CLocation> points);

}  // namespace corvane::linework
