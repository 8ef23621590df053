#include "corvane/editors/ui/note_dialog.h"

#include <tuple>

#include <QEvent>
#include <QObject>

#include "corvane/document/job_document.h"
#include "corvane/editors/remembered_editor_screens.h"
#include "corvane/exchange/data_output_senders.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/controls/easy_edit.h"
#include "framework/ui/controls/list_ctrl.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/job_records.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{2023};
constexpr DialogId kCodesLayout{20830};
constexpr DialogId kHistoryLayout{20819};
constexpr DialogId kCodeLayout{20833};

constexpr ControlId kNote{299};
constexpr ControlId kStore{1226};
constexpr ControlId kTabs{489};
constexpr ControlId kEditCodes{3336};
constexpr ControlId kResetCodes{3337};
constexpr ControlId kHistory{1095};
constexpr ControlId kSortOrder{3343};
constexpr ControlId kUse{1252};
constexpr ControlId kRemove{1251};
constexpr ControlId kCodeText{3340};

/// The buttons of the quick codes, row by row.
constexpr std::array<ControlId, 16> kCodeButtons{
    ControlId{1204}, ControlId{1207}, ControlId{1214}, ControlId{1216}, ControlId{1220}, ControlId{1208},
    ControlId{1210}, ControlId{1217}, ControlId{1206}, ControlId{1209}, ControlId{1212}, ControlId{1219},
    ControlId{1218}, ControlId{1211}, ControlId{1213}, ControlId{1221},
};

constexpr TextId kDefaultNote{4986};
constexpr TextId kCodesTab{4987};
constexpr TextId kHistoryTab{4988};
constexpr TextId kResetQuestion{4990};
constexpr TextId kCodeWithoutText{4994};
constexpr TextId kNoteNotStored{8984};
constexpr std::array kSortTexts{TextId{4989}, TextId{4991}, TextId{4992}, TextId{4993}};

enum class HistoryOrder { TextUp = 0, TextDown = 1, Newest = 2, MostUsed = 3 };

/// The history is written at once, so that opening another job, which reads it again, loses nothing.
void SaveHistory(const CNoteRecords& history) {
  // The history is a convenience beside the job, which holds the note itself.
  std::ignore = history.Save();
}

void SaveCodes(const CNoteCodes& codes) {
  // The codes are a convenience; one that cannot be kept is typed again next time.
  std::ignore = codes.Save();
}

}  // namespace

/// Keeps what the note field had selected when a button took the focus from it. A line edit drops its selection as
/// the focus leaves, yet a quick code tapped then is to replace the selection, as it does the proposed note.
class NoteSelectionKeeper : public QObject {
 public:
  explicit NoteSelectionKeeper(QLineEdit& edit) : QObject(&edit), m_edit(edit) { edit.installEventFilter(this); }

  /// Selects again what was selected when the field last lost the focus, unless the focus has come back since.
  void Restore() {
    if (m_edit.hasFocus() || m_length == 0 || m_start + m_length > m_edit.text().size()) return;
    m_edit.setSelection(m_start, m_length);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &m_edit && event->type() == QEvent::FocusOut) {
      m_start = m_edit.selectionStart();
      m_length = m_start < 0 ? 0 : static_cast<int>(m_edit.selectedText().size());
    } else if (watched == &m_edit && event->type() == QEvent::FocusIn) {
      m_length = 0;
    }
    return false;
  }

 private:
  QLineEdit& m_edit;
  int m_start = -1;
  int m_length = 0;
};

// The quick codes.

CRawNoteCodeTab::CRawNoteCodeTab(CRawNote& owner) : CEasyTabPage(kCodesLayout), m_owner(owner) {
  for (int index = 0; index < static_cast<int>(kCodeButtons.size()); ++index) {
    OnClick(kCodeButtons[index], [this, index] { OnCode(index); });
  }
  OnClick(kEditCodes, [this] { SetEditMode(IsDlgButtonChecked(kEditCodes)); });
  OnClick(kResetCodes, [this] { OnReset(); });
}

void CRawNoteCodeTab::OnInitDialog() {
  CEasyTabPage::OnInitDialog();
  m_codes.Load();
  ShowCodes();
}

void CRawNoteCodeTab::ShowCodes() {
  for (std::size_t index = 0; index < kCodeButtons.size(); ++index) {
    const NoteCode& code = m_codes.Codes()[index];
    SetDlgItemText(kCodeButtons[index], code.label);
    // A code without a caption is offered only for changing.
    ShowDlgItem(kCodeButtons[index], m_editMode || !code.label.isEmpty());
  }
  ShowDlgItem(kResetCodes, m_editMode);
}

void CRawNoteCodeTab::SetEditMode(bool on) {
  m_editMode = on;
  CheckDlgButton(kEditCodes, on);
  m_owner.EnableDlgItems({kNote, kStore}, !on);
  ShowCodes();
}

