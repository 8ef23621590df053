#pragma once

#include <vector>

#include <QString>

#include "corvane/editors/raw_data/record_selection.h"
#include "jobfile/records/setup_records.h"

// The correction of a stored target, for all the observations that use it or only for some of them.
namespace corvane {

class CCorvaneDoc;

struct TargetValues {
  double height = kUnset;  ///< of the rod, metres
  bool useVerticalOffset = false;
  double verticalOffset = kUnset;
  double prismMm = kUnset;
};

[[nodiscard]] TargetValues ReadTargetValues(const CSurveyFileRecordConventionalTarget& record);
[[nodiscard]] bool TargetValuesDiffer(const CSurveyFileRecordConventionalTarget& record, const TargetValues& values);

/// The records of the job that use the target, in the order of the job file. With an owner, the record under which the
/// surveyor chose the command, only that one is ticked; reduced levels always are.
[[nodiscard]] CRecordSelectionList CollectTargetUsers(const CCorvaneDoc& document, const CDbId& target,
                                                      const CDbId& owner);

struct TargetChangeResult {
  bool stored = false;  ///< the target itself
  int failed = 0;       ///< observations that could not be pointed to the new target
};

/// Stores the change for the ticked records: as a new version of the target when all are ticked, else as a new target
/// to which the ticked observations are pointed. Recomputes the job when anything was stored.
TargetChangeResult StoreTargetChange(CCorvaneDoc& document, const CSurveyFileRecordConventionalTarget& record,
                                     const TargetValues& values, const CRecordSelectionList& selection);

}  // namespace corvane
