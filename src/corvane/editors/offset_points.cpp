/*
 * Plans where points go beside an alignment and stores them in the job. Planning walks the
 * alignment's breaks and the interval stations together, in walking order, and gives sets that
 * each hold a centre, a direction to the right and a stretch for the offsets. LocateOffsetPoints
 * turns a set into up to five locations from left to right, and StoreOffsetPointSets writes these
 * through the caller's point builder. Only this last step changes the job, so a plan can be made
 * and located without storing anything.
 */
#include "corvane/editors/offset_points.h"

#include <cmath>
#include <optional>

#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/job_scopes.h"
#include "corvane/jobdata/builders/new_cogo_point.h"
#include "corvane/jobdata/feature_code_info.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/polylines/poly_station_walker.h"
#include "framework/run_memory.h"

namespace corvane {
namespace {

constexpr double kStationTolerance = 0.001;  // metres
constexpr double kShortestInterval = 0.001;  // metres
// In radians. Elements whose directions differ by less than this meet without a bend, and their
// junction gets one set.
constexpr double kOneArcSecond = 4.84813681109536e-6;

/// Station comparisons in the direction of the walk.
class WalkOrder {
 public:
  // An interval of zero would count as backwards here, but Plan returns before it uses the order
  // in that case.
  explicit WalkOrder(const OffsetWalkOptions& options)
      : m_step(options.interval > 0 ? 1 : -1), m_start(options.startStation), m_end(options.endStation) {}

  /// Whether the walk reaches `station` a millimetre or more before `other`.
  [[nodiscard]] bool Before(double station, double other) const {
    // The sign turns the comparison round for a backward walk: from 100 down to 50, -1 * (50 -
    // 100) is 50, so 100 comes before 50.
    return m_step * (other - station) >= kStationTolerance;
  }
  [[nodiscard]] bool Same(double station, double other) const { return std::abs(station - other) < kStationTolerance; }
  // Both ends belong to the range, with the tolerance added: walking up to an end of 100, a
  // station of 100.0005 is still in and 100.002 is out.
  [[nodiscard]] bool InRange(double station) const { return !Before(station, m_start) && !Before(m_end, station); }
  [[nodiscard]] int Step() const { return m_step; }

 private:
  int m_step;
  double m_start;
  double m_end;
};

/// The interval stations from `first`, in walking order, up to the end station and the alignment's far end.
std::vector<double> IntervalStations(double first, double alignmentEnd, const OffsetWalkOptions& options,
                                     const WalkOrder& order) {
  std::vector<double> stations;
  const double spacing = std::abs(options.interval);
  // The end station gets no place of its own: from 0 to 95 by 20 the list is 0, 20, 40, 60, 80.
  // The loop ends only because the station advances, so the interval must not be zero.
  for (double station = first; order.InRange(station) && !order.Before(alignmentEnd, station);) {
    stations.push_back(station);
    // From 13 with an interval of 20, plain stepping gives 13, 33, 53, while perfect stationing
    // gives 13, 20, 40: the first station is kept in both.
    if (!options.perfectStationing) {
      station += options.interval;
      continue;
    }
    // The next whole multiple beyond this station; one within a millimetre of a multiple counts as on it.
    const double multiple = order.Step() > 0 ? std::floor((station + kStationTolerance) / spacing) + 1
                                             : std::ceil((station - kStationTolerance) / spacing) - 1;
    // Backwards from 13 by 20, ceil(12.999 / 20) - 1 is 0, so the next station is 0. Multiplying
    // afresh each time also keeps rounding errors from adding up.
    station = multiple * spacing;
  }
  return stations;
}

// Merges breaks and interval stations into sets for a single walk. It keeps references to the
// alignment and the options, which must outlive it, and Plan moves the result out, so a planner
// serves one call.
class SetPlanner {
 public:
  SetPlanner(const CPolyRecord& alignment, const OffsetWalkOptions& options)
      : m_alignment(alignment), m_options(options), m_order(options) {}

