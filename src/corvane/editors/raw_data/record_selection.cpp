/*
 * Finds the records that depend on a given record, with a label and a starting tick for each.
 * CollectRecordUsers fills a temporary raw-data tree for the order and the labels, then has Uses
 * test the record behind each top-level entry. Uses follows the ids that LinksOf gathers from a
 * record's described fields, and goes down only into records that IsPartOfItsOwner accepts.
 */
#include "corvane/editors/raw_data/record_selection.h"

#include <set>

#include "corvane/document/job_document.h"
#include "corvane/editors/raw_data/raw_data_tree.h"
#include "jobfile/record_codec.h"

namespace corvane {
namespace {

// Ids come out in field order, with repeats kept; a group is flattened by recursion.
void CollectIds(const FieldValue::List& fields, std::vector<CDbId>& ids) {
  for (const FieldValue& field : fields) {
    if (const auto* id = std::get_if<CDbId>(&field.value)) ids.push_back(*id);
    if (const auto* list = std::get_if<DbIdList>(&field.value)) ids.insert(ids.end(), list->begin(), list->end());
    if (const auto* group = std::get_if<FieldValue::List>(&field.value)) CollectIds(*group, ids);
  }
}

/// Whether the record, or a part of it, names the other.
bool Uses(const CCorvaneDoc& document, const CSurveyFileRecord& record, const CDbId& used, std::set<CDbId>& visited) {
  // A record already seen gives false, which ends the recursion when parts name each other.
  if (!visited.insert(record.GetId()).second) return false;
  for (const CDbId& id : LinksOf(record)) {
    if (id == used) return true;
    const CSurveyFileRecord* part = document.FindRecord(id);
    if (part && IsPartOfItsOwner(part->GetTypeId()) && Uses(document, *part, used, visited)) return true;
  }
  return false;
}

}  // namespace

std::vector<CDbId> LinksOf(const CSurveyFileRecord& record) {
  std::vector<CDbId> ids;
  CollectIds(std::get<FieldValue::List>(DescribeRecord(record).value), ids);
  return ids;
}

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

CRecordSelectionList CollectRecordUsers(const CCorvaneDoc& document, const CDbId& used, const CDbId& owner,
                                        const std::function<bool(RecordType)>& alwaysTicked) {
  CRecordSelectionList users;
  RawDataTree tree(document);
  tree.Fill();
  // Without an owner, or when the owner is the used record itself, every user starts ticked.
  const bool chosenUnderUser = owner && owner != used;
  for (const auto& node : tree.TopNodes()) {
    const CSurveyFileRecord* record = document.FindRecord(node->record);
    // Made afresh for each entry, since a part visited for one would otherwise be skipped for the
    // next.
    std::set<CDbId> visited;
    if (!record || record->GetId() == used || !Uses(document, *record, used, visited)) continue;
    const bool ticked =
        !chosenUnderUser || record->GetId() == owner || (alwaysTicked && alwaysTicked(record->GetTypeId()));
    users.push_back({record->GetId(), node->label, ticked});
  }
  return users;
}

}  // namespace corvane