void CRawNoteCodeTab::OnActivate(bool active) {
  CEasyTabPage::OnActivate(active);
  if (!active && m_editMode) SetEditMode(false);
}

void CRawNoteCodeTab::OnCode(int index) {
  NoteCode& code = m_codes.At(index / CNoteCodes::kGridSize, index % CNoteCodes::kGridSize);
  if (!m_editMode) return m_owner.InsertText(code.text);
  CRawNoteCodeEdit editor(code, this);
  const bool changed = editor.DoModal() == DialogResult::Ok;
  if (changed) code = editor.m_code;
  SaveCodes(m_codes);
  ShowCodes();
  if (changed) m_owner.Refresh();
}

void CRawNoteCodeTab::OnReset() {
  if (MessageBoxByIdType(kResetQuestion, MessageStyle::YesNo | MessageStyle::Warning | MessageStyle::SecondIsDefault) !=
      DialogResult::Yes) {
    return;
  }
  m_codes.Reset();
  SaveCodes(m_codes);
  m_owner.Refresh();
  PlayFeedbackSound(FeedbackSound::SecondError);
  SetEditMode(false);
}

// The history.

CRawNoteHistoryTab::CRawNoteHistoryTab(CRawNote& owner) : CEasyTabPage(kHistoryLayout), m_owner(owner) {
  OnSelect(kSortOrder, [this] {
    RememberedEditorScreens().noteSortOrder = Item<CCustomComboBox>(kSortOrder).GetCurSel();
    Fill();
    SelectMatchingEntry(m_owner.GetNoteText());
  });
  OnNotify(kHistory, Notification::ItemClick, [this] {
    m_owner.SetHistoryMatch(false);
    const bool selected = !SelectedText().isEmpty();
    EnableButtons(selected);
    if (!selected) PlayFeedbackSound(FeedbackSound::Error);
  });
  OnNotify(kHistory, Notification::DoubleClick, [this] { OnUse(); });
  OnClick(kUse, [this] { OnUse(); });
  OnClick(kRemove, [this] { OnRemove(); });
}

void CRawNoteHistoryTab::OnInitDialog() {
  CEasyTabPage::OnInitDialog();
  auto& order = Item<CCustomComboBox>(kSortOrder);
  for (const TextId text : kSortTexts) order.AddString(text);
  const int remembered = RememberedEditorScreens().noteSortOrder;
  order.SetCurSel(remembered >= 0 && remembered < static_cast<int>(kSortTexts.size()) ? remembered : 0);
  Fill();
}

void CRawNoteHistoryTab::SortHistory() {
  switch (static_cast<HistoryOrder>(Item<CCustomComboBox>(kSortOrder).GetCurSel())) {
    case HistoryOrder::TextDown:
      return m_owner.History().SortByText(false);
    case HistoryOrder::Newest:
      return m_owner.History().SortByDate();
    case HistoryOrder::MostUsed:
      return m_owner.History().SortByCount();
    case HistoryOrder::TextUp:
      break;
  }
  m_owner.History().SortByText(true);
}

void CRawNoteHistoryTab::Fill() {
  SortHistory();
  auto& list = Item<CEasyListCtrl>(kHistory);
  list.DeleteAllItems();
  for (const NoteHistoryEntry& entry : m_owner.History().Entries()) {
    if (!entry.text.isEmpty()) list.AddRow({entry.text});
  }
  EnableButtons(false);
}

bool CRawNoteHistoryTab::SelectMatchingEntry(const QString& text) {
  auto& list = Item<CEasyListCtrl>(kHistory);
  if (text.isEmpty()) return false;
  for (int row = 0; row < list.GetItemCount(); ++row) {
    if (list.GetItemText(row, 0).startsWith(text, Qt::CaseInsensitive)) {
      list.SelectItem(row);
      EnableButtons(true);
      return true;
    }
  }
  return false;
}

void CRawNoteHistoryTab::ClearSelection() {
  Item<CEasyListCtrl>(kHistory).ClearSelection();
  EnableButtons(false);
}

void CRawNoteHistoryTab::EnableButtons(bool enable) {
  EnableDlgItems({kUse, kRemove}, enable);
}

QString CRawNoteHistoryTab::SelectedText() const {
  const auto& list = Item<CEasyListCtrl>(kHistory);
  const int row = list.GetSelectedItem();
  return row >= 0 ? list.GetItemText(row, 0) : QString();
}

void CRawNoteHistoryTab::OnUse() {
  const QString text = SelectedText();
  EnableButtons(false);
  if (text.isEmpty()) return PlayFeedbackSound(FeedbackSound::Error);
  m_owner.InsertText(text);
}

void CRawNoteHistoryTab::OnRemove() {
  const QString text = SelectedText();
  if (text.isEmpty()) return PlayFeedbackSound(FeedbackSound::Error);
  m_owner.History().Remove(text);
  SaveHistory(m_owner.History());
  Fill();
  SelectMatchingEntry(m_owner.GetNoteText());
  EnableButtons(false);
}

