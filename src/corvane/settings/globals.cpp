#include "corvane/settings/globals.h"

#include "corvane/jobdata/job_file_doc.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/settings/settings.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr TextId kAutonomousLayer{1801};
constexpr TextId kScanDescription{4708};

constexpr int kMaxPictureSeedLength = 32;
constexpr int kMaxPictureNoteLength = 127;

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

void StillPictureValues::LimitTexts() {
  fileSeed.truncate(kMaxPictureSeedLength);
  customNote = customNote.trimmed().left(kMaxPictureNoteLength);
}

void CGlobals::InitStrings() {
  m_layers.gnssAutonomous = LoadResourceString(kAutonomousLayer);
  m_layers.gnssData.clear();
  m_layers.gnssStakeout.clear();
  m_surfaceScan.description = LoadResourceString(kScanDescription);
}

void CGlobals::ResetForNewJob() {
  m_codes.quickCodeSection.clear();
  m_codes.quickFeatureSection.clear();

  m_gnss.offsetType = 0;
  m_gnss.offsetOccupySideshot = false;
  m_gnss.staticLogUntil = true;
  m_gnss.staticStorePointMethod = 1;
  m_gnss.staticMinutes = 0;
  m_gnss.staticSeconds = 0;

  m_stillPictures = {.fileSeed = m_stillPictures.fileSeed.trimmed(), .customNote = m_stillPictures.customNote};
  m_screens.mainMapInSurveyMode = false;
  m_lastShotStation.clear();

  m_noteHistory.Load();
  Load();
}

FeatureCollectionValues CGlobals::GetFeatureCollectionSettings() const {
  FeatureCollectionValues values = m_featureCollection;
  if (values.updateRate != 1) values.updateRate = 0;
  return values;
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
  static CGlobals globals;
  return globals;
}

}  // namespace corvane
