#pragma once

#include "corvane/document/job_handle.h"
#include "corvane/routines/ui/solution_input.h"

namespace corvane {

class CPointRecord;
class ResultLines;

/// The input page of a computation that reports and draws what it found each time the surveyor taps Solve.
class CogoPage : public CSolutionInput {
 public:
  [[nodiscard]] QString GetTitle() const override;

 protected:
  CogoPage(const JobHandle& job, DialogId layout, TextId title);

  [[nodiscard]] const JobHandle& Job() const { return m_job; }
  /// The job's point of that name with a grid position, or null after telling the surveyor why there is none.
  [[nodiscard]] const CPointRecord* PointWithPosition(const QString& name) const;

  /// Works from the rows as they were read, into the report and onto the map, which may be missing; false when there
  /// is nothing to show, after the surveyor has been told why.
  virtual bool Solve(ResultLines& report, CPreviewMapCtrl* map) = 0;

 private:
  void OnSolve();

  JobHandle m_job;
  TextId m_title;
};

}  // namespace corvane
