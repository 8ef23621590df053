#include "corvane/jobdata/builders/new_trss_point.h"

#include "corvane/document/job_document.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"

namespace corvane {

CNewTrssPoint::CNewTrssPoint(QString name, QString description, const CShotData& shot)
    : CNewRecordData(std::move(name), std::move(description)), m_shot(shot) {
  m_prompts = PointPrompts::ForMeasuredPoints();
  m_prompts.target = GetSettings().m_surveying.promptHR;
  m_layerId = GetGlobals().GetRememberedLayerId(LayerUse::Survey);
  if (const CCorvaneDoc* document = GetJobDocument()) m_target = document->GetCurrentSetup().GetCurrentTarget();
}

CNewLevelShotPoint::CNewLevelShotPoint(QString name, QString description, double reducedLevel)
    : CNewRecordData(std::move(name), std::move(description)), m_reducedLevel(reducedLevel) {
  m_prompts = PointPrompts::ForMeasuredPoints();
  m_prompts.name = true;
  m_layerId = GetGlobals().GetRememberedLayerId(LayerUse::Survey);
}

}  // namespace corvane
