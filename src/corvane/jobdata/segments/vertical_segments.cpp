/*
 * Works out elevation and grade at a station on straight, parabolic and circular pieces of a
 * profile, and raises, cuts and compares those pieces. ElevationAtStation holds the geometry of
 * each kind, and FindCut in the base calls it, so a cut agrees with the elevations that the curve
 * reports. A curve's SplitAtFraction keeps the part up to the cut and returns the rest, which must
 * be built before the curve's own end values are overwritten. The circular curve also stores a PVI
 * and a centre, which have to move whenever its ends do.
 */
#include "corvane/jobdata/segments/vertical_segments.h"

#include <algorithm>
#include <cmath>

#include "corvane/core/plane_geometry.h"

namespace corvane {
namespace {

// One absolute tolerance serves grades, inclinations in radians and the radius alike, so radii of
// 500 and 500.001 count as different.
constexpr double kSameCurveValue = 0.0001;

// An unset elevation or difference leaves the location as it was; a sum with an unset value would
// pass for a real height.
CLocation Raised(const CLocation& location, double heightDifference) {
  return location.HasElevation() && IsSet(heightDifference) ? location.WithElevation(location.z + heightDifference)
                                                            : location;
}

/// The PVI of the circular curve that leaves `start` at the inclination and passes through `end`.
CLocation TangentIntersection(const CLocation& start, const CLocation& end, double startInclination) {
  const double run = end.x - start.x;
  const double rise = end.z - start.z;
  // The two tangents of a chord are equally long: half the chord over the cosine of the angle
  // between chord and tangent. From (0, 0) to (100, 0) at a grade of 0.05 that is about 50.06,
  // which puts the PVI at x 50, z 2.5.
  const double tangent = std::hypot(run, rise) / 2 / std::cos(std::atan2(rise, run) - startInclination);
  return {start.x + tangent * std::cos(startInclination), 0.0, start.z + tangent * std::sin(startInclination)};
}

// The centre lies on the perpendicular through the middle of the chord. For a chord from (0, 0) to
// (60, 0) and a radius of 50 the apothem is 40, so the centre is (30, 40) in a sag and (30, -40)
// in a crest.
CLocation CircleCentre(const CLocation& start, const CLocation& end, double radius, bool isSag) {
  const double run = end.x - start.x;
  const double rise = end.z - start.z;
  const double chordInclination = std::atan2(rise, run);
  // A chord longer than the diameter would give the root of a negative number; with zero instead,
  // the centre falls on the middle of the chord.
  const double apothem = std::sqrt(std::max(0.0, radius * radius - (run * run + rise * rise) / 4));
  const double upwards = isSag ? apothem : -apothem;
  return {start.x + run / 2 - upwards * std::sin(chordInclination), 0.0,
          start.z + rise / 2 + upwards * std::cos(chordInclination)};
}

}  // namespace

double CVerticalSegment::GetLength() const {
  return std::abs(GetEndStation() - GetStartStation());
}

void CVerticalSegment::RaiseBy(double heightDifference) {
  SetStartLocation(Raised(GetStartLocation(), heightDifference));
  SetEndLocation(Raised(GetEndLocation(), heightDifference));
}

// The horizontal place is interpolated straight between the ends, while elevation and grade come
// from the curve itself. Empty when ElevationAtStation has no answer for the station.
std::optional<CVerticalSegment::Cut> CVerticalSegment::FindCut(double fraction) const {
  const auto point = ElevationAtStation(GetStations().At(fraction));
  if (!point) return std::nullopt;
  return Cut{Interpolate(GetStartLocation(), GetEndLocation(), fraction).WithElevation(point->elevation), point->grade};
}

CVerticalLineSegment::CVerticalLineSegment(const CLocation& start, const CLocation& end, StationRange stations)
    : CVerticalSegment(SegmentKind::VerticalLine, start, end, false, stations) {}

CVerticalLineSegment::CVerticalLineSegment(CPointRecord& start, CPointRecord& end, StationRange stations)
    : CVerticalSegment(SegmentKind::VerticalLine, start, end, stations) {}

std::unique_ptr<CSegment> CVerticalLineSegment::Clone() const {
  return std::make_unique<CVerticalLineSegment>(*this);
}

double CVerticalLineSegment::GetGrade() const {
  const double rise = GetStartLocation().HeightDifferenceTo(GetEndLocation());
  return IsSet(rise) && GetLength() > 0 ? rise / GetLength() : kUnset;
}

std::optional<ProfilePoint> CVerticalLineSegment::ElevationAtStation(double station) const {
  if (!ContainsStation(station)) return std::nullopt;
  const double grade = GetGrade();
  // The station is on the piece but its height is not known, which differs from the empty result
  // for a station off the piece.
  if (!IsSet(grade)) return ProfilePoint{};
  return ProfilePoint{GetStartLocation().z + grade * (station - GetStartStation()), grade};
}

std::unique_ptr<CSegment> CVerticalLineSegment::SplitAtFraction(double fraction) {
  const CLocation end = GetEndLocation();
  // On a constant grade the interpolated elevation already lies on the profile, so FindCut is not
  // needed.
  const CLocation cut = Interpolate(GetStartLocation(), end, fraction);
  return std::make_unique<CVerticalLineSegment>(cut, end, CutAt(fraction, cut));
}

CVerticalArcSegment::CVerticalArcSegment(const CLocation& start, const CLocation& end, double startGrade,
                                         double endGrade, StationRange stations)
    : CVerticalSegment(SegmentKind::VerticalParabola, start, end, false, stations),
      m_startGrade(startGrade),
      m_endGrade(endGrade) {}

std::unique_ptr<CSegment> CVerticalArcSegment::Clone() const {
  return std::make_unique<CVerticalArcSegment>(*this);
}

std::optional<ProfilePoint> CVerticalArcSegment::ElevationAtStation(double station) const {
  if (!ContainsStation(station)) return std::nullopt;
  const double run = station - GetStartStation();
  // A parabola's grade changes evenly, so the rise is the run times the mean of the grades at the
  // start and here. From 0.04 to -0.02 over 100, a run of 50 gives a grade of 0.01 and a rise of
  // 1.25.
  const double grade = std::lerp(m_startGrade, m_endGrade, run / GetLength());
  const CLocation start = GetStartLocation();
  return ProfilePoint{start.HasPosition3D() ? start.z + run * (m_startGrade + grade) / 2 : kUnset, grade};
}

std::unique_ptr<CSegment> CVerticalArcSegment::SplitAtFraction(double fraction) {
  const auto cut = FindCut(fraction);
  if (!cut) return nullptr;
  const CLocation end = GetEndLocation();
  auto rest =
      std::make_unique<CVerticalArcSegment>(cut->location, end, cut->grade, m_endGrade, CutAt(fraction, cut->location));
  // Set last, because the rest takes over the old end grade. Both parts have the same grade at the
  // cut, so they join without a kink.
  m_endGrade = cut->grade;
  return rest;
}

bool CVerticalArcSegment::IsEqualTo(const CSegment& other) const {
  if (!CSegment::IsEqualTo(other)) return false;
  const auto& curve = static_cast<const CVerticalArcSegment&>(other);
  return IsNear(m_startGrade, curve.m_startGrade, kSameCurveValue) &&
         IsNear(m_endGrade, curve.m_endGrade, kSameCurveValue);
}

CVerticalCircCurveSegment::CVerticalCircCurveSegment(const CLocation& start, const CLocation& intersection,
                                                     const CLocation& end, const CLocation& centre,
                                                     double startInclination, double endInclination, double radius,
                                                     StationRange stations)
    : CVerticalSegment(SegmentKind::VerticalCircle, start, end, false, stations),
      m_radius(radius),
      m_startInclination(startInclination),
      m_endInclination(endInclination),
      m_intersection(intersection),
      m_centre(centre),
      m_startToCentre(centre.x - start.x) {}

// Growing inclinations, such as -0.02 to 0.03, make a sag with its centre above the chord; equal
// ones count as a crest.
CVerticalCircCurveSegment::CVerticalCircCurveSegment(const CLocation& start, const CLocation& end,
                                                     double startInclination, double endInclination, double radius,
                                                     StationRange stations)
    : CVerticalCircCurveSegment(start, TangentIntersection(start, end, startInclination), end,
                                CircleCentre(start, end, radius, startInclination < endInclination), startInclination,
                                endInclination, radius, stations) {}

std::unique_ptr<CSegment> CVerticalCircCurveSegment::Clone() const {
  return std::make_unique<CVerticalCircCurveSegment>(*this);
}

double CVerticalCircCurveSegment::GetIntersectionStation() const {
  // The PVI and the centre share one frame, so their difference holds even when the start's x has
  // been replaced. With the centre 30 past the start and the PVI 2 short of the centre, the PVI is
  // 28 past the start station.
  return GetStartStation() + m_startToCentre + m_intersection.x - m_centre.x;
}

std::optional<ProfilePoint> CVerticalCircCurveSegment::ElevationAtStation(double station) const {
  if (!ContainsStation(station)) return std::nullopt;
  const double pastCentre = station - GetStartStation() - m_startToCentre;
  // The absolute value keeps the root real for a station further from the centre than the radius.
  const double height = std::sqrt(std::abs(m_radius * m_radius - pastCentre * pastCentre));
  // A sag uses the lower half of the circle, a crest the upper. In a sag of radius 50 with its
  // centre at elevation 40, a station 30 past the centre has elevation 40 - 40 = 0 and grade 30 /
  // 40 = 0.75. At height zero the tangent is vertical and the grade is unset.
  const double aboveCentre = m_centre.z > m_intersection.z ? -height : height;
  return ProfilePoint{GetStartLocation().HasPosition3D() ? m_centre.z + aboveCentre : kUnset,
                      height > 0 ? -pastCentre / aboveCentre : kUnset};
}

void CVerticalCircCurveSegment::Translate(double direction, double distance) {
  CSegment::Translate(direction, distance);
  m_intersection = m_intersection.PointAtDirectionDistance(direction, distance);
  m_centre = m_centre.PointAtDirectionDistance(direction, distance);
}

void CVerticalCircCurveSegment::RaiseBy(double heightDifference) {
  CVerticalSegment::RaiseBy(heightDifference);
  m_intersection = Raised(m_intersection, heightDifference);
  // ElevationAtStation measures from the centre, so without this the reported elevations would
  // stay at the old height.
  m_centre = Raised(m_centre, heightDifference);
}

std::unique_ptr<CSegment> CVerticalCircCurveSegment::SplitAtFraction(double fraction) {
  const auto cut = FindCut(fraction);
  if (!cut) return nullptr;
  const CLocation end = GetEndLocation();
  const double inclination = std::atan(cut->grade);
  // Both parts lie on the same circle, so the centre and radius are handed on; each part needs a
  // PVI of its own.
  auto rest = std::make_unique<CVerticalCircCurveSegment>(
      cut->location, TangentIntersection(cut->location, end, inclination), end, m_centre, inclination, m_endInclination,
      m_radius, CutAt(fraction, cut->location));
  m_endInclination = inclination;
  m_intersection = TangentIntersection(GetStartLocation(), cut->location, m_startInclination);
  return rest;
}

bool CVerticalCircCurveSegment::IsEqualTo(const CSegment& other) const {
  if (!CSegment::IsEqualTo(other)) return false;
  const auto& curve = static_cast<const CVerticalCircCurveSegment&>(other);
  return IsNear(m_radius, curve.m_radius, kSameCurveValue) &&
         IsNear(m_startInclination, curve.m_startInclination, kSameCurveValue) &&
         IsNear(m_endInclination, curve.m_endInclination, kSameCurveValue) && m_centre.Equals(curve.m_centre) &&
         m_intersection.Equals(curve.m_intersection);
}

}  // namespace corvane
