#include "corvane/editors/raw_data/target_record_edit.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "corvane/document/job_document.h"
#include "corvane/document/job_scopes.h"
#include "corvane/editors/raw_data/raw_data_tree.h"
#include "jobfile/record_codec.h"
#include "jobfile/records/level_records.h"
#include "jobfile/records/observation_records.h"

namespace corvane {
namespace {

constexpr double kSameValue = 0.001;  // metres
constexpr double kMillimetre = 0.001;

bool Differ(double first, double second) {
  if (IsSet(first) != IsSet(second)) return true;
  return IsSet(first) && std::abs(first - second) >= kSameValue;
}

void CollectIds(const FieldValue::List& fields, std::vector<CDbId>& ids) {
  for (const FieldValue& field : fields) {
    if (const auto* id = std::get_if<CDbId>(&field.value)) ids.push_back(*id);
    if (const auto* list = std::get_if<DbIdList>(&field.value)) ids.insert(ids.end(), list->begin(), list->end());
    if (const auto* group = std::get_if<FieldValue::List>(&field.value)) CollectIds(*group, ids);
  }
}

std::vector<CDbId> IdsOf(const CSurveyFileRecord& record) {
  std::vector<CDbId> ids;
  CollectIds(std::get<FieldValue::List>(DescribeRecord(record).value), ids);
  return ids;
}

/// The records that belong to a record and are shown only under it: its sets, their observations and the like.
bool IsPartOfItsOwner(RecordType type) {
  switch (type) {
    case RecordType::RepetitionSet:
    case RecordType::RepetitionObservation:
    case RecordType::RepetitionRadial:
    case RecordType::ResectionPoint:
    case RecordType::LevelingObservation:
      return true;
    default:
      return false;
  }
}

/// Whether the record, or a part of it, names the target.
bool UsesTarget(const CCorvaneDoc& document, const CSurveyFileRecord& record, const CDbId& target,
                std::set<CDbId>& visited) {
  if (!visited.insert(record.GetId()).second) return false;
  for (const CDbId& id : IdsOf(record)) {
    if (id == target) return true;
    const CSurveyFileRecord* part = document.FindRecord(id);
    if (part && IsPartOfItsOwner(part->GetTypeId()) && UsesTarget(document, *part, target, visited)) return true;
  }
  return false;
}

/// The repetition observations under the record that were taken to the target.
void CollectRepetitionShots(const CCorvaneDoc& document, const CSurveyFileRecord& record, const CDbId& target,
                            std::set<CDbId>& visited,
                            std::vector<const CSurveyFileRecordRepetitionObservation*>& shots) {
  if (!visited.insert(record.GetId()).second) return;
  if (const auto* shot = RecordCast<CSurveyFileRecordRepetitionObservation>(&record)) {
    if (shot->m_targetRecord == target) shots.push_back(shot);
    return;
  }
  for (const CDbId& id : IdsOf(record)) {
    const CSurveyFileRecord* part = document.FindRecord(id);
    if (part && IsPartOfItsOwner(part->GetTypeId())) CollectRepetitionShots(document, *part, target, visited, shots);
  }
}

template <class Record>
std::unique_ptr<Record> NewVersionOf(const Record& record) {
  auto copy = std::make_unique<Record>(record);
  copy->SetTimeStamp(0);
  copy->SetPreviousVersion(nullptr);
  return copy;
}

/// Points the observations of the record at the new target; gives how many could not be stored.
int Repoint(CCorvaneDoc& document, const CSurveyFileRecord& record, const CDbId& oldTarget, const CDbId& newTarget) {
  int failed = 0;
  const auto store = [&](auto copy) {
    if (!document.StoreRecord(std::move(copy))) ++failed;
  };
  if (const auto* shot = RecordCast<CSurveyFileRecordConventionalObservation>(&record)) {
    auto copy = NewVersionOf(*shot);
    copy->m_targetRecord = newTarget;
    store(std::move(copy));
  } else if (const auto* offset = RecordCast<CSurveyFileRecordConventionalOffsetDist>(&record)) {
    auto copy = NewVersionOf(*offset);
    copy->m_TargetRecord = newTarget;
    store(std::move(copy));
  } else if (const auto* angle = RecordCast<CSurveyFileRecordConventionalOffsetAngle>(&record)) {
    auto copy = NewVersionOf(*angle);
    copy->m_TargetRecord = newTarget;
    store(std::move(copy));
  } else if (const auto* reduced = RecordCast<CSurveyFileRecordLevelingReduced>(&record)) {
    for (const CDbId& id : reduced->m_ObservationList) {
      const auto* reading = document.FindRecord<CSurveyFileRecordLevelingObservation>(id);
      if (!reading || reading->m_Target != oldTarget) continue;
      auto copy = NewVersionOf(*reading);
      copy->m_Target = newTarget;
      store(std::move(copy));
    }
  } else {
    std::set<CDbId> visited;
    std::vector<const CSurveyFileRecordRepetitionObservation*> shots;
    CollectRepetitionShots(document, record, oldTarget, visited, shots);
    for (const auto* repeated : shots) {
      auto copy = NewVersionOf(*repeated);
      copy->m_targetRecord = newTarget;
      store(std::move(copy));
    }
  }
  return failed;
}

}  // namespace

TargetValues ReadTargetValues(const CSurveyFileRecordConventionalTarget& record) {
  const double offset = record.m_userEnteredVerticalOffset;
  return {.height = record.m_userHeightOfRod,
          .useVerticalOffset = IsSet(offset) && std::abs(offset) >= kSameValue,
          .verticalOffset = offset,
          .prismMm = IsSet(record.m_prismConstant) ? record.m_prismConstant / kMillimetre : kUnset};
}

bool TargetValuesDiffer(const CSurveyFileRecordConventionalTarget& record, const TargetValues& values) {
  // A target stored without an offset has none, which the box that is not ticked says as well.
  const double storedOffset = IsSet(record.m_userEnteredVerticalOffset) ? record.m_userEnteredVerticalOffset : 0;
  const double offset = values.useVerticalOffset ? values.verticalOffset : 0;
  const double prism = IsSet(values.prismMm) ? values.prismMm * kMillimetre : kUnset;
  return Differ(record.m_userHeightOfRod, values.height) || Differ(storedOffset, offset) ||
         Differ(record.m_prismConstant, prism);
}

CRecordSelectionList CollectTargetUsers(const CCorvaneDoc& document, const CDbId& target, const CDbId& owner) {
  CRecordSelectionList users;
  RawDataTree tree(document);
  tree.Fill();
  const bool chosenUnderUser = owner && owner != target;
  for (const auto& node : tree.TopNodes()) {
    const CSurveyFileRecord* record = document.FindRecord(node->record);
    std::set<CDbId> visited;
    if (!record || record->GetId() == target || !UsesTarget(document, *record, target, visited)) continue;
    const bool isReducedLevel = record->GetTypeId() == RecordType::LevelingReduced;
    users.push_back({record->GetId(), node->label, isReducedLevel || !chosenUnderUser || record->GetId() == owner});
  }
  return users;
}

TargetChangeResult StoreTargetChange(CCorvaneDoc& document, const CSurveyFileRecordConventionalTarget& record,
                                     const TargetValues& values, const CRecordSelectionList& selection) {
  TargetChangeResult result;
  const auto checked = std::ranges::count_if(selection, &CRecordSelection::m_checked);
  if (checked == 0 || !TargetValuesDiffer(record, values)) return result;

  auto changed = NewVersionOf(record);
  changed->m_userHeightOfRod = values.height;
  if (values.useVerticalOffset || IsSet(record.m_userEnteredVerticalOffset)) {
    changed->m_userEnteredVerticalOffset = values.useVerticalOffset ? values.verticalOffset : 0;
  }
  changed->m_prismConstant = IsSet(values.prismMm) ? values.prismMm * kMillimetre : kUnset;

  CSurveyFileDelayWriteHelper writes;
  const bool everyUser = checked == static_cast<std::ptrdiff_t>(selection.size());
  // For some of the users only, the change is a target of its own, to which those are pointed.
  if (!everyUser) changed->SetId({});
  CSurveyFileRecordConventionalTarget& stored = *changed;
  if (!document.StoreRecord(std::move(changed))) return result;
  result.stored = true;
  if (!everyUser) {
    for (const CRecordSelection& user : selection) {
      const CSurveyFileRecord* userRecord = user.m_checked ? document.FindRecord(user.record) : nullptr;
      if (userRecord) result.failed += Repoint(document, *userRecord, record.GetId(), stored.GetId());
    }
  }
  if (!writes.Finish()) result.failed = std::max(result.failed, 1);
  document.ReduceAllRecords();
  return result;
}

}  // namespace corvane
