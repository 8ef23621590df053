#pragma once

#include <QString>

#include "corvane/namespace.h"

namespace corvane {

class CPointDatabase;
class OngoingFeaturesList;

/// Where the open line of a feature key stands, as the linework screens ask before a point is stored.
struct FeatureLineState {
  bool arcStarted = false;     ///< after a StartArc
  bool newArcStarted = false;  ///< after a NewArc
  int pointCount = 0;
};

/// False when no feature has the key, or its nodes lead to no chain start.
[[nodiscard]] bool GetFeatureLineState(const OngoingFeaturesList& features, const CPointDatabase& points,
                                       const QString& key, const QString& pointName, FeatureLineState& state);

struct PointInFeatureLines {
  int lineCount = 0;
  int position = 0;    ///< 1 for the first node; -1 when it cannot be told
  int pointCount = 0;  ///< -1 when it cannot be told
};

[[nodiscard]] bool FindPointInFeatureLines(const OngoingFeaturesList& features, const CPointDatabase& points,
                                           const QString& key, const QString& pointName, PointInFeatureLines& found);

/// The points of the key's open line; 0 when its last line was ended or closed. False only for an empty key.
[[nodiscard]] bool CountOpenLinePoints(const OngoingFeaturesList& features, const QString& key, int& count);

}  // namespace corvane
