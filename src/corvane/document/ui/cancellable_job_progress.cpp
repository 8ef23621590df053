#include "corvane/document/ui/cancellable_job_progress.h"

#include <algorithm>

#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr TextId kSaving{3429};
constexpr TextId kWritingFile{3233};

/// Looking for a tap on Cancel costs far more than writing a record.
constexpr int kRecordsPerLook = 64;

}  // namespace

CancellableJobProgress::CancellableJobProgress(int recordCount) {
  m_dialog.Create(LoadResourceString(kSaving), LoadResourceString(kWritingFile), true, 0, std::max(recordCount, 1));
}

bool CancellableJobProgress::SetDone(const RecordCounts& records, std::int64_t /*bytes*/) {
  if (records.records % kRecordsPerLook != 0) return true;
  m_dialog.SetProgress(records.records);
  return !m_dialog.PumpAndCheckClosed();
}

}  // namespace corvane
