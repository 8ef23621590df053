/*
 * Filters the stations a road computes into a list and tells where a step from one station towards
 * another lands. BuildStations comes first, since the steps read only the list it leaves and not
 * the road. They rely on its ascending order and hold no position: the caller passes the current
 * station each time.
 */
#include "corvane/roads/road_station_iterator.h"

#include <cmath>

#include "corvane/roads/road_record.h"
#include "corvane/settings/settings.h"
#include "framework/system/main_window.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/road_records.h"

namespace corvane {
namespace {

constexpr TextId kIntervalTooSmall{7589};
constexpr double kSameStation = 0.001;
constexpr double kExactlyAtTarget = 1e-12;
constexpr double kNarrowestInterval = 0.001;
/// A road is stepped through at no more stations than this.
constexpr double kMostIntervalStations = 10000;
/// The start, the end, the interval stations and every kind of change across the road, leaving out the points of
/// the horizontal and vertical geometry.
constexpr StationKinds kListedWithoutGeometry = 0xFFFF2500;

}  // namespace

int CompareStations(double first, double second) {
  if (std::abs(first - second) < kSameStation) return 0;
  return first > second ? 1 : -1;
}

void CRoadStationIterator::BuildStations(const CRoadRecord* road, double interval) {
  const CSurveyFileRecordLnxRoad* data = road ? road->GetLnxRecord() : nullptr;
  if (!data) return;
  m_stations.clear();
  const double step = std::abs(interval);
  const double length = std::abs(data->m_HAL_EndStation - data->m_HAL_StartStation);
  // A road of 25,000 m refuses an interval of 1 m, as 25,000 / 10,000 = 2.5 is above 1, and takes
  // 2.5 m. The first test also stops a zero interval on a road without length, where 0 > 0 would
  // let it through.
  if (step < kNarrowestInterval || length / kMostIntervalStations > step) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxByIdType(kIntervalTooSmall, MessageStyle::Error);
    return;
  }
  const StakeSettings& settings = GetSettings().m_stake;
  std::vector<CStationListItem> computed;
  road->FillStationList(computed, settings.perfectStationing, step);
  for (const CStationListItem& item : computed) {
    // One shared bit is enough: with junctions off, a geometry point that is also an interval
    // station stays, with its kinds whole.
    if (settings.junctions || (item.kinds & kListedWithoutGeometry) != 0) {
      m_stations.push_back({item.station, item.kinds});
    }
  }
}

CRoadStationIterator::Step CRoadStationIterator::FindNextStation(double current, double target) const {
  if (m_stations.empty()) return {.station = current};
  return current <= target ? StepAhead(current, target) : StepBack(current, target);
}

// With stations 0, 20 and 40 and target 30, a step from 0 lands on 20 and the next on 30, found
// but without kinds, since 40 lies past it. From 40 towards 50 the list runs out: 50, not found.
CRoadStationIterator::Step CRoadStationIterator::StepAhead(double current, double target) const {
  const StationIteratorData& first = m_stations.front();
  if (CompareStations(target, first.station) < 0) return {first.station, false, first.kinds};
  for (std::size_t index = 1; index < m_stations.size(); ++index) {
    const StationIteratorData& each = m_stations[index];
    if (CompareStations(each.station, current) > 0 && CompareStations(each.station, target) < 0) {
      return {each.station, true, each.kinds};
    }
    if (std::abs(each.station - target) < kExactlyAtTarget) return {each.station, true, each.kinds};
    if (each.station > target) return {target, true, 0};
  }
  return {target, false, 0};
}

CRoadStationIterator::Step CRoadStationIterator::StepBack(double current, double target) const {
  const StationIteratorData& last = m_stations.back();
  if (CompareStations(target, last.station) > 0) return {last.station, false, last.kinds};
  // Starts at the last but one; with a single station the loop does not run. From 40 towards 30 it
  // lands on 20.
  for (std::size_t index = m_stations.size() - 1; index-- > 0;) {
    const StationIteratorData& each = m_stations[index];
    if (CompareStations(each.station, current) < 0 && CompareStations(each.station, target) > 0) {
      return {each.station, true, each.kinds};
    }
    if (each.station < target || std::abs(each.station - target) < kExactlyAtTarget) {
      return {each.station, true, each.kinds};
    }
  }
  return {target, false, 0};
}

}  // namespace corvane
