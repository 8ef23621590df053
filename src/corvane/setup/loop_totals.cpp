#include "corvane/setup/loop_totals.h"

#include <cmath>

#include "corvane/format/axis_labels.h"
#include "corvane/format/distance_format.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/settings/coordinate_display_order.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

using platform::IsSet;
using platform::kUnset;

constexpr TextId kClosingPointHasNoElevation{4508};
constexpr TextId kNoEntries{4515};
constexpr TextId kBenchmarkNotInJob{4049};
constexpr TextId kBenchmarkWithoutElevation{4050};
constexpr TextId kBenchmarkElevationChanged{4523};
constexpr TextId kBenchmarkMovedNorthEast{5826};
constexpr TextId kBenchmarkMovedEastNorth{5827};
constexpr TextId kBenchmarkMovedByAxis{5828};
constexpr TextId kBenchmarkMovedByAxisReversed{5829};
constexpr TextId kBenchmarkMovedSouthWest{5999};
constexpr TextId kBenchmarkMovedWestSouth{6000};
constexpr TextId kNoLoopOpenData{4525};
constexpr TextId kHeightOfInstrumentDiffers{4526};
constexpr TextId kShotWithoutSet{4527};
constexpr TextId kBacksightOutOfOrder{4528};
constexpr TextId kElevationDiffers{4529};
constexpr TextId kForesightOutOfOrder{4530};
constexpr TextId kClosedOnPointWithoutElevation{4531};
constexpr TextId kClosedAwayFromStart{4532};
constexpr TextId kStartWithoutElevation{4533};
constexpr TextId kCloseOutOfOrder{4534};

constexpr double kHeightTolerance = 1e-7;

/// Sums and extremes of one direction's sight distances.
struct SightDistances {
  void Add(double distance) {
    if (!IsSet(distance)) return;
    if (distance <= shortest) shortest = distance;
    if (distance >= longest) longest = distance;
    sum += distance;
  }
  void Unset() { sum = shortest = longest = kUnset; }

  double sum = 0;
  double shortest = LevelLoopTotals::kNoShortest;
  double longest = 0;
};

/// Keeps the sight difference of largest magnitude.
void TakeSightDifference(double candidate, double& largest) {
  if (!IsSet(largest) || std::abs(candidate) > std::abs(largest)) largest = candidate;
}

double PendingSightDifference(double backsight, double foresight, double& largest) {
  if (IsSet(backsight) && IsSet(foresight))
    TakeSightDifference(backsight - foresight, largest);
  else if (IsSet(foresight))
    TakeSightDifference(-foresight, largest);
  else if (IsSet(backsight))
    TakeSightDifference(backsight, largest);
  return largest;
}

const QString& ShotPointName(const LEV_Records_Other_Than_LL_node& entry) {
  static const QString kNone;
  const LEV_Shot_Record* shot = entry.Shot();
  if (!shot || !shot->source) return kNone;
  const auto* set = shot->source->As<LEV_LF_Reduced_Observation_Record_node>();
  return set ? set->pointName : kNone;
}

/// That the benchmark a loop opened on has moved since, its positions in the surveyor's coordinate order.
QString BenchmarkMovedText(const QString& name, const CLocation& before, const CLocation& now) {
  const bool reversed = IsGridReversed();
  const CoordinateDisplayOrder order = GetCoordinateDisplayOrder();
  TextId text = reversed ? kBenchmarkMovedSouthWest : kBenchmarkMovedNorthEast;
  if (order == CoordinateDisplayOrder::EastNorth) text = reversed ? kBenchmarkMovedWestSouth : kBenchmarkMovedEastNorth;
  if (order == CoordinateDisplayOrder::EastNorthByAxis || order == CoordinateDisplayOrder::NorthEastByAxis)
    text = reversed ? kBenchmarkMovedByAxisReversed : kBenchmarkMovedByAxis;
  const bool eastFirst = order == CoordinateDisplayOrder::EastNorth || order == CoordinateDisplayOrder::EastNorthByAxis;
  const auto first = [&](const CLocation& at) { return FormatCoordinate(eastFirst ? at.x : at.y); };
  const auto second = [&](const CLocation& at) { return FormatCoordinate(eastFirst ? at.y : at.x); };
  return framework::FormatResourceStringValue(text, name, first(before), second(before), first(now), second(now));
}
}  // namespace

