#include "corvane/exchange/job_backups.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "branding/branding_info.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_life_cycle.h"
#include "corvane/exchange/arithmetic_packer.h"
#include "corvane/format/progress_scope.h"
#include "framework/files/file_operations.h"
#include "framework/text/resource_strings.h"
#include "framework/xml/xml_reader.h"
#include "jobfile/record_index.h"
#include "jobfile/records/job_records.h"
#include "jobfile/survey_file.h"
#include "jobfile/survey_file_reader.h"
#include "platform/files/file.h"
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
constexpr TextId kRestoreReplacesFiles{3085};
constexpr TextId kBackingUp{2792};
constexpr TextId kPacking{2191};
constexpr TextId kRestoring{7990};
constexpr TextId kCannotReadBackup{7991};
constexpr TextId kCannotUnpack{7992};
constexpr TextId kCannotReplace{7993};
constexpr TextId kNotABackupFile{7975};
constexpr TextId kReplacedFiles{7976};
constexpr TextId kNotAFileToReplace{7986};
constexpr TextId kJobIsNewer{3684};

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

bool IsSameName(const QString& first, const QString& second) {
  return first.compare(second, Qt::CaseInsensitive) == 0;
}

/// The types that a backup holds after its job.
bool IsCompanionType(BackupRecordType type) {
  return type == BackupRecordType::Road || type == BackupRecordType::Template ||
         type == BackupRecordType::FeatureLibrary;
}

/// Whether the name has the form of what a writer leaves beside the file it replaces, which the restore's own opening
/// of the job removes as a leftover once that process has ended. A name such as "Roads.2024-06.kdl" is no such form.
bool IsNamedAsLeftBeside(const QString& name) {
  return LeftBesideWhat(name).has_value();
}

/// Where the record of a restore goes, or nothing for a record that no backup of this job holds. The first is the job,
/// whatever its name was. Every later one is a road, template or feature library named for its type, which takes the
/// place of neither the job nor the backup file, since the records come from a file that may have been damaged or made
/// by hand.
QString RestoreDestination(std::size_t index, const CBackupFileRecord& record, const QString& jobPath) {
  const QFileInfo job(jobPath);
  if (index == 0) return record.type == BackupRecordType::Job ? jobPath : QString();
  const QString name = PlainFileName(record.name);
  if (name.isEmpty() || !IsCompanionType(record.type)) return {};
  if (index == 1 && name.endsWith(kRawExtension, Qt::CaseInsensitive)) {
    return job.dir().filePath(job.completeBaseName() + kRawExtension.toString());
  }
  const QString backupName = job.completeBaseName() + CBackupFile::GetExtension();
  if (BackupRecordTypeOf(name) != record.type || IsSameName(name, job.fileName()) || IsSameName(name, backupName) ||
      IsNamedAsLeftBeside(name)) {
    return {};
  }
  return job.dir().filePath(name);
}

/// Whether something other than a file stands where a restored file goes, such as a folder, which no file can be
/// moved over: found only once the job had been put in place, it would leave the job restored and the rest not.
bool IsInTheWay(const QString& destination) {
  const QFileInfo found(ResolvePath(destination));
  return found.exists() && !found.isFile() && !found.isSymLink();
}

bool IsFileRecord(const CBackupFileRecord& record) {
  return record.type != BackupRecordType::Snapshot;
}

/// The file records of a restore with their destinations, in the order of the archive.
struct RestorePlan {
  std::vector<std::pair<const CBackupFileRecord*, QString>> files;
  QString refusal;  ///< Names the first record that cannot be restored; empty when all can.
};

