/*
 * Indexes the job's layers by record id and remembers which ids hold the default, control and
 * reference roles. The record database owns the layer objects and the map only points at them, so
 * adding and removing must change both, while resetting clears the index alone. Names and flags
 * are not copied: they are read through the job record at each call. Role ids may outlast their
 * layers, so the getters check them against the map before returning them.
 */
#include "corvane/jobdata/layer_database.h"

#include <algorithm>

#include "corvane/jobdata/job_file_doc.h"
#include "corvane/jobdata/record_database.h"
#include "framework/text/resource_strings.h"
#include "jobfile/records/job_records.h"

namespace corvane {
namespace {

constexpr QStringView kZeroLayerName = u"0";
constexpr TextId kPointsLayerName{1116};

}  // namespace

// Looks the record up by id at each call and keeps no pointer to it. Null when the document has no
// layer record of that id.
CSurveyFileRecordLayer* CLayerRecord::GetJobRecord() const {
  return m_header.owner->FindRecord<CSurveyFileRecordLayer>(m_recordId);
}

QString CLayerRecord::GetName() const {
  const auto* record = GetJobRecord();
  return record ? record->m_layerName : QString();
}

// A layer whose job record is missing counts as visible, so its contents are not hidden by
// accident.
bool CLayerRecord::IsVisible() const {
  const auto* record = GetJobRecord();
  return !record || record->m_layerFlags.testFlag(LayerFlag::Visible);
}

CLayerRecord* CLayerDatabase::AddLayer(CDbId recordId) {
  const auto* record = m_document.FindRecord<CSurveyFileRecordLayer>(recordId);
  // The name check also refuses an id that is filed already, since the layer finds its own name.
  if (!record || FindLayerByName(record->m_layerName)) return nullptr;

  CLayerRecord* layer = m_document.GetRecordDatabase().AddRecord(std::make_unique<CLayerRecord>(m_document, recordId));
  m_layers.emplace(recordId, layer);
  // The last layer added with a flag takes the role over from an earlier one.
  if (record->m_layerFlags.testFlag(LayerFlag::Default)) m_defaultLayerId = recordId;
  if (record->m_layerFlags.testFlag(LayerFlag::Control)) m_controlLayerId = recordId;
  if (record->m_layerFlags.testFlag(LayerFlag::Reference)) m_referenceLayerId = recordId;
  return layer;
}

std::unique_ptr<CLayerRecord> CLayerDatabase::RemoveLayer(CDbId id) {
  if (!CanRemoveLayer(id)) return nullptr;
  // CanRemoveLayer has made sure that the id is in the map; extract() would otherwise give an
  // empty node, which has no mapped value.
  CLayerRecord* layer = m_layers.extract(id).mapped();
  CRecordDatabase& records = m_document.GetRecordDatabase();
  // The index comes from looking up this very pointer, so the record released there is a
  // CLayerRecord and the cast holds. The caller becomes the owner.
  return std::unique_ptr<CLayerRecord>(
      static_cast<CLayerRecord*>(records.DeleteRecordAt(records.FindRecord(layer)).release()));
}

// Walks all the job's records, so the cheap checks on the map and the ids stand first.
bool CLayerDatabase::CanRemoveLayer(CDbId id) const {
  return m_layers.contains(id) && id != GetZeroLayerId() && id != GetDefaultLayerId() &&
         std::ranges::none_of(m_document.GetRecordDatabase().Records(),
                              [&id](const CRecord* record) { return record->GetLayerId() == id; }) &&
         !m_document.IsLayerNeededBeyondRecords(id);
}

void CLayerDatabase::CreateDefaultLayers() {
  // Tests the stored id itself, because GetDefaultLayerId() would fall back on layer "0" and hide
  // that no default is set.
  const bool needsDefault = !m_layers.contains(m_defaultLayerId);
  m_document.FindOrCreateLayer(kZeroLayerName.toString(), true, needsDefault);
  m_document.FindOrCreateLayer(LoadResourceString(kPointsLayerName), true, false);
}

void CLayerDatabase::ResetIndex() {
  m_layers.clear();
  m_defaultLayerId = m_controlLayerId = m_referenceLayerId = CDbId();
}

CLayerRecord* CLayerDatabase::FindLayerById(CDbId id) const {
  const auto found = m_layers.find(id);
  return found == m_layers.end() ? nullptr : found->second;
}

// A linear search, as the map is keyed by id. Two names that differ only beyond the maximum length
// find the same layer.
CLayerRecord* CLayerDatabase::FindLayerByName(const QString& name) const {
  // A longer name was cut when its layer was stored.
  const QString storedName = name.left(CSurveyFileRecordLayer::kMaxNameLength);
  for (CLayerRecord* layer : std::views::values(m_layers)) {
    if (layer->GetName().compare(storedName, Qt::CaseInsensitive) == 0) return layer;
  }
  return nullptr;
}

CDbId CLayerDatabase::GetLayerIdByName(const QString& name) const {
  const CLayerRecord* layer = FindLayerByName(name);
  return layer ? layer->GetRecordId() : CDbId();
}

QString CLayerDatabase::GetLayerName(CDbId id) const {
  const CLayerRecord* layer = FindLayerById(id);
  return layer ? layer->GetName() : QString();
}

std::vector<CLayerRecord*> CLayerDatabase::GetLayers() const {
  const auto values = std::views::values(m_layers);
  std::vector<CLayerRecord*> layers(values.begin(), values.end());
  // The map runs in id order, so the names are sorted here. Folding puts "b" before "C", which a
  // plain comparison would reverse.
  std::ranges::sort(layers, {}, [](const CLayerRecord* layer) { return layer->GetName().toCaseFolded(); });
  return layers;
}

bool CLayerDatabase::IsRecordVisible(const CRecord& record) const {
  const CLayerRecord* layer = FindLayerById(record.GetLayerId());
  // A record whose layer is not in the index is shown.
  return !layer || layer->IsVisible();
}

CDbId CLayerDatabase::GetZeroLayerId() const {
  return GetLayerIdByName(kZeroLayerName.toString());
}

CDbId CLayerDatabase::GetDefaultLayerId() const {
  return m_layers.contains(m_defaultLayerId) ? m_defaultLayerId : GetZeroLayerId();
}

// RemoveLayer leaves the role ids as they are, so a removed control or reference layer is filtered
// out here.
CDbId CLayerDatabase::IfPresent(CDbId id) const {
  return m_layers.contains(id) ? id : CDbId();
}

}  // namespace corvane
