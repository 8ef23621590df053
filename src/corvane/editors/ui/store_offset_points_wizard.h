#pragma once

#include <memory>
#include <vector>

#include "corvane/controls/rows/point_rows.h"
#include "corvane/controls/rows/station_rows.h"
#include "corvane/document/job_handle.h"
#include "corvane/editors/offset_points.h"
#include "corvane/features/ui/description_rows.h"
#include "corvane/stakeout/ui/offset/offset_staking_wizard.h"
#include "framework/ui/dialog.h"

namespace corvane {

class CPointRecord;
class CPolyRecord;
class CPreviewMapCtrl;
class CStoreOffsetPointsWizard;

/// The last page of storing offset points: the stations, the interval, which points of each set, the first name and
/// the description. Store computes and stores the points along the wizard's line and shows them on a map. The page
/// keeps the points that it stored, which belong to the job.
class CStoreOffsetPointsSetup : public CWizardCEPage {
 public:
  static constexpr DialogId kPageId{219};

  explicit CStoreOffsetPointsSetup(CStoreOffsetPointsWizard& wizard);

  bool IsPageAvailable(bool forward) override;
  /// A screen opened over this one may have stored points: the first name moves on past them.
  bool CanCloseAll(bool opening) override;

  [[nodiscard]] const std::vector<CPointRecord*>& GetStoredPoints() const { return m_stored; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void OnStore();
  void OnToggleAll();
  [[nodiscard]] bool CheckStations();
  /// Stores the sets of the whole walk; gives the number of points stored, 0 when the surveyor cancels the prompt.
  int StoreOffsetPoints();
  void ShowToggleText();
  void ShowSecondOffsetChecks();
  void ShowName(const QString& name);

  CStoreOffsetPointsWizard& m_wizard;
  OffsetPointChoice m_choice;
  double m_startStation = 0;
  double m_endStation = 0;
  QString m_pointName;
  QString m_description;
  bool m_toggle = true;
  bool m_firstEntry = true;
  std::int32_t m_shownLineKey = 0;
  std::vector<CPointRecord*> m_stored;

  CCompoundStationControl m_startRow;
  CCompoundStationControl m_endRow;
  CCompoundStorePointNoOptionControl m_nameRow;
  CCompoundSmartDescCtrl_Long m_descriptionRow;
};

/// The line and the points stored along it, on a map. It stores nothing.
class CViewStoreOffsetPointsDlg : public CDialogCE {
 public:
  CViewStoreOffsetPointsDlg(QString text, const CPolyRecord& line, const std::vector<CPointRecord*>& points,
                            Window* owner = nullptr);
  ~CViewStoreOffsetPointsDlg() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  QString m_text;
  const CPolyRecord& m_line;
  const std::vector<CPointRecord*>& m_points;
  std::unique_ptr<CPreviewMapCtrl> m_map;
};

/// Stores points across a line of the job at an interval of stations, without measuring: the line and its section
/// come from the offset-staking pages, and are remembered for the next run as offset staking remembers them.
class CStoreOffsetPointsWizard : public COffsetStakingWizardBaseClass {
 public:
  explicit CStoreOffsetPointsWizard(const JobHandle& job);
  ~CStoreOffsetPointsWizard() override;

  [[nodiscard]] const JobHandle& Job() const { return m_job; }
  [[nodiscard]] unsigned GetHelpId() const override;
  /// The section's widths and cross slopes as offsets and grades; the curb or ditch is the second offset.
  [[nodiscard]] OffsetDefinition Definition() const;

 private:
  JobHandle m_job;
  CStoreOffsetPointsSetup m_storePage;
};

/// Command 32865. In the GNSS mode the survey is started first; nothing opens when it cannot start.
void RunStoreOffsetPoints(const JobHandle& job);

}  // namespace corvane
