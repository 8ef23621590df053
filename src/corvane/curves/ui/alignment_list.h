#pragma once

#include <memory>

#include "corvane/document/job_handle.h"
#include "corvane/namespace.h"
#include "framework/ui/controls/list_ctrl.h"
#include "framework/ui/controls/menu_button.h"
#include "framework/ui/dialog.h"

namespace corvane {

class CPolyRecord;
class CPreviewMapCtrl;

/// Whether the alignment opens for viewing only: it is temporary, it is a road-XML road's, or it holds elements that
/// the alignment editor cannot build.
[[nodiscard]] bool IsViewOnlyAlignment(const CPolyRecord& alignment);

/// The job's alignments, with previews of the one chosen, to delete them or import one from a legacy road file. The
/// list borrows the job's records and fills itself again after every change made here.
class CEditAlignment : public CDialogCE {
 public:
  explicit CEditAlignment(const JobHandle& job, Window* owner = nullptr);
  ~CEditAlignment() override;

  /// The alignment of the first row chosen; none, after message 2907 unless `quiet`, when no row is.
  [[nodiscard]] CPolyRecord* GetSelectedAlignment(bool quiet) const;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  bool PreTranslateMessage(const KeyEvent& key) override;
  bool CanCloseAll(bool opening) override;
  virtual void OnRowActivated() { OnEdit(); }
  /// Whether the list shows a temporary alignment of a road-XML road, which the chooser offers and this screen not.
  [[nodiscard]] virtual bool ListsTemporaryRoadAlignments() const { return false; }

  /// Fills the list and chooses the row at `index`, clamped to the rows there are.
  void FillAndSelectIndex(int index);
  /// Fills the list and chooses the row that shows the same alignment, or the first row.
  void FillAndSelectRecord(const CPolyRecord* alignment);

 private:
  void Fill();
  void RefreshSelection();
  void OnNew();
  void OnEdit();
  void OnDelete();
  void OnImportLegacyRoad();
  void OnCreatePoints();

  JobHandle m_job;
  CEasyListCtrl m_list;
  std::unique_ptr<CPreviewMapCtrl> m_plan;
  std::unique_ptr<CPreviewMapCtrl> m_profile;
  CMenuButton m_menu;
};

/// The job's alignments, to choose one.
class CAlignmentChooser : public CEditAlignment {
 public:
  /// `selected`, when given, is the row chosen on opening.
  explicit CAlignmentChooser(const JobHandle& job, const CPolyRecord* selected = nullptr, Window* owner = nullptr);

  /// After OK.
  [[nodiscard]] CPolyRecord* GetChosenAlignment() const { return m_chosen; }

 protected:
  void OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnRowActivated() override { OnOK(); }
  [[nodiscard]] bool ListsTemporaryRoadAlignments() const override { return true; }

 private:
  const CPolyRecord* m_selected;
  CPolyRecord* m_chosen = nullptr;
};

}  // namespace corvane
