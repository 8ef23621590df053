#include "corvane/jobdata/builders/new_cogo_point.h"

#include "corvane/document/job_document.h"
#include "corvane/document/job_screens.h"
#include "corvane/jobdata/point_names.h"
#include "corvane/settings/globals.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr TextId kPointHasNoCoordinates{7455};

}  // namespace

CNewCogoPoint::CNewCogoPoint(QString name, QString description, const CLocation& location)
    : CNewKeyinPoint(std::move(name), std::move(description), location) {
  m_prompts = PointPrompts::ForComputedPoints();
  m_layerId = GetGlobals().GetRememberedLayerId(LayerUse::Cogo);
}

CPointRecord* CNewCogoPoint::StoreWithMethod(PointClassification classification) {
  m_classification = classification;
  CPointRecord* point = CNewKeyinPoint::Store();
  if (point && !IsGnssCompanionName(m_name)) GetGlobals().m_currentPointName = m_name;
  return point;
}

bool CNewCogoPoint::PromptForPointData() {
  return !m_prompts.NeedsPrompt() || GetJobDocument()->GetScreens().AskForPointDetails(*this, {});
}

bool CNewCogoPointPromptAll::PromptForPointData() {
  return GetJobDocument()->GetScreens().AskForPointDetails(*this, m_promptTitle);
}

CNewCogoPointPromptAll::CNewCogoPointPromptAll(QString name, QString description, const CLocation& location)
    : CNewCogoPoint(std::move(name), std::move(description), location) {
  m_prompts.name = true;
  m_prompts.description = true;
  m_prompts.layer = true;
}

CNewPointInDirection::CNewPointInDirection(QString name, QString description)
    : CNewRecordData(std::move(name), std::move(description)) {
  m_prompts = PointPrompts::ForComputedPoints();
  m_layerId = GetGlobals().GetRememberedLayerId(LayerUse::Cogo);
}

bool CNewPointInDirection::Store() {
  const auto store = [this] { return GetJobDocument()->StorePointInDirection(*this); };
  if (!m_storePoint) return store();
  // A point cannot take the place of the one that it is computed from.
  if (FindNamedPoint() == m_sourcePoint) return Written(false);
  return StoreOverNamesake(store) != nullptr;
}

bool CheckPointHasPosition(const CLocation& location, const QString& pointName) {
  if (!location.HasPosition()) MessageBoxText(FormatResourceStringValue(kPointHasNoCoordinates, pointName));
  return location.HasPosition();
}

}  // namespace corvane
