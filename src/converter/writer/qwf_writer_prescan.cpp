/*
 * Goes through the job's records twice and fills the lookup tables that link notes, features,
 * vertical sources and calibration residuals to other records by number. The first pass files each
 * record by its type; the second moves on to the repetition stores, whose lookups need the feature
 * table of the first pass to be complete. A broken link ends the scan with a message and false.
 * HasNotes then answers from the note table alone.
 */
#include "converter/document/survey_file_document.h"
#include "converter/writer/qwf_writer.h"
#include "converter/writer/writer_texts.h"
#include "jobfile/records/gnss_records.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/observation_records.h"
#include "jobfile/records/point_records.h"
#include "jobfile/records/projection_record.h"

namespace converter {
namespace {

// The list sits behind a shared pointer. After an insert it must be looked up again, because the
// first search left the pointer null.
void Append(WriterTable<RecordNumberList>& table, std::uint32_t key, const CDbId& number) {
  RecordNumberList* list = table.Find(key);
  if (!list) {
    table.Insert(key, std::make_shared<DbIdList>());
    list = table.Find(key);
  }
  (*list)->push_back(number);
}

// Horizontal angles are enough by themselves, but zenith angles count only together with
// distances. A set flagged with ZenithAngles alone gives false; with ZenithAngles and Distances it
// gives true.
bool CountsForFeatures(RepetitionFlags flags) {
  return flags.testFlag(RepetitionFlag::HorizontalAngles) ||
         (flags.testFlag(RepetitionFlag::ZenithAngles) && flags.testFlag(RepetitionFlag::Distances));
}

}  // namespace

bool CQwfJobWriter::PreScan() {
  m_processedCount = 0;
  m_recordCount = static_cast<int>(m_document.GetRecords().GetCount());
  m_progress.Restart();
  for (const Record& record : m_document.GetRecords()) {
    if (!ReportProgress(kScanningStage, false)) return false;
    if (!ScanRecord(record)) {
      NoteFailedRecord(record);
      return false;
    }
  }
  // A store can stand before its features in the record order, so this cannot be merged into the
  // loop above.
  for (const Record& record : m_document.GetRecords()) {
    if (!ReportProgress(kScanningStage, false)) return false;
    const auto* store = RecordCast<CSurveyFileRecordRepetitionStore>(&record);
    if (store && !ScanRepetitionStore(*store)) {
      NoteFailedRecord(record);
      return false;
    }
  }
  // The Environment states the job's final units and coordinate system, so a job without them cannot be written.
  if (m_document.GetRecords().FindAll<CSurveyFileRecordUnits>().empty()) {
    m_messages.append(kNoUnitsRecord);
    return false;
  }
  if (!m_jobProjection) {
    m_messages.append(kNoProjectionRecord);
    return false;
  }
  return true;
}

// Record types that match no branch are passed over and count as success.
bool CQwfJobWriter::ScanRecord(const Record& record) {
  if (const auto* note = RecordCast<CSurveyFileRecordNote>(&record)) {
    if (note->m_linkedRecord.IsNone() || note->m_type == NoteType::Hidden) return true;
    // A note on a point belongs to the record that measured it, and is written with that record's PointRecord.
    std::uint32_t key = note->m_linkedRecord.GetNumber();
    // If the link is not to a point, or the point has no reduction, the note stays under the
    // linked number itself. That is no error here, unlike in the keyin and feature branches.
    if (const auto* point = Lookup<CSurveyFileRecordPointMetaData>(note->m_linkedRecord)) {
      if (const auto* reduction = LookupReduction(*point)) key = reduction->m_horizontalSource.GetNumber();
    }
    Append(m_tables.m_notesByRecord, key, note->GetId());
  } else if (const auto* projection = RecordCast<CSurveyFileRecordProjection>(&record)) {
    // With several projection records, the last one in record order is kept.
    m_jobProjection = projection;
  } else if (const auto* keyin = RecordCast<CSurveyFileRecordKeyinPoint>(&record)) {
    const auto* point = Lookup<CSurveyFileRecordPointMetaData>(keyin->m_metaData);
    if (!point) return ReportRecordError("No point metadata for keyin record", *keyin);
    const auto* reduction = LookupReduction(*point);
    if (!reduction) return ReportRecordError("No reduction record for point metadata", *point);
    // A keyin without a vertical source gets no entry, which is not an error.
    if (!reduction->m_verticalSource.IsNone()) {
      m_tables.m_keyinVerticalSources.Insert(keyin->GetId().GetNumber(), reduction->m_verticalSource.GetNumber());
    }
  } else if (const auto* feature = RecordCast<CSurveyFileRecordFeature>(&record)) {
    if (feature->IsDeleted()) return true;
    const auto* point = Lookup<CSurveyFileRecordPointMetaData>(feature->m_pointMetadata);
    if (!point) return ReportRecordError("No point metadata record in feature lookup", *feature);
    const auto* reduction = LookupReduction(*point);
    if (!reduction) return ReportRecordError("No reduction record for point metadata in feature lookup", *point);
    // Filed under the observation behind the point, not under the point: if point 20 was reduced
    // from observation 15, the feature goes under 15.
    Append(m_tables.m_featuresByObservation, reduction->m_horizontalSource.GetNumber(), feature->GetId());
  } else if (const auto* residuals = RecordCast<CSurveyFileRecordGpsCalibrationResiduals>(&record)) {
    m_tables.m_calibrationResidualsByRecord.Replace(residuals->m_ProjectionRecordId.GetNumber(),
                                                    residuals->GetId().GetNumber());
  }
  return true;
}

// The features of a repetition's final shot are written with the first face-1 foresight of its sets.
bool CQwfJobWriter::ScanRepetitionStore(const CSurveyFileRecordRepetitionStore& store) {
  // This finds features because ScanRecord filed them under the reduction's horizontal source,
  // which for a repeated point can be the store's final shot.
  const RecordNumberList* features = m_tables.m_featuresByObservation.Find(store.m_finalShot.GetNumber());
  if (!features) return true;
  for (const CDbId& setId : store.m_setList) {
    const auto* set = Lookup<CSurveyFileRecordRepetitionSet>(setId);
    if (!set) return ReportRecordError("No repetition set for feature lookup for store", store);
    // If set 1 has zenith angles alone and set 2 has horizontal angles, the features go to the
    // first face-1 foresight of set 2.
    if (!CountsForFeatures(set->m_repetitionFlags)) continue;
    for (const CDbId& observationId : set->m_observationList) {
      const auto* observation = Lookup<CSurveyFileRecordRepetitionObservation>(observationId);
      if (!observation) return ReportRecordError("No repetition observation for feature lookup for set", *set);
      if (observation->m_shotType == RepetitionShotType::ForesightFace1) {
        // Both tables now point to one shared list. The return keeps the features to a single
        // observation of the store.
        m_tables.m_featuresByRepetitionObservation.Insert(observationId.GetNumber(), *features);
        return true;
      }
    }
  }
  // Finding no suitable foresight is not an error; the features then stay under the final shot
  // alone.
  return true;
}

bool CQwfJobWriter::HasNotes(const Record& record) const {
  // Records that the writer makes itself have no number, and no notes.
  if (record.GetId().IsNone()) return false;
  const RecordNumberList* notes = m_tables.m_notesByRecord.Find(record.GetId().GetNumber());
  return notes && !(*notes)->empty();
}

}  // namespace converter
