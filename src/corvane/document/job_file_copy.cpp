#include "corvane/document/job_file_copy.h"

#include <ranges>
#include <tuple>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "framework/files/file_operations.h"

namespace corvane {
namespace {

/// The names that MakeTempFileName() gives.
bool HasTemporaryName(const QFileInfo& file) {
  static const QRegularExpression kTemporaryName("^temp[0-9]+$");
  return kTemporaryName.match(file.fileName()).hasMatch();
}

/// A job, or what its writer had made of one when it was killed before the header was whole.
bool IsJobFileOrItsStart(const QString& path) {
  CSurveyFile file;
  if (file.Open(path, JobFileMode::Read)) return true;
  File head;
  if (!head.Open(path, OpenMode::Read)) return false;
  QByteArray bytes(CSurveyFile::kHeaderSize, '\0');
  const std::optional<qsizetype> read = head.Read({bytes.data(), static_cast<std::size_t>(bytes.size())});
  return read && *read < CSurveyFile::kHeaderSize && CSurveyFile::IsStartOfHeader(QByteArrayView(bytes).first(*read));
}

}  // namespace

JobFileCopy::JobFileCopy(const QString& targetPath)
    : m_targetPath(targetPath), m_temporaryPath(MakeTempFileName(QFileInfo(ResolvePath(targetPath)).absolutePath())) {}

JobFileCopy::~JobFileCopy() {
  if (m_isInPlace) return;
  // An unfinished copy is thrown away; the job file itself is untouched.
  std::ignore = m_file.Close();
  std::ignore = RemoveFile(m_temporaryPath);
}

bool JobFileCopy::Create() {
  return m_file.Create(m_temporaryPath) && m_file.SetDelayedWrite(true);
}

bool JobFileCopy::WriteRecordWithHistory(CSurveyFileRecord& record) {
  std::vector<CSurveyFileRecord*> versions;
  for (CSurveyFileRecord* version = &record; version; version = version->GetPreviousVersion()) {
    versions.push_back(version);
  }
  for (CSurveyFileRecord* version : versions | std::views::reverse) {
    const std::unique_ptr<CSurveyFileRecord> written = version->Clone();
    written->SetFilePosition(0);
    if (!m_file.WriteRecord(*written)) return false;
    m_placements.push_back({version, written->GetFilePosition(), written->GetSizeOnDisk(), written->GetTimeStamp()});
  }
  return true;
}

bool JobFileCopy::Commit() {
  if (!m_file.Close()) return false;
  const bool isDurable = MoveFileOver(m_temporaryPath, m_targetPath);
  m_isInPlace = isDurable || !FileExists(m_temporaryPath);
  return isDurable;
}

bool JobFileCopy::CommitTo(CSurveyFile& job) {
  // Brought to the disk, and written record by record from now on, as the job's own file.
  if (!m_file.SetDelayedWrite(false)) return false;
  const bool isDurable = m_file.HandOver(m_targetPath, job);
  m_isInPlace = isDurable || !FileExists(m_temporaryPath);
  return isDurable;
}

void JobFileCopy::AdoptPositions() {
  for (const Placement& placement : m_placements) {
    placement.record->SetFilePosition(placement.position);
    placement.record->SetSizeOnDisk(placement.size);
    placement.record->SetTimeStamp(placement.time);
  }
  for (const auto& adopt : m_adoptions) adopt();
}

bool IsJobFileInUse(const QString& path) {
  File file;
  return file.Open(path, OpenMode::Read) && !file.TryLock();
}

void RemoveLeftoverCopies(const QString& folder) {
  const QDir::Filters plainFiles = QDir::Files | QDir::Hidden | QDir::NoSymLinks;
  for (const QFileInfo& entry : QDir(ResolvePath(folder)).entryInfoList({"temp*"}, plainFiles)) {
    if (!HasTemporaryName(entry) || !IsJobFileOrItsStart(entry.filePath())) continue;
    // A copy being written is locked by its writer; the lock is held here until the name is gone.
    File copy;
    // A leftover that cannot go costs only its space, and is tried again next time.
    if (copy.Open(entry.filePath(), OpenMode::ReadWrite) && copy.TryLock()) std::ignore = RemoveFile(entry.filePath());
  }
  // A file written beside the one it replaces, such as a restored job, feature library or road, a second name that a
  // restore kept of one, or an export under a name that keeps its target's extension, is left under the number of its
  // process by a kill, and removed here once that process has ended. A file of the surveyor's that only looks like
  // one, as "Site.survey.20240611-1.survey", is no such file.
  for (const QFileInfo& entry : QDir(ResolvePath(folder)).entryInfoList(plainFiles)) {
    if (const std::optional<QString> target = platform::LeftBesideWhat(entry.fileName())) {
      RemoveLeftoversBeside(entry.dir().filePath(*target));
    }
  }
}

}  // namespace corvane
