#pragma once

#include <QStringList>

#include "corvane/controls/small_controls.h"
#include "framework/ui/dialog.h"

namespace corvane {

/// Asks which of some texts, such as the profiles of a file, to take: a list of checks with buttons that tick all or
/// none. Its accept button, captioned by the caller, ends it once at least one is ticked.
class CCheckListPrompt : public CDialogCE {
 public:
  CCheckListPrompt(QString title, QString acceptCaption);

  void SetItems(const QStringList& items) { m_items = items; }
  /// Whether every text starts ticked; by default none does.
  void SetStartTicked(bool ticked) { m_startTicked = ticked; }
  /// The ticked texts in the list's order; valid after the prompt ended with OK.
  void GetCheckedItems(QStringList& checked) const { checked = m_checked; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void CheckAll(bool checked);
  void OnAccept();

  QString m_title;
  QString m_acceptCaption;
  QStringList m_items;
  QStringList m_checked;
  bool m_startTicked = false;
  COptionListCtrl m_list;
};

}  // namespace corvane
