#pragma once

#include <array>

#include "corvane/cogo/triangle_solutions.h"
#include "corvane/cogo/ui/cogo_page.h"
#include "corvane/controls/rows/angle_rows.h"
#include "corvane/controls/rows/distance_rows.h"

namespace corvane {

/// Solves a plane triangle from three of its sides and angles, chosen by which are known; nothing is stored.
class CTriangleSolutions : public CogoPage {
 public:
  explicit CTriangleSolutions(const JobHandle& job);
  ~CTriangleSolutions() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  bool Solve(ResultLines& report, CPreviewMapCtrl* map) override;

 private:
  void ShowKnownParts();

  TriangleParts m_parts = TriangleParts::ThreeSides;
  std::array<CCompoundHorizontalDistanceControl, 3> m_sideRows;
  std::array<CCompoundAngleControl, 3> m_angleRows;
  std::array<double, 3> m_sides{};
  std::array<double, 3> m_angles{};
};

}  // namespace corvane
