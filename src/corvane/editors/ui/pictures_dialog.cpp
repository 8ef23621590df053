#include "corvane/editors/ui/pictures_dialog.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QLocale>
#include <QUrl>

#include "corvane/document/job_document.h"
#include "corvane/format/picture_naming.h"
#include "corvane/format/size_format.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/settings/settings.h"
#include "framework/files/file_operations.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/controls/list_ctrl.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{20853};
constexpr ControlId kList{539};
constexpr ControlId kView{3380};
constexpr ControlId kDelete{3381};
constexpr ControlId kFreeSpace{3382};
constexpr ControlId kNaming{3386};

constexpr TextId kFreeSpaceLabel{5101};
constexpr TextId kFileNotDeleted{8997};

constexpr int kNamingSchemes = 4;

}  // namespace

CStillPicturesManageDlg::CStillPicturesManageDlg(const JobHandle& job, Window* owner)
    : CDialogCE(kLayout, owner), m_job(job) {
  ShowCloseButton();
  OnNotify(kList, Notification::Select, [this] { UpdateButtons(); });
  OnNotify(kList, Notification::DoubleClick, [this] { OnView(); });
  OnNotify(kList, Notification::ColumnClick, [this](const Command& tap) { OnColumnClick(tap.column); });
  OnClick(kView, [this] { OnView(); });
  OnClick(kDelete, [this] { OnDelete(); });
}

void CStillPicturesManageDlg::OnInitDialog() {
  CDialogCE::OnInitDialog();
  const int scheme = GetSettings().m_stillPictures.suffixType;
  Item<CCustomComboBox>(kNaming).SetCurSel(scheme >= 0 && scheme < kNamingSchemes ? scheme : 1);
  m_sortState = 0;
  m_pointIcons.AddTo(Item<CEasyListCtrl>(kList));
  Fill();
  auto& list = Item<CEasyListCtrl>(kList);
  if (list.GetItemCount() > 0) list.EnsureVisible(list.GetItemCount() - 1);
  UpdateButtons();
  ShowFreeSpace();
}

void CStillPicturesManageDlg::OnDestroy() {
  GetSettings().m_stillPictures.suffixType = Item<CCustomComboBox>(kNaming).GetCurSel();
  CDialogCE::OnDestroy();
}

bool CStillPicturesManageDlg::PreTranslateMessage(const KeyEvent& key) {
  if (key.down && key.key == VirtualKey::Delete) {
    OnDelete();
    return true;
  }
  return CDialogCE::PreTranslateMessage(key);
}

void CStillPicturesManageDlg::Fill() {
  m_rows = CollectPictureRows(m_job.Document());
  ReapplyPictureSort(m_rows, m_sortState);
  ShowRows();
}

void CStillPicturesManageDlg::ShowRows() {
  auto& list = Item<CEasyListCtrl>(kList);
  list.DeleteAllItems();
  const QLocale locale;
  const CPointDatabase& points = m_job.Document().GetPointDatabase();
  for (const StillPictureRow& row : m_rows) {
    // A picture shows the icon of its point's role, so that those of stations and control points stand out.
    const CPointRecord* point =
        row.picture.pointName.isEmpty() ? nullptr : points.FindPointByName(row.picture.pointName);
    list.AddRow({row.picture.pictureName, row.picture.pointName, locale.toString(row.created, QLocale::ShortFormat),
                 FormatPictureFileSize(row.size), row.note, row.description},
                {}, point ? m_pointIcons.ImageOf(*point) : m_pointIcons.PlainImage());
  }
}

void CStillPicturesManageDlg::OnColumnClick(int column) {
  auto& list = Item<CEasyListCtrl>(kList);
  const int selected = list.GetSelectedItem();
  const std::optional<CPictureRecord> keep = selected >= 0 && selected < static_cast<int>(m_rows.size())
                                                 ? std::optional(m_rows[selected].picture)
                                                 : std::nullopt;
  m_sortState = SortPictureRows(m_rows, column, m_sortState);
  ShowRows();
  if (keep) {
    const auto found = std::find_if(m_rows.begin(), m_rows.end(), [&](const StillPictureRow& row) {
      return row.picture.pictureName == keep->pictureName && row.picture.pointName == keep->pointName;
    });
    if (found != m_rows.end()) list.SelectItem(static_cast<int>(found - m_rows.begin()));
  }
  UpdateButtons();
}

void CStillPicturesManageDlg::UpdateButtons() {
  const bool selected = Item<CEasyListCtrl>(kList).GetSelectedItem() >= 0;
  EnableDlgItems({kView, kDelete}, selected);
}

void CStillPicturesManageDlg::ShowFreeSpace() {
  const auto space = GetFreeDiskSpace(QFileInfo(m_job.Document().GetJobFilePath()).absolutePath());
  if (!space) return;
  SetDlgItemText(kFreeSpace,
                 LoadResourceString(kFreeSpaceLabel) + u' ' + FormatByteCount(static_cast<qint64>(space->freeBytes)));
}

void CStillPicturesManageDlg::OnView() {
  const int row = Item<CEasyListCtrl>(kList).GetSelectedItem();
  if (row < 0 || row >= static_cast<int>(m_rows.size())) return;
  if (!CheckPictureFileExists(m_rows[row].path)) return;
  QDesktopServices::openUrl(QUrl::fromLocalFile(m_rows[row].path));
}

void CStillPicturesManageDlg::OnDelete() {
  auto& list = Item<CEasyListCtrl>(kList);
  const int row = list.GetSelectedItem();
  if (row < 0 || row >= static_cast<int>(m_rows.size())) return;
  const StillPictureRow& chosen = m_rows[row];
  if (!CheckPictureFileExists(chosen.path) ||
      !ConfirmAttachPicture(m_job.Document().GetPictureDatabase(), chosen.picture.pictureName,
                            QFileInfo(chosen.path).fileName(), chosen.picture.pointName))
    return;
  if (!RemovePicture(m_job.Document(), chosen.picture)) MessageBoxByIdType(kFileNotDeleted, MessageStyle::Error);
  Fill();
  // The next row takes the place of the removed one; after the last, the one above.
  const int count = list.GetItemCount();
  if (count > 0) {
    list.SelectItem(std::min(row, count - 1));
    list.SetFocus();
  }
  UpdateButtons();
  ShowFreeSpace();
}

}  // namespace corvane
