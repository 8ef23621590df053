#pragma once

#include <optional>

#include "corvane/document/job_handle.h"
#include "corvane/exchange/backup_file.h"
#include "corvane/exchange/job_backups.h"
#include "framework/ui/wizard.h"

namespace corvane {

class CBackupRestore;

/// What the surveyor means to do with the chosen entry.
enum class BackupMode { Backup = 0, Restore = 1 };

/// The entries of the backup file, and whether to back up into one or restore one.
class CBackupRestorePage1 : public CWizardCEPage {
 public:
  explicit CBackupRestorePage1(CBackupRestore& wizard);

  PageChoice OnWizardNext() override;
  bool IsPageAvailable(bool forward) override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void FillList();
  void UpdateButtons();
  void OnModeChanged();
  void OnNewEntry();
  void OnDeleteEntry();
  void OnEntryRenamed(const Command& edit);
  void OnEntryProperties();
  [[nodiscard]] bool EnsureJobFolder() const;

  CBackupRestore& m_wizard;
};

/// What will happen, and Finish to do it.
class CBackupRestorePage2 : public CWizardCEPage {
 public:
  explicit CBackupRestorePage2(CBackupRestore& wizard);

  bool IsPageAvailable(bool forward) override;
  bool OnWizardFinish() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  /// The picture of the map that the surveyor takes; nothing after Cancel.
  [[nodiscard]] static std::optional<BackupSnapshot> TakeSnapshot();
  [[nodiscard]] bool Backup();
  [[nodiscard]] bool Restore();

  CBackupRestore& m_wizard;
};

/// Keeps named backups of the open job in the file beside it, and puts one back.
class CBackupRestore : public CWizardCE {
 public:
  explicit CBackupRestore(const JobHandle& job);
  ~CBackupRestore() override;

  /// Opens the backup file, or makes it; false, after telling the surveyor, when neither can be done.
  [[nodiscard]] bool OpenBackupFile();

  [[nodiscard]] CBackupFile& GetFile() { return m_file; }
  [[nodiscard]] const QString& GetBackupPath() const { return m_backupPath; }
  [[nodiscard]] const JobHandle& Job() const { return m_job; }

  BackupMode m_mode;
  bool m_withSnapshot;
  /// Of the chosen entry, or -1.
  int m_entry = -1;

 private:
  JobHandle m_job;
  QString m_backupPath;
  CBackupFile m_file;
  CBackupRestorePage1 m_page1{*this};
  CBackupRestorePage2 m_page2{*this};
};

}  // namespace corvane
