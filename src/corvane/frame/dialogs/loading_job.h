#pragma once

#include "corvane/document/job_screens.h"
#include "framework/ui/dialog.h"

namespace corvane {

/// Shows how far the reading of a job has come, for as long as it lives. A kind of record whose total is known has a
/// bar, and the others have a running count.
class CLoadingJob : public CDialogCE, public JobProgressDisplay {
 public:
  /// An empty caption keeps the usual one.
  CLoadingJob(const QString& path, const QString& caption);

  void SetStatusText(const QString& text) override;
  /// With a byte total, the overall bar follows the bytes and not the records.
  void SetTotals(const RecordCounts& records, std::int64_t bytes) override;
  [[nodiscard]] bool SetDone(const RecordCounts& records, std::int64_t bytes) override;

 protected:
  void OnCancel() override { Close(); }

 private:
  void Refresh();

  RecordCounts m_total;
  RecordCounts m_done;
  std::int64_t m_totalBytes = 0;
  int m_overallPercent = 0;
};

}  // namespace corvane
