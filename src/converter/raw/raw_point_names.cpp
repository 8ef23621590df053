/*
 * Looks up records by id and turns the job's point names into names that the raw output accepts.
 * BuildRawPointNames fills m_rawNames, from job name to written name, and keeps m_usedRawNames as
 * the reverse index that stops two points from being given one name. GetRawPointName reads
 * m_rawNames, so it gives the adjusted names only after the table is built.
 */
#include <map>

#include "converter/document/survey_file_document.h"
#include "converter/raw/raw_writer.h"
#include "converter/vocabulary/exchange_values.h"
#include "jobfile/records/point_records.h"

// Record lookup and the names that points are written under.
namespace converter {
namespace {

bool IsAsciiLetterOrDigit(QChar character) {
  const char16_t code = character.unicode();
  return (code >= u'A' && code <= u'Z') || (code >= u'a' && code <= u'z') || (code >= u'0' && code <= u'9');
}

/// The first name that `trial(n)` gives for n = 1, 2, 3, ... that no point uses.
template <class Trial>
QString FirstUnused(const QHash<QString, QString>& used, Trial trial) {
  for (int n = 1;; ++n) {
    QString name = trial(n);
    if (!used.contains(name)) return name;
  }
}

}  // namespace

const CSurveyFileRecord* CRawWriter::LookupRecord(const CDbId& id) const {
  return m_document.LookupRecord(id);
}

// Tests `start` itself first and counts up by one. The first number without a record ends the
// search, so a gap in the numbering hides whatever follows it. Deleted records are stepped over.
const CSurveyFileRecord* CRawWriter::FindNextRecordOfType(std::uint32_t start, RecordType type) const {
  for (std::uint32_t number = start;; ++number) {
    const Record* record = LookupRecord(CDbId(number));
    if (!record) return nullptr;
    if (!record->IsDeleted() && record->GetTypeId() == type) return record;
  }
}

// An identifier that is already valid comes back unchanged, and a name that fails both tests gives
// an empty string, which BuildRawPointNames replaces by a number. Two names can meet in one
// result: "A-1" and "A.1" would both turn into "A_1".
QString CRawWriter::MakeRawPointName(const QString& name) {
  if (IsValidIdentifier(name)) return name;
  if (!IsValidExchangePointName(name)) return {};
  QString legal = name;
  for (QChar& character : legal) {
    if (!IsAsciiLetterOrDigit(character)) character = u'_';
  }
  return legal;
}

void CRawWriter::BuildRawPointNames() {
  // Sorted, so that the same job always gives the same names.
  const std::map<QString, QString> names(m_rawNames.keyValueBegin(), m_rawNames.keyValueEnd());
  for (const auto& [jobName, unused] : names) {
    QString candidate = jobName;
    bool changed = false;
    if (!IsValidIdentifier(jobName)) {
      candidate = MakeRawPointName(jobName);
      changed = true;
    }
    if (changed && candidate.isEmpty()) {
      candidate = FirstUnused(m_usedRawNames, [](int n) { return QString::number(n); });
    } else if (candidate.size() > kMaxRawNameLength || (changed && m_usedRawNames.contains(candidate))) {
      changed = true;
      // The suffix counts towards the length limit: "_1" takes the place of two characters and
      // "_10" of three. The lambda reads the old candidate by reference, which works because the
      // assignment happens after the search has returned.
      candidate = FirstUnused(m_usedRawNames, [&candidate](int n) {
        const QString suffix = u'_' + QString::number(n);
        return candidate.left(kMaxRawNameLength - suffix.size()) + suffix;
      });
    }
    // A replaced job name is never written, so it no longer blocks that name for others.
    if (changed) m_usedRawNames.remove(jobName);
    m_usedRawNames.insert(candidate, jobName);
    m_rawNames.insert(jobName, candidate);
  }
}

QString CRawWriter::GetRawPointName(const CSurveyFileRecordPointMetaData* point) const {
  if (!point) return {};
  // A name without an entry gives an empty string here, and the job's own name is then used.
  const QString name = m_rawNames.value(point->m_pointName);
  return name.isEmpty() ? point->m_pointName : name;
}

}  // namespace converter
