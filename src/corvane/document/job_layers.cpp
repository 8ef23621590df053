/*
 * Keeps a job's layers in two places in step: the layer records of the job file and the layer
 * database in memory. A new layer is written as a record first and then filed in the database by
 * its id, while an edit stores a new version of the record. Records read back from the file pass
 * through the same test for a taken name, so the first layer of a name holds it.
 */
#include "corvane/document/job_layers.h"

#include <algorithm>
#include <vector>

#include "corvane/document/job_companion.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_scopes.h"
#include "corvane/jobdata/layer_database.h"
#include "framework/text/resource_strings.h"
#include "jobfile/records/job_records.h"

namespace corvane {
namespace {

constexpr TextId kPointsLayerName{1116};
constexpr TextId kControlLayerName{6625};
constexpr QStringView kImportedControlLayerName = u"CONTROL";

// Names are cut before they are compared as well as before they are stored; otherwise two long
// names that differ only past the limit would both seem free and end up the same.
QString CutLayerName(const QString& name) {
  return name.left(CSurveyFileRecordLayer::kMaxNameLength);
}

/// Stores a new version of a layer's record, as `change` leaves it.
bool ChangeLayer(CCorvaneDoc& document, const CDbId& id, auto change) {
  const auto* layer = document.FindRecord<CSurveyFileRecordLayer>(id);
  if (!layer) return false;
  // The change is made on the new version, not on the record that was found.
  std::unique_ptr<CSurveyFileRecordLayer> changed = MakeNewVersion(*layer);
  change(*changed);
  return document.StoreRecord(std::move(changed));
}

bool MarkAsDefault(CCorvaneDoc& document, const CDbId& id, bool isDefault) {
  return ChangeLayer(document, id,
                     [isDefault](auto& layer) { layer.m_layerFlags.setFlag(LayerFlag::Default, isDefault); });
}

}  // namespace

CDbId JobLayers::CreateLayer(const QString& name, LayerFlags flags) {
  // The name that is stored is the one that must be free.
  const QString stored = CutLayerName(name);
  if (m_job.GetLayerDatabase().FindLayerByName(stored)) return {};
  auto& layer = m_job.AddNewRecord<CSurveyFileRecordLayer>();
  layer.m_layerName = stored;
  // Standard is added here, so callers pass only the flags that vary.
  layer.m_layerFlags = flags | LayerFlag::Standard;
  return m_job.WriteRecords({&layer}) && m_job.GetLayerDatabase().AddLayer(layer.GetId()) ? layer.GetId() : CDbId();
}

CDbId JobLayers::AddLayer(const QString& name) {
  return CreateLayer(name, LayerFlag::Visible);
}

CDbId JobLayers::FindOrCreateLayer(const QString& name, bool shown, bool isDefault) {
  CLayerDatabase& layers = m_job.GetLayerDatabase();
  // A layer already there is returned as it stands; `shown` and `isDefault` shape only a new one.
  if (const CDbId existing = layers.GetLayerIdByName(name)) return existing;

  if (name.compare(kImportedControlLayerName, Qt::CaseInsensitive) == 0) {
    // Reached only when no layer bears the imported name itself. A control layer made here is
    // visible whatever `shown` says.
    if (const CDbId control = layers.GetControlLayerId()) return control;
    return CreateLayer(LoadResourceString(kControlLayerName),
                       LayerFlag::Visible | LayerFlag::EditorOption | LayerFlag::Control);
  }
  const bool isPointsLayer = name.compare(LoadResourceString(kPointsLayerName), Qt::CaseInsensitive) == 0;
  LayerFlags flags;
  flags.setFlag(LayerFlag::Visible, shown);
  flags.setFlag(LayerFlag::EditorOption, isPointsLayer);
  flags.setFlag(LayerFlag::Default, isDefault);
  return CreateLayer(name, flags);
}

bool JobLayers::UpdateLayer(const CDbId& id, const QString& name, bool shown) {
  const auto* layer = m_job.FindRecord<CSurveyFileRecordLayer>(id);
  // The editor option is read from the record and handed back, so this call leaves it unchanged.
  return layer && UpdateLayerOptions(id, name, shown, layer->m_layerFlags.testFlag(LayerFlag::EditorOption));
}

bool JobLayers::UpdateLayerOptions(const CDbId& id, const QString& name, bool shown, bool editorOption) {
  // Of two layers of one name only the first would be loaded again.
  const CDbId namesake = m_job.GetLayerDatabase().GetLayerIdByName(CutLayerName(name));
  // Finding the layer itself is no clash, so its visibility can change while its name stays.
  if (namesake && namesake != id) return false;
  return ChangeLayer(m_job, id, [&](CSurveyFileRecordLayer& layer) {
    layer.m_layerName = CutLayerName(name);
    layer.m_layerFlags.setFlag(LayerFlag::Visible, shown).setFlag(LayerFlag::EditorOption, editorOption);
  });
}

bool JobLayers::SetDefaultLayer(const CDbId& id) {
  const CDbId former = m_job.GetLayerDatabase().GetDefaultLayerId();
  CSurveyFileDelayWriteHelper writes(m_job);
  // With `former` equal to `id`, unmarking it would clear the flag just set, so that case is left
  // out.
  if (!MarkAsDefault(m_job, id, true) || (former && former != id && !MarkAsDefault(m_job, former, false))) return false;
  m_job.GetLayerDatabase().SetDefaultLayerId(id);
  return writes.Finish();
}

bool JobLayers::PurgeLayerRecord(const CLayerRecord* layer) {
  return layer && m_job.PurgeRecord(layer->GetJobRecord());
}

bool JobLayers::LoadLayerRecord(const CSurveyFileRecord& record) {
  const auto* layer = RecordCast<CSurveyFileRecordLayer>(&record);
  // True here means there was nothing to file, which is not a failure.
  if (!layer || layer->IsDeleted() || m_job.GetLayerDatabase().FindLayerByName(layer->m_layerName)) return true;
  return m_job.GetLayerDatabase().AddLayer(layer->GetId()) != nullptr;
}

// Imported data asks the job in memory for its layers; the document hands the question on.
CDbId CCorvaneDoc::FindOrCreateLayer(const QString& name, bool shown, bool isDefault) {
  return JobLayers(*this).FindOrCreateLayer(name, shown, isDefault);
}

bool CCorvaneDoc::IsLayerNeededBeyondRecords(const CDbId& layer) const {
  const std::vector<JobCompanion*> companions = Companions();
  return std::ranges::any_of(companions,
                             [&layer](const JobCompanion* companion) { return companion->UsesLayer(layer); });
}

}  // namespace corvane
