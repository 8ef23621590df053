#pragma once

#include <functional>
#include <optional>

#include "corvane/document/job_file_copy.h"
#include "jobfile/record.h"
#include "jobfile/record_index.h"

namespace corvane {

/// Calls `load` with each record of the class or family `Record` that is not deleted, from `start` on, as a job
/// companion reads its own records again after a recalculation. Records of other types are passed without reading.
template <class Record, class Load>
void ForEachLiveRecordFrom(const SurveyFileDatabase& index, const RecordPosition& start, Load&& load) {
  if (!index.HoldsAny<Record>()) return;
  for (const CSurveyFileRecord& record : index.From<Record>(start)) {
    if (const auto* typed = RecordCast<Record>(&record); typed && !record.IsDeleted()) load(*typed);
  }
}

/// Writes each of a companion's items into the compacted copy with `write`, which gives the position written or
/// nothing when the write failed, and moves each item to its new position once the copy takes the job's place. False
/// when a write failed or `step` asked to stop.
template <class Items, class Write, class SetPosition>
[[nodiscard]] bool WriteEachIntoCopy(JobFileCopy& copy, const std::function<bool()>& step, const Items& items,
                                     Write&& write, SetPosition setPosition) {
  for (auto* item : items) {
    if (!step()) return false;
    const std::optional<FilePosition> written = write(copy.GetFile(), *item);
    if (!written) return false;
    copy.OnAdoption([item, position = *written, setPosition] { setPosition(*item, position); });
  }
  return true;
}

}  // namespace corvane
