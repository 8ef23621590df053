// Levelled points: a new or existing point levelled from the run, and a staked level point.

#include <algorithm>

#include "corvane/document/job_document.h"
#include "corvane/document/job_feature_records.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/job_scopes.h"
#include "corvane/document/job_screens.h"
#include "corvane/jobdata/builders/new_stakeout_point.h"
#include "corvane/jobdata/builders/new_trss_point.h"
#include "corvane/jobdata/builders/remembered_layers.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "framework/system/main_window.h"
#include "jobfile/records/level_records.h"
#include "jobfile/records/point_records.h"
#include "jobfile/records/stakeout_records.h"

namespace corvane {

constexpr TextId kNewPointTitle{2779};

namespace {

/// The metadata record of the point that a levelled observation is stored for: a new point's, written without a
/// position, which the observation gives it; or the named point's. None when it cannot be had.
CDbId LevelledPointId(CCorvaneDoc& job, CNewRecordData& data, bool isNew) {
  if (!isNew) {
    const CPointRecord* point = data.FindNamedPoint();
    return point ? point->GetMetaDataId() : CDbId();
  }
  const auto [reduction, metaData] = JobPointStore(job).AddPointRecords(data);
  return job.WriteRecords({&reduction, &metaData}) ? metaData.GetId() : CDbId();
}

/// An existing point levelled to replace its elevation gives up the elevation-only record that governed it. One that
/// a level run gave keeps its run, which the new sight only outranks: its loop may be the one being observed.
bool ReleaseElevationForLevel(CCorvaneDoc& job, const CDbId& pointId) {
  const CPointRecord* point = job.GetPointDatabase().FindPointById(pointId);
  const CSurveyFileRecord* source = point ? point->GetVerticalSourceRecord() : nullptr;
  if (!source || RecordCast<CSurveyFileRecordLevelingReduced>(source)) return true;
  return JobPointStore(job).RemovePointVerticalSource(pointId, /*recalculate=*/false);
}

/// Makes the reduced level the record that governs the point's elevation.
bool GiveElevationToLevel(CCorvaneDoc& job, const CDbId& pointId, const CDbId& levelId) {
  CPointRecord* point = job.GetPointDatabase().FindPointById(pointId);
  CSurveyFileRecordPointReduction* reduction = point ? point->GetReductionRecord() : nullptr;
  if (!reduction || !job.FindRecord<CSurveyFileRecordLevelingReduced>(levelId)) return false;
  CSurveyFileRecordPointReduction changed = *reduction;
  changed.m_verticalSource = levelId;
  if (!job.GetJobFile().WriteRecord(changed)) return false;
  *reduction = changed;
  point->SetVerticalSourceId(levelId);
  return true;
}

}  // namespace

bool JobPointStore::PromptForPointData(CNewLevelShotPoint& data) {
  // A level has no target, and the name alone is reason enough to ask.
  data.m_prompts.target = false;
  if (!data.m_prompts.name && !data.m_prompts.NeedsPrompt()) return true;

  CNewLevelShotPoint answers = data;
  if (!m_job.GetScreens().AskForLevelShotDetails(answers, kNewPointTitle)) return false;
  if (answers.m_pointKind == ExistingPointAction::None) answers.m_pointKind = ExistingPointAction::UseNewName;
  data = answers;
  RememberLayer(&m_job, LayerUse::Survey, data.m_layerId);
  return true;
}

bool JobPointStore::StoreLevelShotPoint(CNewLevelShotPoint& data) {
  if (!m_job.GetJobFile().IsOpen()) return false;
  const auto screen = std::ranges::find_if(data.m_levelScreens, [](const auto* slot) { return slot != nullptr; });
  if (screen == data.m_levelScreens.end()) return false;
  const bool isTurn = screen - data.m_levelScreens.begin() < CNewLevelShotPoint::kSideshotWithBacksight;

  CSurveyFileDelayWriteHelper writes(m_job);
  const bool isNew = data.m_pointKind == ExistingPointAction::UseNewName;
  const CDbId pointId = LevelledPointId(m_job, data, isNew);
  if (!pointId) return false;
  if (isNew) data.m_storedRecordId = pointId;

  const bool takesElevation = data.m_pointKind == ExistingPointAction::LevelToExisting;
  if (takesElevation && !ReleaseElevationForLevel(m_job, pointId)) return false;

  CDbId backsightId;
  CDbId foresightId;
  if (!(*screen)->StoreLevelRecords(data, pointId, backsightId, foresightId) && isTurn) return false;
  if (isNew) StorePointAttachments(data, pointId);
  if (takesElevation && !GiveElevationToLevel(m_job, pointId, foresightId)) return false;
  m_job.RecalculateFrom(pointId);
  if (!writes.Finish()) return false;

  PlayFeedbackSound(FeedbackSound::PointStored);
  if (data.m_rememberDescription)
    m_job.NextNames().RememberGiven(data, m_job.Settings().m_features.useKdlInsteadOfDesc);
  // A loop closed on a known point stores no point of its own: the next point is not named on into the series of the
  // benchmark closed on, which is the job's control.
  if (data.m_pointKind == ExistingPointAction::CloseLevelLoop) return true;
  m_job.NextNames().currentPoint = data.m_name;
  m_job.FeatureRecords().ApplyFeatureCodesToLinework(data.m_attributes, data.m_name);
  return true;
}

bool JobPointStore::StoreStakeoutLevelPoint(CNewStakeoutLevelPoint& data) {
  if (!m_job.GetJobFile().IsOpen() || !data.m_owner) return false;
  CSurveyFileDelayWriteHelper writes(m_job);
  const bool isNew = data.m_storeMethod == ExistingPointAction::UseNewName;
  const CDbId pointId = LevelledPointId(m_job, data, isNew);
  if (!pointId) return false;
  CDbId backsightId;
  CDbId foresightId;
  if (!data.m_owner->StoreStakeRecords(data, pointId, backsightId, foresightId)) return false;

  std::unique_ptr<StakeoutRecord> stake = data.MakeStakeRecord();
  stake->m_AsStakedObservation = foresightId;
  if (auto* level = dynamic_cast<CSurveyFileRecordStakeoutLevelPoint*>(stake.get())) level->m_AsStakedPointId = pointId;
  CSurveyFileRecord* stored = m_job.GetRecordIndex().GetAt(m_job.AddRecord(std::move(stake)));
  if (!m_job.WriteRecords({stored})) return false;
  data.m_storedRecordId = stored->GetId();
  if (isNew) StorePointAttachments(data, pointId, /*writePictureNotes=*/false);
  m_job.RecalculateFrom(pointId);
  if (!writes.Finish()) return false;

  if (data.m_playFeedbackSound) PlayFeedbackSound(FeedbackSound::PointStored);
  m_job.NextNames().currentPoint = data.m_name;
  return true;
}

}  // namespace corvane
