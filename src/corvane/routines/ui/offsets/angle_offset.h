#pragma once

#include <memory>

#include "corvane/controls/rows/point_rows.h"
#include "corvane/document/job_handle.h"
#include "corvane/features/ui/description_rows.h"
#include "corvane/routines/ui/solution_input.h"
#include "instruments/shot_data.h"

namespace corvane {

class CNewOffsetAnglePoint;
class CResultListControl;

/// Stores a point that cannot hold a prism from a distance shot to a prism beside it and an angle shot to the point.
/// In the horizontal variant the angle shot gives the direction, as to the centre of a tree; in the vertical one it
/// gives the height above or below the prism, and one distance shot serves any number of angle shots.
class COffsetShotAngle : public CSolutionInput {
 public:
  /// A screen opened over this one may have stored points: the name moves on past them.
  bool CanCloseAll(bool opening) override;
  COffsetShotAngle(const JobHandle& job, const QString& pointName, bool vertical);
  ~COffsetShotAngle() override;

  [[nodiscard]] QString GetTitle() const override;
  void RefreshSetupText();
  /// Stores the point from the two shots; false when nothing was stored.
  [[nodiscard]] bool StoreOffsetPoint();

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  bool OnInstrumentMessage(Param code, Param value) override;

 private:
  void OnFirstButton() { OnMeasure(!m_vertical); }
  void OnSecondButton() { OnMeasure(m_vertical); }
  void OnMeasure(bool angleShot);
  void MeasureDistanceShot();
  void MeasureAngleShot();
  void ShowResults(const CPointRecord& point, const CNewOffsetAnglePoint& builder);
  void AddDistanceLines(CResultListControl& list, const CShotData& shot);
  void OnStationSetup();
  void ShowTarget();
  void RedrawTraverse();

  JobHandle m_job;
  QString m_setupText;
  QString m_description;
  QString m_pointName;
  CCompoundStorePointNoOptionControl m_pointRow;
  CCompoundSmartDescCtrl_Long m_descriptionRow;
  std::unique_ptr<CResultListControl> m_steps;
  bool m_vertical;
  CShotData m_distanceShot{kShotEverything};
  CShotData m_angleShot{kShotEverything};
  bool m_distanceShotTaken = false;
  bool m_angleShotTaken = false;
};

}  // namespace corvane
