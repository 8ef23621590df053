/*
 * Judges levelling readings against the tolerances in the level settings and asks the surveyor
 * what to do when one is exceeded. The checks that return a LevelCheckResult pass when they are
 * switched off, do not apply or were accepted before; otherwise they compare and leave the
 * question to Ask, which notes an acceptance in the reading set. The sight balance also draws on
 * the loop's running sums. Misclosures are only computed, compared and put into words, while
 * differing target heights bring a warning without a choice. Comparisons allow for rounding, so
 * that a figure at its limit is not decided by its last binary digit.
 */
#include "corvane/setup/level_checks.h"

#include <cmath>

#include "corvane/core/units.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/format_settings.h"
#include "corvane/format/number_format.h"
#include "corvane/settings/settings_groups.h"
#include "corvane/setup/level_loop.h"
#include "corvane/setup/reading_set.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

using framework::DialogResult;
using framework::MessageStyle;
using platform::IsSet;
using platform::kUnset;

constexpr TextId kTakeAgain{4198};
constexpr TextId kAccept{4199};
constexpr TextId kTooLow{4200};
constexpr TextId kTooLong{4556};
constexpr TextId kWiresDisagree{4557};
constexpr TextId kSetupUnbalanced{4399};
constexpr TextId kLoopUnbalanced{4400};
constexpr TextId kForesightLonger{4401};
constexpr TextId kBacksightLonger{4402};
constexpr TextId kBacksightHeightsDiffer{5500};
constexpr TextId kForesightHeightsDiffer{5202};
constexpr TextId kMeanHeightsDiffer{5301};

constexpr double kClearanceSlack = 1e-5;
/// Readings are keyed and shown in millimetres; a difference at the tolerance must not fail on its last binary digit.
constexpr double kRounding = 1e-9;
constexpr double kTargetHeightTolerance = 0.001;
/// A repeated reading's excess over its tolerance smaller than this is taken as the reading's own resolution.
constexpr double kRepeatExcess = 0.001;
constexpr double kMillimetresPerMetre = 1000;
/// Metres: what two figures worked out from the same readings by different roads may differ by.
constexpr double kMisclosureRounding = 1e-9;
/// Beyond the job's decimals, as many as a misclosure and its allowance may need to read apart: a micrometre.
constexpr int kMostExtraMisclosureDecimals = 3;

// Both methods work the reading out from a zenith angle and a distance, so the ground clearance
// check, which is about the line of sight near the staff's foot, leaves them out.
bool IsTrigonometric(LevelMethod method) {
  return method == LevelMethod::Trigonometric || method == LevelMethod::TrigonometricAlternating;
}

/// Asks whether to take the reading again; No accepts it, and is remembered for that check and direction.
LevelCheckResult Ask(const QString& text, bool& accepted, MessageStyle style = MessageStyle::YesNoCancel) {
  framework::PlayFeedbackSound(framework::FeedbackSound::Warning);
  const DialogResult answer = framework::MessageBoxTextWithLabels(
      text, style, framework::LoadResourceString(kTakeAgain), framework::LoadResourceString(kAccept));
  if (answer == DialogResult::Yes) return LevelCheckResult::TakeAgain;
  if (answer == DialogResult::No) {
    // Writes through the caller's reference into the reading set. From then on the check stays
    // quiet for that set and direction, even if a later reading exceeds the tolerance by more.
    accepted = true;
    return LevelCheckResult::Passed;
  }
  // Any answer other than Yes or No counts as Cancel and leaves `accepted` alone, so the same
  // check can ask again.
  return LevelCheckResult::Cancel;
}

/// The distances already in the set, by side.
struct SideDistances {
  void Add(bool foresight, double distance) {
    (foresight ? foresights : backsights) += distance;
    ++(foresight ? foresightCount : backsightCount);
  }
  // Unset when the side has no distances. A sum of zero is treated the same way, so callers test
  // the result with IsSet before using it.
  [[nodiscard]] static double Mean(double sum, int count) { return count > 0 && sum > 0 ? sum / count : kUnset; }

  double backsights = 0;
  double foresights = 0;
  int backsightCount = 0;
  int foresightCount = 0;
};

void AddReading(SideDistances& sides, bool foresight, bool excluded, const LEV_Residual_Raw_Observation_Node* reading) {
  // A reading without a distance must not raise the count, or it would pull the mean of its side
  // down.
  if (excluded || !reading || !reading->HasDistance()) return;
  sides.Add(foresight, reading->Distance());
}

