#pragma once

#include "corvane/core/transition_curves.h"
#include "corvane/jobdata/segments/segment.h"

namespace corvane {

/// An entry spiral runs from a straight into its radius, an exit spiral from its radius out to a straight.
enum class SpiralSense { Exit, Entry };

/// The textbook values of a point of a spiral, in the frame of the spiral's straight end.
struct SpiralParameters {
  double theta = 0.0;
  double p = 0.0;  ///< The shift of the circular curve.
  double k = 0.0;  ///< The distance along the tangent to the shifted curve's start.
  double x = 0.0;
  double y = 0.0;
};

/// A transition curve. A simple one joins a straight and a radius; a compound one joins two radii, and is a piece of a
/// whole spiral that starts on a straight further back. An infinite radius is held as 0. Locations on it have no
/// elevation.
class CCvSpiralSegment final : public CSegment {
 public:
  CCvSpiralSegment(SpiralKind kind, const CLocation& start, double direction, double length, double radius,
                   SpiralSense sense, Turn turn, bool isTangent = false, StationRange stations = {});
  CCvSpiralSegment(SpiralKind kind, const CLocation& start, const CLocation& end, double length, double startRadius,
                   double endRadius, double direction, Turn turn, StationRange stations = {});

  [[nodiscard]] SpiralKind GetSpiralKind() const { return m_shape.kind; }
  [[nodiscard]] Turn GetTurn() const { return m_turn; }
  [[nodiscard]] bool TurnsLeft() const { return m_turn == Turn::Left; }
  [[nodiscard]] double GetStartRadius() const { return m_isCurvatureIncreasing ? m_shape.otherRadius : m_shape.radius; }
  [[nodiscard]] double GetEndRadius() const { return m_isCurvatureIncreasing ? m_shape.radius : m_shape.otherRadius; }
  /// The radius at the sharper end.
  [[nodiscard]] double GetCurveRadius() const { return m_shape.radius; }
  [[nodiscard]] bool IsCurvatureIncreasing() const { return m_isCurvatureIncreasing; }
  [[nodiscard]] bool IsCompound() const { return m_shape.otherRadius > 0; }
  /// The length from the whole spiral's straight end to this one's flatter end.
  [[nodiscard]] double GetOffsetLength() const;
  /// The angle of the whole spiral, its length over twice its radius.
  [[nodiscard]] double GetSpiralAngle() const;
  /// Where the two end tangents meet, at the start's elevation; nothing when they are parallel.
  [[nodiscard]] std::optional<CLocation> ComputePI() const;

  /// The point `distance` metres from the segment's start, in the frame of the whole spiral's straight end.
  [[nodiscard]] std::optional<SpiralPoint> LocalCoordinates(double distance) const;
  [[nodiscard]] std::optional<SpiralParameters> ParametersAtStation(double station) const;
  /// The area between the spiral and its chord, from a polygon of 100 sides: short by a part in ten thousand.
  [[nodiscard]] double SegmentArea() const;

  [[nodiscard]] std::unique_ptr<CSegment> Clone() const override;
  [[nodiscard]] double GetStartDirection() const override { return m_startDirection; }
  [[nodiscard]] double GetEndDirection() const override;
  [[nodiscard]] double GetLength() const override { return m_shape.length; }
  [[nodiscard]] std::optional<StationPoint> LocationAtStation(double station) const override;
  [[nodiscard]] std::optional<Projection> ProjectPoint(const CLocation& point) const override;
  [[nodiscard]] std::vector<CLocation> IntersectWith(const CLocation& point, double direction) const override;
  /// The true parallel of a spiral is no spiral; this is the one with the parallel's start, radii and chord ratio.
  [[nodiscard]] std::unique_ptr<CSegment> CreateOffset(double offset, QString& messages) const override;
  [[nodiscard]] bool IsEqualTo(const CSegment& other) const override;
  [[nodiscard]] bool IsValid() const override { return GetStartLocation().HasPosition(); }

 private:
  void SetParameters(SpiralKind kind, double length, double startRadius, double endRadius);
  void PlaceAt(const CLocation& start, double direction) override;
  [[nodiscard]] bool HasShape() const { return m_farEnd && m_shape.length >= kLengthTolerance; }
  [[nodiscard]] StationPoint PointAt(double distance) const;
  [[nodiscard]] std::vector<double> SampleCrossings(const StationPoint& line) const;
  [[nodiscard]] bool CanOffset(double offset) const;

  SpiralShape m_shape;
  Turn m_turn;
  double m_startDirection;
  bool m_isCurvatureIncreasing = true;
  std::optional<SpiralPoint> m_farEnd;  ///< The sharper end in the flatter one's frame; none without a formula.
};

}  // namespace corvane
