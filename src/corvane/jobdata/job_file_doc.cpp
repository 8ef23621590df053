/*
 * Sets up the databases of one job, registers the document as the one that the rest of the program
 * finds, and empties it all again in a fixed order. The databases are handed the document itself,
 * and the records are removed while the other databases still exist. The remaining functions
 * answer from the settings or gather links from the record index.
 */
#include "corvane/jobdata/job_file_doc.h"

#include "corvane/jobdata/description_database.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/pictures/picture_database.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/quick_access_map.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/jobdata/spatial/mapping_database.h"
#include "corvane/settings/settings.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/point_records.h"

namespace corvane {
namespace {

CJobFileDoc* g_document = nullptr;

// Each of the three types keeps its link in a field of its own; a record of another type gives a
// default id.
CDbId GetLinkedRecord(const CSurveyFileRecord& record) {
  if (const auto* note = RecordCast<CSurveyFileRecordNote>(&record)) return note->m_linkedRecord;
  if (const auto* file = RecordCast<CSurveyFileRecordExternalFile>(&record)) return file->m_linkedRecord;
  if (const auto* feature = RecordCast<CSurveyFileRecordFeature>(&record)) return feature->m_pointMetadata;
  return {};
}

}  // namespace

CJobFileDoc* GetJobDocumentSettings() {
  return g_document;
}

CJobFileDoc::CJobFileDoc(CSettings& settings)
    : m_settings(settings),
      m_records(std::make_unique<CRecordDatabase>(*this)),
      m_points(std::make_unique<CPointDatabase>(*this)),
      m_layers(std::make_unique<CLayerDatabase>(*this)),
      m_descriptions(std::make_unique<CDescriptionDatabase>()),
      m_mapping(std::make_unique<CMappingDatabase>(*this)),
      m_pictures(std::make_unique<CPictureDatabase>(*this)) {
  // The newest document takes over both registrations, and only once its databases exist.
  g_document = this;
  SetJobContext(this);
}

CJobFileDoc::~CJobFileDoc() {
  // The records go first, while all that they may refer to is still there.
  m_records->RemoveAllRecords();
  // A document created later may have registered itself since, and its registration must survive
  // this one's end.
  if (g_document == this) g_document = nullptr;
  if (GetJobContext() == this) SetJobContext(nullptr);
}

bool CJobFileDoc::OnNewDocument() {
  DeleteContents();
  return true;
}

void CJobFileDoc::DeleteContents() {
  m_records->RemoveAllRecords();
  // Built again after the records are gone, so that the map does not go on holding them.
  m_mapping->Build();
  m_descriptions->Clear();
  ClearReservedPointNames();
  m_currentRecordId = {};
}

FeetInchesDisplay CJobFileDoc::GetFeetInchesDisplay() const {
  return m_settings.GetFeetInchesDisplay();
}

bool CJobFileDoc::ShouldPromptForAttributes(PromptGroup group) const {
  // Without a library no group prompts, whatever its switch says.
  if (!HasFeatureLibrary()) return false;
  if (group == PromptGroup::Surveying) return m_settings.m_surveying.promptAttr;
  return group == PromptGroup::Stake ? m_settings.m_stake.promptAttr : m_settings.m_general.promptAttr;
}

QuickAccessMap CJobFileDoc::CollectLinkedRecords(RecordType type) const {
  QuickAccessMap links;
  for (const CSurveyFileRecord& record : m_RecordIndex) {
    // Two notes attached to one point give two links under that point's id.
    if (record.GetTypeId() == type && !record.IsDeleted()) links.AddLink(GetLinkedRecord(record), record.GetId());
  }
  return links;
}

}  // namespace corvane
