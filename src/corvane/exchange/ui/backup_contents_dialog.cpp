#include "corvane/exchange/ui/backup_contents_dialog.h"

#include "framework/text/locale_settings.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/list_ctrl.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{2144};
constexpr ControlId kName{1552};
constexpr ControlId kTime{1558};
constexpr ControlId kFileCount{1556};
constexpr ControlId kPackedLength{1557};
constexpr ControlId kSnapshot{1559};
constexpr ControlId kRecords{1712};

constexpr TextId kYes{4012};
constexpr TextId kNo{4015};

}  // namespace

CBackupArchiveProperties::CBackupArchiveProperties(CBackupFile::Entry entry, CBackupArchive archive)
    : CDialogCE(kLayout), m_entry(std::move(entry)), m_archive(std::move(archive)) {}

void CBackupArchiveProperties::OnInitDialog() {
  CDialogCE::OnInitDialog();
  SetDlgItemText(kName, m_entry.name);
  SetDlgItemText(kTime, m_entry.IsUsed() ? GetLocaleSettings().FormatDateTime(m_entry.time) : QStringLiteral("---"));
  SetDlgItemText(kFileCount, Format("%d", m_entry.fileCount));
  SetDlgItemText(kPackedLength, Format("%d", m_entry.length));
  SetDlgItemText(kSnapshot, LoadResourceString(m_entry.hasSnapshot ? kYes : kNo));
  // TODO(map): the button that shows the snapshot, with the picture control, once backups can take one.

  auto& records = Item<CEasyListCtrl>(kRecords);
  for (const CBackupFileRecord& record : m_archive) {
    if (record.type == BackupRecordType::Snapshot) continue;
    records.AddRow({record.name, BackupRecordTypeText(record.type), Format("%d", record.packed.size())});
  }
}

}  // namespace corvane
