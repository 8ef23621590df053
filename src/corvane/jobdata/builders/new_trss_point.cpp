/*
 * Starts the builders of total station and level points with the prompts of measured points and
 * the remembered survey layer, and readies them for the next point. The total station builder
 * resets by making a fresh one and carrying over what stays. The level builder clears chosen
 * fields in place, so the fields it does not name keep their values.
 */
#include "corvane/jobdata/builders/new_trss_point.h"

#include "corvane/jobdata/builders/remembered_layers.h"
#include "corvane/jobdata/job_file_doc.h"
#include "corvane/settings/settings.h"
#include "jobfile/records/job_records.h"

namespace corvane {

CNewTrssPoint::CNewTrssPoint(const CJobFileDoc& job, QString name, QString description, const CShotData& shot)
    : CNewRecordData(job, std::move(name), std::move(description)), m_target(job.GetTargetInForce()), m_shot(shot) {
  m_prompts = PointPrompts::ForMeasuredPoints(job);
  m_prompts.target = job.Settings().m_surveying.promptHR;
  m_layerId = GetRememberedLayerId(&job, LayerUse::Survey);
}

void CNewTrssPoint::SetDefaults() {
  // Takes the target, the prompts and the layer from the job again, and puts the store flags back
  // to their initial values.
  CNewTrssPoint fresh(GetJob(), {}, m_description);
  fresh.m_attributes = std::move(m_attributes);
  fresh.m_pictures = std::move(m_pictures);
  fresh.m_descriptionControl = m_descriptionControl;
  *this = fresh;
}

void CNewShootFromTwoEndsPoint::SetDefaults() {
  // The base assigns only its own part of the object, so the members added here are cleared one by
  // one.
  CNewTrssPoint::SetDefaults();
  m_preTraverseSets = m_postTraverseSets = nullptr;
  m_postTraverseInstrumentHeight = kUnset;
  m_finalShot.Invalidate();
}

CNewLevelShotPoint::CNewLevelShotPoint(const CJobFileDoc& job, QString name, QString description, double reducedLevel)
    : CNewRecordData(job, {}, std::move(description)) {
  m_prompts = PointPrompts::ForMeasuredPoints(job);
  m_prompts.name = true;
  // Clears the name and the reduced level, so both arguments are put in after it.
  CNewLevelShotPoint::SetDefaults();
  m_name = std::move(name);
  m_reducedLevel = reducedLevel;
}

void CNewLevelShotPoint::SetDefaults() {
  m_name.clear();
  m_reducedLevel = kUnset;
  m_layerId = GetRememberedLayerId(&GetJob(), LayerUse::Survey);
  m_pointKind = ExistingPointAction::None;
  m_existingPointOption = false;
  m_storeCancelled = false;
  m_levelScreens.fill(nullptr);
}

}  // namespace corvane
