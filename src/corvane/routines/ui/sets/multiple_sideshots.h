#pragma once

#include <memory>

#include "corvane/controls/rows/point_rows.h"
#include "corvane/document/job_handle.h"
#include "corvane/features/ui/description_rows.h"
#include "corvane/routines/ui/solution_input.h"
#include "corvane/setup/rep_set.h"

namespace corvane {

class CNewTrssPoint;
class CResultListControl;

/// Measures sideshot points in as many sets as the station setup measured to its backsight, pairs each foresight set
/// with the backsight set in its place, and stores every point from the mean of its sets. The points of one run are
/// tied together by one radial record.
class CMultipleSideshots : public CSolutionInput {
 public:
  /// A screen opened over this one may have stored points: the name moves on past them.
  bool CanCloseAll(bool opening) override;
  CMultipleSideshots(const JobHandle& job, const QString& pointName);
  ~CMultipleSideshots() override;
  CMultipleSideshots(const CMultipleSideshots&) = delete;
  CMultipleSideshots& operator=(const CMultipleSideshots&) = delete;

  [[nodiscard]] QString GetTitle() const override;
  /// Takes the backsight sets of the setup again, and shows them.
  void Refresh();
  /// Measures and stores the point of the row; false when nothing was stored.
  [[nodiscard]] bool MeasurePoint();

 protected:
  CMultipleSideshots(const JobHandle& job, DialogId layout, const QString& pointName);

  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnDestroy() override;
  bool OnInstrumentMessage(Param code, Param value) override;

  /// Measures the foresight sets of the point; false when the surveyor stopped.
  [[nodiscard]] virtual bool MeasureForesightSets();
  /// Readies the builder of a point from the row and the description.
  virtual void PreparePoint(CNewTrssPoint& point);
  /// Stores the point from the kept foresight sets; false when nothing was stored.
  [[nodiscard]] bool StoreFromSets();
  /// Shows the point stored from the shot in both result lists, and the map.
  void ShowStoredPoint(const CPointRecord& point, const CShotData& shot);
  void ExchangeCommonControls(CDataExchange& dx);
  /// After a point was stored: the next free name, in a new row.
  void MoveToNextPoint();
  [[nodiscard]] CResultListControl& GetSummary() { return *m_summary; }
  virtual void OnMeasure();
  virtual void OnAddBacksightSet();
  /// Whether the remembered backsight sets belong to the setup in force; drops them, saying so, when they do not.
  [[nodiscard]] bool CheckBacksightSets();
  /// Gives each foresight set the pointings of its backsight set and stores it. False when a set cannot be written.
  [[nodiscard]] bool PairWithBacksightSets();
  void OnStationSetup();
  void StoreRadialRecord(const CDbId& store);
  void RefreshSetupText();
  void ShowTarget();
  void RedrawTraverse();

 protected:
  JobHandle m_job;
  QString m_setupText;
  QString m_description;
  int m_setCount;
  QString m_pointName;
  ExistingPointAction m_entryMode = ExistingPointAction::None;
  CCompoundStorePointNoOptionControl m_pointRow;
  CCompoundSmartDescCtrl_Long m_descriptionRow;
  std::unique_ptr<CResultListControl> m_summary;
  bool m_ready = false;
  CRepSetList m_backsightSets;
  CRepSetList m_foresightSets;

 private:
  DbIdList m_storeIds;
  CDbId m_backsightSetupId;
  CDbId m_radialId;
};

}  // namespace corvane
