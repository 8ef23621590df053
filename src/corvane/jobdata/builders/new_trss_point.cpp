#include "corvane/jobdata/builders/new_trss_point.h"

#include "corvane/jobdata/builders/remembered_layers.h"
#include "corvane/jobdata/job_file_doc.h"
#include "corvane/settings/settings.h"
#include "jobfile/records/job_records.h"

namespace corvane {
namespace {

const CSmartTarget* FindCurrentTarget() {
  const CJobFileDoc* job = GetJobDocumentSettings();
  return job ? job->GetTargetInForce() : nullptr;
}

}  // namespace

CNewTrssPoint::CNewTrssPoint(QString name, QString description, const CShotData& shot)
    : CNewRecordData(std::move(name), std::move(description)), m_target(FindCurrentTarget()), m_shot(shot) {
  m_prompts = PointPrompts::ForMeasuredPoints();
  m_prompts.target = GetSettings().m_surveying.promptHR;
  m_layerId = GetRememberedLayerId(GetJobDocumentSettings(), LayerUse::Survey);
}

void CNewTrssPoint::SetDefaults() {
  CNewTrssPoint fresh({}, m_description);
  fresh.m_attributes = std::move(m_attributes);
  fresh.m_pictures = std::move(m_pictures);
  fresh.m_descriptionControl = m_descriptionControl;
  *this = fresh;
}

void CNewShootFromTwoEndsPoint::SetDefaults() {
  CNewTrssPoint::SetDefaults();
  m_preTraverseSets = m_postTraverseSets = nullptr;
  m_postTraverseInstrumentHeight = kUnset;
  m_finalShot.Invalidate();
}

CNewLevelShotPoint::CNewLevelShotPoint(QString name, QString description, double reducedLevel)
    : CNewRecordData({}, std::move(description)) {
  m_prompts = PointPrompts::ForMeasuredPoints();
  m_prompts.name = true;
  CNewLevelShotPoint::SetDefaults();
  m_name = std::move(name);
  m_reducedLevel = reducedLevel;
}

void CNewLevelShotPoint::SetDefaults() {
  m_name.clear();
  m_reducedLevel = kUnset;
  m_layerId = GetRememberedLayerId(GetJobDocumentSettings(), LayerUse::Survey);
  m_pointKind = ExistingPointAction::None;
  m_existingPointOption = false;
  m_storeCancelled = false;
  m_levelScreens.fill(nullptr);
}

}  // namespace corvane
