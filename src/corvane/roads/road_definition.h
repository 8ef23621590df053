#pragma once

// The definitions that take effect along one side of a road: a template, a widening of the innermost template
// segment, or a superelevation of it. Stations, widths and lengths are metres; slopes are ratios (0.05 for 5 %).

#include <cmath>
#include <cstdint>

#include <QString>

#include "corvane/core/station_equations.h"
#include "corvane/namespace.h"
#include "platform/unset.h"

namespace corvane {

class CRoadTemplate;

/// Two road stations closer than this are the same station.
inline constexpr double kRoadStationTolerance = 0.001;

/// How far the station lies above the multiple of the interval at or below it: from 0 up to the interval, below 0
/// as above it, where the C remainder would come out negative.
[[nodiscard]] inline double AboveMultiple(double station, double interval) {
  return station - std::floor(station / interval) * interval;
}

enum class RoadDefinitionKind { Template = 0, Widening = 1, Superelevation = 2 };

/// What every road definition answers: where it starts and ends, and the width and cross slope of the innermost
/// template segment that it gives at its two ends.
class CRoadDefinition {
 public:
  virtual ~CRoadDefinition() = default;

  [[nodiscard]] virtual RoadDefinitionKind GetType() const = 0;
  /// The kind's name, for lists and reports.
  [[nodiscard]] QString GetTypeName() const;
  [[nodiscard]] virtual double GetStartWidth() const = 0;
  [[nodiscard]] virtual double GetEndWidth() const = 0;
  [[nodiscard]] virtual double GetStartSlope() const = 0;
  [[nodiscard]] virtual double GetEndSlope() const = 0;

  [[nodiscard]] double GetStartStation() const { return m_startStation; }
  [[nodiscard]] double GetEndStation() const { return m_endStation; }
  void SetStartStation(double station) { m_startStation = station; }
  void SetEndStation(double station) { m_endStation = station; }

 protected:
  CRoadDefinition() = default;
  CRoadDefinition(const CRoadDefinition&) = default;
  CRoadDefinition& operator=(const CRoadDefinition&) = default;

 private:
  double m_startStation = 0.0;
  double m_endStation = 0.0;
};

/// The width of the innermost template segment, changing linearly from the start to the end station.
class CRoadWidening final : public CRoadDefinition {
 public:
  [[nodiscard]] RoadDefinitionKind GetType() const override { return RoadDefinitionKind::Widening; }
  [[nodiscard]] double GetStartWidth() const override { return m_startWidth; }
  [[nodiscard]] double GetEndWidth() const override { return m_endWidth; }
  [[nodiscard]] double GetStartSlope() const override { return 0.0; }
  [[nodiscard]] double GetEndSlope() const override { return 0.0; }

  void SetWidths(double startWidth, double endWidth) {
    m_startWidth = startWidth;
    m_endWidth = endWidth;
  }
  /// Set when the definition was given as a start station and a length.
  [[nodiscard]] bool IsLengthMode() const { return m_lengthMode; }
  void SetLengthMode(bool lengthMode) { m_lengthMode = lengthMode; }
  [[nodiscard]] double GetLength() const { return m_length; }
  void SetLength(double length) { m_length = length; }

  /// From the start to the end station, both within the station tolerance.
  [[nodiscard]] bool ContainsStation(double station) const;
  /// 0 outside; the start width on a widening of no length.
  [[nodiscard]] double GetWidthAt(double station) const;
  /// Gives the template's first segment the width at the station, keeping its slope. False outside.
  bool ApplyToTemplate(CRoadTemplate& roadTemplate, double station) const;

 private:
  bool m_lengthMode = false;
  double m_length = 0.0;
  double m_startWidth = 0.0;
  double m_endWidth = 0.0;
};

/// The cross slope of the innermost template segment, changing linearly from the start to the end station, with a
/// parabolic rounding centred on each end. Pivoting about the outer edge raises or lowers the centreline instead.
class CRoadSuperelevation final : public CRoadDefinition {
 public:
  [[nodiscard]] RoadDefinitionKind GetType() const override { return RoadDefinitionKind::Superelevation; }
  [[nodiscard]] double GetStartWidth() const override { return 0.0; }
  [[nodiscard]] double GetEndWidth() const override { return 0.0; }
  [[nodiscard]] double GetStartSlope() const override { return m_startSlope; }
  [[nodiscard]] double GetEndSlope() const override { return m_endSlope; }

