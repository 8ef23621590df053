#pragma once

#include "corvane/document/job_handle.h"
#include "corvane/namespace.h"
#include "framework/ui/controls/list_ctrl.h"
#include "framework/ui/dialog.h"

namespace corvane {

struct BacksightSets;

/// Measures further backsight sets for the setup in force on `job`, and lists all of them with their face differences
/// and means, so that the surveyor can leave sets out of the mean, delete them, or turn back to the backsight.
class CStationSetupBacksight_AddSet : public CDialogCE {
 public:
  /// The modes are the backsight's kinds: 0 an azimuth only, 1 a point, 2 with distances, 3 and 4 named.
  CStationSetupBacksight_AddSet(const JobHandle& job, QString backsightName, int mode);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void Refresh(bool keepSelection);
  void OnMeasure();
  void OnDelete();
  void OnListClick(int row, int column);
  void OnTurnToBacksight();
  [[nodiscard]] QStringList RowOf(std::size_t position, bool marked) const;
  [[nodiscard]] BacksightSets& Remembered() const;

  JobHandle m_job;
  QString m_backsightName;
  int m_mode;
  int m_setCount = 1;
  QString m_title;
  CEasyListCtrl m_list;
};

}  // namespace corvane
