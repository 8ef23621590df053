/*
 * Keeps the order of levelling observations as links that each point back to the observation built
 * upon, and finds heights by following them. One map holds the link of each observation, the other
 * the latest observation of each loop that carries the line forward. An append links to whatever
 * is latest at that moment, so observations must arrive in the order of the run, the first through
 * its own registration. Heights are not stored here but read from the job at each query.
 */
#include "corvane/setup/level_loop_book.h"

#include "corvane/jobdata/job_file_doc.h"
#include "corvane/jobdata/point_database.h"

namespace corvane {
namespace {

// An empty id can mean a missing key or a stored empty id. Where the difference matters, the
// caller must also ask contains.
CDbId LookUp(const std::unordered_map<CDbId, CDbId>& ids, const CDbId& key) {
  const auto found = ids.find(key);
  return found == ids.end() ? CDbId() : found->second;
}

bool CarriesTheLine(LevelShotType type) {
  return type == LevelShotType::TurningPoint || type == LevelShotType::BenchMark ||
         type == LevelShotType::ControlBenchMark;
}

}  // namespace

const LevelLoopBook::Observation* LevelLoopBook::FindInLoop(const CDbId& id) const {
  const Observation* observation = m_job.FindRecord<Observation>(id);
  return observation && observation->m_LoopIdObserved ? observation : nullptr;
}

void LevelLoopBook::RegisterFirstLevelObservation(const CDbId& id) {
  const Observation* observation = FindInLoop(id);
  if (!observation || observation->m_eBacksightOrForesight != LevelSight::Backsight) return;
  // The stored empty id marks the observation as first in its loop, which is not the same as
  // having no link at all.
  m_previous[id] = {};
  SetLatestLevelObservation(*observation);
}

void LevelLoopBook::LinkLevelObservation(const CDbId& id, const CDbId& previousId) {
  const Observation* observation = FindInLoop(id);
  // An observation linked to itself would be taken as the source of its own height.
  if (!observation || !FindInLoop(previousId) || id == previousId) return;
  m_previous[id] = previousId;
  SetLatestLevelObservation(*observation);
}

void LevelLoopBook::AppendLevelObservation(const CDbId& id) {
  const Observation* observation = FindInLoop(id);
  if (!observation) return;
  // An observation that already has its place keeps its link, so appending it again cannot make it
  // build on a later one.
  if (m_previous.contains(id)) {
    SetLatestLevelObservation(*observation);
  } else {
    LinkLevelObservation(id, GetLatestLevelObservation(observation->m_LoopIdObserved));
  }
}

void LevelLoopBook::SetLatestLevelObservation(const Observation& observation) {
  // Other shots are linked but never become the latest. After a backsight B on a control
  // benchmark, a sideshot S and then a turning foresight F both link to B, and the next backsight
  // links to F.
  if (CarriesTheLine(observation.m_eShotType)) m_latest[observation.m_LoopIdObserved] = observation.GetId();
}

CDbId LevelLoopBook::GetLatestLevelObservation(const CDbId& loopId) const {
  return LookUp(m_latest, loopId);
}

const LevelLoopBook::Observation* LevelLoopBook::FindPrevious(const Observation& observation, LevelSight sight) const {
  const Observation* previous = FindInLoop(LookUp(m_previous, observation.GetId()));
  // The sight is checked so that a foresight builds only on a backsight, and a backsight only on a
  // foresight.
  return previous && previous->m_eBacksightOrForesight == sight ? previous : nullptr;
}

std::vector<CDbId> LevelLoopBook::GetFollowingLevelObservations(const CDbId& id) const {
  std::vector<CDbId> following;
  // First observations store an empty previous id, so an empty argument would match the start of
  // every loop.
  if (!id) return following;
  // Links only point backwards, so the whole map is searched. The result comes in no particular
  // order.
  for (const auto& [observation, previous] : m_previous) {
    if (previous == id) following.push_back(observation);
  }
  return following;
}

double LevelLoopBook::GetPreviousHeightOfInstrument(const Observation& foresight) const {
  if (foresight.m_eBacksightOrForesight != LevelSight::Foresight) return kUnset;
  const Observation* backsight = FindPrevious(foresight, LevelSight::Backsight);
  return backsight ? backsight->m_ComputedHeightOfInstrument : kUnset;
}

double LevelLoopBook::GetPreviousForesightElevation(const Observation& backsight) const {
  if (backsight.m_eBacksightOrForesight != LevelSight::Backsight) return kUnset;
  if (const Observation* foresight = FindPrevious(backsight, LevelSight::Foresight)) return foresight->m_FSEL;

  // The lookup alone would also be empty for an observation that was never linked, hence the
  // contains test. Only a first backsight on a control benchmark may start from the opening
  // elevation.
  const bool isFirst = m_previous.contains(backsight.GetId()) && !LookUp(m_previous, backsight.GetId());
  const bool opensLoop = isFirst && backsight.m_eShotType == LevelShotType::ControlBenchMark;
  return opensLoop ? GetOpeningElevation(backsight.m_LoopIdObserved) : kUnset;
}

double LevelLoopBook::GetOpeningElevation(const CDbId& loopId) const {
  const auto* loop = m_job.FindRecord<CSurveyFileRecordLeveling_LL_LevelOpenLoop>(loopId);
  if (!loop || !loop->m_PN_LoopOpen_CBM_Id) return kUnset;
  // This is the elevation the point has now, not the one it had when the loop was opened.
  const CPointRecord* benchmark = m_job.GetPointDatabase().FindPointById(loop->m_PN_LoopOpen_CBM_Id);
  return benchmark ? benchmark->GetElevation() : kUnset;
}

void LevelLoopBook::ResetLevelLoops() {
  m_previous.clear();
  m_latest.clear();
  m_run.Clear();
}

void LevelLoopBook::RemoveLevelLoop(const CDbId& loopId) {
  m_latest.erase(loopId);
  // The links are not keyed by loop, so each is judged by its observation's record. Links whose
  // record is gone from the job are dropped as well, whichever loop they belonged to.
  std::erase_if(m_previous, [&](const auto& link) {
    const auto* observation = m_job.FindRecord<Observation>(link.first);
    return !observation || observation->m_LoopIdObserved == loopId;
  });
  if (const CLevelLoopObject* loop = m_run.FindLevelLoopById(loopId)) m_run.RemoveLevelLoop(*loop);
}

bool LevelLoopBook::IsNameInLevelLoop(const CDbId& loopId, const QString& name) const {
  const CLevelLoopObject* loop = m_run.FindLevelLoopById(loopId);
  if (!loop) return false;
  // Turning points are not searched, so a name used only for one gives false.
  return std::ranges::any_of(
      std::array{&loop->m_controlBenchmarks, &loop->m_benchmarks, &loop->m_stakeouts, &loop->m_sideshots},
      [&](const LevelNameList* names) { return names->HoldsExactly(name); });
}

}  // namespace corvane
