#pragma once

#include "corvane/exchange/backup_file.h"
#include "framework/ui/dialog.h"

namespace framework {
class CEasyListCtrl;
}

namespace corvane {

/// Gives the list an icon for each type of backup record, at the type's own index.
void AddBackupRecordIcons(framework::CEasyListCtrl& list);

/// What one entry of the backup file holds.
class CBackupArchiveProperties : public CDialogCE {
 public:
  CBackupArchiveProperties(CBackupFile::Entry entry, CBackupArchive archive);

 protected:
  void OnInitDialog() override;

 private:
  void OnViewSnapshot();

  CBackupFile::Entry m_entry;
  CBackupArchive m_archive;
};

}  // namespace corvane
