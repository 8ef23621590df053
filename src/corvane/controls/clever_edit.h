#pragma once

#include <memory>

#include <QPointer>
#include <QStringList>

#include "corvane/controls/completions.h"
#include "corvane/namespace.h"
#include "framework/ui/controls/easy_edit.h"

namespace corvane {

class CCleverListCtrl;
class CJobFileDoc;

/// An edit that can drop a list of what the job holds of its kind. The edit keeps the focus: the list shows the entries
/// that begin with the typed text, the first selected, and closes while none is left to complete it; the arrow keys
/// move its selection, and Enter or a tap takes the entry. The list holds a few pages of entries, and takes more from
/// the job as it is scrolled to its end.
class CCleverEdit : public CEasyEdit {
 public:
  ~CCleverEdit() override;

  /// The job whose entries the list offers, which outlives the edit. Until one is handed, the job open in the program.
  void SetJob(const CJobFileDoc& job) { m_job = &job; }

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
  /// The job handed to the edit, or else the one open in the program; null while there is none.
  [[nodiscard]] const CJobFileDoc* Job() const;

  /// The entries that complete the text, in the list's order.
  [[nodiscard]] virtual std::unique_ptr<Completions> FindCompletions(const QString& typed) const = 0;
  /// Whether the text is one of the entries in full, ignoring case.
  [[nodiscard]] virtual bool IsEntry(const QString& typed) const = 0;
  /// Whether typing and the Down key open the list.
  [[nodiscard]] virtual bool OpensByItself() const = 0;

  void OnTextChanged() override;
  void OnDestroy() override { CloseList(); }
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  friend class CCleverListCtrl;

  void UpdateListSelection();
  void AcceptSelection();
  /// Starts the entries for the text afresh: false when none completes it.
  bool FindEntries();
  /// Takes further entries from the job until the list holds the row, or the job has no more.
  void TakeEntriesThrough(int row);
  /// Whether the typing has left the list nothing more to offer: the text is one of its entries in full.
  [[nodiscard]] bool IsTypedInFull() const;

  const CJobFileDoc* m_job = nullptr;
  QStringList m_entries;  // Taken so far, while the list is open. They share their characters with the job's.
  std::unique_ptr<Completions> m_more;  // Those not yet taken.
  QPointer<CCleverListCtrl> m_list;
  bool m_dismissed = false;
};

/// For the name of a point of the job. Only letters, digits and "_" can be typed.
class CCleverEditPointName : public CCleverEdit {
 protected:
  std::unique_ptr<Completions> FindCompletions(const QString& typed) const override;
  bool IsEntry(const QString& typed) const override;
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
  std::unique_ptr<Completions> FindCompletions(const QString& typed) const override;
  bool IsEntry(const QString& typed) const override;
  bool OpensByItself() const override { return true; }
  void focusOutEvent(QFocusEvent* event) override;
};

}  // namespace corvane
