/*
 * Remembers by name the layer last chosen for a kind of record, and proposes it for the next one.
 * One set of names serves the whole run: `RememberLayers` ties it to the profile, `RememberLayer`
 * writes to it and `GetRememberedLayerId` looks a name up in the job at hand. Names are matched in
 * each job anew, so a choice made in one job can carry over to another.
 */
#include "corvane/jobdata/builders/remembered_layers.h"

#include "corvane/jobdata/job_file_doc.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/settings/profile_exchange.h"
#include "corvane/settings/remembered_values.h"
#include "corvane/settings/settings.h"
#include "framework/run_memory.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr TextId kAutonomousLayer{1801};

// `name` points to a member and not to a string, so the same choice serves both to read and to
// write the shared names.
struct LayerMemory {
  QString LayerNames::*name;
  bool prompted;
};

LayerMemory LayerMemoryOf(const CSettings& settings, LayerUse use) {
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
    // Leaves the switch for the return below, which also gives a value outside the enumeration a
    // defined result.
    case LayerUse::Lines:
      break;
  }
  return {&LayerNames::lines, settings.m_general.promptLayer};
}

// The keys identify the saved values, so a renamed key would no longer find what was stored under
// the old one. The level and surface scan names have no `LayerUse` and are reached through
// `RememberedLayerNames`.
void Exchange(const ProfileSection& section, LayerNames& values) {
  section.Exchange("RtkDataCollectLayerName", values.gnssData);
  section.Exchange("RtkStakeOutLayerName", values.gnssStakeout);
  section.Exchange("RtkAutonomousLayerName", values.gnssAutonomous);
  section.Exchange("TRSSLayerName", values.survey);
  section.Exchange("CogoLayerName", values.cogo);
  section.Exchange("sLastLevelLayer", values.level);
  section.Exchange("sLastLevelStakeLayer", values.levelStakeout);
  section.Exchange("sSurfaceScanLayerName", values.surfaceScan);
}

}  // namespace

LayerNames::LayerNames() : gnssAutonomous(LoadResourceString(kAutonomousLayer)) {}

LayerNames& RememberedLayerNames() {
  static framework::RunMemory<LayerNames> names;
  return *names;
}

void RememberLayers() {
  RememberWithTheGlobals(
      "layers", {.exchange = [](const ProfileSection& section) { Exchange(section, RememberedLayerNames()); }});
}

CDbId GetRememberedLayerId(const CJobFileDoc* job, LayerUse use) {
  if (!job) return {};

  const CLayerDatabase& layers = job->GetLayerDatabase();
  const auto [name, prompted] = LayerMemoryOf(job->Settings(), use);
  // A job that lacks the layer does not clear the remembered name, so the name is proposed again
  // in the next job that has it.
  const CLayerRecord* layer = prompted ? layers.FindLayerByName(RememberedLayerNames().*name) : nullptr;
  return layer ? layer->GetRecordId() : layers.GetDefaultLayerId();
}

void RememberLayer(const CJobFileDoc* job, LayerUse use, const CDbId& layer) {
  if (!job) return;
  const auto [name, prompted] = LayerMemoryOf(job->Settings(), use);
  if (!prompted) return;

  // An id that the job does not know leaves the earlier name in place.
  if (const CLayerRecord* record = job->GetLayerDatabase().FindLayerById(layer))
    RememberedLayerNames().*name = record->GetName();
}

}  // namespace corvane
