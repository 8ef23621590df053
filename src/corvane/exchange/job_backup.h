#pragma once

#include <QString>

// The backup that a routine takes of its job before it changes many coordinates at once.

namespace corvane {

class CCorvaneDoc;

struct JobBackupResult {
  QString name;   ///< The base name with its number, such as "ADJ_TRAV01".
  QString error;  ///< For the surveyor; empty when the backup was stored.
};

/// Compacts `job`, and adds it and its feature library to the backup file beside it.
[[nodiscard]] JobBackupResult MakeJobBackup(CCorvaneDoc& job, const QString& baseName);
/// The same, and tells the surveyor how it went.
void BackupJob(CCorvaneDoc& job, const QString& baseName);

/// The backup file beside `job`.
[[nodiscard]] QString GetJobBackupPath(const CCorvaneDoc& job);

}  // namespace corvane