  std::vector<OffsetPointSet> Plan() {
    // All breaks are read before planning, because the last one gives the far end that limits the
    // interval stations.
    std::vector<BreakPoint> breaks;
    CPolyStationWalker walker(m_alignment, m_options.interval < 0);
    while (const auto next = walker.Next()) breaks.push_back(*next);
    // One break alone bounds no element, and an interval below the tolerance could not tell one
    // station from the next.
    if (breaks.size() < 2 || std::abs(m_options.interval) < kShortestInterval) return {};
    // An end that lies behind the start in the walking direction gives nothing; an end equal to
    // the start still allows one station.
    if (m_order.Before(m_options.endStation, m_options.startStation)) return {};

    const std::vector<double> stations =
        IntervalStations(FirstStation(breaks.front().station), breaks.back().station, m_options, m_order);
    // Both lists run in walking order and this iterator only moves forward, which keeps the sets
    // in that order too.
    auto next = stations.begin();
    for (std::size_t index = 0; index < breaks.size(); ++index) {
      const BreakPoint& here = breaks[index];
      const CSegment* previous = index > 0 ? breaks[index - 1].horizontal : nullptr;
      // Interval stations short of this break lie on the element that began at the break before
      // it.
      for (; next != stations.end() && m_order.Before(*next, here.station); ++next) {
        if (previous) AddSet(*previous, *next);
      }
      // An interval station within a millimetre of the break is used up here and the break's own
      // station stands for it, so that the place is not planned twice.
      const bool intervalHere = next != stations.end() && m_order.Same(*next, here.station);
      if (intervalHere) ++next;
      if (!here.horizontal) {
        // The far end is no junction: it has a set only when an interval station reaches it.
        if (previous && intervalHere) AddSet(*previous, here.station);
        break;
      }
      // With junctions chosen, a break in the range is stored even between interval stations;
      // otherwise it needs an interval station on it.
      const bool stored = m_options.junctions ? m_order.InRange(here.station) : intervalHere;
      if (!stored) continue;
      if (!previous) {
        AddSet(*here.horizontal, here.station);
      } else {
        AddJunction(*previous, *here.horizontal, here.station);
      }
    }
    return std::move(m_sets);
  }

 private:
  /// Where the interval stations begin. A start before the alignment moves onto it: by whole intervals, or, where
  /// the junctions are stored, to the alignment's own start.
  [[nodiscard]] double FirstStation(double alignmentStart) const {
    // With a start of -30, an alignment from 0 and an interval of 20, the first station is 0 where
    // junctions are stored, and otherwise 10, by way of -10.
    double first = m_options.startStation;
    if (!m_order.Before(first, alignmentStart)) return first;
    if (m_options.junctions) return alignmentStart;
    while (m_order.Before(first, alignmentStart)) first += m_options.interval;
    return first;
  }

  [[nodiscard]] std::optional<OffsetPointSet> SetOn(const CSegment& element, double station) const {
    const std::optional<StationPoint> place = element.LocationAtStation(station);
    // No place on the element means no set, and AddSet then adds nothing.
    if (!place) return std::nullopt;
    OffsetPointSet set{.station = station, .centre = place->location, .right = place->normal};
    const std::optional<ProfilePoint> profile = m_alignment.ElevationAtStation(station);
    // Without a profile at this station the height stays unset, and Across then adds no rise to
    // it.
    set.centre.z = profile ? profile->elevation : kUnset;
    return set;
  }

  void AddSet(const CSegment& element, double station, bool skipCentre = false) {
    if (auto set = SetOn(element, station)) {
      set->skipCentre = skipCentre;
      m_sets.push_back(*set);
    }
  }

  void AddJunction(const CSegment& before, const CSegment& after, double station) {
    // A break of the profile alone, inside one element, has one direction and so one set.
    if (&before == &after) return AddSet(after, station);
    const std::optional<OffsetPointSet> first = SetOn(before, station);
    const std::optional<OffsetPointSet> second = SetOn(after, station);
    // When either side yields no place, the junction is treated as an ordinary station of the
    // element after it.
    if (!first || !second) return AddSet(after, station);
    if (m_options.bisector) return m_sets.push_back(Mitred(*first, *second));
    // The signed angle between the two right-hand directions, from their cross and dot products:
    // (1, 0) and (0, -1) give atan2(-1, 0), a quarter turn.
    const double turn = std::atan2(first->right.x * second->right.y - first->right.y * second->right.x,
                                   first->right.x * second->right.x + first->right.y * second->right.y);
    if (std::abs(turn) < kOneArcSecond) return m_sets.push_back(*second);
    // A bend without the bisector gets two sets at one station, the first square to the element
    // before and the second to the one after. Unless junctions are chosen, the second leaves out
    // the centre, which the first already gives.
    m_sets.push_back(*first);
    OffsetPointSet square = *second;
    square.skipCentre = !m_options.junctions;
    m_sets.push_back(square);
  }

