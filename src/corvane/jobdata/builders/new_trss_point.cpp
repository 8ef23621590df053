#include "corvane/jobdata/builders/new_trss_point.h"

#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"

namespace corvane {

CNewTrssPoint::CNewTrssPoint(QString name, QString description, const CShotData& shot)
    : CNewRecordData(std::move(name), std::move(description)), m_shot(shot) {
  m_prompts = PointPrompts::ForMeasuredPoints();
  m_prompts.target = GetSettings().m_surveying.promptHR;
  m_layerId = GetGlobals().GetRememberedLayerId(LayerUse::Survey);
  // TODO(setup): start with the current setup's target.
}

CNewLevelShotPoint::CNewLevelShotPoint(QString name, QString description, double reducedLevel)
    : CNewRecordData(std::move(name), std::move(description)), m_reducedLevel(reducedLevel) {
  m_prompts = PointPrompts::ForMeasuredPoints();
  m_prompts.name = true;
  m_layerId = GetGlobals().GetRememberedLayerId(LayerUse::Survey);
}

}  // namespace corvane
