#pragma once

// The horizontal curve figures of the curve routines. Distances are metres, directions radians counter-clockwise from
// grid east; the curve itself is solved by CurveSolver.

#include <array>
#include <cstdint>
#include <optional>

#include <QString>

#include "corvane/core/curve_solver.h"
#include "corvane/core/directions.h"
#include "corvane/core/location.h"
#include "corvane/core/tolerances.h"
#include "corvane/jobdata/segments/arc_segment.h"
#include "platform/resource_ids.h"

namespace corvane {

/// Gives the solver the part that sharpens the curve, or the part that says how long it is.
void GiveCurvature(CurveSolver& curve, ArcCurvaturePart part, double value);
void GiveExtent(CurveSolver& curve, ArcExtentPart part, double value);

/// A curve as one routine hands it to the next: the two parts that define it.
struct CurveHandover {
  ArcDefinition parts;
  QString startPointName;  ///< For the traverse: the point that it starts from; may be empty.

  /// The handed-over curve solved, or nothing when the two parts make none.
  [[nodiscard]] std::optional<CurveSolver> Solve() const;
};

/// The last solved curve or spiral, kept for the program's run, from which the stakeout of curves starts.
struct CurveStakeHandover {
  enum Flag : std::uint8_t {
    kBackTangent = 0x01,
    kTurn = 0x02,
    kPcName = 0x04,
    kSpiral = 0x10,
    kSpiralValues = 0x20,
  };

  std::uint8_t flags = 0;
  bool turnsRight = false;
  double backTangent = kUnset;  ///< The direction of travel at the PC.
  QString pcName;
  CurveParts curve;
  double segmentArea = kUnset;
  double sectorArea = kUnset;
  double filletArea = kUnset;
  double spiralRadius = kUnset;
  double spiralLength = kUnset;

  /// Takes the curve's values; the other fields keep theirs unless `flags` names them.
  void TakeCurve(const CurveSolver& solved, std::uint8_t validFlags);
};

[[nodiscard]] CurveStakeHandover& GetCurveStakeHandover();

/// A curve drawn in its own frame, with the radius point at the origin and the curve symmetric about grid east.
struct LocalCurve {
  CLocation radiusPoint{0.0, 0.0};
  CLocation pc;
  CLocation pi;  ///< Unset for a half circle, which has no tangent length.
  CLocation pt;
  bool isMinorArc = true;        ///< Under a half circle.
  double backTangent = kUnset;   ///< The direction of travel at the PC; unset for a half circle.
  double aheadTangent = kUnset;  ///< The direction of travel at the PT; unset for a half circle.
};

[[nodiscard]] LocalCurve LayOutLocalCurve(const CurveParts& curve);

/// A curve placed on the ground between its PC and PT about its radius point.
struct PlacedCurve {
  CLocation pc;
  CLocation radiusPoint;
  CLocation pt;
  CLocation pi;  ///< Unset for a half circle.
  Turn turn = Turn::Left;
  double pcTangent = kUnset;  ///< The direction of travel at the PC.
  double ptTangent = kUnset;  ///< The direction of travel at the PT.
  double chordDirection = kUnset;
};

/// The tangent directions, chord and PI of a curve whose ends, radius point, turn and central angle are known.
[[nodiscard]] PlacedCurve PlaceCurve(const CLocation& pc, const CLocation& radiusPoint, const CLocation& pt, Turn turn,
                                     const CurveParts& curve);

/// The central angle between two tangents that run from the PI towards the PC and towards the PT.
struct TangentsAngle {
  double delta = 0.0;
  TextId error{};  ///< Set when the tangents make no curve.
};
[[nodiscard]] TangentsAngle DeltaFromTangents(double towardsPc, double towardsPt);

/// A curve set between two tangents that meet at the PI. `curve` is solved.
[[nodiscard]] PlacedCurve CurveAtIntersection(const CLocation& pi, double towardsPc, double towardsPt,
                                              const CurveParts& curve);

/// The radius point and turn of the curve from the PC through a point on it to the PT; nothing for points in line.
struct ThreePointCircle {
  CLocation radiusPoint;
  Turn turn = Turn::Left;
};
[[nodiscard]] std::optional<ThreePointCircle> CircleThroughCurvePoints(const CLocation& pc, const CLocation& onCurve,
                                                                       const CLocation& pt);

/// The angle swept about the radius point from the PC to the PT, turning as the curve does, in [0, 2 pi).
[[nodiscard]] double SweptAngle(const CLocation& pc, const CLocation& radiusPoint, const CLocation& pt, Turn turn);

/// The radius point of a curve of the given chord, radius and central angle from the PC to the PT.
[[nodiscard]] CLocation RadiusPointFromChord(const CLocation& pc, const CLocation& pt, Turn turn,
                                             const CurveParts& curve);

/// The central angle of a curve whose two tangents of length T span the chord; nothing when they cannot.
[[nodiscard]] std::optional<double> DeltaFromTangentAndChord(double tangent, double chord);

/// The four common tangents of two circles; right and left are seen from the first centre towards the second.
enum class CircleTangentKind { OuterRight = 0, CrossingLeftRight = 1, CrossingRightLeft = 2, OuterLeft = 3 };

struct CircleTangent {
  CLocation onFirst;
  CLocation onSecond;
};

/// Nothing when the circles have no such tangent: they share a centre, overlap for a crossing tangent or lie one
/// inside the other for an outer tangent.
[[nodiscard]] std::optional<CircleTangent> TangentToCircles(const CLocation& firstCentre, double firstRadius,
                                                            const CLocation& secondCentre, double secondRadius,
                                                            CircleTangentKind kind);

}  // namespace corvane
