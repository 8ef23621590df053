#pragma once

#include <vector>

#include "corvane/controls/points/point_icons.h"
#include "corvane/document/job_handle.h"
#include "corvane/editors/picture_list.h"
#include "corvane/namespace.h"
#include "framework/ui/dialog.h"

namespace corvane {

/// Every picture of the job with its file's date, size and notes: to view, to remove, and the way new pictures are
/// named.
class CStillPicturesManageDlg : public CDialogCE {
 public:
  explicit CStillPicturesManageDlg(const JobHandle& job, Window* owner = nullptr);

 protected:
  void OnInitDialog() override;
  void OnDestroy() override;
  bool PreTranslateMessage(const KeyEvent& key) override;

 private:
  void Fill();
  void UpdateButtons();
  void ShowFreeSpace();
  void OnView();
  void OnDelete();
  void OnColumnClick(int column);
  void ShowRows();

  JobHandle m_job;
  std::vector<StillPictureRow> m_rows;
  PointIconImages m_pointIcons;
  PictureSortState m_sortState = 0;
};

}  // namespace corvane