  /// One set along the bisector of the two elements' directions, stretched so that each offset keeps its distance
  /// square from both.
  [[nodiscard]] static OffsetPointSet Mitred(const OffsetPointSet& before, const OffsetPointSet& after) {
    OffsetPointSet mitred = after;
    const double x = before.right.x + after.right.x;
    const double y = before.right.y + after.right.y;
    // The sum of two unit vectors points along their bisector, and shrinks to nothing when they
    // are opposite.
    const double length = std::hypot(x, y);
    if (length < 1e-12) return mitred;  // a turn right round: no bisector to follow
    mitred.right = {x / length, y / length};
    const double cosine = mitred.right.x * before.right.x + mitred.right.y * before.right.y;
    // For right-hand directions (1, 0) and (0, -1) the cosine is 0.707 and the scale 1.414: an
    // offset of 5 runs 7.07 along the bisector and so lies 5 from both elements.
    mitred.scale = cosine == 0 ? 1 : 1 / std::abs(cosine);
    return mitred;
  }

  const CPolyRecord& m_alignment;
  const OffsetWalkOptions& m_options;
  WalkOrder m_order;
  std::vector<OffsetPointSet> m_sets;
};

// A negative offset goes to the left, since the set's direction points right. The rise counts from
// the centre's height.
CLocation Across(const OffsetPointSet& set, double offset, double rise) {
  CLocation point = set.centre.AddScaledVector(offset * set.scale, set.right.x, set.right.y);
  if (IsSet(set.centre.z)) point.z = set.centre.z + rise;
  return point;
}

}  // namespace

// Callers share this one value and change it through the reference, so what one run writes the
// next one reads.
double& StationIntervalOfTheRun() {
  static framework::RunMemory<double> interval;
  return *interval;
}

std::vector<OffsetPointSet> PlanOffsetPointSets(const CPolyRecord& alignment, const OffsetWalkOptions& options) {
  return SetPlanner(alignment, options).Plan();
}

std::vector<CLocation> LocateOffsetPoints(const OffsetPointSet& set, const OffsetDefinition& definition,
                                          const OffsetPointChoice& choice) {
  const OffsetDefinition& d = definition;
  std::vector<CLocation> points;
  if (choice.leftSecondOffset && d.secondOffset) {
    // Grades are ratios and apply to the first offset only: with offsets 5 and 2, a grade of -0.02
    // and a second vertical of 0.3, this point lies 7 to the left and rises 0.3 - 0.1 = 0.2.
    points.push_back(Across(set, -(d.leftOffset + d.secondHorizontal), d.secondVertical + d.leftOffset * d.leftGrade));
  }
  if (choice.leftOffset) points.push_back(Across(set, -d.leftOffset, d.leftOffset * d.leftGrade));
  if (choice.alignmentPoint && !set.skipCentre) points.push_back(set.centre);
  if (choice.rightOffset) points.push_back(Across(set, d.rightOffset, d.rightOffset * d.rightGrade));
  if (choice.rightSecondOffset && d.secondOffset) {
    points.push_back(Across(set, d.rightOffset + d.secondHorizontal, d.secondVertical + d.rightOffset * d.rightGrade));
  }
  return points;
}

// The builder is changed as it goes: after a stored point it holds a fresh name, attributes
// without their values and no pictures, so the caller's entries go with the first point stored.
StoredOffsetPoints StoreOffsetPointSets(CCorvaneDoc& job, const std::vector<OffsetPointSet>& sets,
                                        const OffsetDefinition& definition, const OffsetPointChoice& choice,
                                        CNewCogoPoint& builder) {
  CSurveyFileDelayWriteHelper writes(job);
  StoredOffsetPoints stored;
  for (const OffsetPointSet& set : sets) {
    for (const CLocation& location : LocateOffsetPoints(set, definition, choice)) {
      // Never over a point of the job: the name moves on to a free one.
      builder.m_name = job.GetNextPointName(builder.m_name);
      builder.m_location = location;
      CPointRecord* point = JobPointStore(job).StorePoint(builder);
      if (!point) {
        stored.complete = false;
        break;
      }
      stored.points.push_back(point);
      KdlFeatureCodeInfoList blank;
      CopyKdlAttributeNames(blank, builder.m_attributes);
      builder.m_attributes = std::move(blank);
      builder.m_pictures.Clear();  // A picture goes with the first point only.
      // Moves on after the last point too, which leaves the caller's builder with a free name for
      // its next point.
      builder.m_name = job.GetNextPointName(builder.m_name);
    }
  }
  // Points that were accepted one by one still count as incomplete when the delayed writing fails
  // at the end.
  if (!writes.Finish()) stored.complete = false;
  return stored;
}

}  // namespace corvane
