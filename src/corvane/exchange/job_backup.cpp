/*
 * Adds one numbered entry to the backup file beside a job, creating that file when there is none.
 * The file is opened first, because the new entry's name depends on the entries it already holds.
 * The job is then prepared, noted, packed and stored, and the file is closed even when one of
 * these steps failed. The first failure's text travels back in the result, which BackupJob shows
 * to the surveyor.
 */
#include "corvane/exchange/job_backup.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>

#include "corvane/document/job_document.h"
#include "corvane/exchange/backup_file.h"
#include "corvane/exchange/job_backups.h"
#include "framework/files/file_operations.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/job_records.h"
#include "platform/files/paths.h"

// The steps of a backup each give the text of their failure, or an empty one.

namespace corvane {
namespace {

constexpr TextId kBackupStored{7015};
constexpr TextId kBackupFileFull{7016};
constexpr TextId kCannotOpen{2761};
constexpr TextId kCannotCreate{1351};
constexpr TextId kBackupNote{2189};
constexpr TextId kCannotStoreBackup{1877};

QString FileNameOf(const QString& path) {
  return QFileInfo(path).fileName();
}

// Takes the number after the highest in use and leaves gaps unfilled: with ADJ_TRAV01 and
// ADJ_TRAV03 in the file, the next is ADJ_TRAV04.
QString ChooseName(const CBackupFile& file, const QString& baseName) {
  const auto nameOf = [&baseName](int number) { return Format("%s%02d", baseName, number); };
  const auto isTaken = [&](int number) {
    return std::ranges::any_of(file.Entries(), [name = nameOf(number)](const CBackupFile::Entry& entry) {
      return entry.name.compare(name, Qt::CaseInsensitive) == 0;
    });
  };
  // Ends at 0 when no number is taken, so that the first backup gets 01.
  int number = CBackupFile::kMostEntries;
  while (number > 0 && !isTaken(number)) --number;
  // Repeats only when the top number is itself taken, since the numbers above it have not been
  // searched.
  do {
    ++number;
  } while (isTaken(number));
  return nameOf(number);
}

QString OpenJobBackupFile(const QString& path, CBackupFile& file) {
  if (QFileInfo::exists(path))
    return file.OpenExisting(path) ? QString() : FormatResourceStringValue(kCannotOpen, path);
  if (file.Create(path)) return {};
  // A partial file left here would be opened as an existing backup file next time.
  DeleteFileWithRetry(path);
  return FormatResourceStringValue(kCannotCreate, path);
}

QString WriteJobBackup(CCorvaneDoc& document, CBackupFile& file, const QString& name) {
  // Checked before the job is compacted or given a note, so that a full file leaves the job
  // unchanged.
  if (file.Entries().size() >= CBackupFile::kMostEntries) {
    return FormatResourceStringValue(kBackupFileFull, FileNameOf(GetJobBackupPath(document)));
  }
  const QDateTime now = QDateTime::currentDateTime();
  if (QString error = PrepareJobForBackup(document); !error.isEmpty()) return error;
  // A history note; the backup is made whether or not the job holds it.
  std::ignore = document.AddNote(NoteType::Program, DescribeBackupEvent(kBackupNote, name, now));

  // Packed after the note is added, so that the stored job holds it.
  CBackupArchive archive;
  if (QString error = PackJobBackupSources(GetJobBackupSources(document), archive); !error.isEmpty()) return error;
  return file.AddBackup(name, now, archive) ? QString() : LoadResourceString(kCannotStoreBackup);
}

}  // namespace

QString GetJobBackupPath(const CCorvaneDoc& job) {
  const QFileInfo file(job.GetJobFilePath());
  return file.dir().filePath(file.completeBaseName() + CBackupFile::GetExtension());
}

JobBackupResult MakeJobBackup(CCorvaneDoc& job, const QString& baseName) {
  const QString path = GetJobBackupPath(job);
  CBackupFile file;
  if (QString error = OpenJobBackupFile(path, file); !error.isEmpty()) return {baseName, error};

  JobBackupResult result{ChooseName(file, baseName), {}};
  result.error = WriteJobBackup(job, file, result.name);
  // An earlier error is kept, since it tells the cause.
  if (!file.Close() && result.error.isEmpty()) result.error = LoadResourceString(kCannotStoreBackup);
  // Removes a file that was created here but received no backup; one with earlier entries stays.
  if (file.Entries().empty()) DeleteFileWithRetry(path);
  return result;
}

void BackupJob(CCorvaneDoc& job, const QString& baseName) {
  const JobBackupResult result = MakeJobBackup(job, baseName);
  if (result.error.isEmpty()) {
    MessageBoxTextType(FormatResourceStringValue(kBackupStored, result.name, FileNameOf(GetJobBackupPath(job))),
                       MessageStyle::Information);
  } else {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxTextType(result.error, MessageStyle::Error);
  }
}

}  // namespace corvane
