#pragma once

#include <QComboBox>

#include "framework/namespace.h"
#include "platform/ui/window.h"

namespace framework {

/// <combo>: a drop-down list as wide as its longest entry. Adding entries selects none of them. Indexes are -1 for
/// none.
class CCustomComboBox : public QComboBox, public Window {
 public:
  CCustomComboBox();

  int AddString(const QString& text) { return InsertString(-1, text); }
  int AddString(TextId text);
  int AddStringWithData(const QString& text, Param data);
  int AddStringWithData(TextId text, Param data);
  /// At the end for an index of -1.
  int InsertString(int index, const QString& text);
  void DeleteString(int index);
  void ResetContent();

  [[nodiscard]] int GetCount() const { return count(); }
  [[nodiscard]] int GetCurSel() const { return currentIndex(); }
  void SetCurSel(int index) { setCurrentIndex(index); }
  [[nodiscard]] QString GetLBText(int index) const { return itemText(index); }
  /// Zero for an entry without data, and -1 for no entry.
  [[nodiscard]] Param GetItemData(int index) const;
  [[nodiscard]] bool HasItemData(int index) const { return itemData(index).isValid(); }
  void SetItemData(int index, Param data);
  [[nodiscard]] int FindItemData(Param data) const;

  /// Searches start after `start` and wrap round. This one ignores case and wants the whole text.
  [[nodiscard]] int FindStringExact(int start, const QString& text) const;
  /// Selects the entry that begins with the text, ignoring case; or, with exact case, the one that is the text.
  int SelectStringExact(int start, const QString& text);
  void SetExactCase(bool exact = true) { m_exactCase = exact; }

  /// The list is never narrower than the closed control.
  int SetDroppedWidth(int width);
  [[nodiscard]] int GetDroppedWidth() const { return m_droppedWidth; }
  int FitDroppedWidth(const QString& text);

  QString GetWindowText() const override { return currentText(); }
  void SetWindowText(const QString& text) override;
  void showPopup() override;

 protected:
  void ApplyLayout(const LayoutNode& node) override;
  void paintEvent(QPaintEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  [[nodiscard]] int Find(int start, const std::function<bool(const QString&)>& matches) const;

  int m_droppedWidth = 0;
  bool m_exactCase = false;
};

}  // namespace framework
