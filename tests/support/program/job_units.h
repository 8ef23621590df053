#pragma once

#include "corvane/core/job_context.h"

namespace test {

/// While it lives, values are formatted and read in its units, as if a job were open. Change them at any time.
class JobUnitsScope : public corvane::JobContext {
 public:
  JobUnitsScope();
  JobUnitsScope(const JobUnitsScope&) = delete;
  JobUnitsScope& operator=(const JobUnitsScope&) = delete;
  ~JobUnitsScope() override;

  corvane::JobUnits GetUnits() const override { return units; }
  void SetUnits(const corvane::JobUnits& newUnits) override { units = newUnits; }
  corvane::GridOrientation GetGridOrientation() const override { return orientation; }
  /// As the program's settings ask, as the job would show them.
  corvane::FeetInchesDisplay GetFeetInchesDisplay() const override;

  corvane::JobUnits units;
  corvane::GridOrientation orientation;

 private:
  corvane::JobContext* m_previous;
};

}  // namespace test
