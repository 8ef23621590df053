#pragma once

#include "corvane/document/job_handle.h"
#include "corvane/setup/results/ui/result_list.h"
#include "framework/ui/dialog.h"

namespace corvane {

/// What the open job's file holds and how much of it a compaction would free. Typing "d" in a test build writes the
/// job out as XML beside it, for support.
class CJobInfoDlg : public CDialogCE {
 public:
  explicit CJobInfoDlg(const JobHandle& job, Window* owner = nullptr);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  bool PreTranslateMessage(const KeyEvent& key) override;

 private:
  void DumpJob();

  JobHandle m_job;
  CResultListControl m_lines;
};

/// The share of the file that a compaction would free, rounded down.
[[nodiscard]] int DeadSpacePercent(std::int64_t deadBytes, std::int64_t fileSize);

}  // namespace corvane
