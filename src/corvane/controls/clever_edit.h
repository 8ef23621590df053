#pragma once

#include <QPointer>
#include <QStringList>

#include "corvane/namespace.h"
#include "framework/ui/controls/easy_edit.h"

namespace corvane {

class CCleverListCtrl;

/// An edit that can drop a list of what the job holds of its kind. The edit keeps the focus: the list shows the entries
/// that begin with the typed text, the first selected, and closes while none is left to complete it; the arrow keys
/// move its selection, and Enter or a tap takes the entry.
class CCleverEdit : public CEasyEdit {
 public:
  ~CCleverEdit() override;

  /// Opens the list, and gives the edit the focus.
  void ShowList();
  /// False when it is open already, or no entry would complete the text.
  bool OpenList();
  void CloseList();
  [[nodiscard]] bool IsListOpen() const { return !m_list.isNull(); }
  /// Empty when the list is closed, or no entry begins with the typed text.
  [[nodiscard]] QString GetSelectedEntry() const;

  bool PreTranslateMessage(const KeyEvent& key) override;

 protected:
  /// The entries, in the order of `IsBefore`.
  [[nodiscard]] virtual QStringList GetEntries() const = 0;
  [[nodiscard]] virtual bool IsBefore(const QString& first, const QString& second) const = 0;
  /// Whether typing and the Down key open the list.
  [[nodiscard]] virtual bool OpensByItself() const = 0;

  void OnTextChanged() override;
  void OnDestroy() override { CloseList(); }
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void UpdateListSelection();
  void AcceptSelection();

  QStringList m_entries;  // While the list is open. They share their characters with the job's.
  QPointer<CCleverListCtrl> m_list;
  bool m_dismissed = false;
};

/// For the name of a point of the job. Only letters, digits and "_" can be typed.
class CCleverEditPointName : public CCleverEdit {
 protected:
  QStringList GetEntries() const override;
  bool IsBefore(const QString& first, const QString& second) const override;
  bool OpensByItself() const override { return false; }
  void keyPressEvent(QKeyEvent* event) override;
};

/// For a point's description.
class CCleverEditDescription : public CCleverEdit {
 public:
  /// Replaces the codes of the description file by their descriptions, as happens on leaving the edit. "&" and "*"
  /// join the parts, and a part behind "*" stays as it is.
  void ExpandDescriptionCodes();

 protected:
  QStringList GetEntries() const override;
  bool IsBefore(const QString& first, const QString& second) const override;
  bool OpensByItself() const override { return true; }
  void focusOutEvent(QFocusEvent* event) override;
};

}  // namespace corvane