RestorePlan PlanRestore(const CBackupArchive& archive, const QString& jobPath) {
  RestorePlan plan;
  for (const CBackupFileRecord& record : archive) {
    if (!IsFileRecord(record)) continue;
    const QString destination = RestoreDestination(plan.files.size(), record, jobPath);
    const bool isTwice = std::ranges::any_of(
        plan.files, [&destination](const auto& planned) { return IsSameName(planned.second, destination); });
    if (destination.isEmpty() || isTwice) {
      plan.refusal = FormatResourceStringValue(kNotABackupFile, record.name);
      return plan;
    }
    if (IsInTheWay(destination)) {
      plan.refusal = FormatResourceStringValue(kNotAFileToReplace, FileNameOf(destination));
      return plan;
    }
    plan.files.emplace_back(&record, destination);
  }
  if (plan.files.empty()) plan.refusal = FormatResourceStringValue(kNotABackupFile, QString());
  return plan;
}

/// The unpacked job as the restore reads it before it takes the open job's place.
struct RestoredJob {
  QString refusal;        ///< Why it cannot take the open job's place; empty when it can.
  QStringList libraries;  ///< The feature libraries that its records name, each as a plain file name.
};

/// The feature libraries that the job's records name. A backup holds the job's own library under the name that the
/// job gives it.
QStringList LibrariesNamedBy(const SurveyFileDatabase& records) {
  QStringList names;
  for (const auto* file : records.FindAll<CSurveyFileRecordExternalFile>()) {
    if (file->m_type == ExternalFileType::FeatureLibrary && !file->IsDeleted() && !file->m_fileName.isEmpty()) {
      names.append(PlainFileName(file->m_fileName));
    }
  }
  return names;
}

/// The job and the libraries it names, or why it cannot take the place of the open one. The packed bytes carry no check
/// of their own, and a changed bit can decode into other bytes of the right length: only a job that reads to its end
/// without damage may, and without a change cut off as it was stored, which no backup holds, since a job is backed up
/// only once its changes are whole: the opening would drop that change and tell of a stop that never was. Nor may one
/// that a later version of the program made, as a backup brought from another device can be, which this program would
/// refuse to open only once it had replaced the job.
RestoredJob ReadRestoredJob(const QString& path, const QString& recordName) {
  CSurveyFile job;
  if (!job.Open(path, JobFileMode::Read)) return {FormatResourceStringValue(kCannotUnpack, recordName)};
  SurveyFileDatabase records;
  SurveyFileReader reader(job, records);
  const bool isWhole = reader.Load() == LoadResult::Complete && !reader.DroppedUnfinishedWrite();
  const bool isLater = job.GetVersion() > CSurveyFile::kCurrentVersion;
  std::ignore = job.Close();  // read only
  // A later version may keep records of kinds that this one reads past as damage: its job is told as a later one's.
  if (isLater) {
    return {FormatResourceStringValue(kJobIsNewer, recordName, branding::CHvnBrandingInfo::Instance()->GetAppName())};
  }
  if (!isWhole) return {FormatResourceStringValue(kCannotUnpack, recordName)};
  return {{}, LibrariesNamedBy(records)};
}

/// Whether a feature library of the backup is one that its job names. A name that damage changed still has the
/// library's extension, and would put the library beside the job's own under a name that nothing reads, while the job
/// went on with the library that the restore was to replace. A job that names none, as one made by hand, takes any.
bool IsLibraryOfTheJob(const CBackupFileRecord& record, const QString& destination, const QStringList& libraries) {
  return record.type != BackupRecordType::FeatureLibrary || libraries.isEmpty() ||
         libraries.contains(FileNameOf(destination), Qt::CaseInsensitive);
}

/// The file there is now, kept under a second name beside it until the restore has opened, so that a restore that
/// cannot open its job puts back what it replaced. Linked, so that it needs no room on a full disk; empty where the
/// volume keeps no links.
QString KeepBeside(const QString& destination) {
  const QString kept = UniqueNameBeside(destination);
  if (::link(QFile::encodeName(destination).constData(), QFile::encodeName(kept).constData()) != 0) return {};
  return kept;
}

