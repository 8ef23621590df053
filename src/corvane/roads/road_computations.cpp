// The road at one station: the templates in force on each side, widened and superelevated, and the design points
// across it.

#include <algorithm>
#include <cmath>

#include "corvane/core/tolerances.h"
#include "corvane/roads/road_record.h"
#include "framework/text/resource_strings.h"
#include "jobfile/records/road_records.h"

namespace corvane {
namespace {

using platform::IsSet;
using platform::kUnset;

constexpr TextId kDitchSegmentName{7561};
/// An offset this close to the centreline is the centreline.
constexpr double kCentrelineOffset = 1e-12;
/// How far past its outer edge a template still gives a point.
constexpr double kOuterEdgeTolerance = 1e-6;

[[nodiscard]] double Lerp(double from, double to, double ratio) {
  return from + (to - from) * ratio;
}

// When either end is unset, the previous template's value is kept as it is. A value that just the
// next template has is therefore ignored until that template takes over.
[[nodiscard]] double InterpolateIfBothSet(double from, double to, double ratio) {
  return IsSet(from) && IsSet(to) ? Lerp(from, to, ratio) : from;
}

/// The k-th segment of both templates blended; a template that has run out gives a segment of nothing.
[[nodiscard]] CRoadTemplateSegment BlendSegments(const CRoadTemplateSegment* previous, const CRoadTemplateSegment* next,
                                                 double ratio, bool crossSlopes) {
  // Stands in for whichever template has no k-th segment, so the blending below needs no null
  // checks. It is shared between calls and must stay read-only.
  static const CRoadTemplateSegment kNothing;
  const CRoadTemplateSegment& p = previous ? *previous : kNothing;
  const CRoadTemplateSegment& n = next ? *next : kNothing;
  const double width = Lerp(p.GetWidth(), n.GetWidth(), ratio);
  const bool risesSet = IsSet(p.GetRise()) && IsSet(n.GetRise());
  CRoadTemplateSegment blended(p.GetName());
  // Without cross slopes the segment is set from the blended rise and width. If either rise is
  // unset, the previous rise is used unblended while the width still changes.
  if (!crossSlopes) {
    blended.SetFromRise(risesSet ? Lerp(p.GetRise(), n.GetRise(), ratio) : p.GetRise(), width, SegmentValue::Rise);
    return blended;
  }
  // With both slopes known the slope itself is blended. Halfway between width 2 at -0.02 and width
  // 4 at -0.04 this gives width 3 at -0.03.
  if (IsSet(p.GetSlope()) && IsSet(n.GetSlope())) {
    blended.SetFromSlope(Lerp(p.GetSlope(), n.GetSlope(), ratio), width, SegmentValue::Slope);
    return blended;
  }
  // At least one slope is unset, as a vertical step may have it, so the slope has to come from the
  // blended rise. A rise of 0.3 over a width of 1.5 gives 0.2.
  const double rise = risesSet ? Lerp(p.GetRise(), n.GetRise(), ratio) : kUnset;
  // Dividing by so small a width would give a meaningless slope, so the segment is stored by its
  // rise and the slope stays unset.
  if (std::abs(width) < kRoadStationTolerance) {
    blended.SetAll(kUnset, width, SegmentValue::Rise, rise);
  } else {
    blended.SetAll(IsSet(rise) ? rise / width : kUnset, width, SegmentValue::Slope, rise);
  }
  return blended;
}

struct TemplatePair {
  const CRoadTemplate* previous = nullptr;
  const CRoadTemplate* next = nullptr;
};

// Finds the last template that starts at or before the station and the first one after it. With
// starts at 0, 50 and 100, station 60 gives 50 and 100, station 120 gives 100 and no next, and a
// station before 0 gives neither. The search relies on the list being in station order. The
// pointers still belong to the side's definitions.
[[nodiscard]] TemplatePair FindTemplatesAround(const RoadSideDefinitions& side, double station) {
  TemplatePair pair;
  for (const auto& each : side.templates) {
    // The tolerance lets a template that starts just past the station count as already in force.
    // When several templates share a start, the last in the list wins.
    if (each->GetStartStation() < station + kRoadStationTolerance) {
      pair.previous = each.get();
      pair.next = nullptr;
    } else if (pair.previous && !pair.next) {
      pair.next = each.get();
    }
  }
  return pair;
}

// A template without segments does not count as defined here, so callers treat its station like
// one between templates.
[[nodiscard]] bool IsDefinedAt(const CRoadTemplate& roadTemplate, double station) {
  return IsNear(roadTemplate.GetStartStation(), station, kRoadExactStation) && roadTemplate.GetSegmentCount() > 0;
}

/// The first segment takes the width or slope that the item before the station leaves.
void CarryOver(CRoadTemplate& result, const CRoadDefinition* previous, const CRoadDefinition* next, bool width) {
  // Between two templates the first segment already holds the interpolated values, and carrying
  // the earlier template's value over would undo that.
  const bool bothTemplates =
      previous->GetType() == RoadDefinitionKind::Template && next && next->GetType() == RoadDefinitionKind::Template;
  if (bothTemplates) return;
  CRoadTemplateSegment* first = result.GetSegment(0);
  if (!first) return;
  if (width) {
    const double carried = previous->GetEndWidth();
    first->SetWidthRiseSlope(carried, carried * first->GetSlope(), first->GetSlope());
  } else if (previous->GetType() == RoadDefinitionKind::Superelevation) {
    static_cast<const CRoadSuperelevation*>(previous)->HoldEndSlope(result);
  } else {
    const double carried = previous->GetEndSlope();
    first->SetWidthRiseSlope(first->GetWidth(), first->GetWidth() * carried, carried);
  }
}

/// The point `distance` out along the template from the base, in the plan direction (dx, dy).
[[nodiscard]] std::optional<CLocation> PointAlongTemplate(const CRoadTemplate& roadTemplate, const CLocation& base,
                                                          double dx, double dy, double distance) {
  if (distance > roadTemplate.GetTotalWidth() + kOuterEdgeTolerance) return std::nullopt;
  double before = 0.0;
  double elevation = base.z;
  // Walks outwards, adding up widths and rises until the segment holding the distance is found.
  // With widths 3 and 2 and rises -0.06 and -0.1, distance 4 is halfway along the second segment,
  // 0.11 below the base.
  for (const CRoadTemplateSegment& segment : roadTemplate.Segments()) {
    const double width = segment.GetWidth();
    const bool last = &segment == &roadTemplate.Segments().back();
    // A distance exactly on a joint belongs to the next segment, so the rise of a zero-width step
    // there is included. The last segment has no successor and must accept its own outer edge,
    // plus the tolerance.
    if (distance < before + width || (last && distance <= before + width + kOuterEdgeTolerance)) {
      // A last segment of no width counts as fully crossed, which avoids dividing by zero. The cap
      // stops a distance within the edge tolerance from extending the rise past the edge.
      const double fraction = width > 0 ? std::min(1.0, (distance - before) / width) : 1.0;
      return CLocation(base.x + distance * dx, base.y + distance * dy,
                       IsSet(elevation) ? elevation + fraction * segment.GetRise() : kUnset);
    }
    before += width;
    if (IsSet(elevation)) elevation += segment.GetRise();
  }
  return std::nullopt;
}

}  // namespace

bool CLegacyRoadRecord::InterpolatesCrossSlopes() const {
  // A legacy road is converted to road XML as interpolating cross slopes, so it is computed that way here too.
  return !m_lnxRecord || m_lnxRecord->m_crosssectionInterpolationMethod == LnxInterpolation::CrossSlope;
}

// Adds the cut ditch as a level segment. It reads the ditch width from the result itself, so that
// width has to be copied or interpolated before the call.
void CLegacyRoadRecord::ApplyDitch(CRoadTemplate& result) const {
  const double ditch = result.GetCutDitchWidth();
  if (!m_includeDitch || !IsSet(ditch) || IsNear(ditch, 0.0, kRoadStationTolerance)) return;
  result.AddSegment(framework::LoadResourceString(kDitchSegmentName), ditch, 0.0, SegmentValue::Rise);
}

// Fails when no template on the side has started yet, and then leaves the result untouched.
// Success can still mean a template without segments.
bool CLegacyRoadRecord::GetTemplateAtStation(double station, CRoadTemplate& result, RoadSide side) const {
  const auto [previous, foundNext] = FindTemplatesAround(Side(side), station);
  if (!previous) return false;
  // After the last template, or exactly at one, there is nothing to interpolate. The template is
  // copied whole and stamped with the requested station.
  if (!foundNext || IsDefinedAt(*previous, station)) {
    result.CopyFrom(*previous);
    result.SetStartStation(station);
    ApplyDitch(result);
    return true;
  }
  // Clears whatever the caller's object held, since the segments below are appended rather than
  // replaced.
  result.CopyFrom(CRoadTemplate());
  result.SetStartStation(station);
  result.SetName(previous->GetName());
  if (previous->GetSegmentCount() == 0) return true;
  // An empty next template gives nothing to blend towards. Using the previous one for both ends
  // makes the span zero and the ratio 0, so its shape holds up to the empty one.
  const CRoadTemplate* next = foundNext->GetSegmentCount() > 0 ? foundNext : previous;

  const double span = next->GetStartStation() - previous->GetStartStation();
  // For templates at 100 and 200, station 125 gives 0.25.
  const double ratio = std::abs(span) <= kRoadStationTolerance ? 0.0 : (station - previous->GetStartStation()) / span;
  result.SetSideSlopes(InterpolateIfBothSet(previous->GetCutSlope(), next->GetCutSlope(), ratio),
                       InterpolateIfBothSet(previous->GetFillSlope(), next->GetFillSlope(), ratio));
  result.SetCutDitchWidth(InterpolateIfBothSet(previous->GetCutDitchWidth(), next->GetCutDitchWidth(), ratio));
  const bool crossSlopes = InterpolatesCrossSlopes();
  // The longer template sets the count, so its extra segments grow from nothing or shrink to
  // nothing along the span.
  const int count = std::max(previous->GetSegmentCount(), next->GetSegmentCount());
  for (int index = 0; index < count; ++index) {
    result.AppendSegment(BlendSegments(previous->GetSegment(index), next->GetSegment(index), ratio, crossSlopes));
  }
  ApplyDitch(result);
  return true;
}

// Fails when the side has widenings but no item that sets a width comes before the station. A side
// without widenings keeps its template widths and succeeds.
bool CLegacyRoadRecord::ApplyWidening(double station, CRoadTemplate& result, RoadSide side) const {
  result.SetWideningApplied(false);
  const RoadSideDefinitions& definitions = Side(side);
  if (definitions.widenings.empty()) return true;
  if (const CRoadWidening* widening = definitions.stations.FindWideningAt(station);
      widening && widening->ContainsStation(station)) {
    widening->ApplyToTemplate(result, station);
    return true;
  }
  const CRoadDefinition* previous = definitions.stations.FindPreviousWidthItem(station, true);
  if (!previous) return false;
  // Past a widening, its end width holds until another width item takes over.
  CarryOver(result, previous, definitions.stations.FindNextWidthItem(station, false), true);
  return true;
}

// Follows the same pattern as the widening step, but for slope. It must run after that step,
// because the rise and the elevation adjustment are computed from the first segment's current
// width.
bool CLegacyRoadRecord::ApplySuperelevation(double station, CRoadTemplate& result, RoadSide side) const {
  result.SetSuperelevationApplied(false);
  const RoadSideDefinitions& definitions = Side(side);
  if (definitions.superelevations.empty()) return true;
  if (const CRoadSuperelevation* superelevation = definitions.stations.FindSuperelevationAt(station);
      superelevation && superelevation->ContainsStation(station)) {
    superelevation->ApplyToTemplate(result, station);
    return true;
  }
  const CRoadDefinition* previous = definitions.stations.FindPreviousSuperelevationItem(station, true);
  if (!previous) return false;
  CarryOver(result, previous, definitions.stations.FindNextSuperelevationItem(station, false), false);
  return true;
}

// Gives each run of outer-edge rotations one common reference slope, the start slope of its first
// member. If one goes from -0.02 to 0.06 and the next from 0.06 back to -0.02, both get -0.02.
// Rotations about the centreline are skipped without ending a run. The values are written into the
// stored superelevations.
void CLegacyRoadRecord::SetSuperelevationReferenceSlopes(RoadSide side) {
  double reference = kUnset;
  for (CRoadSuperelevation* superelevation : Side(side).stations.Superelevations()) {
    if (superelevation->PivotsAboutCentreline()) continue;
    if (!IsSet(reference)) reference = superelevation->GetStartSlope();
    superelevation->SetReferenceSlope(reference);
    // The run of outer-edge rotations ends where it comes back to the slope it started from.
    if (IsNear(superelevation->GetEndSlope(), reference, kRoadExactStation)) reference = kUnset;
  }
}

bool CLegacyRoadRecord::GetTemplatesAtStation(double station, CRoadTemplate& left, CRoadTemplate& right) {
  // With this record present, a side without a template is accepted and its object goes on to the
  // next steps as the caller passed it in.
  const bool sidesMayBeEmpty = m_lnxRecord != nullptr;
  if (!GetTemplateAtStation(station, left, RoadSide::Left) && !sidesMayBeEmpty) return false;
  if (!GetTemplateAtStation(station, right, RoadSide::Right) && !sidesMayBeEmpty) return false;
  if (!ApplyWidening(station, left, RoadSide::Left) || !ApplyWidening(station, right, RoadSide::Right)) return false;
  // The reference slopes must be in place before any superelevation is applied, since the tilt
  // reads them to work out the elevation adjustment.
  SetSuperelevationReferenceSlopes(RoadSide::Left);
  SetSuperelevationReferenceSlopes(RoadSide::Right);
  return ApplySuperelevation(station, left, RoadSide::Left) && ApplySuperelevation(station, right, RoadSide::Right);
}

std::optional<StationPoint> CLegacyRoadRecord::AlignmentPointAt(double station) const {
  if (std::optional<StationPoint> point = m_alignment.LocationAtStation(station)) return point;
  if (m_alignment.HasNoHorizontalSegments()) return std::nullopt;
  const double start = m_alignment.GetStartStation();
  const double end = m_alignment.GetEndStation();
  // A station slightly beyond either end of the alignment, within the tolerance, takes the plan
  // position of that end. Anything farther out has no point.
  const double nearest = std::clamp(station, start, end);
  if (std::abs(station - nearest) > kRoadStationTolerance) return std::nullopt;
  std::optional<StationPoint> point = m_alignment.LocationAtStation(nearest);
  if (point) {
    // The elevation is looked up at the requested station, not the clamped one. Without a profile
    // there, the end point keeps its own elevation.
    if (const std::optional<ProfilePoint> profile = m_alignment.ElevationAtStation(station)) {
      point->location.z = profile->elevation;
    }
  }
  return point;
}

std::optional<CLegacyRoadRecord::CrossSections> CLegacyRoadRecord::GetCrossSections(
    double station, CRoadTemplate& left, CRoadTemplate& right, const std::optional<CLocation>& base) {
  const std::optional<StationPoint> onAlignment = AlignmentPointAt(station);
  if (!onAlignment) return std::nullopt;
  if (!GetTemplatesAtStation(station, left, right)) return std::nullopt;
  CrossSections sections;
  sections.normal = onAlignment->normal;
  // A given base replaces the alignment's position, but the direction across the road still comes
  // from the alignment.
  sections.base = base.value_or(onAlignment->location);
  // Both sides hang from one base, so an outer-edge rotation on either side moves the whole
  // section. This must happen before the sections are built from that base.
  const double adjustment = SumSetValues(left.GetElevationAdjustment(), right.GetElevationAdjustment());
  if (IsSet(sections.base.z)) sections.base.z += adjustment;
  const Normal& n = sections.normal;
  sections.left = left.BuildCrossSection(sections.base, true, -n.x, -n.y);
  sections.right = right.BuildCrossSection(sections.base, false, n.x, n.y);
  return sections;
}

std::optional<StationPoint> CLegacyRoadRecord::GetLocationOnCrossSection(double station, double offset,
                                                                         const std::optional<CLocation>& base) {
  CRoadTemplate left;
  CRoadTemplate right;
  const std::optional<CrossSections> sections = GetCrossSections(station, left, right, base);
  if (!sections) return std::nullopt;
  return LocationOnCrossSections(*sections, left, right, offset);
}

// Negative offsets lie on the left, zero and positive ones on the right. A side without a polyline
// answers with the base point whatever the offset.
std::optional<StationPoint> CLegacyRoadRecord::LocationOnCrossSections(const CrossSections& sections,
                                                                       const CRoadTemplate& left,
                                                                       const CRoadTemplate& right, double offset) {
  const bool onLeft = offset < 0;
  const CRoadTemplate& side = onLeft ? left : right;
  const std::unique_ptr<CPolyRecord>& polyline = onLeft ? sections.left : sections.right;
  if (!polyline) return StationPoint{sections.base, sections.normal};
  const double sign = onLeft ? -1.0 : 1.0;
  const double dx = sign * sections.normal.x;
  const double dy = sign * sections.normal.y;
  const std::optional<CLocation> found = PointAlongTemplate(side, sections.base, dx, dy, std::abs(offset));
  if (!found) return std::nullopt;
  // The returned normal belongs to travel outwards along the section, so it differs from the
  // road's normal returned for the base point.
  return StationPoint{*found, Normal::OfTravel(std::atan2(dy, dx))};
}

std::optional<StationPoint> CLegacyRoadRecord::GetTemplatePointLocation(double station, int pointNumber,
                                                                        const std::optional<CLocation>& base) {
  CRoadTemplate left;
  CRoadTemplate right;
  const std::optional<CrossSections> sections = GetCrossSections(station, left, right, base);
  if (!sections) return std::nullopt;
  if (pointNumber == 0) return StationPoint{sections->base, sections->normal};
  const bool onLeft = pointNumber < 0;
  const CRoadTemplate& side = onLeft ? left : right;
  double width = 0.0;
  double rise = 0.0;
  // Point numbers count outwards from 1 on either side, while segment indexes start at 0. Point -2
  // therefore asks the left template for index 1.
  side.GetCumulativeOffsetAndRise(std::abs(pointNumber) - 1, width, rise);
  const double sign = onLeft ? -1.0 : 1.0;
  CLocation location = sections->base.AddScaledVector(sign * width, sections->normal.x, sections->normal.y);
  if (IsSet(location.z)) location.z += rise;
  return StationPoint{location, sections->normal};
}

// Uses the plain template, without widening or superelevation. The side comes from the flag, so
// the offset is a distance outwards and not a signed value.
std::optional<CLocation> CLegacyRoadRecord::GetStationOffsetLocation(double station, double offset, bool leftSide,
                                                                     bool alwaysUseTemplate) const {
  if (std::abs(offset) < kCentrelineOffset && !alwaysUseTemplate) {
    const std::optional<StationPoint> onAlignment = AlignmentPointAt(station);
    if (!onAlignment) return std::nullopt;
    return onAlignment->location;
  }
  CRoadTemplate roadTemplate;
  if (!GetTemplateAtStation(station, roadTemplate, leftSide ? RoadSide::Left : RoadSide::Right)) return std::nullopt;
  const std::optional<StationPoint> onAlignment = AlignmentPointAt(station);
  if (!onAlignment || roadTemplate.GetSegmentCount() == 0) return std::nullopt;
  const double sign = leftSide ? -1.0 : 1.0;
  return PointAlongTemplate(roadTemplate, onAlignment->location, sign * onAlignment->normal.x,
                            sign * onAlignment->normal.y, offset);
}

// Tells a station governed by one template from one between two. In the second case it still
// returns true, but with a null template and an unset station, so callers must check the pointer.
bool CLegacyRoadRecord::GetDefiningTemplate(double station, const CRoadTemplate*& found, RoadSide side,
                                            double& templateStation) const {
  const auto [previous, next] = FindTemplatesAround(Side(side), station);
  if (!previous) return false;
  if (!next || IsDefinedAt(*previous, station)) {
    found = previous;
    templateStation = previous->GetStartStation();
  } else {
    found = nullptr;
    templateStation = kUnset;
  }
  return true;
}

}  // namespace corvane
