#pragma once

#include <memory>

#include <QPointer>

#include "corvane/controls/completions.h"
#include "corvane/namespace.h"
#include "framework/ui/controls/easy_edit.h"

namespace corvane {

class CCleverListCtrl;
class CJobFileDoc;

/// An edit with a drop-down list of everything the job holds of its kind: all its point names, or all its
/// descriptions, in the job's order. While the list is open, typing moves it to the first entry at or after the text
/// and selects that entry when it begins with the text; Up and Down move the selection, and Enter or a double tap
/// puts the selected entry into the edit. The edit keeps the keyboard throughout.
class CCleverEdit : public CEasyEdit {
 public:
  ~CCleverEdit() override;

  /// The job whose entries the list offers, which outlives the edit. Until one is handed, the job open in the program.
  void SetJob(const CJobFileDoc& job) { m_job = &job; }

  /// Opens the list unless it is open, and then gives the edit the focus.
  void ShowList();
  /// False when it is open already, the edit is not shown, or the job holds nothing of the kind.
  bool OpenList();
  void CloseList();
  [[nodiscard]] bool IsListOpen() const { return !m_list.isNull(); }
  /// Empty when the list is closed, or no entry is selected.
  [[nodiscard]] QString GetSelectedEntry() const;
  /// The entry to which typing moved the list, selected or not; empty when it is closed.
  [[nodiscard]] QString GetFocusedEntry() const;

  bool PreTranslateMessage(const KeyEvent& key) override;
  /// A text set by the screen moves an open list, and opens none.
  void SetWindowText(const QString& text) override;

 protected:
  /// The job handed to the edit, or else the one open in the program; null while there is none.
  [[nodiscard]] const CJobFileDoc* Job() const;

  /// The job's entries of the edit's kind.
  [[nodiscard]] virtual std::unique_ptr<CompletionEntries> Entries() const = 0;
  /// On coming to the edit from elsewhere, and before the Down key opens the list: decides whether typing opens it.
  virtual void ResetAutoShow() { m_bAutoShowSuppressed = false; }

  void OnTextChanged() override;
  void OnDestroy() override { CloseList(); }
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

  /// While set, a change of the text does not open the list. Set when the list closes, so that typing on after
  /// Escape leaves it closed until the edit is entered again or Down is pressed.
  bool m_bAutoShowSuppressed = false;

 private:
  friend class CCleverListCtrl;

  /// Moves the open list to the entry for the text.
  void UpdateListSelection();
  void AcceptSelection();
  void MoveSelection(int step);

  const CJobFileDoc* m_job = nullptr;
  std::unique_ptr<CompletionEntries> m_entries;  // while the list is open
  QPointer<CCleverListCtrl> m_list;
};

/// For the name of a point of the job. Only letters, digits and "_" can be typed, and the list opens only when asked
/// for.
class CCleverEditPointName : public CCleverEdit {
 protected:
  std::unique_ptr<CompletionEntries> Entries() const override;
  void ResetAutoShow() override { m_bAutoShowSuppressed = true; }
  void keyPressEvent(QKeyEvent* event) override;
};

/// For a point's description. The list opens as the surveyor types, when the program is set to, and with Down.
class CCleverEditDescription : public CCleverEdit {
 public:
  /// Replaces the codes of the description file by their descriptions, as happens on leaving the edit. "&" and "*"
  /// join the parts, and a part behind "*" stays as it is.
  void ExpandDescriptionCodes();

 protected:
  std::unique_ptr<CompletionEntries> Entries() const override;
  void focusOutEvent(QFocusEvent* event) override;
};

}  // namespace corvane
