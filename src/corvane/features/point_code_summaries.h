#pragma once

#include <QString>
#include <QStringList>

#include "corvane/jobdata/feature_code_info.h"
#include "corvane/namespace.h"

namespace corvane {

class CJobFileDoc;
class CKdlData;
class CPointRecord;
class QuickAccessMap;

/// How many of a point's codes the library draws as points, as lines, and how many it does not know.
struct PointCodeCounts {
  int pointCodes = 0;
  int lineCodes = 0;
  int otherCodes = 0;
};

/// Appends the codes of the point's feature records, collected in `links`, that are not listed yet, as they are
/// stored, each with its record's id in `ids`. False for no point, or a point without feature records.
bool GetStoredFeatureCodes(const CJobFileDoc& job, const QuickAccessMap& links, const CPointRecord* point,
                           CUserCodeAndLineworkCommandStringsPair& pairs, CFeatureRecordDbIdArrayObj* ids = nullptr);
/// Counts the codes of the job's named point through the job's feature records, collected in `links`, as the job's
/// library draws them.
[[nodiscard]] PointCodeCounts CountPointFeatureCodes(const CJobFileDoc& job, const CKdlData* library,
                                                     const QuickAccessMap& links, const QString& pointName);
/// The point's codes joined by ", ", or "---" when the job gives it none.
[[nodiscard]] QString FormatPointFeatureCodes(const CJobFileDoc& job, const QString& pointName);

}  // namespace corvane
