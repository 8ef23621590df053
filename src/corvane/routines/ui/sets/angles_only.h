#pragma once

#include "corvane/document/job_handle.h"
#include "corvane/routines/ui/sets/multiple_sideshots.h"

namespace corvane {

/// Stores a point from its horizontal and zenith angles alone: from one shot, or from angle sets paired with the
/// backsight sets of the setup as the multiple sideshots do.
class CAnglesOnlyMeasurement : public CMultipleSideshots {
 public:
  enum class Mode { SingleShot = 0, AngleSets = 1 };

  CAnglesOnlyMeasurement(const JobHandle& job, const QString& pointName);

  [[nodiscard]] QString GetTitle() const override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  [[nodiscard]] bool MeasureForesightSets() override;
  void PreparePoint(CNewTrssPoint& point) override;
  void OnMeasure() override;
  void OnAddBacksightSet() override;

 private:
  void OnModeClicked();
  [[nodiscard]] bool MeasureSingleShot();
  [[nodiscard]] bool MeasureAngleSets();

  Mode m_mode;
  bool m_radioClicked = false;
};

}  // namespace corvane