// The dialog.

CRawNote::CRawNote(const JobHandle& job, const CDbId& record, Window* owner)
    : CDialogCE(kLayout, owner), m_job(job), m_record(record), m_codePage(*this), m_historyPage(*this) {
  ShowCloseButton();
  OnClick(kStore, [this] { OnStore(); });
  OnChange(kNote, [this] { OnNoteChanged(); });
  OnNotify(kNote, Notification::SetFocus, [this] { m_historyPage.ClearSelection(); });
  int& tab = RememberedEditorScreens().noteTab;
  if (tab != 0 && tab != 1) tab = 0;
}

void CRawNote::DoDataExchange(CDataExchange& dx) {
  DDX_EasyTab(dx, kTabs, m_tabs);
}

void CRawNote::OnInitDialog() {
  CDialogCE::OnInitDialog();
  auto& note = Item<CEasyEdit>(kNote);
  note.SetSelectAllOnFocus(false);
  m_selectionKeeper = new NoteSelectionKeeper(note);  // owned by the field
  note.SetWindowText(LoadResourceString(kDefaultNote));
  note.selectAll();
  m_tabs.AddPage(LoadResourceString(kCodesTab), m_codePage);
  m_tabs.AddPage(LoadResourceString(kHistoryTab), m_historyPage);
  Refresh();
  if (RememberedEditorScreens().noteTab == 1) m_tabs.SetActivePage(1);
  SetStartControl(kNote);
}

void CRawNote::OnDialogShown() {
  // The code page gives its first code the focus as it opens. Typing goes to the note, whose proposed text is
  // selected so that the first key or code replaces it.
  Defer([this] {
    auto& note = Item<CEasyEdit>(kNote);
    note.setFocus();
    note.selectAll();
  });
}

void CRawNote::OnDestroy() {
  RememberedEditorScreens().noteTab = IsHistoryShown() ? 1 : 0;
  CDialogCE::OnDestroy();
}

bool CRawNote::IsHistoryShown() const {
  return m_tabs.GetActivePage() == &m_historyPage;
}

QString CRawNote::GetNoteText() const {
  return GetDlgItemText(kNote);
}

void CRawNote::Refresh() {
  // A quick code is always at hand, so the history need not offer it as well.
  bool removed = false;
  for (const NoteCode& code : m_codePage.GetCodes().Codes()) {
    if (code.label.isEmpty()) continue;
    const std::size_t before = History().Entries().size();
    History().Remove(code.text);
    removed = removed || History().Entries().size() != before;
  }
  if (removed) SaveHistory(History());
  m_historyPage.Fill();
  m_historyPage.SelectMatchingEntry(GetNoteText());
}

void CRawNote::InsertText(const QString& text) {
  auto& note = Item<CEasyEdit>(kNote);
  if (m_historyMatch) {
    note.SetWindowText(text);
    note.selectAll();
  } else {
    if (m_selectionKeeper) m_selectionKeeper->Restore();
    note.insert(text);
  }
  note.setFocus();
}

void CRawNote::OnNoteChanged() {
  if (!IsHistoryShown()) {
    m_historyMatch = false;
    return;
  }
  if (m_historyPage.SelectMatchingEntry(GetNoteText())) {
    m_historyMatch = true;
  } else {
    m_historyPage.ClearSelection();
    m_historyMatch = false;
  }
}

void CRawNote::OnStore() {
  m_historyPage.ClearSelection();
  const QString text = GetNoteText();
  const CDbId stored = m_job.Document().AddNoteGetId(NoteType::User, text, m_record);
  if (!stored) {
    // The text stays in the field, to be stored again once the job can take it.
    MessageBoxByIdType(kNoteNotStored, MessageStyle::Error);
    return;
  }
  if (m_onStored) m_onStored(stored);
  SendNoteToDataOutput(text);
  PlayFeedbackSound(FeedbackSound::Success);
  auto& note = Item<CEasyEdit>(kNote);
  note.setFocus();
  note.selectAll();
  if (!m_codePage.IsQuickCode(text)) {
    History().Add(text);
    SaveHistory(History());
  }
  Refresh();
}

// One quick code.

CRawNoteCodeEdit::CRawNoteCodeEdit(NoteCode code, Window* owner)
    : CDialogCE(kCodeLayout, owner), m_code(std::move(code)) {
  ShowOkCancelButtons();
}

void CRawNoteCodeEdit::DoDataExchange(CDataExchange& dx) {
  DDX_Text(dx, kNote, m_code.label);
  DDX_Text(dx, kCodeText, m_code.text);
  if (dx.IsSaving() && !m_code.label.isEmpty() && m_code.text.isEmpty()) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxByIdType(kCodeWithoutText, MessageStyle::Error);
    dx.Fail();
  }
}

}  // namespace corvane
