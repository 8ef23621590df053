#pragma once

#include <vector>

#include "corvane/document/job_handle.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/namespace.h"
#include "framework/ui/controls/list_ctrl.h"
#include "framework/ui/dialog.h"
#include "jobfile/db_id.h"

namespace corvane {

class CPolyRecord;

/// The breakline polylines of a surface built from points: listed with their first points, the one selected shown in
/// plan and in profile. The surveyor adds a polyline of the job, defines a new one, edits one or removes entries. It
/// works on the list it is given, which the caller takes back however it closes; it rebuilds no surface.
class CEditBreaklinesDlg : public CDialogCE {
 public:
  explicit CEditBreaklinesDlg(const JobHandle& job);

  /// Record ids, in order. Ids whose polyline is gone keep their place without a row.
  std::vector<CDbId> m_breaklines;

  bool PreTranslateMessage(const KeyEvent& key) override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void FillList(int select);
  void UpdateSelection();
  void OnEdit();
  void OnRemove();
  void OnNew();
  void OnAddExisting();
  void ClearMaps();
  [[nodiscard]] std::vector<int> SelectedRows() const;

  JobHandle m_job;
  CEasyListCtrl m_list;
  CMiniPreviewMapCtrl m_planMap;
  CMiniPreviewMapCtrl m_profileMap;
  /// The polylines of the rows, in row order.
  std::vector<CPolyRecord*> m_rows;
};

/// The names of a polyline's first four points, with ", ..." when a fifth follows.
[[nodiscard]] QString BreaklinePointNames(const CPolyRecord& polyline);

}  // namespace corvane
