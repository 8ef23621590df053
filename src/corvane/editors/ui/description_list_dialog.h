#pragma once

#include <vector>

#include <QString>

#include "corvane/document/job_handle.h"
#include "corvane/namespace.h"
#include "framework/ui/dialog.h"

namespace corvane {

class CDescriptionDatabase;

/// One description, new or changed.
class CEditDescriptionDlg : public CDialogCE {
 public:
  explicit CEditDescriptionDlg(Window* owner = nullptr);

  QString m_text;
  bool m_isNew = true;

 protected:
  void OnInitDialog() override;
  void DoDataExchange(CDataExchange& dx) override;
};

/// The job's list of descriptions, changed at once: add, change and delete them, and save them to the description
/// file or to another, which may then become the description file.
class CEditDescriptionList : public CDialogCE {
 public:
  explicit CEditDescriptionList(const JobHandle& job, Window* owner = nullptr);

 protected:
  void OnInitDialog() override;

 private:
  void Refresh(const QString& select = {});
  void UpdateButtons();
  [[nodiscard]] std::vector<QString> SelectedTexts() const;
  void OnEdit();
  void OnAdd();
  void OnDeleteSelected();
  void OnDeleteAll();
  void OnSave();
  void OnSaveAs();
  /// The job's descriptions; none while no job is open, when the list is shown empty and cannot change.
  [[nodiscard]] CDescriptionDatabase* Descriptions() const;

  JobHandle m_job;
  /// The database in order, taken again after each change, so that rows are found without walking it.
  std::vector<QString> m_rows;
};

}  // namespace corvane
