#pragma once

#include <vector>

#include "corvane/cogo/ui/cogo_page.h"
#include "corvane/controls/rows/curve_rows.h"
#include "corvane/controls/rows/offset_rows.h"
#include "corvane/controls/rows/point_rows.h"
#include "corvane/controls/rows/station_rows.h"
#include "corvane/core/location.h"

namespace corvane {

/// A distance or a direction from a known point, which tells its screen when the surveyor switches between them.
class CIntersectionSideRow : public CCompoundDistanceDirectionControl {
 protected:
  void OnOptionChanged(ScrollItemType option) override;
};

/// Which of two solutions is taken: true for the first.
class CSolutionChoiceRow : public ChoiceRow {
 public:
  CSolutionChoiceRow();
};

/// Where a direction or a distance from one known point meets one from another. Both solutions of a circle are shown;
/// the surveyor picks which one is stored, and nothing is stored before both have been shown.
class CIntersection : public CogoPage {
 public:
  explicit CIntersection(const JobHandle& job);
  ~CIntersection() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  bool Solve(ResultLines& report, CPreviewMapCtrl* map) override;

 private:
  struct Side {
    QString pointName;
    double value = kUnset;
    bool isDistance = false;
    double offset = 0.0;
  };

  void EnableOffsets();

  CCompoundExistingPointControl m_firstRow;
  CIntersectionSideRow m_firstSideRow;
  CCompoundOffsetControl m_firstOffsetRow;
  CCompoundExistingPointControl m_secondRow;
  CIntersectionSideRow m_secondSideRow;
  CCompoundOffsetControl m_secondOffsetRow;
  CSolutionChoiceRow m_solutionRow;
  CCompoundStorePointControl m_storeRow;
  Side m_first;
  Side m_second;
  bool m_firstSolution = true;
  std::vector<CLocation> m_shownSolutions;  ///< Of the last solve, among which the surveyor chooses.
  QString m_storeName;
  bool m_store = false;
};

}  // namespace corvane
