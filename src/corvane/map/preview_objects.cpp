/*
 * Holds the temporary objects that a map shows over its job, and finds, changes, measures and
 * shares them. Each point, line, set or road wrapper reads through a raw pointer, which refers
 * either to an object kept alive elsewhere or to one that the wrapper owns. PreviewItems holds the
 * wrappers by shared pointer, so sharing between maps copies no geometry.
 */
#include "corvane/map/preview_objects.h"

#include <algorithm>

#include "corvane/core/plan_extents.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/roads/road_edges.h"
#include "corvane/roads/road_record.h"

namespace corvane {
namespace {

template <class Item>
void Append(std::vector<std::shared_ptr<Item>>& to, const std::vector<std::shared_ptr<Item>>& from) {
  // Copies pointers, not objects. The two vectors must differ, because a vector may not insert a
  // range of its own elements.
  to.insert(to.end(), from.begin(), from.end());
}

// Takes the two ends and nothing that the segment reaches between them.
void ExtendBySegment(PlanExtents& extents, const CSegment& segment) {
  ExtendExtentsByLocation(extents, segment.GetStartLocation());
  ExtendExtentsByLocation(extents, segment.GetEndLocation());
}

}  // namespace

CPreviewPoint::CPreviewPoint(CPointRecord& record, IconId icon) : m_pRecord(&record), m_icon(icon) {}

// m_pRecord is declared before m_owned and so is set first, while the parameter still holds the
// record. With the members in the other order, get() would return null after the move.
CPreviewPoint::CPreviewPoint(std::unique_ptr<CPointRecord> record, IconId icon)
    : m_pRecord(record.get()), m_icon(icon), m_owned(std::move(record)) {}

// Defined here, where the record's type is complete, because the header only declares it and the
// owning pointer must be able to delete it.
CPreviewPoint::~CPreviewPoint() = default;

CPreviewLine::CPreviewLine(const CSegment& segment, ColorRef colour, int width, bool arrow)
    : m_pSegment(&segment), m_crColour(colour), m_nWidth(width), m_bArrow(arrow) {}

CPreviewLine::CPreviewLine(std::unique_ptr<CSegment> segment, ColorRef colour, int width, bool arrow)
    : m_pSegment(segment.get()), m_crColour(colour), m_nWidth(width), m_bArrow(arrow), m_owned(std::move(segment)) {}

CPreviewLine::~CPreviewLine() = default;

CPreviewSet::CPreviewSet(const CPolyRecord& set, ColorRef colour, int width)
    : m_pSet(&set), m_crColour(colour), m_nWidth(width) {}

CPreviewSet::CPreviewSet(std::unique_ptr<CPolyRecord> set, ColorRef colour, int width)
    : m_pSet(set.get()), m_crColour(colour), m_nWidth(width), m_owned(std::move(set)) {}

CPreviewSet::~CPreviewSet() = default;

CPreviewRoad::CPreviewRoad(const CRoadRecord& road, bool buildEdges, ColorRef colour, int width)
    : m_pRoad(&road), m_crColour(colour), m_nWidth(width) {
  if (buildEdges) m_elements = BuildRoadEdgeLines(road);
}

// The road must not be null, as it is dereferenced for the other constructor. Moving the owner
// afterwards leaves the road at its address, so m_pRoad stays valid.
CPreviewRoad::CPreviewRoad(std::unique_ptr<CRoadRecord> road, bool buildEdges, ColorRef colour, int width)
    : CPreviewRoad(*road, buildEdges, colour, width) {
  m_owned = std::move(road);
}

CPreviewRoad::~CPreviewRoad() = default;

// Anchor texts do not count: a preview with nothing else is empty here.
bool PreviewItems::IsEmpty() const {
  return locations.empty() && points.empty() && lines.empty() && sets.empty() && roads.empty() &&
         infiniteLines.empty() && overlayLocations.empty() && overlayLines.empty();
}

// Lets go of this map's references and its anchor texts; objects that another map shares live on.
void PreviewItems::Clear() {
  *this = {};
}

void PreviewItems::ShareFrom(const PreviewItems& other) {
  Append(locations, other.locations);
  Append(overlayLocations, other.overlayLocations);
  Append(points, other.points);
  Append(lines, other.lines);
  Append(overlayLines, other.overlayLines);
  Append(sets, other.sets);
  Append(roads, other.roads);
  Append(infiniteLines, other.infiniteLines);
}

void PreviewItems::AddToExtents(PlanExtents& extents, bool profile) const {
  for (const auto& location : locations) ExtendExtentsByLocation(extents, location->m_location);
  for (const auto& point : points) point->m_pRecord->AddToExtents(extents);
  for (const auto& set : sets) {
    if (profile) {
      set->m_pSet->AddProfileExtents(extents);
    } else {
      set->m_pSet->AddToExtents(extents);
    }
  }
  for (const auto& road : roads) {
    const CPolyRecord& alignment = road->m_pRoad->GetAlignment();
    if (profile) {
      alignment.AddProfileExtents(extents);
      // A profile takes the alignment alone; the edges widen a plan view only.
      continue;
    }
    alignment.AddToExtents(extents);
    for (const auto& edge : road->m_elements) edge->AddToExtents(extents);
  }
  for (const auto& line : lines) ExtendBySegment(extents, *line->m_pSegment);
  for (const auto& line : overlayLines) ExtendBySegment(extents, *line->m_pSegment);
  for (const auto& location : overlayLocations) ExtendExtentsByLocation(extents, location->m_location);
}

// Overlay locations are not searched. An empty label matches the first location that has no first
// label.
bool PreviewItems::RemoveLocationByLabel(const QString& label) {
  const auto found = std::ranges::find_if(
      locations, [&](const auto& location) { return location->m_strLabel1.compare(label, Qt::CaseInsensitive) == 0; });
  if (found == locations.end()) return false;
  locations.erase(found);
  return true;
}

// Writes to the shared object, so every map that shares the location gets the new icon, whereas a
// removal affects this list alone.
bool PreviewItems::SetLocationIcon(IconId icon, const QString& label) {
  const auto found = std::ranges::find_if(
      locations, [&](const auto& location) { return location->m_strLabel1.compare(label, Qt::CaseInsensitive) == 0; });
  if (found == locations.end()) return false;
  (*found)->m_icon = icon;
  return true;
}

// The name is read from the record, but the icon changes on the preview, not on the record.
bool PreviewItems::SetPointIcon(IconId icon, const QString& pointName) {
  const auto found = std::ranges::find_if(points, [&](const auto& point) {
    return point->m_pRecord->GetName().compare(pointName, Qt::CaseInsensitive) == 0;
  });
  if (found == points.end()) return false;
  (*found)->m_icon = icon;
  return true;
}

int PreviewItems::RemovePoint(const CPointRecord& record) {
  // Compares addresses, so another record of the same name stays. If a removed preview was the
  // last owner of the record, the caller's reference is dead after this call.
  return static_cast<int>(std::erase_if(points, [&](const auto& point) { return point->m_pRecord == &record; }));
}

bool IsPlausibleValue(double value) {
  constexpr double kLowest = -9.99e7;
  constexpr double kHighest = 1e10;
  // Both limits are included. NaN fails both comparisons and so is refused.
  return value >= kLowest && value <= kHighest;
}

}  // namespace corvane
