/*
 * Works out the angles and distances that set out a point on a curve. The curve is laid in a local
 * frame about its radius point, always turning left, so the figures depend neither on its place on
 * the ground nor on its real turn. A station is first made into a point on that arc, which is then
 * measured from the PC, the PI or the chord as the method asks.
 */
#include "corvane/curves/curve_layout.h"

#include <algorithm>
#include <cmath>

#include "corvane/core/plane_geometry.h"
#include "corvane/jobdata/segments/arc_segment.h"
#include "corvane/jobdata/segments/line_segment.h"

namespace corvane {
namespace {

/// Stations within this are one.
constexpr double kSameStation = 0.001;
constexpr TextId kNoAngleFromPiOfHalfCircle{1327};
constexpr TextId kNoOffsetsOfHalfCircle{3225};

/// The counter-clockwise angle at the vertex from the first leg to the second; 0 where a leg has no length.
double AngleLeft(const CLocation& first, const CLocation& vertex, const CLocation& second) {
  // At the PC itself the point and the vertex coincide; the 0 then goes with a zero distance, and
  // the layout still succeeds.
  const std::optional<CornerAngles> angles = ComputeAnglesBetweenLines(first, vertex, second);
  return angles ? angles->counterClockwise : 0.0;
}

double DirectionTo(const CLocation& from, const CLocation& to) {
  return from.InverseTo(to).direction;
}

CArcSegment LocalArc(const CurveParts& curve, double pcStation) {
  const LocalCurve local = LayOutLocalCurve(curve);
  // The PT station is the PC station plus radius times delta: PC 1000, radius 100 and a delta of
  // π/2 end at 1157.08.
  return CArcSegment(local.pc, local.radiusPoint, local.pt, Turn::Left, false,
                     {pcStation, pcStation + curve.radius * curve.delta});
}

}  // namespace

std::optional<double> StationToLayOut(const LayoutStations& stations, LayoutStep step) {
  if (!stations.useInterval) return stations.pc;
  const double pt = stations.pc + stations.length;
  // Steps stop at the curve's ends. On that curve, Next by 50 from 1150 gives 1157.08, and
  // Previous from there gives 1107.08, not 1150.
  const auto onCurve = [&](double station) { return std::clamp(station, stations.pc, pt); };
  switch (step) {
    case LayoutStep::Previous:
      return onCurve(stations.current - stations.interval);
    case LayoutStep::Next:
      return onCurve(stations.current + stations.interval);
    case LayoutStep::Here:
      break;
  }
  // A station asked for as it stands is refused off the curve, not clamped; within the tolerance
  // it is returned unchanged, so it may lie just outside the ends.
  if (stations.current < stations.pc - kSameStation || stations.current > pt + kSameStation) return std::nullopt;
  return stations.current;
}

std::optional<CLocation> LocalCurvePointAt(const CurveParts& curve, double pcStation, double station) {
  const std::optional<StationPoint> point = LocalArc(curve, pcStation).LocationAtStation(station);
  if (!point) return std::nullopt;
  return point->location;
}

std::optional<CurveLayoutValues> LayOutCurveAt(const CurveParts& curve, double pcStation, double station,
                                               CurveLayoutMethod method) {
  const std::optional<CLocation> x = LocalCurvePointAt(curve, pcStation, station);
  if (!x) return std::nullopt;
  const LocalCurve local = LayOutLocalCurve(curve);
  CurveLayoutValues values{.point = *x, .foot = CLocation::InitNull()};
  const bool halfCircle = !local.pi.HasPosition();
  const double d = local.pc.HorizontalDistanceTo(*x);
  switch (method) {
    // This needs no PI and so serves a half circle too. The backsight's distance is arbitrary, as
    // only its direction matters. With radius 100 and 50 of arc, the angle is 0.25 and the
    // distance 200 sin 0.25 = 49.48.
    case CurveLayoutMethod::DeflectionFromPc:
      // From the tangent ahead, which points at the PI under a half circle and away from it beyond one.
      values.angle = AngleLeft(
          local.pc.PointAtDirectionDistance(DirectionTo(local.radiusPoint, local.pc) + kHalfPi, curve.radius, false),
          local.pc, *x);
      values.distance = d;
      break;
    case CurveLayoutMethod::FromPi:
      if (halfCircle) {
        // The result is still returned, with the point filled in, so callers must look at the
        // refusal before they use the figures.
        values.refusal = kNoAngleFromPiOfHalfCircle;
        break;
      }
      // The order of the legs matters: swapped, they would give the rest of the full turn.
      values.angle = AngleLeft(*x, local.pi, local.pc);
      values.distance = local.pi.HorizontalDistanceTo(*x);
      break;
    case CurveLayoutMethod::TangentOffsets: {
      if (halfCircle) {
        values.refusal = kNoOffsetsOfHalfCircle;
        break;
      }
      const double theta = AngleLeft(local.pi, local.pc, *x);
      values.along = d * std::cos(theta);
      values.offset = d * std::sin(theta);
      // This turns negative once the foot passes the PI: with radius 100 and a delta of 60° the
      // tangent is 57.74, but the PT lies 86.60 along it, giving -28.87.
      values.backFromPi = curve.tangent - values.along;
      values.foot = local.pc.PointAtDirectionDistance(DirectionTo(local.pc, local.pi), values.along, false);
      break;
    }
    case CurveLayoutMethod::ChordOffsets: {
      if (halfCircle) {
        values.refusal = kNoOffsetsOfHalfCircle;
        break;
      }
      const double phi = AngleLeft(*x, local.pc, local.pt);
      const std::optional<Projection> projection = CLineSegment(local.pc, local.pt).ProjectPoint(*x);
      values.along = d * std::cos(phi);
      // The projection's sign tells the side of the chord; only the size is kept.
      values.offset = projection ? std::abs(projection->offset) : 0.0;
      // The angle is turned from the tangent, although the offsets are measured from the chord.
      values.angle = AngleLeft(local.pi, local.pc, *x);
      values.distance = d;
      values.foot = local.pc.PointAtDirectionDistance(DirectionTo(local.pc, local.pt), values.along, false);
      break;
    }
  }
  return values;
}

}  // namespace corvane
