#pragma once

#include "corvane/controls/rows/distance_rows.h"
#include "corvane/controls/rows/offset_rows.h"
#include "corvane/controls/rows/point_rows.h"
#include "corvane/document/job_handle.h"
#include "corvane/features/ui/description_rows.h"
#include "corvane/routines/ui/solution_input.h"

namespace corvane {

class CNewOffsetDistancePoint;

/// Stores a point that cannot hold a prism from a shot to a target beside it and the taped offsets from the target to
/// the point: along the sight, at right angles to it and in height.
class COffsetShotDistance : public CSolutionInput {
 public:
  /// A screen opened over this one may have stored points: the name moves on past them.
  bool CanCloseAll(bool opening) override;
  COffsetShotDistance(const JobHandle& job, const QString& pointName);

  [[nodiscard]] QString GetTitle() const override;
  void RefreshSetupText();
  /// Takes the shot and stores the point; false when nothing was stored.
  [[nodiscard]] bool MeasureOffsetPoint();

  double m_rightLeft = 0;  ///< Metres, to the right as seen from the instrument.
  double m_inOut = 0;      ///< Metres, away from the instrument.
  double m_upDown = 0;     ///< Metres, up.

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  bool OnInstrumentMessage(Param code, Param value) override;
  /// Tells the distance rows that their distances lie at the station, with the offset's rise.
  Param OnChildRequest(Param wParam, Param lParam) override;

 private:
  void OnMeasure();
  void OnStationSetup();
  void ShowPreview(const CLocation& station, const CLocation& target, double direction);
  void ShowResults(const CPointRecord& point, const CNewOffsetDistancePoint& builder, const CLocation& station);
  void ShowTarget();
  void RedrawTraverse();

  JobHandle m_job;
  QString m_setupText;
  QString m_description;
  QString m_rightLeftLabel;
  QString m_pointName;
  CCompoundStorePointNoOptionControl m_pointRow;
  CCompoundSmartDescCtrl_Long m_descriptionRow;
  CCompoundOffsetControl m_rightLeftRow;
  CCompoundHorizontalDistanceControl m_inOutRow;
  CCompoundVerticalDistanceControl m_upDownRow;
};

}  // namespace corvane
