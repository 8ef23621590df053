#include "converter/document/survey_file_document.h"

#include "converter/library/converter_paths.h"
#include "jobfile/survey_file.h"
#include "jobfile/survey_file_reader.h"

namespace converter {
namespace {

constexpr int kReadingStage = 1;
/// Reading is the first third of a conversion.
constexpr double kReadingShare = 1.0 / 3;
constexpr int kFullPercent = 100;

}  // namespace

CSurveyFileDocument::CSurveyFileDocument(ConvertProgressCallback progress) : m_progress(progress) {}

CSurveyFileDocument::~CSurveyFileDocument() = default;

bool CSurveyFileDocument::CheckVersion(const QString& path) {
  CSurveyFile file;
  if (!file.Open(path, JobFileMode::Read)) return false;
  m_formatVersion = file.GetVersion();
  (void)file.Close();
  return m_formatVersion >= kOldestVersion && m_formatVersion <= kNewestVersion;
}

void CSurveyFileDocument::Clear() {
  m_fileName.clear();
  m_formatVersion = 0;
  m_headerTime = 0;
  m_records.DeleteAllRecords();
}

bool CSurveyFileDocument::Load(const QString& path) {
  Clear();
  CSurveyFile file;
  if (!file.Open(path, JobFileMode::Read)) return false;

  m_formatVersion = file.GetVersion();
  m_headerTime = file.GetHeaderTime();
  m_fileName = converter::GetFileName(path);
  m_fileLength = file.GetSize();
  m_progress.Restart();

  SurveyFileReader reader(file, m_records,
                          [this](const ReadProgress& progress) { return ReportReading(progress.position); });
  const LoadResult result = reader.Load();
  (void)file.Close();
  // A job whose damage the reader got past is still all that can be converted of it.
  return result == LoadResult::Complete || result == LoadResult::GotPastDamage;
}

bool CSurveyFileDocument::ReportReading(FilePosition position) {
  const double share = m_fileLength > 0 ? static_cast<double>(position) / static_cast<double>(m_fileLength) : 0;
  const int percent = static_cast<int>(share * kReadingShare * kFullPercent);
  return m_progress.Report(kReadingStage, percent, QStringLiteral("Reading Document"));
}

const CSurveyFileRecord* CSurveyFileDocument::LookupRecord(const CDbId& id) const {
  return id.IsNone() ? nullptr : m_records.Find(id);
}

}  // namespace converter
