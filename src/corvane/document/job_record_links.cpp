// The links between the job's records that no record keeps itself: which setup and which store a reading of a set
// belongs to, and the points that setups and bases stand on.

#include "corvane/document/job_record_links.h"

#include <algorithm>
#include <unordered_set>

#include "corvane/document/job_document.h"
#include "corvane/document/position_sources.h"
#include "jobfile/records/gnss_records.h"
#include "jobfile/records/observation_records.h"
#include "jobfile/records/setup_records.h"

namespace corvane {
namespace {

bool SetsHold(const SurveyFileDatabase& index, const DbIdList& sets, const CDbId& observation) {
  return std::ranges::any_of(sets, [&](const CDbId& id) {
    const auto* set = index.Find<CSurveyFileRecordRepetitionSet>(id);
    return set && std::ranges::count(set->m_observationList, observation) > 0;
  });
}

bool IsSolvedFrom(const SurveyFileDatabase& index, const CSurveyFileRecordStationSetup& setup,
                  const CDbId& observation) {
  return IsSolvedSetup(setup) && std::ranges::any_of(setup.m_resectionPoints, [&](const CDbId& id) {
           const auto* known = index.Find<CSurveyFileRecordResectionPoint>(id);
           return known && !known->IsDeleted() && SetsHold(index, known->m_Sets, observation);
         });
}

template <class Record>
DbIdList CollectPointIds(const SurveyFileDatabase& index, CDbId Record::*point) {
  DbIdList ids;
  std::unordered_set<CDbId> seen;
  for (const Record* record : index.FindAll<Record>()) {
    if (!record->IsDeleted() && seen.insert(record->*point).second) ids.push_back(record->*point);
  }
  return ids;
}

}  // namespace

CSurveyFileRecordStationSetup* JobRecordLinks::FindSetupOfRepetitionObservation(const CDbId& observationId) const {
  for (CSurveyFileRecord& record : m_job.GetRecordIndex()) {
    if (record.IsDeleted()) continue;
    const auto* store = RecordCast<CSurveyFileRecordRepetitionStore>(&record);
    if (store && SetsHold(m_job.GetRecordIndex(), store->m_setList, observationId)) {
      return m_job.FindRecord<CSurveyFileRecordStationSetup>(store->m_setup);
    }
    auto* setup = RecordCast<CSurveyFileRecordStationSetup>(&record);
    if (setup && IsSolvedFrom(m_job.GetRecordIndex(), *setup, observationId)) return setup;
  }
  return nullptr;
}

CDbId JobRecordLinks::FindRepetitionStoreOfObservation(const CDbId& observationId) const {
  for (const auto* store : m_job.GetRecordIndex().FindAll<CSurveyFileRecordRepetitionStore>()) {
    if (SetsHold(m_job.GetRecordIndex(), store->m_setList, observationId)) return store->GetId();
  }
  return {};
}

DbIdList JobRecordLinks::GetOccupiedPointIds() const {
  return CollectPointIds(m_job.GetRecordIndex(), &CSurveyFileRecordStationSetup::m_occupyPoint);
}

DbIdList JobRecordLinks::GetGpsBasePointIds() const {
  return CollectPointIds(m_job.GetRecordIndex(), &CSurveyFileRecordGpsBase::m_BasePoint);
}

}  // namespace corvane
