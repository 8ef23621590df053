#pragma once

#include <optional>

#include "corvane/cogo/point_adjustment.h"
#include "corvane/controls/points/select_points_row.h"
#include "corvane/controls/rows/angle_rows.h"
#include "corvane/controls/rows/distance_rows.h"
#include "corvane/controls/rows/point_rows.h"
#include "corvane/document/job_handle.h"
#include "corvane/jobdata/selection.h"
#include "framework/ui/dialog.h"

namespace corvane {

/// What the scale, translate and rotate screens share: the set of points, and on OK their move, which asks before a
/// position that an observation gave is overridden, stores the moved positions and says how many were moved.
class CAdjustPointsDialog : public CDialogCE {
 public:
  CAdjustPointsDialog(const JobHandle& job, DialogId layout);

  /// The adjustment record of the last move, or none.
  [[nodiscard]] CDbId GetAdjustment() const { return m_adjustment; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnOK() override;

  /// The move that the fields describe, or nothing after telling the surveyor what is missing.
  [[nodiscard]] virtual std::optional<CPointAdjustment> MakeAdjustment() = 0;
  /// The job's point of that name with a grid position, or null after telling the surveyor why there is none.
  [[nodiscard]] const CPointRecord* PointWithPosition(const QString& name) const;

  JobHandle m_job;

 private:
  [[nodiscard]] bool MayOverrideObservations(const std::vector<MovedPoint>& moved) const;

  CCompoundSelectPointsControl m_pointsRow;
  CSelection m_points;
  CDbId m_adjustment;
};

/// Scales a set of points about a base point by a factor, or by the job's combined factor; elevations too if asked.
class CScale : public CAdjustPointsDialog {
 public:
  explicit CScale(const JobHandle& job);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  std::optional<CPointAdjustment> MakeAdjustment() override;

 private:
  void OnUseJobFactor();

  CCompoundExistingPointControl m_baseRow;
  CCompoundDoubleControl m_factorRow;
  QString m_baseName;
  double m_factor = 1.0;
  bool m_useJobFactor = false;
  bool m_scaleElevations = false;
};

/// Moves a set of points by differences of north, east and elevation, or by the vector from one point to another.
class CTranslate : public CAdjustPointsDialog {
 public:
  explicit CTranslate(const JobHandle& job);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  std::optional<CPointAdjustment> MakeAdjustment() override;

 private:
  void ShowMethodRows();

  CCompoundHorizontalDistanceControl m_northRow;
  CCompoundHorizontalDistanceControl m_eastRow;
  CCompoundVerticalDistanceControl m_upRow;
  CCompoundExistingPointControl m_fromRow;
  CCompoundExistingPointControl m_toRow;
  int m_method = 0;  ///< 0 by differences, 1 from point to point
  double m_north = 0;
  double m_east = 0;
  double m_up = 0;
  QString m_fromName;
  QString m_toName;
};

/// Turns a set of points about a point by an angle, or so that one azimuth becomes another.
class CRotatePoints : public CAdjustPointsDialog {
 public:
  explicit CRotatePoints(const JobHandle& job);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  std::optional<CPointAdjustment> MakeAdjustment() override;

 private:
  void ShowMethodRows();

  CCompoundExistingPointControl m_centreRow;
  CCompoundAngleControl m_angleRow;
  CCompoundDirectionControl m_fromRow;
  CCompoundDirectionControl m_toRow;
  QString m_centreName;
  int m_method = 0;  ///< 0 by an angle, 1 from one azimuth to another
  double m_angle = 0;
  bool m_counterClockwise = false;
  double m_fromDirection = 0;  ///< radians counter-clockwise from east, as the direction rows give them
  double m_toDirection = 0;
};

}  // namespace corvane
