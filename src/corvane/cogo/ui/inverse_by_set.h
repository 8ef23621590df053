#pragma once

#include "corvane/cogo/ui/line_page.h"

namespace corvane {

/// The courses along a set of points in order, with the distance walked.
class CInverseBySet : public LinePage {
 public:
  explicit CInverseBySet(const JobHandle& job);
  ~CInverseBySet() override;

 protected:
  bool Solve(ResultLines& report, CPreviewMapCtrl* map) override;
};

}  // namespace corvane
