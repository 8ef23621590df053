#pragma once

#include "corvane/routines/ui/solution_input.h"

namespace corvane {

class ResultLines;

/// The input page of a computation that reports and draws what it found each time the surveyor taps Solve.
class CogoPage : public CSolutionInput {
 public:
  [[nodiscard]] QString GetTitle() const override;

 protected:
  CogoPage(DialogId layout, TextId title);

  /// Works from the rows as they were read, into the report and onto the map, which may be missing; false when there
  /// is nothing to show, after the surveyor has been told why.
  virtual bool Solve(ResultLines& report, CPreviewMapCtrl* map) = 0;

 private:
  void OnSolve();

  TextId m_title;
};

}  // namespace corvane