SideDistances DistancesOf(const LEV_Residual_Set& set) {
  SideDistances sides;
  // Only one of the two stores is read: the separate backsight and foresight lists when there is
  // no reading order, otherwise the groups of four.
  if (set.m_readingOrder.empty()) {
    for (const auto& node : set.m_backsights) AddReading(sides, false, node->excluded, node->reading.get());
    for (const auto& node : set.m_foresights) AddReading(sides, true, node->excluded, node->reading.get());
    return sides;
  }
  for (const auto& group : set.m_readingOrder) {
    for (int position = 0; position < 4; ++position) {
      const bool foresight =
          position == LEV_Residual_BFFB_Node::FirstForesight || position == LEV_Residual_BFFB_Node::SecondForesight;
      // Positions that are excluded or hold no reading are passed over in AddReading, so a group
      // that is only partly measured can be summed too.
      AddReading(sides, foresight, group->excluded[position], group->readings[position].get());
    }
  }
  return sides;
}

/// A distance as the screens show it: in the display unit, rounded to the shown decimals.
double AsDisplayed(double metres) {
  // With two decimals in metres the scale is 100, so 70.004 becomes 70.00 and 70.006 becomes
  // 70.01.
  const double scale = std::pow(10.0, GetFormatSettings().m_distance);
  return std::round(MetersToDisplayDistance(metres) * scale) / scale;
}

/// The decimals at which the misclosure reads above its allowance exactly when it exceeds it; equal figures read as
/// within, as a misclosure at its allowance is.
int MisclosureDecimals(double misclosure, double allowed) {
  const int shown = GetFormatSettings().m_distance;
  // The verdict comes from the full values; the loop below then looks for the fewest decimals at
  // which the rounded figures tell the same story.
  const bool exceeds = ExceedsAllowedMisclosure(misclosure, allowed);
  const double misclosureShown = std::abs(MetersToDisplayDistance(misclosure));
  const double allowedShown = MetersToDisplayDistance(allowed);
  for (int decimals = shown; decimals < shown + kMostExtraMisclosureDecimals; ++decimals) {
    const double scale = std::pow(10.0, decimals);
    // Take 0.0124 against an allowance of 0.0121, in metres. Three decimals give 12 and 12, which
    // reads as within although the allowance is exceeded; four give 124 and 121, which agrees, so
    // 4 is returned.
    if ((std::round(misclosureShown * scale) > std::round(allowedShown * scale)) == exceeds) return decimals;
  }
  // Reached when no count tried so far agrees. The largest is used without a test: six decimals
  // where the job shows three.
  return shown + kMostExtraMisclosureDecimals;
}

QString FormatMisclosure(double metres, int decimals) {
  return decimals == GetFormatSettings().m_distance ? FormatVerticalDistance(metres)
                                                    : FormatDistanceDecimals(metres, decimals);
}

bool CheckTargetHeights(double first, double second, TextId warning) {
  // The rounding is taken off the tolerance, so a full millimetre already warns: 1.500 and 1.501
  // differ too much, 1.5000 and 1.5005 pass.
  if (std::abs(first - second) < kTargetHeightTolerance - kRounding) return true;
  framework::PlayFeedbackSound(framework::FeedbackSound::Warning);
  framework::MessageBoxTextType(framework::LoadResourceString(warning), MessageStyle::Warning);
  return false;
}

}  // namespace

// The limit is rounded as well as the distance. At one decimal in metres a limit of 50.04 acts as
// 50.0: a sight of 50.04 passes, and one of 50.06 reads 50.1 and exceeds it.
bool ExceedsAsShown(double distance, double limit) {
  return AsDisplayed(distance) > AsDisplayed(limit);
}

bool ExceedsSightBalanceTolerance(double difference, double tolerance) {
  // The sign is dropped because too long a backsight counts as much as too long a foresight;
  // CheckLevelSightBalance uses the sign only to choose its wording.
  return ExceedsAsShown(std::abs(difference), tolerance);
}

bool ExceedsRepeatTolerance(double deviation, double tolerance) {
  const double excess = std::abs(deviation) - tolerance;
  // With a tolerance of 0.002, a deviation of 0.0025 leaves an excess of 0.0005 and passes, while
  // 0.003 leaves 0.001 and fails. The rounding is subtracted so that this last case does not slip
  // through.
  return excess > 0 && excess >= kRepeatExcess - kRounding;
}

bool StadiaWiresDisagree(double lower, double middle, double upper, double tolerance) {
  // Evenly spaced wires give zero. Readings of 1.620, 1.500 and 1.383 give 0.120 less 0.117, or
  // 0.003, which fails a tolerance of 0.002.
  const double difference = (upper - middle) - (middle - lower);
  return std::abs(difference) > tolerance + kRounding;
}

