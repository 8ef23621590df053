/*
 * Holds one side of a road's cross section as a list of elements running outwards from the
 * centreline, each with a width, a rise and a slope. The element setters derive rise from slope or
 * slope from rise, and the template finds elements by summing widths in list order, so that order
 * is part of the design. BuildCrossSection walks the same list to produce a line with both a plan
 * and a profile.
 */
#include "corvane/roads/road_template.h"

#include <cmath>
#include <numeric>

#include "corvane/core/tolerances.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/jobdata/segments/vertical_segments.h"

namespace corvane {
namespace {

using platform::IsSet;
using platform::kUnset;

/// A rise over a width narrower than this gives no slope.
constexpr double kNarrowestSlopedWidth = 0.001;

// The slope is a ratio, not per cent: -0.02 over a width of 3.5 gives a rise of -0.07.
[[nodiscard]] double RiseOf(double slope, double width) {
  return IsSet(width) ? width * slope : kUnset;
}
// An upright face of width 0 and rise 0.15 has no slope, which avoids dividing by zero; its rise
// is still kept by the caller.
[[nodiscard]] double SlopeOf(double rise, double width) {
  return IsSet(width) && std::abs(width) >= kNarrowestSlopedWidth ? rise / width : kUnset;
}

}  // namespace

// The last argument decides whether the value is read as a slope or as a rise; the other of the
// two is derived.
CRoadTemplateSegment::CRoadTemplateSegment(QString name, double width, double value, SegmentValue given)
    : m_name(std::move(name)) {
  if (given == SegmentValue::Slope) {
    SetFromSlope(value, width, given);
  } else {
    SetFromRise(value, width, given);
  }
}

// Stores the three values as given and leaves unchanged which of them counts as given, so the
// caller answers for their agreement.
void CRoadTemplateSegment::SetWidthRiseSlope(double width, double rise, double slope) {
  m_width = width;
  m_rise = rise;
  m_slope = slope;
}

void CRoadTemplateSegment::SetFromSlope(double slope, double width, SegmentValue given) {
  m_width = width;
  m_slope = slope;
  m_given = given;
  m_rise = RiseOf(slope, width);
}

void CRoadTemplateSegment::SetFromRise(double rise, double width, SegmentValue given) {
  m_width = width;
  m_rise = rise;
  m_given = given;
  m_slope = SlopeOf(rise, width);
}

// Derives nothing, unlike the two setters above.
void CRoadTemplateSegment::SetAll(double slope, double width, SegmentValue given, double rise) {
  m_slope = slope;
  m_width = width;
  m_given = given;
  m_rise = rise;
}

// Makes the template apply at a single station; a different end has to be set after this call.
void CRoadTemplate::SetStartStation(double station) {
  CRoadDefinition::SetStartStation(station);
  SetEndStation(station);
}

// Copies member by member, so a member added to the class has to be added here too.
void CRoadTemplate::CopyFrom(const CRoadTemplate& other) {
  if (&other == this) return;
  // The base's setter changes the start alone, and the end is then copied for itself.
  CRoadDefinition::SetStartStation(other.GetStartStation());
  SetEndStation(other.GetEndStation());
  m_segments = other.m_segments;
  m_name = other.m_name;
  m_cutSlope = other.m_cutSlope;
  m_fillSlope = other.m_fillSlope;
  m_sideSlopeCode = other.m_sideSlopeCode;
  m_cutDitchWidth = other.m_cutDitchWidth;
  m_elevationAdjustment = other.m_elevationAdjustment;
  m_wideningApplied = other.m_wideningApplied;
  m_superelevationApplied = other.m_superelevationApplied;
}

void CRoadTemplate::AddSegment(const QString& name, double width, double value, SegmentValue given) {
  AppendSegment(CRoadTemplateSegment(name, width, value, given));
}

void CRoadTemplate::AppendSegment(CRoadTemplateSegment segment) {
  m_segments.push_back(std::move(segment));
}

void CRoadTemplate::InsertSegment(int index, const QString& name, double width, double value, SegmentValue given) {
  // An index outside the list puts the element first. That includes an index equal to the count,
  // so adding at the end takes AddSegment or AppendSegment.
  const bool inList = index >= 0 && index < GetSegmentCount();
  m_segments.insert(m_segments.begin() + (inList ? index : 0), CRoadTemplateSegment(name, width, value, given));
}

bool CRoadTemplate::RemoveSegment(int index) {
  if (index < 0 || index >= GetSegmentCount()) return false;
  m_segments.erase(m_segments.begin() + index);
  return true;
}

void CRoadTemplate::ClearSegments() {
  m_segments.clear();
}

// The pointer leads into the list itself, and adding or removing elements can make it invalid.
// Null for an index outside the list.
CRoadTemplateSegment* CRoadTemplate::GetSegment(int index) {
  return index >= 0 && index < GetSegmentCount() ? &m_segments[static_cast<std::size_t>(index)] : nullptr;
}

const CRoadTemplateSegment* CRoadTemplate::GetSegment(int index) const {
  return index >= 0 && index < GetSegmentCount() ? &m_segments[static_cast<std::size_t>(index)] : nullptr;
}

double CRoadTemplate::GetTotalWidth() const {
  return std::accumulate(m_segments.begin(), m_segments.end(), 0.0,
                         [](double sum, const CRoadTemplateSegment& segment) { return sum + segment.GetWidth(); });
}

double CRoadTemplate::GetFirstWidth() const {
  return m_segments.empty() ? 0.0 : m_segments.front().GetWidth();
}

double CRoadTemplate::GetFirstSlope() const {
  return m_segments.empty() ? 0.0 : m_segments.front().GetSlope();
}

std::optional<TemplateOffset> CRoadTemplate::LocateOffset(double offset) const {
  double before = 0.0;
  for (int index = 0; index < GetSegmentCount(); ++index) {
    const double width = m_segments[static_cast<std::size_t>(index)].GetWidth();
    // An element holds its inner end but not its outer one. With widths 3.5 and 1.5, offset 3.5 is
    // 0 into the second element and 5.0 is in none. An element of width 0 is never found, and a
    // negative offset falls into a first element of positive width.
    if (offset < before + width) return TemplateOffset{index, offset - before, width};
    before += width;
  }
  return std::nullopt;
}

std::optional<QString> CRoadTemplate::GetSegmentNameAtOffset(double offset) const {
  const std::optional<TemplateOffset> found = LocateOffset(offset);
  if (!found) return std::nullopt;
  return m_segments[static_cast<std::size_t>(found->index)].GetName();
}

// The element at the index is included: index 1 sums the first two. The sums are set even when the
// return is false, which happens for a negative index or one above the count; an index equal to
// the count gives the full sums and true.
bool CRoadTemplate::GetCumulativeOffsetAndRise(int index, double& offset, double& rise) const {
  offset = 0.0;
  rise = 0.0;
  for (int at = 0; at < GetSegmentCount() && (index < 0 || at <= index); ++at) {
    offset += m_segments[static_cast<std::size_t>(at)].GetWidth();
    rise += m_segments[static_cast<std::size_t>(at)].GetRise();
  }
  if (index < 0) {
    // An index below the list gives the sums over all segments, as one beyond it does.
    GetCumulativeOffsetAndRise(GetSegmentCount(), offset, rise);
    return false;
  }
  return index <= GetSegmentCount();
}

// True for a template without elements.
bool CRoadTemplate::AllSegmentsNamed() const {
  for (const CRoadTemplateSegment& segment : m_segments) {
    if (segment.GetName().isEmpty()) return false;
  }
  return true;
}

// The direction (dx, dy) must already point to the wanted side and have length 1 for the widths to
// hold in plan; leftSide only turns the sign of the profile's offsets.
std::unique_ptr<CPolyRecord> CRoadTemplate::BuildCrossSection(const CLocation& location, bool leftSide, double dx,
                                                              double dy) const {
  if (m_segments.empty()) return nullptr;
  auto section = std::make_unique<CPolyRecord>(PolyKind::Alignment, PolyStorage::Temporary);
  section->SetDeferRecompute(true);
  section->SetStartLocation(location);
  section->SetStartStation(0.0);
  const double side = leftSide ? -1.0 : 1.0;
  CLocation plan = location;
  // The profile keeps the offset in x and the elevation in z, starting from the same elevation as
  // the plan.
  CLocation profile(0.0, 0.0, location.z);
  double station = 0.0;
  for (const CRoadTemplateSegment& segment : m_segments) {
    const double width = segment.GetWidth();
    const double rise = segment.GetRise();
    const CLocation planEnd(plan.x + width * dx, plan.y + width * dy, plan.z + rise);
    const double offsetEnd = profile.x + side * width;
    // On the left from elevation 10, elements of 3.5 with rise -0.07 and 1.5 with rise 0.15 end at
    // offsets -3.5 and -5.0 and elevations 9.93 and 10.08, while the plan stations run up to 3.5
    // and 5.0.
    const CLocation profileEnd(offsetEnd, 0.0, plan.z + rise);
    section->AppendSegment(
        std::make_unique<CLineSegment>(plan, planEnd, false, StationRange{station, station + width}),
        std::make_unique<CVerticalLineSegment>(profile, profileEnd, StationRange{profile.x, offsetEnd}));
    // Moved on only after both segments are built, so that each element starts exactly where the
    // one before it ended.
    plan = planEnd;
    profile = profileEnd;
    station += width;
  }
  return section;
}

}  // namespace corvane
