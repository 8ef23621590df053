#pragma once

#include <QString>

#include "corvane/core/polylines/poly_record.h"

namespace corvane {

/// How the line of line-and-offset and skew-line staking was last given, for the rest of the program run.
struct LineStakeValues {
  enum class Method { ExistingLine = 0, FromPoints = 1 };

  Method method = Method::ExistingLine;
  QString startPoint;
  QString secondPoint;
  double startStation = 0;
  double direction = 0;  ///< Counter-clockwise from grid east.
  bool secondIsPoint = true;
  /// The line last chosen from the job; shares its data.
  CPolyRecord lastUsedLine{PolyStorage::Temporary};
};

[[nodiscard]] LineStakeValues& GetLineStakeValues();

}  // namespace corvane
