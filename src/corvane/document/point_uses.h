#pragma once

#include <cstdint>

#include <QFlags>
#include <QString>

#include "corvane/namespace.h"

namespace corvane {

class CCorvaneDoc;
class CPointRecord;

/// What a point is to the survey in hand: the roles that make a change of its coordinates reach further than itself,
/// and how its position and elevation were obtained. The values are those that the point's symbols and status texts
/// are chosen by.
enum class PointUse : std::uint32_t {
  Shown = 0x1,
  OccupiedStation = 0x2,
  Backsight = 0x4,
  ControlLayer = 0x8,
  GnssBase = 0x10,
  CalibrationHorizontal = 0x20,
  CalibrationVertical = 0x40,
  CalibrationPoint = 0x80,
  LastGnssPoint = 0x100,  ///< the name of the point measured last with GNSS
  LevelLoopPoint = 0x200,
  HasDependents = 0x1000,
  NotInJob = 0x2000,
  FromKeyin = 0x4000,
  FromOtherSource = 0x8000,
  AveragedKeyin = 0x10000,               ///< with FromKeyin: a keyed-in record of classification 1
  ObservationWithoutDistance = 0x20000,  ///< angles only
  ElevationFromLevelShotType4 = 0x40000,
  ElevationFromLevelSideshot = 0x80000,    ///< shot type 2
  ElevationFromLevelBenchmark = 0x100000,  ///< shot type 1 or 5
  ElevationKeyedIn = 0x200000,
  ReferenceFile = 0x400000,
};
using PointUses = QFlags<PointUse>;
Q_DECLARE_OPERATORS_FOR_FLAGS(PointUses)

/// A change of such a point disturbs the setup in hand or what was measured from it.
inline constexpr PointUses kSetupCriticalUses = PointUse::OccupiedStation | PointUse::Backsight | PointUse::GnssBase |
                                                PointUse::LevelLoopPoint | PointUse::HasDependents |
                                                PointUse::NotInJob | PointUse::ElevationFromLevelBenchmark;
/// A change of such a point disturbs a calibration or the job's control.
inline constexpr PointUses kCalibrationCriticalUses =
    PointUse::ControlLayer | PointUse::CalibrationHorizontal | PointUse::CalibrationVertical |
    PointUse::CalibrationPoint | PointUse::ElevationFromLevelShotType4 | PointUse::ElevationFromLevelSideshot;

[[nodiscard]] PointUses GetPointDisplayFlags(const CPointRecord& point);
/// The flags of the point of exactly that name in the job; none without such a point.
[[nodiscard]] PointUses GetPointDisplayFlagsByName(const CCorvaneDoc& job, const QString& name);

[[nodiscard]] inline bool IsOccupiedOrBacksightFlag(PointUses uses) {
  return uses & (PointUse::OccupiedStation | PointUse::Backsight);
}
[[nodiscard]] inline bool IsGnssBaseFlag(PointUses uses) {
  return uses.testFlag(PointUse::GnssBase);
}
[[nodiscard]] inline bool IsFreelyChangeableFlag(PointUses uses) {
  return !(uses & (PointUse::OccupiedStation | PointUse::Backsight | PointUse::HasDependents | PointUse::NotInJob));
}
[[nodiscard]] inline bool IsSetupCriticalFlag(PointUses uses) {
  return uses & kSetupCriticalUses;
}
[[nodiscard]] inline bool IsCalibrationCriticalFlag(PointUses uses) {
  return uses & kCalibrationCriticalUses;
}
[[nodiscard]] inline bool IsPointReferenced(PointUses uses) {
  return IsSetupCriticalFlag(uses) || IsCalibrationCriticalFlag(uses);
}
[[nodiscard]] bool IsSetupCriticalPoint(const CCorvaneDoc& job, const QString& name);
[[nodiscard]] bool IsCalibrationCriticalPoint(const CCorvaneDoc& job, const QString& name);
[[nodiscard]] bool IsCriticalPoint(const CCorvaneDoc& job, const QString& name);

/// The list icon of the point's role in the current operating mode; none (0) for a point without one.
[[nodiscard]] IconId GetPointIconId(const CPointRecord& point);
/// The map's symbol for the same role; none for a plain point or a reference-file point, which the map draws as dots.
[[nodiscard]] IconId GetPointMapSymbol(const CPointRecord& point);
/// The text of the first role of the flags, as point lists and details name it; "In the job" for none.
[[nodiscard]] TextId GetPointStateNameId(PointUses uses);
/// The point's state in words: deleted, a reference point, temporary, or the name of its first role.
[[nodiscard]] QString GetPointStatusText(const CPointRecord& point);
/// Says what the point with those flags is to the survey, naming it.
[[nodiscard]] QString FormatPointStateMessage(const QString& name, PointUses uses);

/// The uses of the point that a change of its coordinates would disturb, one a line.
[[nodiscard]] QString GetPointUsageText(const QString& name, PointUses uses);

}  // namespace corvane
