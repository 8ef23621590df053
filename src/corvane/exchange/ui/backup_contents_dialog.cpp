/*
 * Shows one backup entry from two sources: the entry supplies the name, time and totals, and the
 * archive supplies the records and the picture. The dialog holds both as its own members, and the
 * picture is unpacked only when the surveyor asks for it.
 */
#include "corvane/exchange/ui/backup_contents_dialog.h"

#include "corvane/exchange/backup_snapshot.h"
#include "corvane/exchange/ui/backup_snapshot_dialog.h"
#include "corvane/format/progress_scope.h"
#include "framework/text/locale_settings.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/list_ctrl.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{2144};
constexpr ControlId kName{1552};
constexpr ControlId kTime{1558};
constexpr ControlId kFileCount{1556};
constexpr ControlId kPackedLength{1557};
constexpr ControlId kSnapshot{1559};
constexpr ControlId kRecords{1712};
constexpr ControlId kViewSnapshot{1566};

constexpr TextId kYes{4012};
constexpr TextId kNo{4015};
constexpr TextId kNoSnapshot{3247};
constexpr TextId kUnpackingSnapshot{1875};

// Of the road file, the template file, the snapshot, the job file and the feature library, in the order of their types.
constexpr IconId kRecordIcons[] = {IconId{224}, IconId{2055}, IconId{1747}, IconId{283}, IconId{264}};

}  // namespace

// Adding in array order makes an icon's index equal to the value of its record type, which
// OnInitDialog passes along with each row. A new type needs its icon at the matching position.
void AddBackupRecordIcons(CEasyListCtrl& list) {
  for (const IconId icon : kRecordIcons) list.AddIcon(icon);
}

CBackupArchiveProperties::CBackupArchiveProperties(CBackupFile::Entry entry, CBackupArchive archive)
    : CDialogCE(kLayout), m_entry(std::move(entry)), m_archive(std::move(archive)) {
  OnClick(kViewSnapshot, &CBackupArchiveProperties::OnViewSnapshot);
}

void CBackupArchiveProperties::OnInitDialog() {
  CDialogCE::OnInitDialog();
  SetDlgItemText(kName, m_entry.name);
  // An entry that holds no backup yet shows dashes for its time.
  SetDlgItemText(kTime, CBackupFile::IsEntryUsed(m_entry) ? GetLocaleSettings().FormatDateTime(m_entry.time)
                                                          : QStringLiteral("---"));
  SetDlgItemText(kFileCount, Format("%d", m_entry.fileCount));
  SetDlgItemText(kPackedLength, Format("%d", m_entry.length));
  SetDlgItemText(kSnapshot, LoadResourceString(m_entry.hasSnapshot ? kYes : kNo));
  EnableDlgItem(kViewSnapshot, m_entry.hasSnapshot);

  auto& records = Item<CEasyListCtrl>(kRecords);
  AddBackupRecordIcons(records);
  for (std::size_t record = 0; record < m_archive.GetFileCount(); ++record) {
    records.AddRow({m_archive.GetRecordName(record), m_archive.GetRecordTypeText(record),
                    Format("%d", m_archive.at(record).packed.size())},
                   {}, static_cast<int>(m_archive.GetRecordType(record)));
  }
}

void CBackupArchiveProperties::OnViewSnapshot() {
  const CBackupFileRecord* snapshot = m_archive.GetSnapshotRecord();
  // The button follows the entry's flag, while the picture comes from the archive; should the two
  // disagree, this says so.
  if (!snapshot) {
    MessageBoxTextType(LoadResourceString(kNoSnapshot), MessageStyle::Information);
    return;
  }
  // The first record's name serves as the caption of both the progress display and the picture.
  const QString caption = m_archive.GetFileCount() > 0 ? m_archive.GetRecordName(0) : QString();
  std::optional<QImage> picture;
  {
    // The inner block ends the progress display before the picture is shown. The callback reports
    // a cancel by returning false.
    ProgressScope progress;
    progress.SetTitle(caption);
    progress.ShowById(kUnpackingSnapshot);
    picture = ReadBackupSnapshot(*snapshot, [&progress](int percent) {
      progress.SetPosition(percent);
      return !progress.IsCancelled();
    });
  }
  // A picture that cannot be unpacked is not shown.
  if (!picture) return;
  CBackupSnapshot view(*picture, caption);
  view.DoModal();
}

}  // namespace corvane