LevelTotalsResult ComputeLoopTotals(const CLevelLoopObject& loop, const CPointDatabase& points, LevelLoopTotals& totals,
                                    const LevelPendingSetup* pending, const QString& pendingPoint,
                                    double pendingElevation, bool withBacksight, bool singleWireMethod) {
  const auto& entries = loop.Entries();
  if (entries.empty()) return LevelTotalsResult::NoEntries;
  SightDistances backsights;
  SightDistances foresights;
  double backsightReadings = 0;
  double foresightReadings = 0;
  double startElevation = kUnset;
  double carried = kUnset;
  double heightOfInstrument = kUnset;
  double largestDifference = kUnset;
  QString closingName;
  bool sawOpen = false;
  bool sawBacksight = false;
  bool sawForesight = false;

  for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
    const LEV_Records_Other_Than_LL_node& entry = *entries[i];
    const LEV_Shot_Record* shot = entry.Shot();
    if (!shot) continue;
    switch (entry.kind) {
      case LevelEntryKind::LoopOpen:
        sawOpen = true;
        if (shot->open) startElevation = shot->open->elevation;
        break;
      case LevelEntryKind::Backsight:
        sawBacksight = true;
        backsights.Add(shot->distance);
        backsightReadings += shot->reading;
        if (!IsSet(carried)) carried = startElevation;
        heightOfInstrument = carried + shot->reading;
        break;
      case LevelEntryKind::Foresight: {
        sawForesight = true;
        closingName = ShotPointName(entry);
        if (IsSet(shot->distance)) {
          foresights.Add(shot->distance);
          const auto* previous = loop.FindPreviousEntry(i, LevelEntryKind::Backsight);
          if (previous && previous->Shot() && IsSet(previous->Shot()->distance)) {
            TakeSightDifference(previous->Shot()->distance - shot->distance, largestDifference);
          }
        }
        foresightReadings += shot->reading;
        carried = heightOfInstrument - shot->reading;
        break;
      }
      default:
        break;
    }
  }

  if (sawOpen && pending) {
    if (IsSet(pending->foresightReading)) sawForesight = true;
    if (withBacksight) {
      if (IsSet(pending->backsightReading)) sawBacksight = true;
      backsightReadings += pending->backsightReading;
      if (IsSet(pending->backsightDistance))
        backsights.Add(pending->backsightDistance);
      else if (singleWireMethod)
        backsights.Unset();
    } else {
      sawBacksight = true;
    }
    foresightReadings += pending->foresightReading;
    if (IsSet(pending->foresightDistance))
      foresights.Add(pending->foresightDistance);
    else if (singleWireMethod)
      foresights.Unset();
    PendingSightDifference(withBacksight ? pending->backsightDistance : loop.m_backsightDistance,
                           pending->foresightDistance, largestDifference);
    closingName = pendingPoint;
    carried = pendingElevation;
  }

  totals.backsightReadings = backsightReadings;
  totals.foresightReadings = foresightReadings;
  totals.backsightDistances = backsights.sum;
  totals.foresightDistances = foresights.sum;
  if (loop.m_open) {
    totals.startBenchmark = loop.m_open->benchmark;
    totals.description = loop.m_open->description;
    totals.startElevation = loop.m_open->elevation;
  }
  const CPointRecord* closing = closingName.isEmpty() ? nullptr : points.FindPointByName(closingName);
  totals.closingPoint = closing ? closing->GetMetaDataId() : CDbId();
  totals.shortestBacksight = backsights.shortest;
  totals.longestBacksight = backsights.longest;
  totals.shortestForesight = foresights.shortest;
  totals.longestForesight = foresights.longest;
  totals.largestSightDifference = largestDifference;

  if (closingName.isEmpty()) {
    totals.knownClosingElevation = totals.computedClosingElevation = totals.misclosure = kUnset;
    return LevelTotalsResult::NoClosingPoint;
  }
  if (!closing) return LevelTotalsResult::ClosingPointNotInJob;
  totals.knownClosingElevation = closing->GetElevation();
  totals.computedClosingElevation = carried;
  totals.misclosure = carried - totals.knownClosingElevation;
  if (!closing->HasElevation()) {
    framework::PlayFeedbackSound(framework::FeedbackSound::Warning);
    framework::MessageBoxTextType(framework::FormatResourceStringValue(kClosingPointHasNoElevation, closing->GetName()),
                                  framework::MessageStyle::Warning);
    return LevelTotalsResult::ClosingPointWithoutElevation;
  }
  if (!sawOpen) return LevelTotalsResult::NoLoopOpen;
  if (!sawForesight) return LevelTotalsResult::NoForesight;
  if (!sawBacksight) return LevelTotalsResult::NoBacksight;
  return LevelTotalsResult::Complete;
}