  void SetSlopes(double startSlope, double endSlope) {
    m_startSlope = startSlope;
    m_endSlope = endSlope;
  }
  void SetTransitionLengths(double atStart, double atEnd) {
    m_startTransition = atStart;
    m_endTransition = atEnd;
  }
  [[nodiscard]] double GetStartTransition() const { return m_startTransition; }
  [[nodiscard]] double GetEndTransition() const { return m_endTransition; }
  /// Where the definition begins to act: its start less half the start rounding.
  [[nodiscard]] double GetExtendedStart() const { return GetStartStation() - m_startTransition / 2; }
  [[nodiscard]] double GetExtendedEnd() const { return GetEndStation() + m_endTransition / 2; }
  [[nodiscard]] bool PivotsAboutCentreline() const { return m_centrelinePivot; }
  void SetCentrelinePivot(bool aboutCentreline) { m_centrelinePivot = aboutCentreline; }
  [[nodiscard]] bool IsLengthMode() const { return m_lengthMode; }
  void SetLengthMode(bool lengthMode) { m_lengthMode = lengthMode; }
  [[nodiscard]] double GetLength() const { return m_length; }
  void SetLength(double length) { m_length = length; }
  /// The slope about which an outer-edge rotation is measured; until the road sets one, the start slope.
  [[nodiscard]] double GetReferenceSlope() const { return m_referenceSlope; }
  void SetReferenceSlope(double slope) { m_referenceSlope = slope; }

  /// From the start of the start rounding to the end of the end rounding.
  [[nodiscard]] bool ContainsStation(double station) const;
  /// Between the two roundings.
  [[nodiscard]] bool IsInLinearPart(double station) const;
  enum class RoundingEnd { Start, End };
  /// In the rounding at that end.
  [[nodiscard]] bool IsInTransition(double station, RoundingEnd end) const;
  [[nodiscard]] double GetLinearSlopeAt(double station) const;
  /// 0 outside.
  [[nodiscard]] double GetSlopeAt(double station) const;
  /// Gives the template's first segment the slope at the station and, for an outer-edge pivot, the template the
  /// change of centreline elevation that follows. False outside.
  bool ApplyToTemplate(CRoadTemplate& roadTemplate, double station) const;
  /// Past its end, until the next template or superelevation: the end slope, and for an outer-edge pivot the centreline
  /// kept where the outer edge holds it, so that the road's surface does not step down at the end.
  void HoldEndSlope(CRoadTemplate& roadTemplate) const;

 private:
  void TiltFirstSegment(CRoadTemplate& roadTemplate, double slope) const;

  bool m_centrelinePivot = true;
  bool m_lengthMode = false;
  double m_length = 0.0;
  double m_startSlope = 0.0;
  double m_endSlope = 0.0;
  double m_startTransition = 0.0;
  double m_endTransition = 0.0;
  double m_referenceSlope = platform::kUnset;
};

/// 0 when neither is set, their sum when both are, else the one that is set.
[[nodiscard]] double SumSetValues(double first, double second);

/// The kinds of station that a road lists, as bits of one set.
enum class StationKind : std::uint32_t {
  CurveToSpiral = 1u << 0,          // CS
  SpiralToSpiral = 1u << 1,         // SS
  PointOfCurve = 1u << 2,           // PC
  SpiralToTangent = 1u << 3,        // ST
  PointOfIntersection = 1u << 4,    // PI
  TangentToSpiral = 1u << 5,        // TS
  PointOfTangent = 1u << 6,         // PT
  VerticalCurveEnd = 1u << 7,       // VCE
  RoadEnd = 1u << 8,                // RE
  VerticalCurveStart = 1u << 9,     // VCS
  RoadStart = 1u << 10,             // RS
  VerticalIntersection = 1u << 11,  // VPI
  SpiralToCurve = 1u << 12,         // SC
  Interval = 1u << 13,              // XS
  HighPoint = 1u << 14,             // Hi
  LowPoint = 1u << 15,              // Lo
  SuperelevationStart = 1u << 16,   // SES
  SuperelevationMiddle = 1u << 17,  // SEM
  SuperelevationEnd = 1u << 18,     // SEE
  WideningStart = 1u << 19,         // WS
  WideningMiddle = 1u << 20,        // WM
  WideningEnd = 1u << 21,           // WE
  Template = 1u << 22,              // T
  StationEquation = 1u << 23,       // STEQ
};
using StationKinds = std::uint32_t;

[[nodiscard]] constexpr StationKinds operator|(StationKind first, StationKind second) {
  return static_cast<StationKinds>(first) | static_cast<StationKinds>(second);
}
[[nodiscard]] constexpr StationKinds operator|(StationKinds kinds, StationKind kind) {
  return kinds | static_cast<StationKinds>(kind);
}
[[nodiscard]] constexpr bool HasKind(StationKinds kinds, StationKind kind) {
  return (kinds & static_cast<StationKinds>(kind)) != 0;
}

/// The codes of the kinds, joined by ",", in the order surveyors read them (not the order of the bits).
[[nodiscard]] QString FormatStationKinds(StationKinds kinds);

/// Keeps in `best` the nearest station ahead of `current` among several candidates, with the kinds met there. A
/// candidate not beyond `current` is ignored, unless `current` is unset.
void UpdateNextStation(double current, double& best, double candidate, StationKinds& kinds, StationKinds kind);

}  // namespace corvane
