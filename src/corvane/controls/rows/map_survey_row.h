#pragma once

#include "corvane/controls/rows/point_rows.h"
#include "corvane/features/ui/description_rows.h"

namespace corvane {

/// The strip of the map screen in which the surveyor names and describes the next point to measure: a point-name row
/// and a description row with feature codes. Bind it with DDX_CompoundControl, and read its members.
class CCompoundMapSurveyControl : public CCompoundControl {
 public:
  /// The description starts as the last one stored.
  explicit CCompoundMapSurveyControl(const QString& pointName);

  QString m_strPointName;
  /// What the surveyor chose to do when the name was taken, at the last reading.
  ExistingPointAction m_nPointExistsChoice = ExistingPointAction::None;
  QString m_strDescription;

  /// The rows themselves, for the screen that measures the point.
  [[nodiscard]] CCompoundForesightControl& GetPointRow() { return m_ctlStorePoint; }
  [[nodiscard]] CCompoundSmartDescCtrl& GetDescriptionRow() { return m_ctlDescription; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  CCompoundForesightControl m_ctlStorePoint;
  CCompoundSmartDescCtrl m_ctlDescription;
};

}  // namespace corvane