namespace {

/// Where the summary's walk over a run stands.
enum class RunState { BeforeOpen, Opened, OnTurningPoint, OnBenchmark, AfterForesight, Closed };

/// The walk of `MakeLoopSummaryRecord`, which checks the order of the run and recomputes its heights.
class SummaryWalk {
 public:
  SummaryWalk(const LevelComplaints& complaints, const CPointDatabase& points)
      : m_complaints(complaints), m_points(points) {}

  [[nodiscard]] bool Walk(const CLevelLoopObject& loop) {
    const auto& entries = loop.Entries();
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
      const LEV_Records_Other_Than_LL_node& entry = *entries[i];
      switch (entry.kind) {
        case LevelEntryKind::LoopOpen:
          if (!Open(entry)) return false;
          break;
        case LevelEntryKind::Backsight:
          if (!Backsight(entry)) return false;
          break;
        case LevelEntryKind::Foresight:
          if (!Foresight(loop, i, entry)) return false;
          break;
        case LevelEntryKind::LoopClose:
          if (!Close(entry)) return false;
          break;
        default:
          break;
      }
    }
    return true;
  }

  LevelLoopSummary m_summary{.shortestBacksight = LevelLoopTotals::kNoShortest,
                             .shortestForesight = LevelLoopTotals::kNoShortest};

 private:
  bool Open(const LEV_Records_Other_Than_LL_node& entry) {
    const LEV_Shot_Record* shot = entry.Shot();
    if (!shot || !shot->open) {
      m_complaints.Error(framework::LoadResourceString(kNoLoopOpenData));
      return false;
    }
    const LEV_LL_Loop_Open_Record& open = *shot->open;
    m_carried = open.elevation;
    const CPointRecord* benchmark = m_points.FindPointById(open.benchmark);
    if (!benchmark) {
      m_complaints.Error(framework::FormatResourceStringValue(kBenchmarkNotInJob, shot->pointName));
      return false;
    }
    if (!benchmark->HasElevation()) {
      m_complaints.Error(framework::FormatResourceStringValue(kBenchmarkWithoutElevation, benchmark->GetName()));
      return false;
    }
    if (std::abs(benchmark->GetElevation() - open.elevation) > kHeightTolerance) {
      m_complaints.Warning(framework::FormatResourceStringValue(kBenchmarkElevationChanged,
                                                                FormatElevation(open.elevation), benchmark->GetName(),
                                                                FormatElevation(benchmark->GetElevation())));
    }
    const CLocation opened{open.easting, open.northing};
    if (!benchmark->GetGridLocation().HorizontalEquals(opened)) {
      m_complaints.Warning(BenchmarkMovedText(benchmark->GetName(), opened, benchmark->GetGridLocation()));
    }
    m_startName = benchmark->GetName();
    m_state = RunState::Opened;
    return true;
  }

  bool Backsight(const LEV_Records_Other_Than_LL_node& entry) {
    const LEV_Shot_Record* shot = entry.Shot();
    if (m_state != RunState::Opened && m_state != RunState::AfterForesight) {
      m_complaints.Error(framework::LoadResourceString(kBacksightOutOfOrder));
      return false;
    }
    m_heightOfInstrument = m_carried + shot->reading;
    if (std::abs(m_heightOfInstrument - shot->height) > kHeightTolerance) {
      m_complaints.Warning(framework::FormatResourceStringValue(
          kHeightOfInstrumentDiffers, FormatElevation(shot->height), FormatElevation(m_heightOfInstrument)));
    }
    m_summary.backsightReadings += shot->reading;
    AddDistance(shot->distance, m_summary.backsightDistances, m_summary.shortestBacksight, m_summary.longestBacksight);
    const auto* set = shot->source ? shot->source->As<LEV_LF_Reduced_Observation_Record_node>() : nullptr;
    if (!set) {
      m_complaints.Error(framework::LoadResourceString(kShotWithoutSet));
      return false;
    }
    switch (set->shotType) {
      case LevelShotType::TurningPoint:
        m_state = RunState::OnTurningPoint;
        return true;
      case LevelShotType::BenchMark:
      case LevelShotType::ControlBenchMark:
        m_state = RunState::OnBenchmark;
        return true;
      default:
        return false;
    }
  }

