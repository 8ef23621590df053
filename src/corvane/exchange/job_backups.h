#pragma once

#include <vector>

#include <QDateTime>
#include <QString>

#include "corvane/exchange/backup_file.h"

// Backing the open job up into an entry of its backup file, and putting an entry back. Each operation gives the text
// of its failure for the surveyor, or an empty one.

namespace corvane {

class CCorvaneDoc;

/// A file that a backup of the job holds.
struct JobBackupSource {
  QString path;
  BackupRecordType type = BackupRecordType::Job;
};

/// The job file and, when the job has one, its feature library.
[[nodiscard]] std::vector<JobBackupSource> GetJobBackupSources(const CCorvaneDoc& document);

/// Compacts the job when the disk has room for that, so that the backup holds no dead records.
[[nodiscard]] QString PrepareJobForBackup(CCorvaneDoc& document);
/// Packs the files into the archive, with progress that the surveyor may cancel.
[[nodiscard]] QString PackJobBackupSources(const std::vector<JobBackupSource>& sources, CBackupArchive& archive);

/// The note that a backup (text 2189) or a restore (text 2188) leaves in the job.
[[nodiscard]] QString DescribeBackupEvent(TextId text, const QString& entryName, const QDateTime& time);

/// A map picture to keep with a backup, in the layout of the backup file.
struct BackupSnapshot {
  QByteArray pixels;
  int width = 0;
  int height = 0;
  int bits = 24;
  int colours = 0;
};

/// Backs the job up into the entry, replacing what it held, and notes that in the job first.
[[nodiscard]] QString BackUpJobIntoEntry(CCorvaneDoc& document, CBackupFile& file, std::size_t index,
                                         const BackupSnapshot* snapshot = nullptr);

/// The names of the files beside the job that a restore of the entry would replace.
[[nodiscard]] QStringList FindFilesThatRestoreReplaces(const CBackupArchive& archive, const QString& jobPath);
/// What the surveyor is told before a restore of the entry: why it is refused, or which files it replaces, or nothing.
[[nodiscard]] QString DescribeRestore(CBackupFile& file, std::size_t index, const QString& jobPath);

/// Puts the entry's files in place of the job's and reopens it. Nothing is replaced unless every record is a file that
/// a backup of the job holds and every file unpacks; a failure after that reopens what there is.
[[nodiscard]] QString RestoreJobFromEntry(CCorvaneDoc& document, CBackupFile& file, std::size_t index);

}  // namespace corvane
