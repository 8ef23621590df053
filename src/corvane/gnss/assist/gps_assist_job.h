#pragma once

// GNSS assistance of a robotic instrument starts afresh with each job, through its companion of the job.

#include "corvane/document/job_companion.h"

namespace corvane {

/// Resets the GNSS assistance when a job is opened or created, outside the GNSS operating mode.
class GpsAssistJobReset final : public JobCompanion {
 public:
  /// Makes every document reset the assistance for a new job.
  static void Register();

  void JobOpened() override;
};

}  // namespace corvane
