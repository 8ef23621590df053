#pragma once

#include <array>
#include <functional>

#include "corvane/document/job_handle.h"
#include "corvane/editors/note_history.h"
#include "corvane/jobdata/notes/note_codes.h"
#include "corvane/namespace.h"
#include "framework/ui/easy_tab.h"
#include "jobfile/db_id.h"

namespace corvane {

class CRawNote;
class NoteSelectionKeeper;

/// The sixteen quick codes, each of which puts its text into the note; in edit mode a code's button changes it.
class CRawNoteCodeTab : public CEasyTabPage {
 public:
  explicit CRawNoteCodeTab(CRawNote& owner);

  [[nodiscard]] bool IsQuickCode(const QString& text) const { return m_codes.IsQuickCode(text); }
  [[nodiscard]] const CNoteCodes& GetCodes() const { return m_codes; }
  void OnActivate(bool active) override;

 protected:
  void OnInitDialog() override;

 private:
  void ShowCodes();
  void SetEditMode(bool on);
  void OnCode(int index);
  void OnReset();

  CRawNote& m_owner;
  CNoteCodes m_codes;
  bool m_editMode = false;
};

/// The notes stored lately, to be used again.
class CRawNoteHistoryTab : public CEasyTabPage {
 public:
  explicit CRawNoteHistoryTab(CRawNote& owner);

  void Fill();
  /// Selects the first entry that begins with the text; false when none does.
  bool SelectMatchingEntry(const QString& text);
  void ClearSelection();

 protected:
  void OnInitDialog() override;

 private:
  void SortHistory();
  void EnableButtons(bool enable);
  [[nodiscard]] QString SelectedText() const;
  void OnUse();
  void OnRemove();

  CRawNote& m_owner;
};

/// Stores notes, about one record of the job or about none. The note can be typed, put together from quick codes or
/// taken from the notes stored lately. The dialog stays open for the next note until it is closed.
class CRawNote : public CDialogCE {
 public:
  /// Without a record the notes stand alone in the raw data.
  explicit CRawNote(const JobHandle& job, const CDbId& record = {}, Window* owner = nullptr);

  /// Called with each note that is stored.
  std::function<void(const CDbId&)> m_onStored;

  /// Puts a code's or a past note's text into the note: in the place of the selection, or of the whole text where
  /// that was the beginning of the past note chosen.
  void InsertText(const QString& text);
  /// Brings the history up to date with the codes, and shows it.
  void Refresh();
  [[nodiscard]] QString GetNoteText() const;
  void SetHistoryMatch(bool match) { m_historyMatch = match; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnDestroy() override;
  void OnDialogShown() override;

 private:
  friend class CRawNoteCodeTab;
  friend class CRawNoteHistoryTab;

  void OnStore();
  void OnNoteChanged();
  [[nodiscard]] bool IsHistoryShown() const;
  [[nodiscard]] CNoteRecords& History() const { return GetNoteHistory(m_job.Document()); }

  JobHandle m_job;
  CDbId m_record;
  bool m_historyMatch = false;
  NoteSelectionKeeper* m_selectionKeeper = nullptr;
  CEasyTab m_tabs;
  CRawNoteCodeTab m_codePage;
  CRawNoteHistoryTab m_historyPage;
};

/// Changes the caption and the text of one quick code.
class CRawNoteCodeEdit : public CDialogCE {
 public:
  CRawNoteCodeEdit(NoteCode code, Window* owner);

  NoteCode m_code;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
};

}  // namespace corvane
