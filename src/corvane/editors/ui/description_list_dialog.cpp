#include "corvane/editors/ui/description_list_dialog.h"

#include <QFileInfo>

#include "corvane/document/job_document.h"
#include "corvane/editors/description_list.h"
#include "corvane/format/ui/plain_fields.h"
#include "corvane/jobdata/description_database.h"
#include "corvane/settings/settings.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/choosers/file_dialog.h"
#include "framework/ui/controls/list_ctrl.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr DialogId kListLayout{20839};
constexpr DialogId kEntryLayout{20840};
constexpr ControlId kList{1244};
constexpr ControlId kEdit{3348};
constexpr ControlId kAdd{3349};
constexpr ControlId kDeleteSelected{3350};
constexpr ControlId kDeleteAll{3351};
constexpr ControlId kSave{3352};
constexpr ControlId kSaveAs{3353};
constexpr ControlId kEntry{3352};

constexpr TextId kNewDescription{4978};
constexpr TextId kChangeDescription{4977};
constexpr TextId kTextFiles{3536};
constexpr TextId kUseAsDescriptionFile{4979};
constexpr TextId kCannotWrite{1356};

void ShowCannotWrite(const QString& path) {
  MessageBoxTextType(FormatResourceStringValue(kCannotWrite, QFileInfo(path).fileName()), MessageStyle::Error);
}

}  // namespace

CEditDescriptionDlg::CEditDescriptionDlg(Window* owner) : CDialogCE(kEntryLayout, owner) {
  ShowOkCancelButtons();
}

void CEditDescriptionDlg::OnInitDialog() {
  CDialogCE::OnInitDialog();
  SetWindowText(LoadResourceString(m_isNew ? kNewDescription : kChangeDescription));
}

void CEditDescriptionDlg::DoDataExchange(CDataExchange& dx) {
  DDX_LongText(dx, kEntry, m_text);
}

CEditDescriptionList::CEditDescriptionList(const JobHandle& job, Window* owner)
    : CDialogCE(kListLayout, owner), m_job(job) {
  ShowCloseButton();
  OnNotify(kList, Notification::Select, [this] { UpdateButtons(); });
  OnNotify(kList, Notification::DoubleClick, [this] { OnEdit(); });
  OnClick(kEdit, [this] { OnEdit(); });
  OnClick(kAdd, [this] { OnAdd(); });
  OnClick(kDeleteSelected, [this] { OnDeleteSelected(); });
  OnClick(kDeleteAll, [this] { OnDeleteAll(); });
  OnClick(kSave, [this] { OnSave(); });
  OnClick(kSaveAs, [this] { OnSaveAs(); });
}

void CEditDescriptionList::OnInitDialog() {
  CDialogCE::OnInitDialog();
  Item<CEasyListCtrl>(kList).SetTextSource(
      [this](int row, int) { return row >= 0 && row < static_cast<int>(m_rows.size()) ? m_rows[row] : QString(); });
  Refresh();
}

CDescriptionDatabase* CEditDescriptionList::Descriptions() const {
  CCorvaneDoc& document = m_job.Document();
  return document.HasJob() ? &document.GetDescriptionDatabase() : nullptr;
}

void CEditDescriptionList::Refresh(const QString& select) {
  m_rows.clear();
  if (const CDescriptionDatabase* descriptions = Descriptions()) {
    const auto& set = descriptions->Descriptions();
    m_rows.assign(set.begin(), set.end());
  }
  auto& list = Item<CEasyListCtrl>(kList);
  list.SetItemCount(static_cast<int>(m_rows.size()));
  list.ClearSelection();
  const auto found = std::ranges::find(m_rows, select);
  if (!select.isEmpty() && found != m_rows.end()) list.SelectItem(static_cast<int>(found - m_rows.begin()));
  list.RedrawItems();
  UpdateButtons();
}

