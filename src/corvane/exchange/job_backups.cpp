#include "corvane/exchange/job_backups.h"

#include <QDir>
#include <QFileInfo>

#include "corvane/document/job_document.h"
#include "corvane/document/job_life_cycle.h"
#include "corvane/exchange/arithmetic_packer.h"
#include "corvane/format/progress_scope.h"
#include "framework/files/file_operations.h"
#include "framework/text/resource_strings.h"
#include "jobfile/record_index.h"
#include "jobfile/records/job_records.h"
#include "jobfile/survey_file.h"
#include "jobfile/survey_file_reader.h"
#include "platform/files/paths.h"

namespace corvane {
namespace {

constexpr TextId kCannotWrite{1523};
constexpr TextId kDiskFull{3690};
constexpr TextId kDateAndTime{1192};
constexpr TextId kCannotRead{3083};
constexpr TextId kFileIsEmpty{2190};
constexpr TextId kCannotStoreBackup{1877};
constexpr TextId kCannotSetTime{1348};
constexpr TextId kCannotPackSnapshot{1349};
constexpr TextId kSnapshotName{1882};
constexpr TextId kBackupNote{2189};
constexpr TextId kRestoreNote{2188};
constexpr TextId kBackingUp{2792};
constexpr TextId kPacking{2191};
constexpr TextId kRestoring{7990};
constexpr TextId kCannotReadBackup{7991};
constexpr TextId kCannotUnpack{7992};
constexpr TextId kCannotReplace{7993};

constexpr std::int64_t kSpaceAllowanceBytes = 32768;
constexpr QStringView kRawExtension = u".RAW";

QString FileNameOf(const QString& path) {
  return QFileInfo(path).fileName();
}

/// Moves the shared bar from `first` to `last` per cent as the packer goes, and stops it on a cancel.
CArithmeticPacker::Progress ProgressBetween(ProgressScope& progress, int first, int last) {
  return [&progress, first, last](int percent) {
    progress.SetPosition(first + (last - first) * percent / 100);
    return !progress.IsCancelled();
  };
}

QString PackSource(const JobBackupSource& source, CBackupArchive& archive, ProgressScope& progress, int first,
                   int last) {
  const QString name = FileNameOf(source.path);
  progress.SetMessageText(FormatResourceStringValue(kPacking, name));
  const std::optional<QByteArray> bytes = ReadWholeFile(source.path);
  if (!bytes) return FormatResourceStringValue(kCannotRead, name, SystemErrorText(LastSystemError()));
  if (bytes->isEmpty()) return FormatResourceStringValue(kFileIsEmpty, name);
  const std::optional<QByteArray> packed = CArithmeticPacker::Pack(*bytes, ProgressBetween(progress, first, last));
  if (!packed) return FormatResourceStringValue(kCannotWrite, name);
  archive.AddFile(name, *packed, source.type);
  return {};
}

QString PackSnapshot(const BackupSnapshot& snapshot, CBackupArchive& archive, ProgressScope& progress, int first) {
  progress.SetMessageText(FormatResourceStringValue(kPacking, LoadResourceString(kSnapshotName)));
  const std::optional<QByteArray> packed =
      CArithmeticPacker::Pack(snapshot.pixels, ProgressBetween(progress, first, 100));
  if (!packed) return LoadResourceString(kCannotPackSnapshot);
  archive.AddSnapshot(*packed, snapshot.width, snapshot.height, snapshot.bits, snapshot.colours);
  return {};
}

/// Where the record of a restore goes: the first is the job, whatever its name was.
QString RestoreDestination(std::size_t index, const QString& storedName, const QString& jobPath) {
  const QFileInfo job(jobPath);
  if (index == 0) return jobPath;
  const QString name = PlainFileName(storedName);
  if (name.isEmpty()) return {};
  if (index == 1 && name.endsWith(kRawExtension, Qt::CaseInsensitive)) {
    return job.dir().filePath(job.completeBaseName() + kRawExtension.toString());
  }
  return job.dir().filePath(name);
}

/// The packed bytes carry no check of their own, and a changed bit can decode into other bytes of the right length:
/// only a job that reads to its end without damage may take the place of the open one.
bool IsWholeJobFile(const QString& path) {
  CSurveyFile job;
  if (!job.Open(path, JobFileMode::Read)) return false;
  SurveyFileDatabase records;
  SurveyFileReader reader(job, records);
  const bool isWhole = reader.Load() == LoadResult::Complete;
  std::ignore = job.Close();  // read only
  return isWhole;
}

bool IsFileRecord(const CBackupFileRecord& record) {
  return record.type != BackupRecordType::Snapshot;
}

/// The unpacked files, waiting beside the job, which are removed unless they are moved into place.
class UnpackedFiles {
 public:
  ~UnpackedFiles() {
    // A restore that failed was reported; only stray files stay.
    for (const auto& [temporary, destination] : m_files) std::ignore = RemoveFile(temporary);
  }

