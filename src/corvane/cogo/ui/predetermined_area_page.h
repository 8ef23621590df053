#pragma once

#include "corvane/cogo/ui/line_page.h"
#include "corvane/controls/rows/curve_rows.h"
#include "corvane/controls/rows/distance_rows.h"
#include "corvane/controls/rows/point_rows.h"

namespace corvane {

/// Whether a wanted area is cut by a line parallel to a side (true) or by a line hinged at a corner.
class CAreaCutRow : public ChoiceRow {
 public:
  CAreaCutRow();
};

/// Whether the wanted area is one on the grid (true) or on the ground.
class CAreaOnRow : public ChoiceRow {
 public:
  CAreaOnRow();
};

/// Cuts a wanted area off a closed figure of straight sides, by a line parallel to the side that leaves a chosen
/// corner or by a line from that corner, and stores the new corners when asked. The area may be given on the grid or,
/// where the job has a scale, on the ground.
class CPreDeterminedArea : public LinePage {
 public:
  explicit CPreDeterminedArea(const JobHandle& job);
  ~CPreDeterminedArea() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  bool Solve(ResultLines& report, CPreviewMapCtrl* map) override;

 private:
  CAreaCutRow m_methodRow;
  CCompoundExistingPointControl m_cornerRow;
  CCompoundDoubleControl m_areaRow;
  CAreaOnRow m_areaOnRow;
  CCompoundStorePointControl m_storeRow;
  bool m_parallel = true;
  QString m_cornerName;
  double m_area = 0.0;   ///< In the job's small area unit, as the surveyor typed it.
  bool m_onGrid = true;  ///< The area is one on the grid; else on the ground, where the job has a scale.
  QString m_firstName;
  bool m_store = false;
};

}  // namespace corvane
