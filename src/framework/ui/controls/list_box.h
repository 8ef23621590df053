#pragma once

#include <QListWidget>

#include "framework/namespace.h"
#include "framework/ui/data_exchange.h"

namespace framework {

/// <listbox>: a short list of one column, which scrolls sideways for a long entry. Indexes are -1 for none.
class CEasyListBox : public QListWidget, public Window {
 public:
  CEasyListBox();

  int AddString(const QString& text) { return InsertString(-1, text); }
  /// At the end for an index of -1.
  int InsertString(int index, const QString& text);
  /// The number of entries left.
  int DeleteString(int index);
  void ResetContent();

  [[nodiscard]] int GetCount() const { return count(); }
  [[nodiscard]] int GetCurSel() const;
  void SetCurSel(int index);
  [[nodiscard]] QString GetText(int index) const;
  [[nodiscard]] Param GetItemData(int index) const;
  void SetItemData(int index, Param data);

  QString GetWindowText() const override { return GetText(GetCurSel()); }
  QSize sizeHint() const override;

 protected:
  void ApplyLayout(const LayoutNode& node) override;
};

/// A list to read, such as notes or messages, whose entries wrap and cannot be selected.
class CWordWrapListBox : public CEasyListBox {
 public:
  CWordWrapListBox();
};

void DDX_WordWrapListBox(CDataExchange& dx, ControlId id, CWordWrapListBox& list);

}  // namespace framework
