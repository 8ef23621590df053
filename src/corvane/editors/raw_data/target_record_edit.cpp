/*
 * Corrects a stored target and decides which observations follow the correction. The stored record
 * is turned into editable values, the edited values are compared with it, and a difference is
 * written through a delayed batch of writes. When every listed user is ticked, the target gets a
 * new version under its own id. Otherwise a second target is stored and the ticked records are
 * pointed to it one by one. The job is reduced only after the batch has been finished.
 */
#include "corvane/editors/raw_data/target_record_edit.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "corvane/document/job_document.h"
#include "corvane/document/job_scopes.h"
#include "jobfile/records/level_records.h"
#include "jobfile/records/observation_records.h"

namespace corvane {
namespace {

// Smaller differences count as no change, for heights and offsets as well as for prism constants
// once these are in metres.
constexpr double kSameValue = 0.001;  // metres
constexpr double kMillimetre = 0.001;

bool Differ(double first, double second) {
  if (IsSet(first) != IsSet(second)) return true;
  return IsSet(first) && std::abs(first - second) >= kSameValue;
}

/// The repetition observations under the record that were taken to the target.
void CollectRepetitionShots(const CCorvaneDoc& document, const CSurveyFileRecord& record, const CDbId& target,
                            std::set<CDbId>& visited,
                            std::vector<const CSurveyFileRecordRepetitionObservation*>& shots) {
  // A record reached twice is taken once, which also ends the recursion if links lead back to a
  // record already seen.
  if (!visited.insert(record.GetId()).second) return;
  if (const auto* shot = RecordCast<CSurveyFileRecordRepetitionObservation>(&record)) {
    if (shot->m_targetRecord == target) shots.push_back(shot);
    return;
  }
  for (const CDbId& id : LinksOf(record)) {
    const CSurveyFileRecord* part = document.FindRecord(id);
    // Links to records that are not parts of their owner are not followed, so the walk stays
    // within the observation it began with.
    if (part && IsPartOfItsOwner(part->GetTypeId())) CollectRepetitionShots(document, *part, target, visited, shots);
  }
}

/// Points the observations of the record at the new target; gives how many could not be stored.
int Repoint(CCorvaneDoc& document, const CSurveyFileRecord& record, const CDbId& oldTarget, const CDbId& newTarget) {
  // A conventional observation or offset is repointed without a look at its present target, so the
  // caller must pass a record that uses the old one. Level readings and repetition shots are
  // compared with it, because their parent can also hold shots to other targets.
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
    // The shots are gathered before the first one is stored, so the walk over the links never runs
    // while records are being replaced.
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
  // The box starts ticked only for an offset of at least a millimetre, and the prism constant goes
  // from metres to millimetres: -0.034 is shown as -34.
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
  // Back to metres before the comparison: a change from -34 to -30 mm is a difference of 0.004 and
  // counts.
  const double prism = IsSet(values.prismMm) ? values.prismMm * kMillimetre : kUnset;
  return Differ(record.m_userHeightOfRod, values.height) || Differ(storedOffset, offset) ||
         Differ(record.m_prismConstant, prism);
}

CRecordSelectionList CollectTargetUsers(const CCorvaneDoc& document, const CDbId& target, const CDbId& owner) {
  // A reduced level takes the change with the observations of its own run.
  return CollectRecordUsers(document, target, owner,
                            [](RecordType type) { return type == RecordType::LevelingReduced; });
}

TargetChangeResult StoreTargetChange(CCorvaneDoc& document, const CSurveyFileRecordConventionalTarget& record,
                                     const TargetValues& values, const CRecordSelectionList& selection) {
  TargetChangeResult result;
  const auto checked = std::ranges::count_if(selection, &CRecordSelection::m_checked);
  // An empty selection ends here too, so it can't pass below for one in which every user is
  // ticked.
  if (checked == 0 || !TargetValuesDiffer(record, values)) return result;

  auto changed = NewVersionOf(record);
  changed->m_userHeightOfRod = values.height;
  // A target that never had an offset keeps it unset while the box is not ticked. One that had an
  // offset gets 0 instead, which overwrites the old value.
  if (values.useVerticalOffset || IsSet(record.m_userEnteredVerticalOffset)) {
    changed->m_userEnteredVerticalOffset = values.useVerticalOffset ? values.verticalOffset : 0;
  }
  changed->m_prismConstant = IsSet(values.prismMm) ? values.prismMm * kMillimetre : kUnset;

  CSurveyFileDelayWriteHelper writes(document);
  const bool everyUser = checked == static_cast<std::ptrdiff_t>(selection.size());
  // For some of the users only, the change is a target of its own, to which those are pointed.
  if (!everyUser) changed->SetId({});
  // The pointer is given away in the next line, so the record is kept by reference to read its id
  // after the store, when the users are pointed to it.
  CSurveyFileRecordConventionalTarget& stored = *changed;
  if (!document.StoreRecord(std::move(changed))) return result;
  result.stored = true;
  if (!everyUser) {
    for (const CRecordSelection& user : selection) {
      // Users that are not ticked, or no longer found in the job, are passed over and do not count
      // as failed.
      const CSurveyFileRecord* userRecord = user.m_checked ? document.FindRecord(user.record) : nullptr;
      if (userRecord) result.failed += Repoint(document, *userRecord, record.GetId(), stored.GetId());
    }
  }
  // A batch that fails as a whole reports at least one failure: 0 becomes 1, while 3 stays 3.
  if (!writes.Finish()) result.failed = std::max(result.failed, 1);
  document.ReduceAllRecords();
  return result;
}

}  // namespace corvane
