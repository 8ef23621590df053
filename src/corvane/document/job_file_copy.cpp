#include "corvane/document/job_file_copy.h"

#include <ranges>
#include <tuple>

#include <QFileInfo>

#include "framework/files/file_operations.h"

namespace corvane {

JobFileCopy::JobFileCopy(const QString& targetPath)
    : m_targetPath(targetPath), m_temporaryPath(MakeTempFileName(QFileInfo(ResolvePath(targetPath)).absolutePath())) {}

JobFileCopy::~JobFileCopy() {
  if (m_isInPlace) return;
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

}  // namespace corvane