  [[nodiscard]] bool Add(const QByteArray& bytes, const QString& destination) {
    const QString temporary = MakeTempFileName(QFileInfo(destination).path());
    if (temporary.isEmpty() || !ReplaceFile(temporary, bytes)) return false;
    m_files.emplace_back(temporary, destination);
    return true;
  }

  [[nodiscard]] const QString& LastAdded() const { return m_files.back().first; }

  /// Stops at the first that cannot be moved.
  [[nodiscard]] bool MoveIntoPlace() {
    while (!m_files.empty()) {
      const auto& [temporary, destination] = m_files.front();
      if (!MoveFileOver(temporary, destination)) return false;
      m_files.erase(m_files.begin());
    }
    return true;
  }

 private:
  std::vector<std::pair<QString, QString>> m_files;
};

QString UnpackArchive(const CBackupArchive& archive, const QString& jobPath, UnpackedFiles& files) {
  ProgressScope progress;
  progress.Show(LoadResourceString(kRestoring));
  int index = 0;
  const auto count = std::ranges::count_if(archive, IsFileRecord);
  for (const CBackupFileRecord& record : archive) {
    if (!IsFileRecord(record)) continue;
    const QString destination = RestoreDestination(index, record.name, jobPath);
    const int first = ScaleToPercent(100, index, static_cast<int>(count));
    const int last = ScaleToPercent(100, index + 1, static_cast<int>(count));
    const std::optional<QByteArray> bytes =
        CArithmeticPacker::Unpack(record.packed, ProgressBetween(progress, first, last));
    if (destination.isEmpty() || !bytes) return FormatResourceStringValue(kCannotUnpack, record.name);
    if (!files.Add(*bytes, destination)) return FormatResourceStringValue(kCannotReplace, FileNameOf(destination));
    if (index == 0 && !IsWholeJobFile(files.LastAdded())) return FormatResourceStringValue(kCannotUnpack, record.name);
    ++index;
  }
  return {};
}

}  // namespace

std::vector<JobBackupSource> GetJobBackupSources(const CCorvaneDoc& document) {
  const QString jobPath = document.GetJobFilePath();
  std::vector<JobBackupSource> sources{{jobPath, BackupRecordType::Job}};
  const QFileInfo library(QFileInfo(jobPath).dir(), PlainFileName(document.m_featureLibraryFileName));
  if (document.HasFeatureLibrary() && library.isFile()) {
    sources.push_back({library.filePath(), BackupRecordType::FeatureLibrary});
  }
  return sources;
}

QString PrepareJobForBackup(CCorvaneDoc& document) {
  const JobFileStats job = GetJobFileStats(document);
  const std::optional<DiskSpace> disk = GetFreeDiskSpace(document.GetJobFilePath());
  if (disk && std::cmp_less(disk->freeBytes, job.size - job.deadBytes - kSpaceAllowanceBytes)) {
    return LoadResourceString(kDiskFull);
  }
  return JobLifeCycle(document).CompactJob() ? QString() : FormatResourceStringValue(kCannotWrite, document.GetTitle());
}

QString PackJobBackupSources(const std::vector<JobBackupSource>& sources, CBackupArchive& archive) {
  ProgressScope progress;
  progress.Show(FormatResourceStringValue(kPacking, FileNameOf(sources.empty() ? QString() : sources.front().path)));
  for (std::size_t index = 0; index < sources.size(); ++index) {
    const int first = ScaleToPercent(100, static_cast<int>(index), static_cast<int>(sources.size()));
    const int last = ScaleToPercent(100, static_cast<int>(index) + 1, static_cast<int>(sources.size()));
    if (QString error = PackSource(sources[index], archive, progress, first, last); !error.isEmpty()) return error;
  }
  return {};
}

QString DescribeBackupEvent(TextId text, const QString& entryName, const QDateTime& time) {
  const QString when =
      FormatResourceStringValue(kDateAndTime, time.date().month(), time.date().day(), time.date().year(),
                                time.time().hour(), time.time().minute(), time.time().second());
  return FormatResourceStringValue(text, entryName, when);
}

QString BackUpJobIntoEntry(CCorvaneDoc& document, CBackupFile& file, std::size_t index,
                           const BackupSnapshot* snapshot) {
  const QString name = file.Entries().at(index).name;
  const QDateTime now = QDateTime::currentDateTime();
  if (QString error = PrepareJobForBackup(document); !error.isEmpty()) return error;
  // Before the job is read, so that the backup holds the note.
  // A history note; the backup is made whether or not the job holds it.
  std::ignore = document.AddNote(NoteType::Program, DescribeBackupEvent(kBackupNote, name, now));

  ProgressScope progress;
  progress.SetTitle(FormatResourceStringValue(kBackingUp, document.GetTitle()));
  progress.Show({});
  const std::vector<JobBackupSource> sources = GetJobBackupSources(document);
  std::vector<std::int64_t> sizes;
  for (const JobBackupSource& source : sources)
    sizes.push_back(std::max<std::int64_t>(QFileInfo(source.path).size(), 0));
  if (snapshot) sizes.push_back(snapshot->pixels.size());
  std::int64_t total = 0;
  for (const std::int64_t size : sizes) total += size;
  const auto pointOf = [&sizes, total](std::size_t count) {
    std::int64_t sum = 0;
    for (std::size_t item = 0; item < count; ++item) sum += sizes[item];
    return total == 0 ? 100 : static_cast<int>(sum * 100 / total);
  };

  CBackupArchive archive;
  for (std::size_t source = 0; source < sources.size(); ++source) {
    if (QString error = PackSource(sources[source], archive, progress, pointOf(source), pointOf(source + 1));
        !error.isEmpty()) {
      return error;
    }
  }
  if (snapshot) {
    if (QString error = PackSnapshot(*snapshot, archive, progress, pointOf(sources.size())); !error.isEmpty()) {
      return error;
    }
  }
  progress.End();
  if (!file.WriteArchive(index, archive)) return LoadResourceString(kCannotStoreBackup);
  return file.SetEntryTime(index, now) ? QString() : LoadResourceString(kCannotSetTime);
}

QStringList FindFilesThatRestoreReplaces(const CBackupArchive& archive, const QString& jobPath) {
  QStringList names;
  const QDir folder = QFileInfo(jobPath).dir();
  for (const CBackupFileRecord& record : archive) {
    const QString name = PlainFileName(record.name);
    if (IsFileRecord(record) && !name.isEmpty() && folder.exists(name)) names.append(name);
  }
  return names;
}

QString RestoreJobFromEntry(CCorvaneDoc& document, CBackupFile& file, std::size_t index) {
  const QString jobPath = document.GetJobFilePath();
  const CBackupFile::Entry entry = file.Entries().at(index);
  const std::optional<CBackupArchive> archive = file.ReadArchive(entry);
  if (!archive || archive->empty() || !IsFileRecord(archive->front())) {
    return FormatResourceStringValue(kCannotReadBackup, entry.name);
  }

  UnpackedFiles files;
  if (QString error = UnpackArchive(*archive, jobPath, files); !error.isEmpty()) return error;
  document.DeleteContents();
  const bool isReplaced = files.MoveIntoPlace();
  if (!JobLifeCycle(document).OpenOrOfferAnother(jobPath))
    return FormatResourceStringValue(kCannotReplace, FileNameOf(jobPath));
  if (!isReplaced) return FormatResourceStringValue(kCannotReplace, FileNameOf(jobPath));
  // A history note; the job has been restored.
  std::ignore =
      document.AddNote(NoteType::Program, DescribeBackupEvent(kRestoreNote, entry.name, QDateTime::currentDateTime()));
  return {};
}

}  // namespace corvane
