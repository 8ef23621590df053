#include "corvane/routines/traverse_detection.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <ranges>
#include <span>
#include <unordered_map>
#include <utility>

#include "corvane/document/job_document.h"
#include "corvane/document/job_reductions.h"
#include "corvane/document/position_sources.h"
#include "corvane/jobdata/job_file_doc.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_names.h"
#include "corvane/jobdata/spatial/mapping_database.h"
#include "framework/angles.h"
#include "jobfile/records/observation_records.h"
#include "jobfile/records/point_records.h"
#include "jobfile/records/setup_records.h"

namespace corvane {
namespace {

using Setup = CSurveyFileRecordStationSetup;
using Observation = CSurveyFileRecordConventionalObservation;

/// A leg's depth where its chain runs in a circle, or into one, and while it is not yet known.
constexpr std::size_t kInACircle = std::numeric_limits<std::size_t>::max();
constexpr std::size_t kNotYetKnown = kInACircle - 1;
constexpr std::size_t kOnThisWalk = kInACircle - 2;

/// A setup whose station was shot from its backsight.
struct Leg {
  CPointRecord* station = nullptr;
  CPointRecord* backsight = nullptr;
  CDbId backsightId;
  CLocation backsightLocation;
  CDbId previousSetup;
  Leg* previous = nullptr;
  /// The count of legs before this one in its chain.
  std::size_t depth = kNotYetKnown;
};

using LegsBySetup = std::unordered_map<CDbId, Leg>;

/// None for a point that was not shot, directly or by a taped or turned offset.
CDbId GetMeasuringSetup(const CPointRecord& point) {
  const CSurveyFileRecord* source = point.GetHorizontalSourceRecord();
  return source && source->GetTypeId() != RecordType::ConventionalDualPrismOffset ? GetShotSetupId(*source) : CDbId();
}

/// Gives each leg its depth, walking each chain back once: until it meets its first leg, a leg whose depth is known,
/// or a leg of its own walk, which closes a circle.
void SetDepths(LegsBySetup& legs) {
  std::vector<Leg*> walked;
  for (Leg& start : std::views::values(legs)) {
    walked.clear();
    Leg* leg = &start;
    for (; leg && leg->depth == kNotYetKnown; leg = leg->previous) {
      leg->depth = kOnThisWalk;
      walked.push_back(leg);
    }
    const bool isInACircle = leg && (leg->depth == kOnThisWalk || leg->depth == kInACircle);
    std::size_t depth = leg ? leg->depth + 1 : 0;
    for (Leg* back : std::views::reverse(walked)) back->depth = isInACircle ? kInACircle : depth++;
  }
}

LegsBySetup FindLegs(const CCorvaneDoc& job) {
  LegsBySetup legs;
  for (const Setup* setup : job.GetRecordIndex().FindAll<Setup>()) {
    CPointRecord* station = job.GetPointDatabase().FindPointById(setup->m_occupyPoint);
    CPointRecord* backsight = job.GetPointDatabase().FindPointById(setup->m_backsightPoint);
    if (!station || !backsight) continue;
    const CLocation backsightLocation = backsight->GetGridLocation();
    if (!backsightLocation.HasPosition()) continue;
    const Setup* previous = job.FindRecord<Setup>(GetMeasuringSetup(*station));
    if (previous && previous->m_occupyPoint == setup->m_backsightPoint) {
      legs[setup->GetId()] = {station, backsight, setup->m_backsightPoint, backsightLocation, previous->GetId()};
    }
  }
  for (auto& [setup, leg] : legs) {
    if (const auto found = legs.find(leg.previousSetup); found != legs.end()) leg.previous = &found->second;
  }
  SetDepths(legs);
  return legs;
}

/// A point that may close a chain, with the least depth of the legs whose backsights may lie within the tolerance of
/// it: a walk back along a chain that has passed that depth meets none of them.
struct Candidate {
  CPointRecord* point = nullptr;
  std::size_t shallowestLeg = 0;
};

/// How far from a backsight to look for points that may close on it: a little farther than the tolerance, so that
/// rounding in the distance or at the edges of the search never leaves out a point within it.
double SearchReach(const CLocation& backsight, double tolerance) {
  constexpr double kMargin = 1.000001;
  constexpr double kRelativeRounding = 1e-12;
  return tolerance * kMargin + (std::abs(backsight.x) + std::abs(backsight.y)) * kRelativeRounding;
}

/// The points near a backsight of some leg, found through the job's map index, as most points of a job are sideshots
/// far from every backsight. Where the searches would find more points than the job holds, as with a tolerance as
/// wide as the job, every point is taken, each to be walked back along the whole of its chain.
std::vector<Candidate> FindClosingCandidates(const CCorvaneDoc& job, const LegsBySetup& legs, double tolerance) {
  const CPointDatabase& points = job.GetPointDatabase();
  const auto count = static_cast<std::size_t>(points.GetCount());
  CMappingDatabase& mapping = job.GetMappingDatabase();
  mapping.BringUpToDate();
  // From the west, so that each search finds the index where the one before it left it in the processor's caches. A
  // backsight that several legs sight is searched around for each.
  std::vector<const Leg*> fromTheWest;
  fromTheWest.reserve(legs.size());
  for (const Leg& leg : std::views::values(legs)) fromTheWest.push_back(&leg);
  std::ranges::sort(fromTheWest, {}, [](const Leg* leg) { return leg->backsightLocation.x; });

  std::vector<Candidate> candidates;
  for (const Leg* leg : fromTheWest) {
    const CLocation& at = leg->backsightLocation;
    const double reach = SearchReach(at, tolerance);
    const std::vector<CPointRecord*> near =
        mapping.QueryPoints({at.x - reach, at.y + reach}, {at.x + reach, at.y - reach});
    if (candidates.size() + near.size() > count) {
      candidates.clear();
      for (CPointRecord* point : points.Points()) candidates.push_back({point, 0});
      return candidates;
    }
    for (CPointRecord* point : near) candidates.push_back({point, leg->depth});
  }

  // A point near several backsights is walked once, as far as the shallowest of their legs.
  std::ranges::sort(candidates, {}, &Candidate::point);
  std::vector<Candidate> once;
  for (const Candidate& candidate : candidates) {
    if (once.empty() || once.back().point != candidate.point) {
      once.push_back(candidate);
    } else {
      once.back().shallowestLeg = std::min(once.back().shallowestLeg, candidate.shallowestLeg);
    }
  }
  return once;
}

/// The first leg of the chain that closes at the location, or null. A walk ends below the depth `shallowest`, which
/// every leg of a chain that runs in a circle, or into one, lies above: such a walk ends after `mostLegs`.
const Leg* FindFirstLeg(const Leg& last, const CLocation& end, double tolerance, std::size_t mostLegs,
                        std::size_t shallowest) {
  for (const Leg* leg = &last; leg && mostLegs > 0 && leg->depth >= shallowest; leg = leg->previous, --mostLegs) {
    if (leg->backsightLocation.HorizontalDistanceTo(end) <= tolerance) return leg;
  }
  return nullptr;
}

/// A loop ends on its own first backsight: the leg of the chain that sights the point, within the tolerance of where
/// the closing shot puts it, and before the last leg, as one leg out and back is no traverse.
const Leg* FindLegSighting(const Leg& last, const CPointRecord& point, const CLocation& end, double tolerance,
                           std::size_t mostLegs) {
  for (const Leg* leg = last.previous; leg && mostLegs > 0; leg = leg->previous, --mostLegs) {
    if (leg->backsight == &point && leg->backsightLocation.HorizontalDistanceTo(end) <= tolerance) return leg;
  }
  return nullptr;
}

CDetectedTraverse MakeTraverse(const Leg& first, const Leg& last, CPointRecord& end, const CLocation& endLocation) {
  std::vector<CPointRecord*> backwards{&end, last.station, last.backsight};
  for (const Leg* leg = &last; leg != &first; leg = leg->previous) backwards.push_back(leg->previous->backsight);

  auto polyline = std::make_unique<CPolyRecord>(PolyStorage::Temporary);
  polyline->SetName("Traverse");
  for (auto point = backwards.rbegin(); point != backwards.rend(); ++point) polyline->AppendPoint(**point);
  const double misclosure = first.backsightLocation.HorizontalDistanceTo(endLocation);
  const double ratio = misclosure > 0 ? polyline->GetLength() / misclosure : std::numeric_limits<double>::infinity();
  return {std::move(polyline), ratio};
}

/// Where the shot puts its point, or nothing.
std::optional<CLocation> MeasuredBy(const CCorvaneDoc& job, const Observation& shot) {
  CSurveyFileRecordPointReduction reduction;
  if (shot.IsDeleted() || !JobReductions(job).ReduceConventionalObservation(shot, reduction)) return std::nullopt;
  const CLocation location(&reduction);
  return location.HasPosition() ? std::optional(location) : std::nullopt;
}

/// Where the latest shot to the point from a setup on `station` that sights `backsight` puts it.
std::optional<CLocation> LatestShotFrom(const CCorvaneDoc& job, const CPointRecord& point, const CPointRecord& station,
                                        const CPointRecord& backsight) {
  std::optional<CLocation> latest;
  for (const Observation* shot : job.GetRecordIndex().FindAll<Observation>()) {
    if (shot->m_pointMetadata != point.GetMetaDataId()) continue;
    const Setup* setup = job.FindRecord<Setup>(shot->m_setupRecord);
    if (!setup || setup->IsDeleted() || setup->m_occupyPoint != station.GetMetaDataId() ||
        setup->m_backsightPoint != backsight.GetMetaDataId()) {
      continue;
    }
    if (const std::optional<CLocation> at = MeasuredBy(job, *shot)) latest = at;
  }
  return latest;
}

/// The points that the legs sight, by their ids: a loop closes on one of them, and most shots of a job are to none. A
/// point is found by its own id alone, so a shot is to one of them exactly when it names one of these ids.
class SightedPoints {
 public:
  explicit SightedPoints(const LegsBySetup& legs) {
    for (const Leg& leg : std::views::values(legs)) {
      const std::size_t number = leg.backsightId.GetNumber();
      if (number >= m_numbers.size()) m_numbers.resize(number + 1);
      m_numbers[number] = true;
    }
  }

