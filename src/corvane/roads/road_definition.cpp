/*
 * Works out what a widening or superelevation does at a station and writes it into the first
 * segment of a template. The apply methods check their range first and leave the template alone
 * outside it. Superelevation multiplies its slope by the width it finds, so any widening has to be
 * applied earlier, and an outer-edge pivot also uses a reference slope set beforehand. The free
 * functions at the end help combine optional values, print station kinds and search for the next
 * station.
 */
#include "corvane/roads/road_definition.h"

#include <array>
#include <cmath>
#include <utility>

#include <QStringList>

#include "corvane/core/tolerances.h"
#include "corvane/roads/road_template.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

using platform::IsSet;

constexpr TextId kWideningName{5595};
constexpr TextId kSuperelevationName{5596};
constexpr TextId kTemplateName{5597};

/// Within the tolerance of the bound, or on its inner side.
[[nodiscard]] bool IsAtOrAfter(double station, double bound) {
  return bound <= station || IsNear(station, bound, kRoadStationTolerance);
}
[[nodiscard]] bool IsAtOrBefore(double station, double bound) {
  return station <= bound || IsNear(station, bound, kRoadStationTolerance);
}

[[nodiscard]] double Interpolate(double startValue, double endValue, double startStation, double endStation,
                                 double station) {
  // A range of no length would divide by zero, so it yields its start value. Otherwise 3 to 5 over
  // stations 100 to 200 gives 4 at 150.
  if (IsNear(startStation, endStation, kRoadStationTolerance)) return startValue;
  return startValue + (endValue - startValue) / (endStation - startStation) * (station - startStation);
}

}  // namespace

QString CRoadDefinition::GetTypeName() const {
  switch (GetType()) {
    case RoadDefinitionKind::Template:
      return framework::LoadResourceString(kTemplateName);
    case RoadDefinitionKind::Widening:
      return framework::LoadResourceString(kWideningName);
    case RoadDefinitionKind::Superelevation:
      return framework::LoadResourceString(kSuperelevationName);
  }
  return {};
}

bool CRoadWidening::ContainsStation(double station) const {
  return IsAtOrAfter(station, GetStartStation()) && IsAtOrBefore(station, GetEndStation());
}

double CRoadWidening::GetWidthAt(double station) const {
  // Zero could also be a real width, so a caller that must tell the two apart checks the range
  // first.
  if (!ContainsStation(station)) return 0.0;
  return Interpolate(m_startWidth, m_endWidth, GetStartStation(), GetEndStation(), station);
}

bool CRoadWidening::ApplyToTemplate(CRoadTemplate& roadTemplate, double station) const {
  if (!ContainsStation(station)) return false;
  if (CRoadTemplateSegment* first = roadTemplate.GetSegment(0)) {
    const double width = GetWidthAt(station);
    // The slope is kept and the rise follows the new width, so the segment's three values stay
    // consistent.
    first->SetWidthRiseSlope(width, first->GetSlope() * width, first->GetSlope());
  }
  roadTemplate.SetWideningApplied(true);
  return true;
}

bool CRoadSuperelevation::ContainsStation(double station) const {
  return IsAtOrAfter(station, GetExtendedStart()) && IsAtOrBefore(station, GetExtendedEnd());
}

// Each rounding reaches half its length into the range. With a start at 100 and a rounding of 20,
// the linear part begins at 110.
bool CRoadSuperelevation::IsInLinearPart(double station) const {
  return IsAtOrAfter(station, GetStartStation() + m_startTransition / 2) &&
         IsAtOrBefore(station, GetEndStation() - m_endTransition / 2);
}

bool CRoadSuperelevation::IsInTransition(double station, RoundingEnd end) const {
  if (end == RoundingEnd::Start) {
    // A rounding shorter than the tolerance counts as none, which also keeps the parabola from
    // dividing by a length near zero.
    return std::abs(m_startTransition) >= kRoadStationTolerance && station < GetStartStation() + m_startTransition / 2;
  }
  return std::abs(m_endTransition) >= kRoadStationTolerance && station > GetEndStation() - m_endTransition / 2;
}

double CRoadSuperelevation::GetLinearSlopeAt(double station) const {
  return Interpolate(m_startSlope, m_endSlope, GetStartStation(), GetEndStation(), station);
}

