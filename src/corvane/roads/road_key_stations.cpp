// The stations of a road worth listing and staking, found from its road-XML record.

#include <cmath>
#include <limits>

#include "corvane/core/tolerances.h"
#include "corvane/roads/road_record.h"
#include "jobfile/records/road_records.h"

namespace corvane {
namespace {

using platform::IsSet;
using platform::kUnset;

/// Asked again this much further on when a station comes back unchanged.
constexpr double kNudge = 1e-7;
/// An interval narrower than this lists no interval stations.
constexpr double kNarrowestInterval = 0.001;
/// A road lists no more stations than this, whatever its interval.
constexpr int kMostKeyStations = 1'000'000;

// One kind as a bit set, so that several kinds found at one station can be joined with a bitwise
// or.
[[nodiscard]] constexpr StationKinds Kinds(StationKind kind) {
  return static_cast<StationKinds>(kind);
}

// With no current station every candidate counts as beyond, which is how a search starts.
// Otherwise a candidate within the tolerance of the current station is taken as that same station
// and not offered again.
[[nodiscard]] bool IsBeyond(double candidate, double current) {
  return !IsSet(current) || candidate - current > kRoadExactStation;
}

/// The next multiple of the interval above the station, not within a tenth of a millimetre of it.
[[nodiscard]] double NextMultiple(double station, double interval) {
  // The floor rounds towards minus infinity, so negative stations work too: with interval 10,
  // station 25 gives 20 + 10 = 30, and -25 gives -30 + 10 = -20.
  double next = std::floor(station / interval) * interval + interval;
  // A station a hair below a multiple would otherwise get that same multiple as its next: just
  // under 30 has to give 40, not 30.
  if (IsNear(next, station, kRoadExactStation)) next += interval;
  if (next - station > interval + kRoadExactStation) next -= interval;
  return next;
}

/// The next station at the interval from `origin` above the station.
[[nodiscard]] double NextFromOrigin(double station, double origin, double interval) {
  // Takes off what lies past the last step from the origin and adds one interval: station 25,
  // origin 3, interval 10 gives 25 - 2 + 10 = 33.
  double next = station - std::fmod(station - origin, interval) + interval;
  if (IsNear(next, station, kRoadExactStation)) next += interval;
  // Needed when the station lies before the origin, since fmod keeps the sign of its first
  // argument. Station 5, origin 12, interval 10 gives 5 + 7 + 10 = 22, which is 17 ahead and is
  // drawn back to 12.
  if (next - station > interval + kRoadExactStation) next -= interval;
  return next;
}

// Expects two types that IsKnownHorizontal accepts. The straight and arc cases return early, so
// the last two lines deal with a spiral as the first element, and a straight after it falls
// through to SpiralToTangent.
[[nodiscard]] StationKind JointKind(LnxHorizontalType first, LnxHorizontalType second) {
  const auto isSpiral = [](LnxHorizontalType type) {
    return type == LnxHorizontalType::EntrySpiral || type == LnxHorizontalType::ExitSpiral;
  };
  const bool firstSpiral = isSpiral(first);
  const bool secondSpiral = isSpiral(second);
  const bool secondArc = second == LnxHorizontalType::Arc;
  if (first == LnxHorizontalType::Straight) {
    if (secondArc) return StationKind::PointOfCurve;
    return secondSpiral ? StationKind::TangentToSpiral : StationKind::PointOfIntersection;
  }
  if (first == LnxHorizontalType::Arc) {
    // One arc running straight into another has no kind of its own and is listed as the start of a
    // curve.
    if (secondArc) return StationKind::PointOfCurve;
    return secondSpiral ? StationKind::CurveToSpiral : StationKind::PointOfTangent;
  }
  if (firstSpiral && secondArc) return StationKind::SpiralToCurve;
  return secondSpiral ? StationKind::SpiralToSpiral : StationKind::SpiralToTangent;
}

// Guards JointKind, which has no answer for other types and would class them as if they were one
// of these.
[[nodiscard]] bool IsKnownHorizontal(LnxHorizontalType type) {
  return type == LnxHorizontalType::Straight || type == LnxHorizontalType::Arc ||
         type == LnxHorizontalType::EntrySpiral || type == LnxHorizontalType::ExitSpiral;
}

/// Merges a later finder's station into the result: at the result it adds its kinds; nearer, it replaces it.
bool Merge(double current, double candidate, StationKinds candidateKinds, CStationListItem& result) {
  if (!IsSet(candidate)) return false;
  // The station already in the result is kept and only the kinds grow, so finders that differ by
  // rounding still give one item.
  if (IsSet(result.station) && IsNear(candidate, result.station, kRoadExactStation)) {
    result.kinds |= candidateKinds;
    return true;
  }
  if (IsBeyond(candidate, current) && (!IsSet(result.station) || candidate < result.station)) {
    result.station = candidate;
    result.kinds = candidateKinds;
    // The templates belonged to the station just replaced. The caller sets new ones if the
    // template finder is the one that won.
    result.left = nullptr;
    result.right = nullptr;
    return true;
  }
  return false;
}

}  // namespace

// Without a record the stations listed earlier stay as they are, because the return comes before
// FillStationList clears them.
void CRoadRecord::BuildStationList() {
  if (!GetLnxRecord()) return;
  FillStationList(m_keyStations, true, GetLnxRecord()->m_StationInterval);
}

// Walks the road by asking NextKeyStation for the station after the last one found, until it
// answers with an unset station. It writes only to the given list, so a caller can list at another
// interval without touching m_keyStations.
void CRoadRecord::FillStationList(std::vector<CStationListItem>& list, bool byDisplayedStations,
                                  double interval) const {
  list.clear();
  if (!GetLnxRecord()) return;
  double current = kUnset;
  while (static_cast<int>(list.size()) < kMostKeyStations) {
    CStationListItem next = NextKeyStation(current, byDisplayedStations, interval);
    // An exact repeat would leave the walk standing still. The second answer is taken as it comes,
    // and the cap on the list size bounds the loop in any case.
    if (IsSet(next.station) && IsSet(current) && next.station == current) {
      current += kNudge;
      next = NextKeyStation(current, byDisplayedStations, interval);
    }
    if (!IsSet(next.station)) break;
    list.push_back(next);
    current = next.station;
  }
}

// Each finder gives its own nearest station beyond the current one, and Merge keeps the nearest of
// these, joining the kinds where they coincide. The start and end of the road are then offered as
// well, and the result is held between them.
CStationListItem CRoadRecord::NextKeyStation(double current, bool byDisplayedStations, double interval) const {
  CStationListItem result;
  const CSurveyFileRecordLnxRoad* record = GetLnxRecord();
  if (!record) return result;
  const double start = record->m_HAL_StartStation;
  const double end = record->m_HAL_EndStation;
  // This unset answer is what ends the walk in FillStationList.
  if (IsSet(current) && (current >= end || IsNear(current, end, kRoadExactStation))) return result;

  result.station = NextIntervalStation(current, result.kinds, byDisplayedStations, interval);
  StationKinds kinds = 0;
  const double vertical = NextVerticalKeyStation(current, kinds);
  Merge(current, vertical, kinds, result);
  const double horizontal = NextHorizontalKeyStation(current, kinds);
  Merge(current, horizontal, kinds, result);
  const CRoadTemplate* left = nullptr;
  const CRoadTemplate* right = nullptr;
  const double templates = NextTemplateStation(current, left, right);
  // Merge returns true both when the template station joined the result and when it replaced it,
  // so in either case the templates belong to the result's station.
  if (Merge(current, templates, Kinds(StationKind::Template), result)) {
    result.left = left;
    result.right = right;
  }

  UpdateNextStation(current, result.station, start, result.kinds, Kinds(StationKind::RoadStart));
  // Elements may begin before the road does. If the nearest station found is 80 and the road
  // starts at 100, the item becomes 100 as a plain road start, and the kinds and templates
  // gathered for 80 are dropped.
  if (IsSet(result.station) && result.station < start - kRoadExactStation) {
    result = CStationListItem{.station = start, .kinds = Kinds(StationKind::RoadStart)};
  }
  UpdateNextStation(current, result.station, end, result.kinds, Kinds(StationKind::RoadEnd));
  // The same hold at the other end: nothing past the end is listed, and the next call finds the
  // current station at the end and stops.
  if (IsSet(result.station) && result.station > end + kRoadExactStation) {
    result = CStationListItem{.station = end, .kinds = Kinds(StationKind::RoadEnd)};
  }

  // The sign of the interval is ignored here and in NextIntervalStation. The check against the
  // narrowest interval also keeps a zero out of fmod.
  const double step = std::abs(interval);
  const bool atAStart = IsNear(result.station, start, kRoadExactStation) ||
                        IsNear(result.station, record->m_VAL_StartStation, kRoadExactStation);
  // Without equations the interval finder looks only past the start, so a start on a whole
  // interval must be marked here. With start 100 and interval 20 the finder answers 120, and 100
  // gets its interval kind because 100 mod 20 is 0.
  if (IsSet(result.station) && atAStart && step >= kNarrowestInterval &&
      std::fmod(std::abs(result.station), step) < kRoadStationTolerance) {
    result.kinds |= Kinds(StationKind::Interval);
  }
  return result;
}

double CRoadRecord::NextIntervalStation(double current, StationKinds& kinds, bool byDisplayedStations,
                                        double interval) const {
  kinds = 0;
  const CSurveyFileRecordLnxRoad* record = GetLnxRecord();
  const double step = std::abs(interval);
  // Station equations are looked for in this finder alone, so too narrow an interval leaves them
  // out of the list as well.
  if (!record || step < kNarrowestInterval) return kUnset;
  const double start = record->m_HAL_StartStation;
  const std::vector<CSurveyFileLnxStationEquation>& equations = record->m_stationEquations;
  const double from = IsSet(current) ? current : start;
  // By displayed stations the steps are whole multiples of the interval, otherwise they are
  // counted from the origin. A start of 3 with interval 10 gives 10, 20 in the first case and 13,
  // 23 in the second.
  const auto nextInZone = [&](double origin) {
    return byDisplayedStations ? NextMultiple(from, step) : NextFromOrigin(from, origin, step);
  };

  double best = kUnset;
  if (equations.empty()) {
    best = nextInZone(start);
  } else {
    const auto keep = [&](double candidate) {
      if (IsBeyond(candidate, current) && (!IsSet(best) || candidate < best)) best = candidate;
    };
    // A candidate in the zone of one equation is no candidate once another equation lies before it.
    const auto crossesAnEquation = [&](double zoneStart, double candidate) {
      // The tolerance keeps the equation that opens the zone from counting against itself, and an
      // equation exactly at the candidate does not count either.
      for (const CSurveyFileLnxStationEquation& other : equations) {
        if (other.m_InternalStation > zoneStart + kRoadExactStation && other.m_InternalStation < candidate) {
          return true;
        }
      }
      return false;
    };
    // The start is the first answer; from here on only an earlier candidate can displace it.
    if (!IsSet(current)) best = start;
    // Relies on the equations being in ascending internal station, since the first in the list
    // stands for all of them.
    const bool beforeEvery = !IsSet(current) || current < equations.front().m_InternalStation - kRoadExactStation;
    if (beforeEvery) {
      const double candidate = nextInZone(start);
      // Lowering the zone start by the tolerance cancels the one added in the check, so any
      // equation past `from` counts. From 240 with an equation at 250, a candidate at 260 is
      // dropped and the equation itself is offered below.
      if (!crossesAnEquation(from - kRoadExactStation, candidate)) keep(candidate);
    }
    for (const CSurveyFileLnxStationEquation& equation : equations) {
      const double at = equation.m_InternalStation;
      if (!IsSet(current) || at > current + kRoadExactStation) keep(at);
      // The zone of an equation still ahead has not been entered, so only the equation itself is a
      // candidate.
      if (IsSet(current) && at > current + kRoadExactStation) continue;
      double candidate = at + step;
      if (byDisplayedStations) {
        // The first whole displayed station after the equation depends on which way the displayed
        // stations run. With the equation at 250, interval 20 and remainder 5, increasing stations
        // reach it 15 further on at 265, decreasing ones 5 further on at 255. The loop below then
        // steps past the current station.
        const double remainder = AboveMultiple(equation.m_AheadStation, step);
        candidate = equation.m_Direction == LnxStationDirection::Decreasing ? at + remainder : at + step - remainder;
      }
      while (IsSet(current) && candidate <= current + kNudge) candidate += step;
      if (!crossesAnEquation(at, candidate)) keep(candidate);
    }
  }
  if (!IsSet(best)) return kUnset;
  kinds = Kinds(StationKind::Interval);
  for (const CSurveyFileLnxStationEquation& equation : equations) {
    // An equation's station is thus listed with both kinds, interval and equation.
    if (IsNear(best, equation.m_InternalStation, kRoadStationTolerance)) kinds |= Kinds(StationKind::StationEquation);
  }
  return best;
}

// A point gives only its intersection station. A curve gives its start, its end and its
// intersection, and also its high or low point if it has one.
double CRoadRecord::NextVerticalKeyStation(double current, StationKinds& kinds) const {
  kinds = 0;
  double best = kUnset;
  if (!GetLnxRecord()) return best;
  for (const CSurveyFileLnxVertAlignSeg& element : GetLnxRecord()->m_verticalElements) {
    const bool isCurve = element.m_Type == LnxVerticalType::Arc || element.m_Type == LnxVerticalType::Parabola ||
                         element.m_Type == LnxVerticalType::AsymmetricParabola;
    if (!isCurve && element.m_Type != LnxVerticalType::Point) continue;
    if (isCurve) {
      UpdateNextStation(current, best, element.m_StartPoint.station, kinds, Kinds(StationKind::VerticalCurveStart));
      UpdateNextStation(current, best, element.m_EndPoint.station, kinds, Kinds(StationKind::VerticalCurveEnd));
      const LnxProfilePoint& crest = element.m_SagSummitPoint;
      if (IsSet(element.m_StartPoint.elevation) && IsSet(element.m_EndPoint.elevation) && IsSet(crest.elevation)) {
        // The point is high only if both ends lie below it and low only if both lie above. Ends at
        // 100 and 101 with the point at 102 make it high, at 99 low. On a curve that climbs or
        // falls throughout, the point matches one end and is not listed.
        const bool belowStart = element.m_StartPoint.elevation < crest.elevation;
        const bool belowEnd = element.m_EndPoint.elevation < crest.elevation;
        if (belowStart && belowEnd) {
          UpdateNextStation(current, best, crest.station, kinds, Kinds(StationKind::HighPoint));
        } else if (!belowStart && !belowEnd && element.m_StartPoint.elevation > crest.elevation &&
                   element.m_EndPoint.elevation > crest.elevation) {
          UpdateNextStation(current, best, crest.station, kinds, Kinds(StationKind::LowPoint));
        }
      }
    }
    UpdateNextStation(current, best, element.m_IntersectionPoint.station, kinds,
                      Kinds(StationKind::VerticalIntersection));
  }
  return best;
}

double CRoadRecord::NextHorizontalKeyStation(double current, StationKinds& kinds) const {
  kinds = 0;
  double best = kUnset;
  if (!GetLnxRecord()) return best;
  const std::vector<CSurveyFileLnxHorzAlignSeg>& elements = GetLnxRecord()->m_horizontalElements;
  // Looks at the joints between neighbours, so the end of the last element is not reported here;
  // NextKeyStation adds the road's end. Writing index + 1 < size avoids the wrap that size - 1
  // would give on an empty list.
  for (std::size_t index = 0; index + 1 < elements.size(); ++index) {
    const CSurveyFileLnxHorzAlignSeg& element = elements[index];
    const CSurveyFileLnxHorzAlignSeg& following = elements[index + 1];
    if (!IsKnownHorizontal(element.m_Type) || !IsKnownHorizontal(following.m_Type)) continue;
    UpdateNextStation(current, best, element.m_EndStation, kinds, Kinds(JointKind(element.m_Type, following.m_Type)));
  }
  return best;
}

// The pointers refer to templates owned by this road's sides and last only as long as those do. A
// null pointer beside a returned station means that this side is interpolated there.
double CRoadRecord::NextTemplateStation(double current, const CRoadTemplate*& left, const CRoadTemplate*& right) const {
  left = nullptr;
  right = nullptr;
  if (!GetLnxRecord()) return kUnset;
  const auto templateAt = [this](RoadSide side, double station) -> const CRoadTemplate* {
    for (const auto& each : Side(side).templates) {
      if (IsNear(each->GetStartStation(), station, kRoadExactStation)) return each.get();
    }
    return nullptr;
  };
  // An application whose template the road lacks marks no station, and the next one is looked for past it: it must
  // not hide a template applied a little further on.
  for (double after = current;;) {
    const CSurveyFileLnxApplyTemplate* next = nullptr;
    for (const CSurveyFileLnxApplyTemplate& application : GetLnxRecord()->m_templateApplications) {
      // An application at no station marks none, and would be found again and again.
      if (!IsSet(application.m_Station) || !IsBeyond(application.m_Station, after)) continue;
      // Of applications at the same station the last in the list wins, because one within the
      // tolerance of the best so far still replaces it.
      if (!next || application.m_Station < next->m_Station + kRoadExactStation) next = &application;
    }
    if (!next) return kUnset;
    const double station = next->m_Station;
    const CRoadTemplate* leftAt =
        next->m_LeftSideType == LnxSideType::Interpolate ? nullptr : templateAt(RoadSide::Left, station);
    const CRoadTemplate* rightAt =
        next->m_RightSideType == LnxSideType::Interpolate ? nullptr : templateAt(RoadSide::Right, station);
    // An interpolated side needs no template of its own, so it counts as found although its
    // pointer is null.
    const bool leftFound = leftAt || next->m_LeftSideType == LnxSideType::Interpolate;
    const bool rightFound = rightAt || next->m_RightSideType == LnxSideType::Interpolate;
    if (leftFound && rightFound) {
      left = leftAt;
      right = rightAt;
      return station;
    }
    // The next round accepts only applications beyond this one, so the search moves forward each
    // time and ends when none is left.
    after = station;
  }
}

// Reads the list made by BuildStationList, so the text is empty until that has run, and also where
// no listed station is near enough. The first match in the list decides.
QString CRoadRecord::GetStationTypeText(double station) const {
  for (const CStationListItem& item : m_keyStations) {
    if (IsNear(item.station, station, kRoadStationTolerance)) return FormatStationKinds(item.kinds);
  }
  return {};
}

}  // namespace corvane
