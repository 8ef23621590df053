#pragma once

#include <memory>

#include "corvane/controls/rows/point_rows.h"
#include "corvane/document/job_handle.h"
#include "corvane/routines/ui/solution_input.h"
#include "instruments/shot_data.h"

namespace corvane {

class CResultListControl;

/// Measures a point of the job from the current setup, shows how far the shot lies from it, and stores the shot as a
/// check shot of that point.
class CCheckPoint : public CSolutionInput {
 public:
  explicit CCheckPoint(const JobHandle& job);
  ~CCheckPoint() override;

  [[nodiscard]] QString GetTitle() const override;
  /// False when no shot was taken, or none could be stored.
  [[nodiscard]] bool MeasureCheckShot();
  void RefreshSetupText();

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnDestroy() override;
  bool OnInstrumentMessage(Param code, Param value) override;

 private:
  void OnMeasure();
  void OnStationSetup();
  void ShowTarget();
  void RedrawTraverse();
  void ShowCheckOnMap(CPreviewMapCtrl& map, const CPointRecord& checkPoint, const CLocation& measured);
  void ShowDifferences(const CLocation& known, const CLocation& measured, const CShotData& shot);

  JobHandle m_job;
  QString m_setupText;
  QString m_checkPointName;
  CCompoundExistingPointControl m_pointRow;
  std::unique_ptr<CResultListControl> m_results;
  bool m_hasMeasured = false;
};

}  // namespace corvane
