#include "converter/document/survey_file_document.h"

#include <set>
#include <tuple>
#include <vector>

#include "converter/library/converter_paths.h"
#include "jobfile/records/point_records.h"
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
  // Opened for reading only.
  (void)file.Close();
  return m_formatVersion >= kOldestVersion && m_formatVersion <= kNewestVersion;
}

void CSurveyFileDocument::Clear() {
  m_fileName.clear();
  m_formatVersion = 0;
  m_headerTime = 0;
  m_wasDamaged = false;
  m_incompletePoints.clear();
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
  // The reader leaves out a write that was cut off, as the program does, and reads the file as that much shorter.
  const bool wasCutOff = file.GetSize() < m_fileLength;
  // Opened for reading only.
  (void)file.Close();
  // A job whose damage the reader got past is still all that can be converted of it.
  if (result != LoadResult::Complete && result != LoadResult::GotPastDamage) return false;
  m_wasDamaged = result == LoadResult::GotPastDamage;
  DropIncompletePoints(m_wasDamaged || wasCutOff);
  return true;
}

/// A point is its name record, its reduction record and the record that placed it, which the program writes in one
/// go. A cut or damage can leave some of them, and the program keeps what it read when it repairs the job; the rest
/// refer to what is missing, and no writer could follow them. The point's key-ins and features go with it. Where
/// this file lost records, so also do the key-ins and features of a point whose name record is lost; in a whole file
/// those are faults that the writers report.
void CSurveyFileDocument::DropIncompletePoints(bool hasLostRecords) {
  std::set<std::uint32_t> dropped;
  for (const CSurveyFileRecord& record : m_records) {
    const auto* point = RecordCast<CSurveyFileRecordPointMetaData>(&record);
    if (!point) continue;
    const auto* reduction = m_records.Find<CSurveyFileRecordPointReduction>(point->m_reduction);
    const bool hasLostSource = reduction && !m_records.Find(reduction->m_horizontalSource) &&
                               !m_records.Find(reduction->m_verticalSource) &&
                               (IsLost(reduction->m_horizontalSource) || IsLost(reduction->m_verticalSource));
    if (!IsLost(point->m_reduction) && !hasLostSource) continue;
    dropped.insert(point->GetId().GetNumber());
    if (!point->IsDeleted()) m_incompletePoints.append(point->m_pointName);
  }

  const auto goesWith = [&](const CDbId& point) {
    return dropped.contains(point.GetNumber()) || (hasLostRecords && IsLost(point));
  };
  std::vector<CDbId> removed;
  for (const CSurveyFileRecord& record : m_records) {
    const auto* keyin = RecordCast<CSurveyFileRecordKeyinPoint>(&record);
    const auto* vertical = RecordCast<CSurveyFileRecordVerticalKeyinPoint>(&record);
    const auto* feature = RecordCast<CSurveyFileRecordFeature>(&record);
    if (dropped.contains(record.GetId().GetNumber()) || (keyin && goesWith(keyin->m_metaData)) ||
        (vertical && goesWith(vertical->m_metaData)) || (feature && goesWith(feature->m_pointMetadata))) {
      removed.push_back(record.GetId());
    }
  }
  // Each id was taken from the list just now, so its node is there to remove.
  for (const CDbId& id : removed) std::ignore = m_records.RemoveNode(m_records.FindNode(id));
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
