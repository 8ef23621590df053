#pragma once

#include <functional>
#include <vector>

#include <QString>

#include "corvane/namespace.h"
#include "jobfile/record.h"

namespace corvane {

class CCorvaneDoc;

/// One record that uses the record being corrected, and whether it is to take the change.
struct CRecordSelection {
  CDbId record;
  QString label;
  bool m_checked = false;
};
using CRecordSelectionList = std::vector<CRecordSelection>;

/// The records of the job, in the order of the job file, that name `used` themselves or through a part of them (their
/// sets and observations). With an owner, the record under which the surveyor chose the command, only that one is
/// ticked, and the records that `alwaysTicked` picks.
[[nodiscard]] CRecordSelectionList CollectRecordUsers(const CCorvaneDoc& document, const CDbId& used,
                                                      const CDbId& owner,
                                                      const std::function<bool(RecordType)>& alwaysTicked = {});

/// The record ids that the record's fields name, groups included.
[[nodiscard]] std::vector<CDbId> LinksOf(const CSurveyFileRecord& record);
/// The records that belong to a record and are shown only under it: its sets, their observations and the like.
[[nodiscard]] bool IsPartOfItsOwner(RecordType type);

/// A copy to be stored as the record's new version, or as a new record once its id is cleared.
template <class Record>
std::unique_ptr<Record> NewVersionOf(const Record& record) {
  auto copy = std::make_unique<Record>(record);
  copy->SetTimeStamp(0);
  copy->SetPreviousVersion(nullptr);
  return copy;
}

}  // namespace corvane