/// The unpacked files, waiting beside the job, which are removed unless they are moved into place.
class UnpackedFiles {
 public:
  ~UnpackedFiles() {
    // A restore that failed was reported; only stray files stay, and the next restore removes one that cannot go.
    for (const auto& [temporary, destination] : m_files) std::ignore = RemoveFile(temporary);
    for (const Moved& moved : m_moved) {
      // What a restore that opened replaced: its second name only keeps the space, and the next restore removes one
      // left.
      if (!moved.kept.isEmpty()) std::ignore = RemoveFile(moved.kept);
    }
  }

  [[nodiscard]] bool Add(const QByteArray& bytes, const QString& destination) {
    // Named beside its destination, so that what a kill leaves there is removed by the next restore.
    const QString temporary = UniqueNameBeside(destination);
    File file;
    if (!file.Open(temporary, OpenMode::CreateNew) || !file.Write(bytes) || !file.Sync() || !file.Close()) {
      std::ignore = RemoveFile(temporary);  // what there is of it; the next restore removes one left
      return false;
    }
    m_files.emplace_back(temporary, destination);
    return true;
  }

  [[nodiscard]] const QString& LastAdded() const { return m_files.back().first; }
  [[nodiscard]] QStringList Unpacked() const {
    QStringList names;
    for (const auto& [temporary, destination] : m_files) names.append(temporary);
    return names;
  }

  /// Stops at the first that cannot be moved, and gives its destination; empty when all were moved.
  [[nodiscard]] QString MoveIntoPlace() {
    while (!m_files.empty()) {
      const auto& [temporary, destination] = m_files.front();
      const bool existed = QFileInfo::exists(destination);
      const QString kept = existed ? KeepBeside(destination) : QString();
      if (!MoveFileOver(temporary, destination)) {
        if (!kept.isEmpty())
          std::ignore = RemoveFile(kept);  // the destination is as it was; the link only costs a name
        return destination;
      }
      m_moved.push_back({destination, kept, !existed || !kept.isEmpty()});
      m_files.erase(m_files.begin());
    }
    return {};
  }

  /// Whether every file moved into place could be given back what it held before, as a restore that fails must.
  [[nodiscard]] bool CanPutBack() const {
    return std::ranges::all_of(m_moved, [](const Moved& moved) { return moved.restorable; });
  }

  /// Gives each moved file back what it held, and removes those that the restore added; false if any cannot be.
  [[nodiscard]] bool PutBack() {
    bool whole = true;
    for (auto moved = m_moved.rbegin(); moved != m_moved.rend(); ++moved) {
      whole =
          (moved->kept.isEmpty() ? RemoveFile(moved->destination) : MoveFileOver(moved->kept, moved->destination)) &&
          whole;
    }
    m_moved.clear();
    return whole;
  }

 private:
  struct Moved {
    QString destination;
    QString kept;  // what it held, or empty where it was not there
    bool restorable = false;
  };

  std::vector<std::pair<QString, QString>> m_files;
  std::vector<Moved> m_moved;
};

/// The packed bytes carry no check of their own, and a changed bit decodes into other bytes of the right length, which
/// for a feature library or a road would take the place of the surveyor's file. The packer is exact, so the bytes that
/// were backed up pack into the stored code again, but for the zero bits that end it; most other bytes do not, and
/// IsFileOfItsType() tells the rest.
bool PacksBackInto(const QByteArray& bytes, QByteArrayView packed, const CArithmeticPacker::Progress& progress) {
  const std::optional<QByteArray> again = CArithmeticPacker::Pack(bytes, progress);
  const auto withoutEndingZeros = [](QByteArrayView code) {
    while (code.endsWith('\0')) code.chop(1);
    return code;
  };
  return again && withoutEndingZeros(*again) == withoutEndingZeros(packed);
}

