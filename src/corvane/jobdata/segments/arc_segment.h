#pragma once

#include <array>
#include <cstdint>

#include "corvane/jobdata/segments/segment.h"

namespace corvane {

struct CurveParts;

/// The part by which the surveyor said how sharp an arc is. The numbers are bits of the job file's segment flags.
enum class ArcCurvaturePart : std::uint16_t { Radius = 0x100, Delta = 0x200, DegreeArc = 0x300, DegreeChord = 0x400 };

/// The part by which the surveyor said how long an arc is.
enum class ArcExtentPart : std::uint16_t {
  None = 0,
  Delta = 0x1000,
  Length = 0x2000,
  Chord = 0x3000,
  Tangent = 0x4000,
  MiddleOrdinate = 0x5000,
  External = 0x6000,
};

/// How the surveyor defined an arc, so that an editor can show it that way again.
struct ArcDefinition {
  ArcCurvaturePart curvaturePart = ArcCurvaturePart::Radius;
  ArcExtentPart extentPart = ArcExtentPart::None;
  double curvatureValue = 0.0;
  double extentValue = 0.0;

  /// The two parts as the job file stores them.
  [[nodiscard]] std::uint16_t GetCode() const {
    return static_cast<std::uint16_t>(curvaturePart) | static_cast<std::uint16_t>(extentPart);
  }
};

/// The value of a curve's part of that kind: its radius, central angle, degree of curve, length and so on.
[[nodiscard]] double ArcPartValue(ArcCurvaturePart part, const CurveParts& curve);
[[nodiscard]] double ArcPartValue(ArcExtentPart part, const CurveParts& curve);

/// A circular curve. Its central angle is derived from its ends, its centre and its turn.
class CArcSegment final : public CSegment {
 public:
  CArcSegment(const CLocation& start, const CLocation& centre, const CLocation& end, Turn turn, bool isTangent = false,
              StationRange stations = {});
  CArcSegment(const CLocation& start, double direction, double radius, double delta, Turn turn, bool isTangent = false,
              StationRange stations = {});
  CArcSegment(CPointRecord& start, const CLocation& centre, CPointRecord& end, Turn turn, StationRange stations = {});

  [[nodiscard]] Turn GetTurn() const { return m_turn; }
  [[nodiscard]] bool TurnsLeft() const { return m_turn == Turn::Left; }
  [[nodiscard]] double GetRadius() const { return m_radius; }
  [[nodiscard]] const CLocation& GetCenter() const { return m_centre; }
  /// The central angle in [0, 2 pi]. A left-turning arc that ends where it starts is a full circle.
  [[nodiscard]] double GetDelta() const;
  /// More than a half circle.
  [[nodiscard]] bool IsLargeArc() const;

  [[nodiscard]] const ArcDefinition& GetDefinition() const { return m_definition; }
  void SetDefinition(const ArcDefinition& definition) { m_definition = definition; }
  /// Restates the arc in the parts that the code names (see ArcDefinition::GetCode). 0 asks for the usual ones.
  void RecomputeDefinition(std::uint16_t code);

  /// At the start's elevation.
  [[nodiscard]] std::optional<CLocation> LocationAtFraction(double fraction) const;
  /// For a location on the circle.
  [[nodiscard]] std::optional<Normal> NormalAt(const CLocation& location) const;
  [[nodiscard]] double SectorArea() const;
  /// The area between the arc and its chord.
  [[nodiscard]] double SegmentArea() const;
  /// The whole circle's northern, eastern, southern and western points.
  [[nodiscard]] std::array<CLocation, 4> GetCircleExtremes() const;
  /// True when the direction lies strictly between the start and end directions, each reduced to one turn.
  [[nodiscard]] bool IsDirectionWithin(double direction) const;

  [[nodiscard]] std::unique_ptr<CSegment> Clone() const override;
  [[nodiscard]] double GetStartDirection() const override { return DirectionAt(GetStartLocation()); }
  [[nodiscard]] double GetEndDirection() const override { return DirectionAt(GetEndLocation()); }
  [[nodiscard]] double GetLength() const override { return m_radius * GetDelta(); }
  [[nodiscard]] std::optional<StationPoint> LocationAtStation(double station) const override;
  /// A point beyond the centre is reached too, by the perpendicular that passes through the centre.
  [[nodiscard]] std::optional<Projection> ProjectPoint(const CLocation& point) const override;
  /// A tangent gives its touching point twice.
  [[nodiscard]] std::vector<CLocation> IntersectWith(const CLocation& point, double direction) const override;
  void Translate(double direction, double distance) override;
  [[nodiscard]] std::unique_ptr<CSegment> CreateOffset(double offset, QString& messages) const override;
  [[nodiscard]] std::unique_ptr<CSegment> SplitAtFraction(double fraction) override;
  [[nodiscard]] bool IsEqualTo(const CSegment& other) const override;
  [[nodiscard]] bool IsValid() const override;

 private:
  void PlaceAt(const CLocation& start, double direction) override;
  void LayOut(const CLocation& start, double direction, double delta);
  [[nodiscard]] double DirectionAt(const CLocation& location) const;
  [[nodiscard]] double SweepTo(const CLocation& location) const;
  /// Start and end coincide: the arc goes all the way round, whichever way it turns.
  [[nodiscard]] bool IsFullCircle() const;
  [[nodiscard]] std::optional<double> DistanceAlongTo(const CLocation& onCircle, double slack) const;

  Turn m_turn;
  double m_radius;
  CLocation m_centre;
  ArcDefinition m_definition;
};

/// The centre of the arc of the given radius, size and turn between two ends; nothing when the radius is too short.
[[nodiscard]] std::optional<CLocation> ArcCentreFromChord(const CLocation& start, const CLocation& end, double radius,
                                                          bool largeArc, Turn turn);
[[nodiscard]] std::optional<CLocation> ArcCentreFromPoints(const CPointRecord& start, const CPointRecord& end,
                                                           double radius, bool largeArc, Turn turn);

}  // namespace corvane
