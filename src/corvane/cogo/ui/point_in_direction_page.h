#pragma once

#include "corvane/cogo/ui/cogo_page.h"
#include "corvane/controls/rows/angle_rows.h"
#include "corvane/controls/rows/distance_rows.h"
#include "corvane/controls/rows/point_or_direction_row.h"
#include "corvane/controls/rows/point_rows.h"

namespace corvane {

class CNewPointInDirection;

/// A point at a horizontal distance from another, in a direction given as an azimuth or as an angle turned right from
/// a backsight, and at a vertical distance from it or at an elevation. It is stored with its record of how it was
/// worked out, so that it follows its source point.
class CPointInDirection : public CogoPage {
 public:
  explicit CPointInDirection(const JobHandle& job);
  ~CPointInDirection() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  bool Solve(ResultLines& report, CPreviewMapCtrl* map) override;

 private:
  void ShowDirectionRows();
  /// Radians counter-clockwise from east; unset, after telling the surveyor, when the backsight cannot be used.
  [[nodiscard]] double Direction(const CPointRecord& from) const;
  [[nodiscard]] bool AskForPointDetails(CNewPointInDirection& builder) const;
  void Report(ResultLines& report, const CPointRecord& from, const CNewPointInDirection& builder) const;

  CCompoundExistingPointControl m_fromRow;
  CCompoundPointOrDirectionControl m_backsightRow;
  CCompoundAngleControl m_angleRow;
  CCompoundDirectionControl m_directionRow;
  CCompoundHorizontalDistanceControl m_distanceRow;
  CCompoundVerticalDistanceElevationControl m_heightRow;
  CCompoundStorePointControl m_storeRow;
  QString m_fromName;
  bool m_fromBacksight = false;
  QString m_backsightName;
  double m_backsightDirection = kUnset;
  bool m_backsightIsPoint = true;
  double m_angleRight = 0.0;
  double m_direction = 0.0;
  double m_distance = 0.0;
  double m_height = 0.0;
  bool m_isElevation = false;
  QString m_storeName;
  bool m_store = false;
};

}  // namespace corvane