/// Whether the bytes can be a feature library, road or template file: text, in XML or in lines, which holds no control
/// character but the line ends, the tab and the end-of-file mark of older editors.
bool IsText(QByteArrayView bytes) {
  constexpr char kFirstPrintable = ' ';
  constexpr char kEndOfFileMark = '\x1A';
  constexpr char kDelete = '\x7F';
  return std::ranges::none_of(bytes, [](char c) {
    return (c >= 0 && c < kFirstPrintable && c != '\t' && c != '\r' && c != '\n' && c != kEndOfFileMark) ||
           c == kDelete;
  });
}

/// Whether the text ends as every XML document does, with the end of an element, a comment or an instruction.
bool EndsAsXml(QByteArrayView bytes) {
  return bytes.trimmed().endsWith('>');
}

/// Whether the unpacked bytes can be a file of the record's type. Packing back does not find every change: where the
/// damaged code happens to end as the coder ends its own, it is the exact code of other bytes, about once in two
/// hundred changes. From the change on, the decoder gives noise to the end of the file, which puts control characters
/// into text and takes the end of a library's XML. A library that the surveyor's editing left as no well-formed XML is
/// still restored as it was backed up, and one written in UTF-16, whose every other byte may be 0, reads as XML. The
/// job is read whole once it is beside its place.
bool IsFileOfItsType(const QByteArray& bytes, BackupRecordType type) {
  switch (type) {
    case BackupRecordType::FeatureLibrary:
      return (IsText(bytes) && EndsAsXml(bytes)) || framework::XmlDocument().Parse(bytes);
    case BackupRecordType::Road:
    case BackupRecordType::Template:
      return IsText(bytes);
    case BackupRecordType::Job:
    case BackupRecordType::Snapshot:
      return true;
  }
  return false;
}

/// The entry's records when they can be restored at all: they read whole and begin with a file.
std::optional<CBackupArchive> ReadRestorable(CBackupFile& file, const CBackupFile::Entry& entry) {
  std::optional<CBackupArchive> archive = file.ReadArchive(entry);
  if (!archive || archive->empty() || !IsFileRecord(archive->front())) return std::nullopt;
  return archive;
}

/// Unpacks every file beside its destination; nothing is put in place here.
QString UnpackArchive(const RestorePlan& plan, UnpackedFiles& files) {
  QStringList libraries;
  ProgressScope progress;
  progress.Show(LoadResourceString(kRestoring));
  const int count = static_cast<int>(plan.files.size());
  for (int index = 0; index < count; ++index) {
    const auto& [record, destination] = plan.files[index];
    const int first = ScaleToPercent(100, index, count);
    const int last = ScaleToPercent(100, index + 1, count);
    const int half = (first + last) / 2;
    const std::optional<QByteArray> bytes =
        CArithmeticPacker::Unpack(record->packed, ProgressBetween(progress, first, half));
    if (!bytes || !PacksBackInto(*bytes, record->packed, ProgressBetween(progress, half, last)) ||
        !IsFileOfItsType(*bytes, record->type)) {
      return FormatResourceStringValue(kCannotUnpack, record->name);
    }
    if (index != 0 && !IsLibraryOfTheJob(*record, destination, libraries))
      return FormatResourceStringValue(kNotABackupFile, record->name);
    if (!files.Add(*bytes, destination)) return FormatResourceStringValue(kCannotReplace, FileNameOf(destination));
    if (index != 0) continue;
    RestoredJob job = ReadRestoredJob(files.LastAdded(), record->name);
    if (!job.refusal.isEmpty()) return job.refusal;
    libraries = std::move(job.libraries);
  }
  return {};
}

/// Notes the restore in the job that it gave, and succeeds.
QString NoteRestore(CCorvaneDoc& document, const QString& entryName) {
  // A history note; the job has been restored.
  std::ignore =
      document.AddNote(NoteType::Program, DescribeBackupEvent(kRestoreNote, entryName, QDateTime::currentDateTime()));
  return {};
}

}  // namespace

