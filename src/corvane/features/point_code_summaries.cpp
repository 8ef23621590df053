#include "corvane/features/point_code_summaries.h"

#include "corvane/document/job_document.h"
#include "corvane/features/feature_library.h"
#include "corvane/features/job_features.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/quick_access_map.h"

namespace corvane {
namespace {

constexpr QStringView kNoCodes = u"---";

bool CollectCodes(const CCorvaneDoc& job, const QuickAccessMap& links, const QString& pointName,
                  CUserCodeAndLineworkCommandStringsPair& pairs) {
  return job.GetStoredFeatureCodes(links, job.GetPointDatabase().FindPointByName(pointName), pairs);
}

}  // namespace

PointCodeCounts CountPointFeatureCodes(const CCorvaneDoc& job, const QuickAccessMap& links, const QString& pointName) {
  PointCodeCounts counts;
  CUserCodeAndLineworkCommandStringsPair pairs;
  if (!CollectCodes(job, links, pointName, pairs)) return counts;
  const CKdlData* library = job.Features().Library();
  for (const UserCodeAndCommand& pair : pairs) {
    const CKdlFeatureDefinition* feature = library ? library->FindFeatureDefinition(pair.code) : nullptr;
    if (!feature) {
      ++counts.otherCodes;
    } else if (feature->type == FeatureType::Point) {
      ++counts.pointCodes;
    } else {
      ++counts.lineCodes;
    }
  }
  return counts;
}

QString FormatPointFeatureCodes(const CCorvaneDoc& job, const QString& pointName) {
  CUserCodeAndLineworkCommandStringsPair pairs;
  if (!CollectCodes(job, job.CollectLinkedRecords(RecordType::Feature), pointName, pairs) || pairs.empty())
    return kNoCodes.toString();
  QStringList codes;
  for (const UserCodeAndCommand& pair : pairs) codes.append(pair.code);
  return codes.join(QStringLiteral(", "));
}

}  // namespace corvane