LevelCheckResult CheckLevelGroundClearance(const LevelSettings& level, int position, LEV_Residual_Set* set,
                                           double reading) {
  // The set must be tested here, because the next line already calls a method on it.
  if (!level.checkMinGroundClearance || IsTrigonometric(level.method) || !set) return LevelCheckResult::Passed;
  // Has to be a reference: Ask sets the flag through it, and a copy would lose the surveyor's
  // answer.
  bool& accepted = set->AcceptedExceedance(LevelCheck::GroundClearance, IsForesightPosition(position));
  // The slack lets a reading pass that is short by rounding only: 0.299995 against a minimum of
  // 0.3 passes, 0.299 does not.
  if (accepted || reading + kClearanceSlack >= level.minGroundClearance) return LevelCheckResult::Passed;
  return Ask(framework::FormatResourceStringValue(kTooLow, FormatVerticalDistance(reading, kWithUnit),
                                                  FormatVerticalDistance(level.minGroundClearance, kWithUnit)),
             accepted);
}

LevelCheckResult CheckLevelSightLength(const LevelSettings& level, int position, LEV_Residual_Set* set,
                                       double distance) {
  // One wire alone gives no stadia interval and so no sight length to check.
  if (!level.checkMaxSightLength || level.method == LevelMethod::SingleWire || !set) return LevelCheckResult::Passed;
  bool& accepted = set->AcceptedExceedance(LevelCheck::SightLength, IsForesightPosition(position));
  if (accepted || !ExceedsAsShown(distance, level.maxSightLength)) return LevelCheckResult::Passed;
  return Ask(framework::FormatResourceStringValue(kTooLong, FormatDistance(distance, kWithUnit),
                                                  FormatDistance(level.maxSightLength, kWithUnit)),
             accepted);
}

LevelCheckResult CheckLevelStadiaWires(const LevelSettings& level, int position, LEV_Residual_Set* set, double lower,
                                       double middle, double upper) {
  if (!level.checkWireReadings || level.method != LevelMethod::ThreeWire || !set) return LevelCheckResult::Passed;
  bool& accepted = set->AcceptedExceedance(LevelCheck::StadiaWires, IsForesightPosition(position));
  if (accepted || !StadiaWiresDisagree(lower, middle, upper, level.wireReadingTolerance))
    return LevelCheckResult::Passed;
  // Signed, unlike the comparison in StadiaWiresDisagree, so the message also tells which interval
  // is larger: positive means the upper one.
  const double difference = (upper - middle) - (middle - lower);
  return Ask(framework::FormatResourceStringValue(kWiresDisagree, FormatNumber3(upper), FormatNumber3(lower),
                                                  FormatNumber3(difference), FormatNumber3(level.wireReadingTolerance)),
             accepted);
}

