#pragma once

#include "corvane/controls/points/point_list_control.h"
#include "corvane/document/job_handle.h"
#include "corvane/editors/point_list.h"
#include "framework/ui/dialog.h"

namespace corvane {

/// The job's point list: every point in name order, filtered and searched, from which points are keyed in, edited or
/// looked at, and whose menu deletes and restores them. In view mode it only shows the details of a point.
class CEditCoordinateFileDlg : public CDialogCE {
 public:
  CEditCoordinateFileDlg(const JobHandle& job, bool viewOnly, Window* owner = nullptr);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnDialogShown() override;

 private:
  [[nodiscard]] std::vector<CPointRecord*> SelectedPoints() const;
  void Refill();
  void SelectRow(std::optional<std::size_t> row);
  void SelectPoint(const CPointRecord* point);
  void UpdateButtons();
  void OnFilterChosen();
  void OnFind();
  void OnFindNext();
  void OnNewPoint();
  void OnEdit();
  void ShowDetails(CPointRecord& point);

  JobHandle m_job;
  bool m_viewOnly;
  ShownPoints m_points;
  CPointListControl m_list;
  PointSearch m_searchBy = PointSearch::Name;
  QString m_searchText;
};

}  // namespace corvane
