#pragma once

#include <vector>

#include <QString>

#include "corvane/namespace.h"
#include "framework/ui/dialog.h"

namespace corvane {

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
  explicit CEditDescriptionList(Window* owner = nullptr);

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

  /// The database in order, taken again after each change, so that rows are found without walking it.
  std::vector<QString> m_rows;
};

}  // namespace corvane
