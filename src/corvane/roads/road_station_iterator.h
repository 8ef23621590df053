#pragma once

// The stations that a road screen steps through: the road's start and end, its interval stations, the stations
// where templates are applied and station equations lie and, when the stakeout settings ask for them, the points
// where its horizontal and vertical geometry changes. Built once for a road and an interval, then stepped along.

#include <vector>

#include "corvane/roads/road_definition.h"

namespace corvane {

class CRoadRecord;

/// One computed station, in metres along the alignment, with its kinds.
struct StationIteratorData {
  double station = platform::kUnset;
  StationKinds kinds = 0;
};

/// 0 when the stations lie within a millimetre, else 1 when the first is greater and -1 when it is smaller.
[[nodiscard]] int CompareStations(double first, double second);

class CRoadStationIterator {
 public:
  /// Where a step lands, and whether it found a station of the road to land on.
  struct Step {
    double station = platform::kUnset;
    bool found = false;
    StationKinds kinds = 0;
  };

  /// Lists the road's stations at the interval in metres (its sign is not looked at). A road without its road-XML
  /// record leaves the list as it was; an interval under a millimetre, or one that would list more than 10,000
  /// stations, refuses with the error sound and a message, and leaves the list empty.
  void BuildStations(const CRoadRecord* road, double interval);
  void RemoveAll() { m_stations.clear(); }
  [[nodiscard]] const std::vector<StationIteratorData>& Stations() const { return m_stations; }
  [[nodiscard]] bool IsEmpty() const { return m_stations.empty(); }

  /// From the current station towards the target: the first listed station strictly between them, else the target
  /// itself going ahead and the first listed station at or beyond it going back. Not found when the target lies
  /// outside the road; on an empty list the current station, not found.
  [[nodiscard]] Step FindNextStation(double current, double target) const;

 private:
  [[nodiscard]] Step StepAhead(double current, double target) const;
  [[nodiscard]] Step StepBack(double current, double target) const;

  std::vector<StationIteratorData> m_stations;
};

}  // namespace corvane