  bool Foresight(const CLevelLoopObject& loop, int index, const LEV_Records_Other_Than_LL_node& entry) {
    const LEV_Shot_Record* shot = entry.Shot();
    if (m_state != RunState::OnTurningPoint && m_state != RunState::OnBenchmark) {
      m_complaints.Error(framework::LoadResourceString(kForesightOutOfOrder));
      return false;
    }
    m_carried = m_heightOfInstrument - shot->reading;
    if (std::abs(m_carried - shot->height) > kHeightTolerance) {
      m_complaints.Warning(framework::FormatResourceStringValue(kElevationDiffers, FormatElevation(shot->height),
                                                                FormatElevation(m_carried)));
    }
    m_summary.foresightReadings += shot->reading;
    if (IsSet(shot->distance)) {
      AddDistance(shot->distance, m_summary.foresightDistances, m_summary.shortestForesight,
                  m_summary.longestForesight);
      const auto* backsight = loop.FindPreviousEntry(index, LevelEntryKind::Backsight);
      if (backsight && IsSet(backsight->Shot()->distance)) {
        TakeSightDifference(backsight->Shot()->distance - shot->distance, m_summary.largestSightDifference);
      }
    }
    m_state = RunState::AfterForesight;
    return true;
  }

  bool Close(const LEV_Records_Other_Than_LL_node& entry) {
    const auto* close = entry.As<LEV_LC_Loop_Close_Record>();
    if (!close) return false;
    if (m_state != RunState::OnBenchmark && m_state != RunState::AfterForesight) {
      m_complaints.Error(framework::LoadResourceString(kCloseOutOfOrder));
      return false;
    }
    const CPointRecord* closedOn = m_points.FindPointById(close->closedOn);
    if (!closedOn) {
      m_complaints.Error(framework::FormatResourceStringValue(kBenchmarkNotInJob, QString()));
      return false;
    }
    if (!closedOn->HasElevation()) {
      m_complaints.Warning(framework::FormatResourceStringValue(kClosedOnPointWithoutElevation, closedOn->GetName()));
      return false;
    }
    if (closedOn->GetName().compare(m_startName, Qt::CaseInsensitive) == 0) {
      const CPointRecord* start = m_points.FindPointByName(m_startName);
      if (!start) {
        m_complaints.Error(framework::FormatResourceStringValue(kBenchmarkNotInJob, m_startName));
        return false;
      }
      if (!start->HasElevation()) {
        m_complaints.Error(framework::FormatResourceStringValue(kStartWithoutElevation, m_startName));
        return false;
      }
      if (!start->GetGridLocation().Equals(closedOn->GetGridLocation())) {
        m_complaints.Warning(framework::FormatResourceStringValue(kClosedAwayFromStart, m_startName));
      }
    }
    m_summary.close = close;
    m_summary.computedClosingElevation = m_carried;
    m_summary.knownClosingElevation = close->knownElevation;
    m_state = RunState::Closed;
    return true;
  }

  static void AddDistance(double distance, double& sum, double& shortest, double& longest) {
    if (!IsSet(distance)) return;
    sum += distance;
    if (distance <= shortest) shortest = distance;
    if (distance >= longest) longest = distance;
  }

  const LevelComplaints& m_complaints;
  const CPointDatabase& m_points;
  RunState m_state = RunState::BeforeOpen;
  double m_carried = kUnset;
  double m_heightOfInstrument = kUnset;
  QString m_startName;
};

}  // namespace

bool MakeLoopSummaryRecord(const LevelComplaints& complaints, CLevelLoopObject& loop, const CPointDatabase& points,
                           const CDbId& recordId) {
  if (loop.Entries().empty()) {
    complaints.Error(framework::LoadResourceString(kNoEntries));
    return false;
  }
  SummaryWalk walk(complaints, points);
  if (!walk.Walk(loop)) return false;
  LEV_Shot_Record shot;
  shot.recordId = recordId;
  shot.summary = walk.m_summary;
  loop.AppendEntry({LevelEntryKind::LoopSummary, recordId, std::move(shot)});
  return true;
}

}  // namespace corvane
