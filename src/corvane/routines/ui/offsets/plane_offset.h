#pragma once

#include <memory>

#include <QString>
#include <QStringList>

#include "corvane/document/job_handle.h"
#include "corvane/robotic/ui/smart_targets_row.h"
#include "corvane/routines/ui/measured_point_input.h"
#include "instruments/shot_data.h"

namespace corvane {

class CResultListControl;

/// Points on a vertical plane, such as a building face, stored without a distance to them. Two prism shots define the
/// plane; each point is then sighted with angles alone and stored where the sight meets the plane, with notes of the
/// observations that placed it. Needs a setup with a station elevation.
class CPlaneAndVertAngleOffset : public CMeasuredPointInput {
 public:
  CPlaneAndVertAngleOffset(const JobHandle& job, const QString& pointName);
  ~CPlaneAndVertAngleOffset() override;

  [[nodiscard]] QString GetTitle() const override;
  [[nodiscard]] PagePlace<CPreviewMapCtrl> GetOwnMapCtrl() override { return PagePlace<CPreviewMapCtrl>::Tab(); }

  /// Intersects the last angle shot with the plane and stores the point, with its notes. False when the sight misses
  /// the plane, the surveyor cancels or the store fails.
  bool StorePlanePoint();

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  bool OnInstrumentMessage(Param code, Param value) override;

 private:
  void OnDefinePlane();
  void OnMeasurePoint();
  void OnSetupChanged() override;
  void OnSettings();
  [[nodiscard]] bool MeasurePlanePoint(CShotData& shot, double& targetHeight, TextId instruction);
  [[nodiscard]] double DirectionOf(const CShotData& shot) const;
  [[nodiscard]] CLocation LocationOf(const CShotData& shot, double targetHeight) const;
  [[nodiscard]] QString NoteLine(const QString& name, double targetHeight, double horizontal, double zenith,
                                 double slopeDistance) const;
  void ShowPlane();
  void ShowStoredPoint(const CPointRecord& point);
  void ClearLists();

  CCompoundSmartTargetsCtrl m_targetRow;
  bool m_setupChanged = false;
  bool m_planeNotesPending = false;
  CShotData m_angleShot;
  CShotData m_planeShot1;
  CShotData m_planeShot2;
  double m_planeHeight1 = 0;
  double m_planeHeight2 = 0;
  QStringList m_notes;
};

}  // namespace corvane