std::vector<JobBackupSource> GetJobBackupSources(const CCorvaneDoc& document) {
  const QString jobPath = document.GetJobFilePath();
  std::vector<JobBackupSource> sources{{jobPath, BackupRecordType::Job}};
  // As the folder spells it, which is how the job reads it.
  const QFileInfo library(
      ResolvePath(QFileInfo(QFileInfo(jobPath).dir(), PlainFileName(document.m_featureLibraryFileName)).filePath()));
  // A file's type in a backup follows its extension, and a restore takes a file back only under a name of its type:
  // a library that the settings name otherwise, as "Codes.xml", would make the whole backup one that no restore takes.
  const std::optional<BackupRecordType> type = BackupRecordTypeOf(library.fileName());
  if (document.HasFeatureLibrary() && library.isFile() && type && IsCompanionType(*type)) {
    sources.push_back({library.filePath(), *type});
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
  for (const auto& [record, destination] : PlanRestore(archive, jobPath).files) {
    // A file is written under its own name, so another whose name differs only in case stays beside it.
    if (QFileInfo::exists(ResolveOutputPath(destination))) names.append(FileNameOf(destination));
  }
  return names;
}

QString DescribeRestore(CBackupFile& file, std::size_t index, const QString& jobPath) {
  const CBackupFile::Entry& entry = file.Entries().at(index);
  const std::optional<CBackupArchive> archive = ReadRestorable(file, entry);
  if (!archive) return FormatResourceStringValue(kCannotReadBackup, entry.name);
  if (QString refusal = PlanRestore(*archive, jobPath).refusal; !refusal.isEmpty()) return refusal;
  const QStringList replaced = FindFilesThatRestoreReplaces(*archive, jobPath);
  if (replaced.isEmpty()) return {};
  return LoadResourceString(kRestoreReplacesFiles) + u' ' +
         FormatResourceStringValue(kReplacedFiles, replaced.join(QStringLiteral(", ")));
}

QString RestoreJobFromEntry(CCorvaneDoc& document, CBackupFile& file, std::size_t index) {
  const QString jobPath = document.GetJobFilePath();
  const CBackupFile::Entry entry = file.Entries().at(index);
  const std::optional<CBackupArchive> archive = ReadRestorable(file, entry);
  if (!archive) return FormatResourceStringValue(kCannotReadBackup, entry.name);
  const RestorePlan plan = PlanRestore(*archive, jobPath);
  if (!plan.refusal.isEmpty()) return plan.refusal;

  for (const auto& [record, destination] : plan.files) RemoveLeftoversBeside(destination);

  UnpackedFiles files;
  if (QString error = UnpackArchive(plan, files); !error.isEmpty()) return error;
  // Recorded before the first file moves, so that a restore stopped among its moves is finished as the job is next
  // opened, rather than leave the job of the backup beside the feature library of the job it replaced.
  std::optional<MovesRecord> moves = RecordMovesBeside(jobPath, files.Unpacked());
  if (!moves) return FormatResourceStringValue(kCannotReplace, FileNameOf(jobPath));
  document.DeleteContents();
  const QString notReplaced = files.MoveIntoPlace();
  // Every file is in place, or the restore is given up and puts back what it moved; a record that cannot go names
  // only files that are gone, and the job's next opening removes it.
  std::ignore = RemoveFile(moves->path);
  moves.reset();
  if (notReplaced.isEmpty() && JobLifeCycle(document).OpenJob(jobPath)) return NoteRestore(document, entry.name);
  // A job that the restore cannot open, on a full disk say, gives the job as it was, where the files can be put back.
  const bool putBack = files.CanPutBack() && files.PutBack();
  const bool opened = JobLifeCycle(document).OpenOrOfferAnother(jobPath);
  if (!putBack && opened && notReplaced.isEmpty()) return NoteRestore(document, entry.name);
  return FormatResourceStringValue(kCannotReplace, FileNameOf(notReplaced.isEmpty() ? jobPath : notReplaced));
}

}  // namespace corvane
