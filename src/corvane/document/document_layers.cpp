/*
 * Creates, changes and purges the job's layer records and keeps the layer database in step with
 * them. Names are cut to the record's maximum length before they are stored, so creation and
 * update look for a namesake of the cut name. Flag and name changes go through one helper that
 * stores a new version of the record found by id. Moving the default layer takes two such
 * versions, grouped in one delayed write.
 */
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

QString CutLayerName(const QString& name) {
  return name.left(CSurveyFileRecordLayer::kMaxNameLength);
}

/// Stores a new version of a layer's record, as `change` leaves it.
bool ChangeLayer(CCorvaneDoc& document, const CDbId& id, auto change) {
  const auto* layer = document.FindRecord<CSurveyFileRecordLayer>(id);
  if (!layer) return false;
  std::unique_ptr<CSurveyFileRecordLayer> changed = MakeNewVersion(*layer);
  change(*changed);
  return document.StoreRecord(std::move(changed));
}

bool MarkAsDefault(CCorvaneDoc& document, const CDbId& id, bool isDefault) {
  return ChangeLayer(document, id,
                     [isDefault](auto& layer) { layer.m_layerFlags.setFlag(LayerFlag::Default, isDefault); });
}

}  // namespace

// Gives a null id when the name is taken, the write fails or the layer database does not accept
// the layer. The record is written first, so a failed write adds nothing to the database.
CDbId CCorvaneDoc::CreateLayer(const QString& name, LayerFlags flags) {
  // The name that is stored is the one that must be free.
  const QString stored = CutLayerName(name);
  if (GetLayerDatabase().FindLayerByName(stored)) return {};
  auto& layer = AddNewRecord<CSurveyFileRecordLayer>();
  layer.m_layerName = stored;
  layer.m_layerFlags = flags | LayerFlag::Standard;
  return WriteRecords({&layer}) && GetLayerDatabase().AddLayer(layer.GetId()) ? layer.GetId() : CDbId();
}

CDbId CCorvaneDoc::AddLayer(const QString& name) {
  return CreateLayer(name, LayerFlag::Visible);
}

// A layer that already has the name is returned as it stands: `shown` and `isDefault` count only
// for an ordinary layer created here.
CDbId CCorvaneDoc::FindOrCreateLayer(const QString& name, bool shown, bool isDefault) {
  CLayerDatabase& layers = GetLayerDatabase();
  if (const CDbId existing = layers.GetLayerIdByName(name)) return existing;

  // "Control" in any letter case means the job's control layer, even when that layer bears another
  // name. A new one takes its name from the resources, not from the caller.
  if (name.compare(kImportedControlLayerName, Qt::CaseInsensitive) == 0) {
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

bool CCorvaneDoc::UpdateLayer(const CDbId& id, const QString& name, bool shown) {
  const auto* layer = FindRecord<CSurveyFileRecordLayer>(id);
  // Hands the layer's present EditorOption back in, so that this shorter form leaves it unchanged.
  return layer && UpdateLayerOptions(id, name, shown, layer->m_layerFlags.testFlag(LayerFlag::EditorOption));
}

bool CCorvaneDoc::UpdateLayerOptions(const CDbId& id, const QString& name, bool shown, bool editorOption) {
  // Of two layers of one name only the first would be loaded again.
  const CDbId namesake = GetLayerDatabase().GetLayerIdByName(CutLayerName(name));
  // Finding the layer itself is no clash, so a layer can keep its name while its visibility
  // changes.
  if (namesake && namesake != id) return false;
  return ChangeLayer(*this, id, [&](CSurveyFileRecordLayer& layer) {
    layer.m_layerName = CutLayerName(name);
    layer.m_layerFlags.setFlag(LayerFlag::Visible, shown).setFlag(LayerFlag::EditorOption, editorOption);
  });
}

bool CCorvaneDoc::SetDefaultLayer(const CDbId& id) {
  const CDbId former = GetLayerDatabase().GetDefaultLayerId();
  CSurveyFileDelayWriteHelper writes(*this);
  // Without the test for `former != id`, choosing the present default again would set its flag and
  // then clear it. The database learns of the new default after both records have been changed.
  if (!MarkAsDefault(*this, id, true) || (former && former != id && !MarkAsDefault(*this, former, false))) return false;
  GetLayerDatabase().SetDefaultLayerId(id);
  return writes.Finish();
}

bool CCorvaneDoc::PurgeLayerRecord(const CLayerRecord* layer) {
  return layer && PurgeRecord(layer->GetJobRecord());
}

}  // namespace corvane
