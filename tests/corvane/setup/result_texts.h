#pragma once

#include <QStringList>

#include "corvane/setup/results/result_lines.h"

namespace corvane {

/// Each line as "label|value|unit"; the lines are cleared.
inline QStringList Take(ResultLines& lines) {
  QStringList texts;
  for (const auto& [label, value, unit] : lines.GetCache()) texts << label + '|' + value + '|' + unit;
  lines.DeleteAllLines();
  return texts;
}

}  // namespace corvane
