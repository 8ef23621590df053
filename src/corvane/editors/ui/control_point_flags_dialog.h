#pragma once

#include "corvane/controls/rows/point_rows.h"
#include "corvane/document/job_handle.h"
#include "corvane/editors/calibration_pairs.h"
#include "corvane/editors/point_editing.h"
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
  /// The edited point's name as the editor holds it, new or changed, for the questions that name it.
  QString m_typedName;
  /// The edited point's position as it stands in the editor, in `m_kind` coordinates, keyed in the same edit or not:
  /// a partner far from it, or far from the site calibration, is asked about.
  CoordinateFields m_editedPosition;
  CalibrationChoice m_choice;

 protected:
  void OnInitDialog() override;
  void DoDataExchange(CDataExchange& dx) override;
  void OnOK() override;

 private:
  void UpdateControls();
  /// Asks before the pair is taken where its GNSS position lies far from the grid point or from the site calibration;
  /// true to take it.
  [[nodiscard]] bool AcceptFarPair(const CPointRecord& partner) const;

  JobHandle m_job;
  CCompoundExistingPointControl m_partnerRow;
};

}  // namespace corvane
