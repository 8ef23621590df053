#pragma once

#include <QString>

// The backup that a routine takes of the open job before it changes many coordinates at once.

namespace corvane {

struct JobBackupResult {
  QString name;   ///< The base name with its number, such as "ADJ_TRAV01".
  QString error;  ///< For the surveyor; empty when the backup was stored.
};

/// Compacts the job, and adds it and its feature library to the backup file beside it.
[[nodiscard]] JobBackupResult MakeJobBackup(const QString& baseName);
/// The same, and tells the surveyor how it went.
void BackupJob(const QString& baseName);

[[nodiscard]] QString GetJobBackupPath();

}  // namespace corvane