  [[nodiscard]] bool Includes(const CDbId& point) const {
    const std::size_t number = point.GetNumber();
    return number < m_numbers.size() && m_numbers[number];
  }

 private:
  std::vector<bool> m_numbers;
};

/// Calls `visit` with every conventional shot of the job, deleted ones included, in the order of their numbers. The
/// shots are taken from the index a block at a time, which copies none of the job's list of them.
void ForEachShot(const CCorvaneDoc& job, const auto& visit) {
  constexpr std::size_t kBlock = 64;
  const SurveyFileDatabase& index = job.GetRecordIndex();
  if (!index.HoldsAny<Observation>()) return;
  std::array<Observation*, kBlock> block{};
  RecordPosition after;
  for (std::size_t count; (count = index.FindNext<Observation>(after, block)) > 0;) {
    for (const Observation* shot : std::span(block).first(count)) visit(*shot);
  }
}

/// The points of a loop, a traverse of two legs or more that ends on its first point; none for any other.
std::vector<CPointRecord*> LoopPoints(const CPolyRecord& traverse) {
  constexpr int kFewestLoopPoints = 4;
  std::vector<CPointRecord*> points;
  int position = 0;
  while (CPointRecord* point = traverse.GetNextPoint(position)) points.push_back(point);
  if (points.size() < kFewestLoopPoints || points.front() != points.back()) return {};
  return points;
}

}  // namespace

std::vector<CDetectedTraverse> DetectTraverses(const CCorvaneDoc& job, double tolerance) {
  const LegsBySetup legs = FindLegs(job);
  struct Found {
    CDetectedTraverse traverse;
    QString endName;
  };
  std::vector<Found> found;
  for (const Candidate& candidate : FindClosingCandidates(job, legs, tolerance)) {
    // Each station of a chain lies on the backsight of the next leg, which comes after its own.
    const auto last = legs.find(GetMeasuringSetup(*candidate.point));
    if (last == legs.end() || last->second.depth < candidate.shallowestLeg) continue;
    const CLocation location = candidate.point->GetGridLocation();
    if (!location.HasPosition()) continue;
    const Leg* first = FindFirstLeg(last->second, location, tolerance, legs.size(), candidate.shallowestLeg);
    if (first) {
      found.push_back({MakeTraverse(*first, last->second, *candidate.point, location), candidate.point->GetName()});
    }
  }
  // A loop is measured back onto a point that keeps its own position: the shot checks it and places nothing.
  const SightedPoints sighted(legs);
  ForEachShot(job, [&](const Observation& shot) {
    if (!sighted.Includes(shot.m_pointMetadata)) return;
    const auto last = legs.find(shot.m_setupRecord);
    CPointRecord* start = last == legs.end() ? nullptr : job.GetPointDatabase().FindPointById(shot.m_pointMetadata);
    if (!start || start->GetHorizontalSourceRecord() == &shot) return;
    const std::optional<CLocation> end = MeasuredBy(job, shot);
    const Leg* first = end ? FindLegSighting(last->second, *start, *end, tolerance, legs.size()) : nullptr;
    if (first) found.push_back({MakeTraverse(*first, last->second, *start, *end), start->GetName()});
  });

  // The most precise first, and of those as precise, the one that closes on the name that comes first.
  const auto precision = [](const Found& each) {
    const double ratio = each.traverse.m_precisionRatio;
    return std::isnan(ratio) ? -std::numeric_limits<double>::infinity() : ratio;
  };
  std::ranges::sort(found, [&precision](const Found& a, const Found& b) {
    if (precision(a) != precision(b)) return precision(a) > precision(b);
    return PointNameLess()(a.endName, b.endName);
  });
  std::vector<CDetectedTraverse> traverses;
  traverses.reserve(found.size());
  for (Found& each : found) traverses.push_back(std::move(each.traverse));
  return traverses;
}

std::optional<CLocation> FindClosingShot(const CCorvaneDoc& job, const CPolyRecord& traverse) {
  constexpr std::size_t kFewestClosedPoints = 3;
  std::vector<CPointRecord*> points = LoopPoints(traverse);
  if (points.empty()) {
    int position = 0;
    while (CPointRecord* point = traverse.GetNextPoint(position)) points.push_back(point);
    if (points.size() < kFewestClosedPoints || points.front() == points.back()) return std::nullopt;
    // An end that the last station placed, or that an earlier adjustment of the traverse moved, is where it was
    // measured to be; only one that keeps a position of its own was checked.
    const CPointRecord& end = *points.back();
    const auto* keyin = RecordCast<CSurveyFileRecordKeyinPoint>(end.GetHorizontalSourceRecord());
    if (keyin && keyin->m_classification == PointClassification::NetworkAdjusted) return std::nullopt;
    const Setup* placedFrom = job.FindRecord<Setup>(GetMeasuringSetup(end));
    if (placedFrom && placedFrom->m_occupyPoint == points[points.size() - 2]->GetMetaDataId()) return std::nullopt;
  }
  return LatestShotFrom(job, *points.back(), *points[points.size() - 2], *points[points.size() - 3]);
}

std::optional<double> FindMeasuredClosingAngle(const CCorvaneDoc& job, const CPolyRecord& traverse) {
  const std::vector<CPointRecord*> points = LoopPoints(traverse);
  if (points.empty()) return std::nullopt;
  const CPointRecord& start = *points.front();
  const CPointRecord& second = *points[1];
  const CPointRecord& lastStation = *points[points.size() - 2];
  const Setup* firstSetup = job.FindRecord<Setup>(GetMeasuringSetup(second));
  if (!firstSetup || firstSetup->m_occupyPoint != start.GetMetaDataId()) return std::nullopt;
  const CPointRecord* reference = job.GetPointDatabase().FindPointById(firstSetup->m_backsightPoint);
  if (!reference || reference == &lastStation) return std::nullopt;
  const std::optional<CLocation> observed = LatestShotFrom(job, *reference, start, lastStation);
  if (!observed) return std::nullopt;

  // Directions run counter-clockwise, so a clockwise angle from one direction to another is the first less the
  // second. The second station lies where the first setup's reading from the reference put it.
  const CLocation at = start.GetGridLocation();
  const auto direction = [&at](const CLocation& to) { return at.InverseTo(to).direction; };
  const double lastToReference = mod2PI(direction(lastStation.GetGridLocation()) - direction(*observed));
  const double referenceToSecond =
      mod2PI(direction(reference->GetGridLocation()) - direction(second.GetGridLocation()));
  return mod2PI(lastToReference + referenceToSecond);
}

}  // namespace corvane
