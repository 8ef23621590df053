/*
 * Gathers the feature codes stored for a survey point and summarises them as counts or as text.
 * One function does the gathering: it follows the links from the point's metadata id to its
 * feature records and lists each code once, ignoring case. The two summaries find the point by
 * name and build on that list, one sorting the codes by their type in the library, the other
 * joining them.
 */
#include "corvane/features/point_code_summaries.h"

#include <algorithm>
#include <span>

#include "corvane/features/feature_library.h"
#include "corvane/jobdata/job_file_doc.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/quick_access_map.h"
#include "jobfile/records/point_records.h"

namespace corvane {
namespace {

constexpr QStringView kNoCodes = u"---";

bool EqualsIgnoringCase(const QString& first, const QString& second) {
  return first.compare(second, Qt::CaseInsensitive) == 0;
}

bool CollectCodes(const CJobFileDoc& job, const QuickAccessMap& links, const QString& pointName,
                  CUserCodeAndLineworkCommandStringsPair& pairs) {
  return GetStoredFeatureCodes(job, links, job.GetPointDatabase().FindPointByName(pointName), pairs);
}

}  // namespace

bool GetStoredFeatureCodes(const CJobFileDoc& job, const QuickAccessMap& links, const CPointRecord* point,
                           CUserCodeAndLineworkCommandStringsPair& pairs, CFeatureRecordDbIdArrayObj* ids) {
  if (!point) return false;
  const std::span<const CDbId> records = links.GetLinks(point->GetMetaDataId());
  // True only means that links exist: if all their records are skipped below, nothing is appended
  // and the result is still true.
  if (records.empty()) return false;
  for (const CDbId& id : records) {
    const CSurveyFileRecordFeature* record = job.FindRecord<CSurveyFileRecordFeature>(id);
    // Skips a link whose feature record, or the point metadata that record refers to, is not found
    // in the job.
    if (!record || !job.FindRecord<CSurveyFileRecordPointMetaData>(record->m_pointMetadata)) continue;
    const bool listed = std::ranges::any_of(
        pairs, [&](const UserCodeAndCommand& pair) { return EqualsIgnoringCase(pair.code, record->m_userCodeName); });
    // The first record of a code decides its spelling and linework command. With records "FENCE"
    // and "fence", `pairs` gets one entry but `ids` gets both.
    if (!listed) pairs.push_back({record->m_userCodeName, record->m_autolineCode});
    if (ids) ids->push_back({record->m_userCodeName, record->GetId()});
  }
  return true;
}

PointCodeCounts CountPointFeatureCodes(const CJobFileDoc& job, const CKdlData* library, const QuickAccessMap& links,
                                       const QString& pointName) {
  PointCodeCounts counts;
  CUserCodeAndLineworkCommandStringsPair pairs;
  if (!CollectCodes(job, links, pointName, pairs)) return counts;
  for (const UserCodeAndCommand& pair : pairs) {
    // Without a library every code counts as unknown.
    const CKdlFeatureDefinition* feature = library ? library->FindFeatureDefinition(pair.code) : nullptr;
    if (!feature) {
      ++counts.otherCodes;
    } else if (feature->type == FeatureType::Point) {
      ++counts.pointCodes;
    } else {
      // Polygons are counted here too, as everything that is known and not a point.
      ++counts.lineCodes;
    }
  }
  return counts;
}

QString FormatPointFeatureCodes(const CJobFileDoc& job, const QString& pointName) {
  CUserCodeAndLineworkCommandStringsPair pairs;
  if (!CollectCodes(job, job.CollectLinkedRecords(RecordType::Feature), pointName, pairs) || pairs.empty())
    return kNoCodes.toString();
  QStringList codes;
  for (const UserCodeAndCommand& pair : pairs) codes.append(pair.code);
  return codes.join(QStringLiteral(", "));
}

}  // namespace corvane
