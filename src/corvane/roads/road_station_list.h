#pragma once

// The definitions of one side of a road indexed by the station at which each takes effect. A node holds at most
// one template, one widening and one superelevation; it points to them and does not own them.

#include <vector>

#include "corvane/roads/road_definition.h"

namespace corvane {

class CRoadTemplate;

struct CRoadStationListNode {
  double station = 0.0;
  CRoadTemplate* roadTemplate = nullptr;
  CRoadWidening* widening = nullptr;
  CRoadSuperelevation* superelevation = nullptr;
};

class CRoadStationList {
 public:
  /// The station at which a definition is listed: its start, for a superelevation the start of its rounding.
  [[nodiscard]] static double KeyStation(const CRoadDefinition& definition);

  /// False when a node at the key station already holds a definition of the same kind.
  bool Add(CRoadDefinition& definition);
  void Clear() { m_nodes.clear(); }
  [[nodiscard]] const std::vector<CRoadStationListNode>& Nodes() const { return m_nodes; }
  [[nodiscard]] bool IsEmpty() const { return m_nodes.empty(); }

  /// In node order.
  [[nodiscard]] std::vector<CRoadTemplate*> Templates() const;
  [[nodiscard]] std::vector<CRoadWidening*> Widenings() const;
  [[nodiscard]] std::vector<CRoadSuperelevation*> Superelevations() const;

  /// The last listed at or before the station; none when there is none.
  [[nodiscard]] CRoadWidening* FindWideningAt(double station) const;
  [[nodiscard]] CRoadSuperelevation* FindSuperelevationAt(double station) const;
  /// Listed exactly at the station.
  [[nodiscard]] CRoadWidening* FindWideningStartingAt(double station) const;
  [[nodiscard]] CRoadSuperelevation* FindSuperelevationStartingAt(double station) const;

  /// The widening or template whose width holds before the station: the nearest ending at or before it. A
  /// template ending at the station counts only with `includeAtStation`.
  [[nodiscard]] const CRoadDefinition* FindPreviousWidthItem(double station, bool includeAtStation) const;
  /// The nearest widening or template starting at or after the station; a template starting at the station
  /// counts only with `includeAtStation`.
  [[nodiscard]] const CRoadDefinition* FindNextWidthItem(double station, bool includeAtStation) const;
  [[nodiscard]] const CRoadDefinition* FindPreviousSuperelevationItem(double station, bool includeAtStation) const;
  [[nodiscard]] const CRoadDefinition* FindNextSuperelevationItem(double station, bool includeAtStation) const;

 private:
  enum class Change { Width, Slope };
  [[nodiscard]] const CRoadDefinition* FindPreviousItem(Change change, double station, bool includeAtStation) const;
  [[nodiscard]] const CRoadDefinition* FindNextItem(Change change, double station, bool includeAtStation) const;

  std::vector<CRoadStationListNode> m_nodes;
};

}  // namespace corvane
