#pragma once

#include "corvane/cogo/ui/line_page.h"

namespace corvane {

/// The area and perimeter of a closed figure of points, or of a polyline with arcs.
class CArea : public LinePage {
 public:
  explicit CArea(const JobHandle& job);
  ~CArea() override;

 protected:
  bool Solve(ResultLines& report, CPreviewMapCtrl* map) override;
};

}  // namespace corvane