// The roundings are parabolas tangent to the linear change: the start one leaves the start slope at the start of the
// rounding, the end one reaches the end slope at its end.
double CRoadSuperelevation::GetSlopeAt(double station) const {
  if (!ContainsStation(station)) return 0.0;
  const double s0 = GetStartStation();
  const double s1 = GetEndStation();
  if (IsNear(s0, s1, kRoadStationTolerance)) return m_startSlope;
  if (IsInLinearPart(station)) return GetLinearSlopeAt(station);
  const double grade = (m_endSlope - m_startSlope) / (s1 - s0);
  if (IsInTransition(station, RoundingEnd::Start)) {
    // The rounding starts half its length before the start station. For slopes -0.02 to 0.06 over
    // 100 to 200 and a rounding of 20, station 110 is 20 along and gives -0.012, the same as the
    // linear part there.
    const double along = station - (s0 - m_startTransition / 2);
    return m_startSlope + grade / (2 * m_startTransition) * along * along;
  }
  if (IsInTransition(station, RoundingEnd::End)) {
    // Negative inside the rounding, but squaring removes the sign. This mirrors the start: in the
    // same example, with an end rounding of 20, station 190 gives 0.052.
    const double before = station - (s1 + m_endTransition / 2);
    return m_endSlope - grade / (2 * m_endTransition) * before * before;
  }
  return 0.0;
}

bool CRoadSuperelevation::ApplyToTemplate(CRoadTemplate& roadTemplate, double station) const {
  if (!ContainsStation(station)) return false;
  TiltFirstSegment(roadTemplate, GetSlopeAt(station));
  roadTemplate.SetSuperelevationApplied(true);
  return true;
}

// Serves stations beyond the superelevation, so there is no range check and the applied flag is
// not set.
void CRoadSuperelevation::HoldEndSlope(CRoadTemplate& roadTemplate) const {
  TiltFirstSegment(roadTemplate, m_endSlope);
}

void CRoadSuperelevation::TiltFirstSegment(CRoadTemplate& roadTemplate, double slope) const {
  CRoadTemplateSegment* first = roadTemplate.GetSegment(0);
  if (!first) return;
  const double width = first->GetWidth();
  const double rise = width * slope;
  if (!m_centrelinePivot) {
    const double reference = IsSet(m_referenceSlope) ? m_referenceSlope : m_startSlope;
    // Moves the base so that the outer edge stays where the reference slope puts it. With width 4,
    // reference -0.02 and slope 0.06, the base drops 0.32 and the segment rises 0.24, leaving the
    // edge at -0.08.
    roadTemplate.SetElevationAdjustment(width * reference - rise);
  }
  first->SetWidthRiseSlope(width, rise, slope);
}

// Two unset values give 0, so the result can be added to an elevation without a further check.
double SumSetValues(double first, double second) {
  if (IsSet(first) && IsSet(second)) return first + second;
  if (IsSet(first)) return first;
  if (IsSet(second)) return second;
  return 0.0;
}

QString FormatStationKinds(StationKinds kinds) {
  // The table order is the order of the printed codes: a road start that is also a template prints
  // as RS,T.
  static constexpr std::array<std::pair<StationKind, const char*>, 24> kCodes{{
      {StationKind::CurveToSpiral, "CS"},
      {StationKind::SpiralToSpiral, "SS"},
      {StationKind::SpiralToTangent, "ST"},
      {StationKind::TangentToSpiral, "TS"},
      {StationKind::SpiralToCurve, "SC"},
      {StationKind::PointOfCurve, "PC"},
      {StationKind::PointOfIntersection, "PI"},
      {StationKind::PointOfTangent, "PT"},
      {StationKind::Interval, "XS"},
      {StationKind::RoadStart, "RS"},
      {StationKind::RoadEnd, "RE"},
      {StationKind::Template, "T"},
      {StationKind::VerticalIntersection, "VPI"},
      {StationKind::VerticalCurveEnd, "VCE"},
      {StationKind::VerticalCurveStart, "VCS"},
      {StationKind::HighPoint, "Hi"},
      {StationKind::LowPoint, "Lo"},
      {StationKind::StationEquation, "STEQ"},
      {StationKind::SuperelevationStart, "SES"},
      {StationKind::SuperelevationMiddle, "SEM"},
      {StationKind::SuperelevationEnd, "SEE"},
      {StationKind::WideningStart, "WS"},
      {StationKind::WideningMiddle, "WM"},
      {StationKind::WideningEnd, "WE"},
  }};
  QStringList codes;
  for (const auto& [kind, code] : kCodes) {
    if (HasKind(kinds, kind)) codes << QString::fromLatin1(code);
  }
  return codes.join(u',');
}

// One step of a search for the nearest station after the current one. From 100, candidates 150,
// 120 and 120 leave 120 with the kinds of both its candidates.
void UpdateNextStation(double current, double& best, double candidate, StationKinds& kinds, StationKinds kind) {
  // Skips candidates at or before the current station. An unset current station lets every
  // candidate compete.
  if (IsSet(current) && candidate - current <= kRoadExactStation) return;
  if (IsSet(best)) {
    if (IsNear(candidate, best, kRoadExactStation)) {
      kinds |= kind;
      return;
    }
    if (candidate > best) return;
  }
  best = candidate;
  // The kinds gathered so far belong to a farther station, so they are replaced, not added to.
  kinds = kind;
}

}  // namespace corvane
