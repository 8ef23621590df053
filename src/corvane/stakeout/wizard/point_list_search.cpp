/*
 * Finds the next point to stake in three ways: by walking the job's names, by an index step among
 * the unstaked design points, or by distance. The searches that return a NextPoint pair the point
 * with a note, and a note can come with a point as well as without one. IsAsStakedPoint is the
 * shared test that keeps recorded stakes out of the name and distance searches. Only
 * FindNearestPoint changes what it is given: it shortens the caller's list.
 */
#include "corvane/stakeout/wizard/point_list_search.h"

#include <algorithm>

#include "corvane/jobdata/job_file_doc.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/selection.h"
#include "jobfile/records/gnss_records.h"
#include "jobfile/records/observation_records.h"

namespace corvane {
namespace {

CPointRecord* FindPoint(const CJobFileDoc& job, const QString& name) {
  return job.GetPointDatabase().FindPointByName(name);
}

/// The next point in name order, or the previous for a negative direction, that is no record of a stake.
CPointRecord* StepOverStakes(const CJobFileDoc& job, const QString& from, int direction) {
  // The name is the cursor: each as-staked point passed over becomes the place to step from, until
  // a usable point or the end of the job is reached.
  QString name = from;
  for (;;) {
    CPointRecord* point = direction > 0 ? job.GetPointAfter(name) : job.GetPointBefore(name);
    if (!point || !IsAsStakedPoint(*point)) return point;
    name = point->GetName();
  }
}

NextPointNote NoneLeft(const CPointRecord& current) {
  return current.IsStaked() ? NextPointNote::NoUnstakedLeftAndStaked : NextPointNote::NoUnstakedLeft;
}

}  // namespace

bool IsAsStakedPoint(const CPointRecord& point) {
  const CSurveyFileRecord* source = point.GetHorizontalSourceRecord();
  // Only the source of the horizontal position decides; a source of neither kind below makes the
  // point an ordinary one.
  if (const auto* shot = RecordCast<CSurveyFileRecordConventionalObservation>(source))
    return shot->m_classification == ObservationClassification::Stakeout;
  if (const auto* position = RecordCast<GnssObservationRecord>(source))
    return position->m_Classification == GnssClassification::Stakeout;
  return false;
}

CPointRecord* GetNextDesignInNameOrder(const CJobFileDoc& job, const QString& name) {
  return StepOverStakes(job, name, 1);
}

CPointRecord* GetPreviousDesignInNameOrder(const CJobFileDoc& job, const QString& name) {
  return StepOverStakes(job, name, -1);
}

CPointRecord* FindDesignByIncrement(const CJobFileDoc& job, const QString& name, int increment) {
  // Tries exactly one name: a gap there, or an as-staked point, gives null and no search beyond
  // it.
  CPointRecord* found = FindPoint(job, job.IncrementPointName(name, false, increment));
  return found && !IsAsStakedPoint(*found) ? found : nullptr;
}

NextPoint FindJobPointByIncrement(const CJobFileDoc& job, const QString& current, int increment) {
  // Steps of 1 and -1 go to the neighbouring existing point, whatever gaps the names have; other
  // steps compute a name that must exist.
  switch (increment) {
    case 0:
      return {nullptr, NextPointNote::ZeroIncrement};
    case 1:
      if (CPointRecord* next = GetNextDesignInNameOrder(job, current)) return {next};
      // An empty name starts from the first point. The result is still null when the job holds
      // as-staked points only.
      return {GetNextDesignInNameOrder(job, {}), NextPointNote::WrappedToFirst};
    case -1:
      if (CPointRecord* previous = GetPreviousDesignInNameOrder(job, current)) return {previous};
      return {nullptr, NextPointNote::NoPrevious};
    default:
      break;
  }
  CPointRecord* found = FindDesignByIncrement(job, current, increment);
  if (!found || (increment < 0 && found->GetName() == current)) return {nullptr, NextPointNote::NoIncrementedName};
  return {found};
}

NextPoint FindNearestPoint(std::vector<CPointRecord*>& remaining, const CPointRecord& current,
                           const CPointRecord* occupied) {
  // Erases from the caller's own list, so passing the same list again with each found point as the
  // current one visits no point twice. The point returned stays in the list until it is passed as
  // current.
  std::erase_if(remaining, [&](const CPointRecord* point) {
    return point->GetName() == current.GetName() || point == &current || (occupied && point == occupied) ||
           IsAsStakedPoint(*point);
  });
  if (remaining.empty()) return {nullptr, NextPointNote::NoMorePoints};
  const CLocation here = current.GetGridLocation();
  CPointRecord* nearest = nullptr;
  double nearestDistance = 0;
  for (CPointRecord* point : remaining) {
    const double distance = here.HorizontalDistanceTo(point->GetGridLocation());
    // A point whose distance cannot be computed is skipped but stays in the list, so NoMorePoints
    // can also be the answer while the list is not empty.
    if (!IsSet(distance)) continue;
    if (!nearest || distance < nearestDistance) {
      nearest = point;
      nearestDistance = distance;
    }
  }
  if (!nearest) return {nullptr, NextPointNote::NoMorePoints};
  return {nearest};
}

NextPoint FindDesignPointByIncrement(const CJobFileDoc& job, const CSelection& designList, const CPointRecord& current,
                                     int increment, const CPointRecord* occupied) {
  if (increment == 0) return {nullptr, NextPointNote::ZeroIncrement};
  if (designList.GetCount() == 0) return {nullptr, NextPointNote::EmptyDesignList};
  std::vector<CPointRecord*> candidates;
  for (CPointRecord* point : job.GetPointDatabase().Points()) {
    // The current point is let in whatever its marks, because the step below needs its place in
    // the order; the others must be unstaked design points and not occupied.
    const bool unstakedDesign = designList.Contains(*point) && !point->IsStaked() && point != occupied;
    if (unstakedDesign || point == &current) candidates.push_back(point);
  }
  if (candidates.size() <= 1) return {nullptr, NoneLeft(current)};
  const auto at = std::ranges::find(candidates, &current);
  // A design point steps from its place in name order, also once it is staked: the point just staked is the one
  // that the next is counted from.
  const bool isCandidate = at != candidates.end() && designList.Contains(current);
  if (isCandidate) {
    // Signed, so that a step back past the start turns negative. With A, B, C and B current (index
    // 1), +1 gives C and -1 gives A; +2 gives 3, past the end, and comes round to A.
    const auto index = static_cast<long>(at - candidates.begin()) + increment;
    if (index >= 0 && index < static_cast<long>(candidates.size()))
      return {candidates[static_cast<std::size_t>(index)]};
  }
  // Not a design point to step from, or the step ran past an end: round to the first or the last.
  std::erase(candidates, &current);
  // The current point is already erased, so coming round cannot offer it again; the size check
  // above ensures that another candidate is left.
  CPointRecord* round = increment > 0 ? candidates.front() : candidates.back();
  return {round, isCandidate ? NextPointNote::PassedEnd : NextPointNote::None};
}

}  // namespace corvane
