#pragma once

#include <QString>
#include <QStringList>

#include "corvane/namespace.h"

namespace corvane {

class CCorvaneDoc;
class QuickAccessMap;

/// How many of a point's codes the library draws as points, as lines, and how many it does not know.
struct PointCodeCounts {
  int pointCodes = 0;
  int lineCodes = 0;
  int otherCodes = 0;
};

/// Counts the codes of the job's named point through the job's feature records, collected in `links`.
[[nodiscard]] PointCodeCounts CountPointFeatureCodes(const CCorvaneDoc& job, const QuickAccessMap& links,
                                                     const QString& pointName);
/// The point's codes joined by ", ", or "---" when the job gives it none.
[[nodiscard]] QString FormatPointFeatureCodes(const CCorvaneDoc& job, const QString& pointName);

}  // namespace corvane
