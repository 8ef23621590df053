#pragma once

#include <vector>

#include "corvane/controls/points/select_design_points_row.h"
#include "corvane/document/job_handle.h"
#include "corvane/stakeout/wizard/design_points.h"
#include "framework/ui/controls/list_ctrl.h"
#include "framework/ui/dialog.h"
#include "jobfile/db_id.h"

namespace corvane {

class CManageDesignPointsDlg;
class CPointRecord;

/// The manage dialog's list of design points, each with the picture of its state: staked, the station or backsight
/// of the setup, or a plain design point. Its rows come from the dialog's list of points as they are shown.
class CDesignPointListControl : public CEasyListCtrl {
 public:
  explicit CDesignPointListControl(CManageDesignPointsDlg& owner) : m_owner(owner) {}
  ~CDesignPointListControl() override;

  /// Takes the points to show, borrowed, with the pictures and the two columns.
  void Init(const std::vector<CPointRecord*>& points);
  void UpdateItemCount();
  [[nodiscard]] CPointRecord* GetItemRecord(int row) const;

  [[nodiscard]] QString GetItemText(int row, int column) const override;
  [[nodiscard]] int GetItemImage(int row) const override;

 private:
  CManageDesignPointsDlg& m_owner;
  const std::vector<CPointRecord*>* m_points = nullptr;
  int m_imagePoint = -1;
  int m_imageStaked = -1;
  int m_imageOccupied = -1;
  int m_imageBacksight = -1;
};

/// Adds points to the design point list, removes them, and sets or clears their staked marks. Opened from the
/// point-list setup page it hands back the point chosen there. The list is the design point list of the job.
class CManageDesignPointsDlg : public CDialogCE {
 public:
  CManageDesignPointsDlg(const JobHandle& job, CSelection& designList, Window* opener = nullptr);

  /// The job whose design points the dialog manages.
  [[nodiscard]] const JobHandle& Job() const { return m_job; }

  /// The point chosen for the opener; none when none was.
  CDbId m_chosenPoint;

  [[nodiscard]] CDesignPointListControl& GetList() { return m_list; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  bool QueryCancel() override;

 private:
  void RebuildShownPoints();
  void RefreshCounts();
  void UpdateButtons();
  void MarkSelected(bool staked);
  void OnRemove();
  void OnClearStakedMarks();
  void OnRemoveAllShown();
  void OnFilterChosen();
  void OnPointsChosen(CPointRecord* point);
  void OnLineChosen(const CPolyRecord& line);
  void OnListDoubleClick(int row);
  void ShowRowCount();
  [[nodiscard]] std::vector<CPointRecord*> SelectedPoints() const;

  JobHandle m_job;
  CDesignPointListControl m_list;
  CCompoundSelectDesignPointsControl m_selectControl;
  std::vector<CPointRecord*> m_shownPoints;
  DesignPointFilter m_filter;
  CSelection& m_designList;
  Window* m_opener;
  bool m_ready = false;
  int m_stakedCount = 0;
};

/// The main frame's command: the dialog on the design point list, for no page.
void RunManageDesignPoints(const JobHandle& job);

}  // namespace corvane
