#pragma once

#include "corvane/document/job_screens.h"
#include "framework/ui/cancel_dialog.h"

namespace corvane {

/// The bar with a Cancel button that shows while a job is written out; for `JobScreens::OpenCancellableProgress`.
class CancellableJobProgress : public JobProgressDisplay {
 public:
  explicit CancellableJobProgress(int recordCount);

  [[nodiscard]] bool SetDone(const RecordCounts& records, std::int64_t bytes) override;

 private:
  CCancelDialog m_dialog;
};

}  // namespace corvane
