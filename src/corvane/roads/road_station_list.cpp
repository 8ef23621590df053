/*
 * Keeps the definitions of one side in nodes sorted by station, and searches them for what holds
 * at, before or after a station. Add builds the nodes and the searches scan them, backwards for
 * the nearest earlier one and forwards for the nearest later one. For width and slope alike, one
 * pair of searches serves, in which a template stands in at a node without a widening or
 * superelevation of its own. The nodes hold bare pointers, so the definitions must outlive the
 * list or be cleared from it first.
 */
#include "corvane/roads/road_station_list.h"

#include <algorithm>
#include <ranges>

#include "corvane/core/tolerances.h"
#include "corvane/roads/road_template.h"

namespace corvane {
namespace {

/// Exactly at a station, as the road-XML conversion compares.
constexpr double kSameStation = 1e-12;

// The tolerance widens the bound, so a station a hair past it still counts as reached.
[[nodiscard]] bool IsAtOrBefore(double station, double bound) {
  return station <= bound || IsNear(station, bound, kRoadStationTolerance);
}

/// The change a node makes: its widening or superelevation, else its template.
[[nodiscard]] const CRoadDefinition* ChangeOf(const CRoadStationListNode& node, bool width) {
  if (width && node.widening) return node.widening;
  if (!width && node.superelevation) return node.superelevation;
  return node.roadTemplate;
}

[[nodiscard]] double StartOf(const CRoadDefinition& definition) {
  return CRoadStationList::KeyStation(definition);
}

// A superelevation ends where its rounding does, to match the start it is listed under; the
// searches would otherwise take it as finished while it still changes the slope.
[[nodiscard]] double EndOf(const CRoadDefinition& definition) {
  if (definition.GetType() == RoadDefinitionKind::Superelevation) {
    return static_cast<const CRoadSuperelevation&>(definition).GetExtendedEnd();
  }
  return definition.GetEndStation();
}

}  // namespace

double CRoadStationList::KeyStation(const CRoadDefinition& definition) {
  if (definition.GetType() == RoadDefinitionKind::Superelevation) {
    return static_cast<const CRoadSuperelevation&>(definition).GetExtendedStart();
  }
  return definition.GetStartStation();
}

// A definition within tolerance of a node joins it, and the node keeps the station of the first
// one added. The key station is read only here, so a start changed afterwards leaves the
// definition listed at its old place.
bool CRoadStationList::Add(CRoadDefinition& definition) {
  const double station = KeyStation(definition);
  auto node = std::ranges::find_if(m_nodes, [station](const CRoadStationListNode& each) {
    return IsNear(each.station, station, kRoadStationTolerance);
  });
  if (node == m_nodes.end()) {
    // Inserting before the first greater station keeps the nodes ascending whatever the order of
    // adding: 50 added to 0 and 100 goes between them. The searches depend on this.
    const auto after = std::ranges::find_if(m_nodes, [station](const auto& each) { return each.station > station; });
    node = m_nodes.insert(after, CRoadStationListNode{.station = station});
  }
  switch (definition.GetType()) {
    case RoadDefinitionKind::Template:
      if (node->roadTemplate) return false;
      node->roadTemplate = static_cast<CRoadTemplate*>(&definition);
      return true;
    case RoadDefinitionKind::Widening:
      if (node->widening) return false;
      node->widening = static_cast<CRoadWidening*>(&definition);
      return true;
    case RoadDefinitionKind::Superelevation:
      if (node->superelevation) return false;
      node->superelevation = static_cast<CRoadSuperelevation*>(&definition);
      return true;
  }
  return false;
}

std::vector<CRoadTemplate*> CRoadStationList::Templates() const {
  std::vector<CRoadTemplate*> found;
  for (const CRoadStationListNode& node : m_nodes) {
    if (node.roadTemplate) found.push_back(node.roadTemplate);
  }
  return found;
}

std::vector<CRoadWidening*> CRoadStationList::Widenings() const {
  std::vector<CRoadWidening*> found;
  for (const CRoadStationListNode& node : m_nodes) {
    if (node.widening) found.push_back(node.widening);
  }
  return found;
}

std::vector<CRoadSuperelevation*> CRoadStationList::Superelevations() const {
  std::vector<CRoadSuperelevation*> found;
  for (const CRoadStationListNode& node : m_nodes) {
    if (node.superelevation) found.push_back(node.superelevation);
  }
  return found;
}

// Scanning from the end makes the first hit the latest start. The widening's end is not looked at,
// so one that finished long before the station is still returned.
CRoadWidening* CRoadStationList::FindWideningAt(double station) const {
  for (const CRoadStationListNode& node : std::views::reverse(m_nodes)) {
    if (node.widening && IsAtOrBefore(node.station, station)) return node.widening;
  }
  return nullptr;
}

CRoadSuperelevation* CRoadStationList::FindSuperelevationAt(double station) const {
  for (const CRoadStationListNode& node : std::views::reverse(m_nodes)) {
    if (node.superelevation && IsAtOrBefore(node.station, station)) return node.superelevation;
  }
  return nullptr;
}

// Compares with the node's station, which is that of the first definition added there, and far
// more tightly than Add does when it joins definitions.
CRoadWidening* CRoadStationList::FindWideningStartingAt(double station) const {
  for (const CRoadStationListNode& node : m_nodes) {
    if (node.widening && IsNear(node.station, station, kSameStation)) return node.widening;
  }
  return nullptr;
}

CRoadSuperelevation* CRoadStationList::FindSuperelevationStartingAt(double station) const {
  for (const CRoadStationListNode& node : m_nodes) {
    if (node.superelevation && IsNear(node.station, station, kSameStation)) return node.superelevation;
  }
  return nullptr;
}

// Runs in two passes: the first takes the latest listed item that has ended by the station, and
// the second, only when that is a template, looks for a widening or superelevation that outlasts
// it. Null when nothing has ended by then.
const CRoadDefinition* CRoadStationList::FindPreviousItem(Change change, double station, bool includeAtStation) const {
  const bool width = change == Change::Width;
  const CRoadDefinition* found = nullptr;
  for (const CRoadStationListNode& node : std::views::reverse(m_nodes)) {
    const CRoadDefinition* item = ChangeOf(node, width);
    if (!item) continue;
    const bool isTemplate = item->GetType() == RoadDefinitionKind::Template;
    // Only templates are passed over here; a widening or superelevation ending at the station
    // counts whatever the flag.
    if (isTemplate && !includeAtStation && IsNear(EndOf(*item), station, kRoadStationTolerance)) continue;
    if (IsAtOrBefore(EndOf(*item), station)) {
      found = item;
      break;
    }
  }
  if (!found || found->GetType() != RoadDefinitionKind::Template) return found;
  // A widening that runs on past the template it started before still gives the width there.
  const CRoadDefinition* lastChange = nullptr;
  for (const CRoadStationListNode& node : m_nodes) {
    const CRoadDefinition* item = width ? static_cast<const CRoadDefinition*>(node.widening) : node.superelevation;
    if (item && IsAtOrBefore(StartOf(*item), found->GetStartStation())) lastChange = item;
  }
  // Take a template at 50 and a widening from 40 to 60. At station 100 the widening wins, having
  // ended at 60, after the template. At 55 it is still running and the template stays. At 50
  // itself, with the template included, the widening wins although unfinished. One ending at 45
  // never replaces the template.
  if (lastChange &&
      (IsAtOrBefore(EndOf(*lastChange), station) || IsNear(found->GetEndStation(), station, kRoadStationTolerance)) &&
      EndOf(*lastChange) >= found->GetEndStation() - kRoadStationTolerance) {
    return lastChange;
  }
  return found;
}

// One pass is enough, as the nodes ascend by start. With a template at 50 and a widening from 80,
// station 50 gives the template when it is included, else the widening; past 80 the result is
// null.
const CRoadDefinition* CRoadStationList::FindNextItem(Change change, double station, bool includeAtStation) const {
  const bool width = change == Change::Width;
  for (const CRoadStationListNode& node : m_nodes) {
    const CRoadDefinition* item = ChangeOf(node, width);
    if (!item) continue;
    const bool isTemplate = item->GetType() == RoadDefinitionKind::Template;
    if (isTemplate && !includeAtStation && IsNear(StartOf(*item), station, kRoadStationTolerance)) continue;
    if (IsAtOrBefore(station, StartOf(*item))) return item;
  }
  return nullptr;
}

const CRoadDefinition* CRoadStationList::FindPreviousWidthItem(double station, bool includeAtStation) const {
  return FindPreviousItem(Change::Width, station, includeAtStation);
}

const CRoadDefinition* CRoadStationList::FindNextWidthItem(double station, bool includeAtStation) const {
  return FindNextItem(Change::Width, station, includeAtStation);
}

const CRoadDefinition* CRoadStationList::FindPreviousSuperelevationItem(double station, bool includeAtStation) const {
  return FindPreviousItem(Change::Slope, station, includeAtStation);
}

// Starts are taken with the rounding: a superelevation whose rounding begins at 90 is no longer
// next at station 95.
const CRoadDefinition* CRoadStationList::FindNextSuperelevationItem(double station, bool includeAtStation) const {
  return FindNextItem(Change::Slope, station, includeAtStation);
}

}  // namespace corvane