void CEditDescriptionList::UpdateButtons() {
  const bool open = Descriptions() != nullptr;
  const bool selected = open && !Item<CEasyListCtrl>(kList).GetSelectedItems().empty();
  EnableDlgItems({kEdit, kDeleteSelected}, selected);
  EnableDlgItems({kAdd, kDeleteAll, kSaveAs}, open);
  const DescriptionSettings& settings = m_job.Settings().m_descriptions;
  // Descriptions taken from the job, or added as points are stored, are not the file's to keep.
  EnableDlgItem(kSave,
                open && !settings.loadFromJobFile && !settings.addNewDescription && !settings.listFile.isEmpty());
}

std::vector<QString> CEditDescriptionList::SelectedTexts() const {
  std::vector<QString> texts;
  for (const int row : Item<CEasyListCtrl>(kList).GetSelectedItems()) {
    if (row >= 0 && row < static_cast<int>(m_rows.size())) texts.push_back(m_rows[row]);
  }
  return texts;
}

void CEditDescriptionList::OnEdit() {
  const auto selected = SelectedTexts();
  CDescriptionDatabase* descriptions = Descriptions();
  if (selected.empty() || descriptions == nullptr) return;
  CEditDescriptionDlg entry(this);
  entry.m_text = selected.front();
  entry.m_isNew = false;
  if (entry.DoModal() != DialogResult::Ok) return;
  ReplaceDescription(*descriptions, selected.front(), entry.m_text);
  Refresh(entry.m_text);
}

void CEditDescriptionList::OnAdd() {
  CDescriptionDatabase* descriptions = Descriptions();
  if (descriptions == nullptr) return;
  CEditDescriptionDlg entry(this);
  if (entry.DoModal() != DialogResult::Ok) return;
  descriptions->AddDescription(entry.m_text);
  Refresh(entry.m_text);
}

void CEditDescriptionList::OnDeleteSelected() {
  const auto selected = SelectedTexts();
  CDescriptionDatabase* descriptions = Descriptions();
  if (selected.empty() || descriptions == nullptr) return;
  const int first = Item<CEasyListCtrl>(kList).GetSelectedItem();
  for (const QString& text : selected) descriptions->Remove(text);
  Refresh();
  if (!m_rows.empty()) Refresh(m_rows[std::min<std::size_t>(first, m_rows.size() - 1)]);
}

void CEditDescriptionList::OnDeleteAll() {
  if (CDescriptionDatabase* descriptions = Descriptions()) descriptions->RemoveAll();
  Refresh();
}

void CEditDescriptionList::OnSave() {
  const CDescriptionDatabase* descriptions = Descriptions();
  if (descriptions == nullptr) return;
  const QString path = m_job.Settings().m_descriptions.listFile;
  if (!SaveDescriptions(*descriptions, path)) ShowCannotWrite(path);
  UpdateButtons();
}

void CEditDescriptionList::OnSaveAs() {
  if (Descriptions() == nullptr) return;
  CFileDialogCE chooser(false, "txt", {}, FileDialogFlags::AskBeforeOverwriting | FileDialogFlags::FolderMustExist,
                        LoadResourceString(kTextFiles) + u'|');
  if (chooser.DoModal() != DialogResult::Ok) return;
  const QString path = chooser.GetPathName();
  if (!SaveDescriptions(*Descriptions(), path)) return ShowCannotWrite(path);
  if (MessageBoxByIdType(kUseAsDescriptionFile, MessageStyle::YesNoCancel) != DialogResult::Yes) return;
  DescriptionSettings& settings = m_job.Settings().m_descriptions;
  settings.listFile = path;
  CCorvaneDoc& document = m_job.Document();
  document.RebuildDescriptionDatabase();
  if (!document.LoadCodedDescriptions(settings.codeFile)) settings.codeFile.clear();
  if (!document.LoadDescriptionList(settings.listFile)) settings.listFile.clear();
  Refresh();
}

}  // namespace corvane
