#pragma once

#include <QString>

#include "corvane/namespace.h"
#include "platform/unset.h"

namespace corvane {

class CLevelLoopObject;
class LEV_Residual_Set;
struct LevelSettings;

/// What the surveyor made of a failed tolerance check. An accepted exceedance counts as passed, and is remembered in
/// the setup's reading set so that it is not asked again for that direction.
enum class LevelCheckResult { Passed = 1, Cancel = 2, TakeAgain = 6 };

/// The reading positions 0 and 1 are backsight readings, 2 and 3 foresight readings.
[[nodiscard]] constexpr bool IsForesightPosition(int position) {
  return position >= 2;
}

// Each check reads its switch and tolerance from the level settings that it is handed, and passes where it does not
// apply: without a reading set, or for a method that gives nothing to check. Metres.

/// The staff reading must clear the ground.
[[nodiscard]] LevelCheckResult CheckLevelGroundClearance(const LevelSettings& level, int position,
                                                         LEV_Residual_Set* set, double reading);
[[nodiscard]] LevelCheckResult CheckLevelSightLength(const LevelSettings& level, int position, LEV_Residual_Set* set,
                                                     double distance);
/// The upper and the lower wire must be as far from the middle one.
[[nodiscard]] LevelCheckResult CheckLevelStadiaWires(const LevelSettings& level, int position, LEV_Residual_Set* set,
                                                     double lower, double middle, double upper);
/// Backsight and foresight lengths must balance at the setup (`perSetup`) or over the loop so far, with the new
/// distance and those of the set. The loop is the current one; without it the check passes.
[[nodiscard]] LevelCheckResult CheckLevelSightBalance(const LevelSettings& level, int position, LEV_Residual_Set* set,
                                                      double distance, bool perSetup, const CLevelLoopObject* loop);

/// Whether a distance in metres is longer than its limit as the surveyor reads both, in the display unit at the
/// shown decimals, so that a sight shown equal to its limit passes whatever its last binary digit: 2.2 less 1.5 on the
/// staff, times 100, is 70.00000000000001.
[[nodiscard]] bool ExceedsAsShown(double distance, double limit);
/// The same for the size of a sight difference against its balance tolerance. The run's checks, the start page's
/// balance and the closing summary all judge by it.
[[nodiscard]] bool ExceedsSightBalanceTolerance(double difference, double tolerance);
/// Whether a repeated reading or distance strays from its set's mean by more than its tolerance and by a whole
/// millimetre more: an excess of exactly 0.001 is one, whatever the last binary digit of the subtraction.
[[nodiscard]] bool ExceedsRepeatTolerance(double deviation, double tolerance);
/// Whether the upper and lower stadia intervals differ by more than the tolerance, the readings being keyed and shown
/// in millimetres: 1.512 / 1.400 / 1.289 differ by 0.001 and pass a tolerance of 0.001.
[[nodiscard]] bool StadiaWiresDisagree(double lower, double middle, double upper, double tolerance);

/// Whether a loop's misclosure lies outside the misclosure it is allowed, both in metres; false when either is unset.
/// Both come from the readings through sums and a root, so a misclosure that is shown equal to its allowance may
/// exceed it in the last bits of a double; only an excess above a nanometre, far below any staff reading, counts.
[[nodiscard]] bool ExceedsAllowedMisclosure(double misclosure, double allowed);

/// The misclosure a loop of that length may have: the factor in millimetres per root kilometre, and both texts. The
/// texts have the job's decimals, or as many more as it takes for them to read as they compare: 0.0030 beside an
/// allowance of 0.0028, where at three decimals an exceeded allowance would read 0.003 beside a misclosure of 0.003.
struct LevelMisclosureAllowance {
  double allowed = platform::kUnset;
  QString allowedText = QStringLiteral("---");
  QString misclosureText = QStringLiteral("---");
};
[[nodiscard]] LevelMisclosureAllowance ComputeLoopMisclosureAllowance(const LevelSettings& level, double loopLength,
                                                                      double misclosure);

/// Target heights keyed in for the two faces must agree within a millimetre; otherwise a warning and false.
[[nodiscard]] bool CheckBacksightTargetHeights(double face1, double face2);
[[nodiscard]] bool CheckForesightTargetHeights(double face1, double face2);
[[nodiscard]] bool CheckBacksightForesightTargetHeights(double backsight, double foresight);

}  // namespace corvane