LevelCheckResult CheckLevelSightBalance(const LevelSettings& level, int position, LEV_Residual_Set* set,
                                        double distance, bool perSetup, const CLevelLoopObject* loop) {
  if (level.method == LevelMethod::SingleWire || !set) return LevelCheckResult::Passed;
  const bool foresight = IsForesightPosition(position);
  // Setup and loop balance have separate acceptances, so accepting an unbalanced setup does not
  // silence the loop check.
  bool& accepted = set->AcceptedExceedance(perSetup ? LevelCheck::SetupBalance : LevelCheck::LoopBalance, foresight);
  const bool switchedOn = perSetup ? level.checkSightBalancePerSetup : level.checkSightBalancePerLoop;
  if (!switchedOn || accepted) return LevelCheckResult::Passed;
  if (!loop || loop->m_closed || !loop->m_open) return LevelCheckResult::Passed;

  SideDistances sides = DistancesOf(*set);
  // The new distance is added to the local sums only; the reading set itself is left unchanged.
  sides.Add(foresight, distance);
  const double backsight = SideDistances::Mean(sides.backsights, sides.backsightCount);
  const double foresightMean = SideDistances::Mean(sides.foresights, sides.foresightCount);
  // Without a foresight there is nothing to balance against, so a setup's first backsight passes
  // here.
  if (!IsSet(foresightMean)) return LevelCheckResult::Passed;
  // The set's own backsights come first. If it has none, the distance that the loop holds for a
  // backsight already taken stands in.
  double setupBacksight = 0;
  if (IsSet(backsight))
    setupBacksight = backsight;
  else if (loop->m_backsightTaken && IsSet(loop->m_backsightDistance))
    setupBacksight = loop->m_backsightDistance;
  // Negative when the foresight is longer: 42 against 45 gives -3, which exceeds a tolerance of 2
  // and is shown as 3 with the kForesightLonger text.
  const double setupDifference = setupBacksight - foresightMean;
  constexpr MessageStyle kBalanceStyle = MessageStyle::YesNoCancel | MessageStyle::Warning;

  if (perSetup) {
    if (!ExceedsSightBalanceTolerance(setupDifference, level.sightBalancePerSetup)) return LevelCheckResult::Passed;
    const QString text =
        framework::FormatResourceStringValue(kSetupUnbalanced, FormatDistance(setupBacksight, kWithUnit),
                                             FormatDistance(foresightMean, kWithUnit)) +
        " " +
        framework::FormatResourceStringValue(setupDifference < 0 ? kForesightLonger : kBacksightLonger,
                                             FormatDistance(std::abs(setupDifference), kWithUnit));
    return Ask(text, accepted, kBalanceStyle);
  }
  // Only the set's own backsight mean is added to the loop's sum, not one taken over from the loop
  // above. With sums of 310 and 300 and means of 40 and 44, the totals are 350 and 344 and the
  // difference is 6.
  const double totalBacksight = (IsSet(backsight) ? backsight : 0) + loop->m_backsightDistanceSum;
  const double totalForesight = foresightMean + loop->m_foresightDistanceSum;
  const double loopDifference = totalBacksight - totalForesight;
  if (!ExceedsSightBalanceTolerance(loopDifference, level.sightBalancePerLoop)) return LevelCheckResult::Passed;
  // The loop's excess on one side is what the sights still to come must make up on the other.
  const double remedy = std::abs(loopDifference);
  const QString text = framework::FormatResourceStringValue(kLoopUnbalanced, FormatDistance(totalBacksight, kWithUnit),
                                                            FormatDistance(totalForesight, kWithUnit),
                                                            FormatDistance(loopDifference, kWithUnit),
                                                            FormatDistance(level.sightBalancePerLoop, kWithUnit)) +
                       " " +
                       framework::FormatResourceStringValue(loopDifference < 0 ? kForesightLonger : kBacksightLonger,
                                                            FormatDistance(remedy, kWithUnit));
  return Ask(text, accepted, kBalanceStyle);
}

// With a factor of 4 and a loop of 2250 m, the allowance is 4 times the root of 2.25, or 6
// millimetres, returned as 0.006 m.
LevelMisclosureAllowance ComputeLoopMisclosureAllowance(const LevelSettings& level, double loopLength,
                                                        double misclosure) {
  LevelMisclosureAllowance allowance;
  if (!IsSet(loopLength) || !IsSet(misclosure)) {
    // Without a loop length there is no allowance to compare with, so the misclosure is shown at
    // the usual decimals and the allowance keeps its dashes.
    if (IsSet(misclosure)) allowance.misclosureText = FormatVerticalDistance(misclosure);
    return allowance;
  }
  // A misclosure grows with the root of the distance levelled: the factor is millimetres per root kilometre.
  allowance.allowed = level.maxLoopMisclosure * std::sqrt(loopLength / kMetresPerKilometre) / kMillimetresPerMetre;
  // Both texts get the same number of decimals, so that they can be compared digit by digit.
  const int decimals = MisclosureDecimals(misclosure, allowance.allowed);
  allowance.allowedText = FormatMisclosure(allowance.allowed, decimals);
  allowance.misclosureText = FormatMisclosure(misclosure, decimals);
  return allowance;
}

bool ExceedsAllowedMisclosure(double misclosure, double allowed) {
  // The misclosure is judged by its size: against 0.006, both 0.0061 and -0.0061 exceed, and 0.006
  // itself does not. MisclosureDecimals relies on this same test, which keeps the texts in step
  // with the verdict.
  return IsSet(misclosure) && IsSet(allowed) && std::abs(misclosure) > allowed + kMisclosureRounding;
}

bool CheckBacksightTargetHeights(double face1, double face2) {
  return CheckTargetHeights(face1, face2, kBacksightHeightsDiffer);
}

// RecordTrigReading goes on to compare the foresight with the backsight only if this returns true.
bool CheckForesightTargetHeights(double face1, double face2) {
  return CheckTargetHeights(face1, face2, kForesightHeightsDiffer);
}

// Takes one height for each sight, which RecordTrigReading forms as the mean of the two faces:
// 1.500 and 1.502 enter as 1.501.
bool CheckBacksightForesightTargetHeights(double backsight, double foresight) {
  return CheckTargetHeights(backsight, foresight, kMeanHeightsDiffer);
}

}  // namespace corvane
