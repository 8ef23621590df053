#pragma once

#include <vector>

#include <QString>

// Which points of the open job were computed from which. Lists borrow their points and hold each once.

namespace corvane {

class CCorvaneDoc;
class CPointRecord;

using PointList = std::vector<CPointRecord*>;

/// The points from which the point's position is computed directly, such as a shot's station and backsight.
[[nodiscard]] PointList GetSourcePoints(const CCorvaneDoc& document, const CPointRecord& point);
/// Those points and all that they come from in turn, each before its own sources.
[[nodiscard]] PointList CollectAllSourcePoints(const CCorvaneDoc& document, const CPointRecord& point);

/// Whether `derived` is computed directly from `source`.
[[nodiscard]] bool IsPointDerivedFrom(const CCorvaneDoc& document, const CPointRecord& source,
                                      const CPointRecord& derived);
/// One look-up, so it may be asked for every point of a list or a map.
[[nodiscard]] bool HasDependentPoints(const CCorvaneDoc& document, const CPointRecord& point);
/// Every point that moves with the point, directly or through a chain, in name order.
[[nodiscard]] PointList GetDependentPoints(const CCorvaneDoc& document, const CPointRecord& point);

void SortPointListByName(PointList& points);

/// Asks, beginning with `text`, before a point with dependents is changed. True means go ahead.
[[nodiscard]] bool ConfirmChangeOfUsedPoint(const CCorvaneDoc& document, const QString& name, const QString& text);

}  // namespace corvane
