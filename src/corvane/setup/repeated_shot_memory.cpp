/*
 * Asks the surveyor whether to discard a shot that matches the previous one from the same station.
 * IsDuplicateShot compares the station names first and the shot's values second, and a Yes returns
 * before the memory is touched, so the earlier shot stays the one to compare with. Any other
 * outcome past the first check replaces both the remembered station and shot.
 */
#include "corvane/setup/repeated_shot_memory.h"

#include "corvane/core/directions.h"
#include "corvane/core/units.h"
#include "corvane/jobdata/point_names.h"
#include "corvane/settings/settings.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr TextId kDiscardRepeatedShot{3900};

/// Whether both shots asked for the same values, and all that `shot` has, at least one, lie within the tolerances.
bool Repeats(const CShotData& shot, const CShotData& last, const RepetitionSettings& limits) {
  if ((shot.m_flags & kShotEverything) != (last.m_flags & kShotEverything)) return false;

  const bool hasDistance = shot.Wants(kShotSlopeDistance) && IsValidDistance(shot.m_slopeDistance);
  const bool hasCircle = shot.Wants(kShotHorizontalAngle) && IsValidAngle(shot.m_horizontalAngle);
  const bool hasZenith = shot.Wants(kShotZenithAngle) && IsValidAngle(shot.m_zenithAngle);
  // An unset earlier angle agrees with nothing, so a newly read angle counts as a difference.
  const auto agree = [](double angle, double lastAngle, double tolerance) {
    return IsSet(lastAngle) && SmallerAngleBetween(angle, lastAngle) < tolerance;
  };

  if (hasDistance && !IsNear(shot.m_slopeDistance, last.m_slopeDistance, limits.distanceTolerance)) return false;
  if (hasCircle && !agree(shot.m_horizontalAngle, last.m_horizontalAngle, limits.horizontalTolerance)) return false;
  if (hasZenith && !agree(shot.m_zenithAngle, last.m_zenithAngle, limits.zenithTolerance)) return false;
  // With no valid value nothing was compared above, so an empty shot is not a repeat.
  return hasDistance || hasCircle || hasZenith;
}

}  // namespace

bool RepeatedShotMemory::IsDuplicateShot(const CShotData& shot, const QString& occupiedPoint,
                                         const CSettings& settings) {
  if (!settings.IsConventionalMode() || !settings.m_surveying.detectDupShots || occupiedPoint.isEmpty()) return false;

  // After ForgetStation the remembered name is empty while occupiedPoint is not, which keeps the
  // old shot out of the comparison.
  const bool repeated =
      ComparePointNames(occupiedPoint, m_lastShotStation) == 0 && Repeats(shot, m_lastShot, settings.m_repetition);
  if (repeated && MessageBoxByIdType(kDiscardRepeatedShot, MessageStyle::YesNo) == DialogResult::Yes) return true;

  m_lastShotStation = occupiedPoint;
  m_lastShot = shot;
  return false;
}

}  // namespace corvane
