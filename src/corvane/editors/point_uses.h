#pragma once

#include <cstdint>

#include <QFlags>
#include <QString>

#include "corvane/namespace.h"

namespace corvane {

class CPointRecord;

/// What a point is to the survey in hand: the roles that make a change of its coordinates reach further than itself.
/// The values are those that the point's symbols and status texts are chosen by.
enum class PointUse : std::uint32_t {
  Shown = 0x1,
  OccupiedStation = 0x2,
  Backsight = 0x4,
  ControlLayer = 0x8,
  GnssBase = 0x10,
  CalibrationHorizontal = 0x20,
  CalibrationVertical = 0x40,
  CalibrationPoint = 0x80,
  NotInJob = 0x2000,
  ReferenceFile = 0x400000,
};
using PointUses = QFlags<PointUse>;
Q_DECLARE_OPERATORS_FOR_FLAGS(PointUses)

[[nodiscard]] PointUses GetPointDisplayFlags(const CPointRecord& point);

/// The uses of the point that a change of its coordinates would disturb, one a line.
[[nodiscard]] QString GetPointUsageText(const QString& name, PointUses uses);

}  // namespace corvane
