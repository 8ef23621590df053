#pragma once

#include <memory>

#include "corvane/document/job_handle.h"
#include "corvane/namespace.h"
#include "framework/ui/controls/list_ctrl.h"
#include "framework/ui/dialog.h"

namespace corvane {

class CPolyRecord;
class CPreviewMapCtrl;

/// The job's polylines, with a preview of the one chosen, to make new ones, edit or delete them.
class CEditPolylines : public CDialogCE {
 public:
  explicit CEditPolylines(const JobHandle& job, Window* owner = nullptr)
      : CEditPolylines(job, /*manyAtOnce=*/true, owner) {}
  ~CEditPolylines() override;

  /// The polyline of the first row chosen; none, after message 2206 unless `quiet`, when no row is.
  [[nodiscard]] CPolyRecord* GetSelectedPolyline(bool quiet) const;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  bool PreTranslateMessage(const KeyEvent& key) override;
  bool CanCloseAll(bool opening) override;
  virtual void OnRowActivated() { OnEdit(); }

  /// `manyAtOnce` lets several rows be chosen, to delete them together.
  CEditPolylines(const JobHandle& job, bool manyAtOnce, Window* owner);
  void Fill(int selected);

 private:
  void UpdateButtons();
  void OnNew();
  void OnEdit();
  void OnDelete();

  JobHandle m_job;
  CEasyListCtrl m_list;
  std::unique_ptr<CPreviewMapCtrl> m_preview;
};

/// The job's polylines, to choose one.
class CPolylineChooser : public CEditPolylines {
 public:
  explicit CPolylineChooser(const JobHandle& job, Window* owner = nullptr);

  /// After OK.
  [[nodiscard]] CPolyRecord* GetChosenPolyline() const { return m_chosen; }

 protected:
  void OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnRowActivated() override { OnOK(); }

 private:
  CPolyRecord* m_chosen = nullptr;
};

}  // namespace corvane
