#include "corvane/settings/globals.h"

#include <algorithm>

#include "corvane/features/feature_library.h"
#include "corvane/features/feature_state.h"
#include "corvane/jobdata/job_file_doc.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/settings/remembered_values.h"
#include "corvane/settings/settings.h"
#include "framework/run_memory.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr TextId kAutonomousLayer{1801};

struct LayerMemory {
  QString LayerNames::*name;
  bool prompted;
};

LayerMemory LayerMemoryOf(LayerUse use) {
  const CSettings& settings = GetSettings();
  switch (use) {
    case LayerUse::GnssData:
      return {&LayerNames::gnssData, settings.m_surveying.promptLayer};
    case LayerUse::GnssStakeout:
      return {&LayerNames::gnssStakeout, settings.m_stake.promptLayer};
    case LayerUse::GnssAutonomous:
      return {&LayerNames::gnssAutonomous, settings.m_surveying.promptLayer};
    case LayerUse::Survey:
      return {&LayerNames::survey, settings.m_surveying.promptLayer};
    case LayerUse::Cogo:
      return {&LayerNames::cogo, settings.m_general.promptLayer};
    case LayerUse::Lines:
      break;
  }
  return {&LayerNames::lines, settings.m_general.promptLayer};
}

}  // namespace

void CGlobals::InitStrings() {
  m_layers.gnssAutonomous = LoadResourceString(kAutonomousLayer);
  m_layers.gnssData.clear();
  m_layers.gnssStakeout.clear();
}

void CGlobals::ResetForNewJob() {
  m_codes.quickCodeSection.clear();
  m_codes.quickFeatureSection.clear();

  m_featureCodeInfos.clear();

  ForgetRememberedJobValues();
  Load();
}

CFeatureCodeInfoItem* CGlobals::FindFeatureCodeInfo(const QString& code) {
  const auto found = std::ranges::find_if(m_featureCodeInfos, [&code](const CFeatureCodeInfoItem& entry) {
    return entry.userCode.compare(code, Qt::CaseInsensitive) == 0;
  });
  return found == m_featureCodeInfos.end() ? nullptr : &*found;
}

void CGlobals::UpdateFeatureCodeInfo(const CFeatureCodeInfoItem& info) {
  const bool endsLine = ClassifyControlCode(GetFeatureLibrary(), info.lineworkCommand) == LineworkAction::End;
  CFeatureCodeInfoItem* entry = FindFeatureCodeInfo(info.userCode);
  if (entry && endsLine) {
    m_featureCodeInfos.erase(m_featureCodeInfos.begin() + (entry - m_featureCodeInfos.data()));
  } else if (entry) {
    entry->lineworkCommand.clear();
    entry->recordId = info.recordId;
    entry->location = info.location;
  } else if (!endsLine) {
    m_featureCodeInfos.push_back({.userCode = info.userCode,
                                  .lineworkCommand = info.lineworkCommand,
                                  .recordId = info.recordId,
                                  .location = info.location});
  }
}

void CGlobals::UpdateFeatureCodeInfos(const KdlFeatureCodeInfoList& infos) {
  for (const CFeatureCodeInfoItem& info : infos) UpdateFeatureCodeInfo(info);
}

CDbId CGlobals::GetRememberedLayerId(LayerUse use) const {
  const CJobFileDoc* job = GetJobDocumentSettings();
  if (!job) return {};

  const CLayerDatabase& layers = job->GetLayerDatabase();
  const auto [name, prompted] = LayerMemoryOf(use);
  const CLayerRecord* layer = prompted ? layers.FindLayerByName(m_layers.*name) : nullptr;
  return layer ? layer->GetRecordId() : layers.GetDefaultLayerId();
}

void CGlobals::RememberLayer(LayerUse use, const CDbId& layer) {
  const CJobFileDoc* job = GetJobDocumentSettings();
  const auto [name, prompted] = LayerMemoryOf(use);
  if (!job || !prompted) return;

  if (const CLayerRecord* record = job->GetLayerDatabase().FindLayerById(layer)) m_layers.*name = record->GetName();
}

CGlobals& GetGlobals() {
  static framework::RunMemory<CGlobals> globals;
  return *globals;
}

}  // namespace corvane
