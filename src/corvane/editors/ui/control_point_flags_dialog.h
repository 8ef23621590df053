#pragma once

#include "corvane/controls/rows/point_rows.h"
#include "corvane/document/job_handle.h"
#include "corvane/editors/calibration_pairs.h"
#include "framework/ui/dialog.h"

namespace corvane {

/// Marks a point by hand as a calibration point with its partner of the other kind of coordinates. It only collects
/// and checks the answers, the partner among the points of `job`; the point editor keeps them with the point.
class CGpsControlPointManualFlags : public CDialogCE {
 public:
  explicit CGpsControlPointManualFlags(const JobHandle& job, Window* owner = nullptr);

  /// Of the edited point: grid or geodetic.
  CoordinateKind m_kind = CoordinateKind::Grid;
  /// Of the edited point; empty for a new one.
  QString m_pointName;
  /// The edited point as stored, by which a partner far from it is asked about; none for a new point.
  const CPointRecord* m_editedPoint = nullptr;
  CalibrationChoice m_choice;

 protected:
  void OnInitDialog() override;
  void DoDataExchange(CDataExchange& dx) override;
  void OnOK() override;

 private:
  void UpdateControls();

  JobHandle m_job;
  CCompoundExistingPointControl m_partnerRow;
};

}  // namespace corvane
