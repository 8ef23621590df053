/*
 * Turns the blunder detector's finding for each direction of a solved calibration into a line of
 * text and one icon for both. The residual tolerances first get a chance to lift a suspect
 * direction to good, then each direction is worded, and the icon comes last. The wording functions
 * take the fit by reference and may change it, so the icon must be chosen after both, from the
 * fits they leave behind.
 */
#include "corvane/gnss/quickstart/calibration_verdict.h"

#include <cmath>

#include "corvane/coordsys/calibration/site_calibration.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/number_format.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

using Fit = CalibrationFit;
using Tolerance = CalibrationTolerances;

constexpr TextId kHorizontalBlunder{4898};
constexpr TextId kHorizontalSuspect{4899};
constexpr TextId kHorizontalSuspectUnnamed{4900};
constexpr TextId kScaleOutOfTolerance{4901};
constexpr TextId kHorizontalGood{4902};
constexpr TextId kHorizontalNotJudged{4904};
constexpr TextId kHorizontalNotUsed{4905};
constexpr TextId kVerticalBlunder{4906};
constexpr TextId kVerticalSuspect{4907};
constexpr TextId kVerticalSuspectUnnamed{4908};
constexpr TextId kVerticalGood{4909};
constexpr TextId kVerticalNotJudged{4910};
constexpr TextId kVerticalNotUsed{4911};

/// Strictly below the limit, and set.
bool Below(double value, double limit) {
  // An unset value fails whatever the limit, so a residual or RMS that was never worked out cannot
  // lift a suspect direction to good.
  return IsSet(value) && value < limit;
}

// Without a ratio the answer is no, so the wider outer tolerance cannot clear a suspect by itself.
// A ratio of exactly 2.0 fails too.
bool IsRatioBelow(std::optional<double> ratio) {
  return ratio && *ratio < Tolerance::kResidualRatio;
}

// Only ever raises Suspect to Good; every other fit passes through untouched, so small residuals
// cannot excuse a blunder.
Fit RejudgeHorizontal(const CHvnLocalizer& calibration, Fit fit) {
  if (fit != Fit::Suspect) return fit;
  const CCalibrationPoint* largest = calibration.FindLargestHorizontalResidual();
  if (!largest) return fit;
  const double residual = largest->GetHorizontalResidual();
  if (Below(residual, Tolerance::kHorizontalResidual) &&
      Below(calibration.GetHorizontalRms(), Tolerance::kHorizontalResidual)) {
    return Fit::Good;
  }
  // The second chance for a residual that stands out little from the rest: 0.020 m fails the 0.015
  // m test above but is below 0.03 m, so it passes if it is less than twice the mean of the other
  // pairs.
  if (Below(residual, Tolerance::kHorizontalOuterResidual) &&
      IsRatioBelow(calibration.GetHorizontalResidualRatio(*largest))) {
    return Fit::Good;
  }
  return fit;
}

Fit RejudgeVertical(const CHvnLocalizer& calibration, Fit fit) {
  if (fit != Fit::Suspect) return fit;
  const CCalibrationPoint* largest = calibration.FindLargestVerticalResidual();
  if (!largest) return fit;
  // The vertical residual carries a sign, so its size is taken first; otherwise -0.050 m would
  // count as below the limit.
  const double residual = std::abs(largest->residualVertical);
  if (Below(residual, Tolerance::kVerticalResidual) &&
      Below(calibration.GetVerticalRms(), Tolerance::kVerticalResidual)) {
    return Fit::Good;
  }
  if (Below(residual, Tolerance::kVerticalOuterResidual) &&
      IsRatioBelow(calibration.GetVerticalResidualRatio(*largest))) {
    return Fit::Good;
  }
  return fit;
}

QString WordHorizontal(const CHvnLocalizer& calibration, Fit& fit) {
  switch (fit) {
    case Fit::NotJudged:
      if (calibration.IsHorizontalEnabled()) return LoadResourceString(kHorizontalNotJudged);
      // A direction the calibration does not use counts as good from here on, so that it cannot
      // spoil the icon.
      fit = Fit::Good;
      return LoadResourceString(kHorizontalNotUsed);
    case Fit::Good:
      // The departure counts both ways: a scale of 1.0006 or 0.9994 is off by 0.0006 and fails,
      // while 0.9996 passes.
      if (std::abs(1 - calibration.GetHorizontal().scale) > Tolerance::kScale) {
        fit = Fit::ScaleOutOfTolerance;
        return LoadResourceString(kScaleOutOfTolerance);
      }
      return FormatResourceStringValue(kHorizontalGood, FormatCoordinate(calibration.GetHorizontalRms(), kWithUnit));
    case Fit::Suspect:
      if (const CCalibrationPoint* largest = calibration.FindLargestHorizontalResidual()) {
        return FormatResourceStringValue(kHorizontalSuspect,
                                         FormatCoordinate(largest->GetHorizontalResidual(), kWithUnit), largest->name);
      }
      return LoadResourceString(kHorizontalSuspectUnnamed);
    case Fit::Blunder:
    case Fit::ScaleOutOfTolerance:
      return LoadResourceString(kHorizontalBlunder);
  }
  return {};
}

QString WordVertical(const CHvnLocalizer& calibration, Fit& fit) {
  switch (fit) {
    case Fit::NotJudged:
      if (calibration.IsVerticalEnabled()) return LoadResourceString(kVerticalNotJudged);
      fit = Fit::Good;
      return LoadResourceString(kVerticalNotUsed);
    case Fit::Good:
      return FormatResourceStringValue(kVerticalGood, FormatElevation(calibration.GetVerticalRms(), kWithUnit));
    case Fit::Suspect:
      if (const CCalibrationPoint* largest = calibration.FindLargestVerticalResidual()) {
        // The residual is shown with its sign, though it was judged by its size.
        return FormatResourceStringValue(kVerticalSuspect, FormatElevation(largest->residualVertical, kWithUnit),
                                         largest->name);
      }
      return LoadResourceString(kVerticalSuspectUnnamed);
    case Fit::Blunder:
    case Fit::ScaleOutOfTolerance:
      return LoadResourceString(kVerticalBlunder);
  }
  return {};
}

// The worse finding wins: a blunder in one direction gives Warning even if the other is only
// suspect. The last return is reached only when at least one direction is still NotJudged and
// neither is suspect or worse.
VerdictIcon IconFor(const CHvnLocalizer& calibration, Fit horizontal, Fit vertical) {
  const auto either = [&](Fit fit) { return horizontal == fit || vertical == fit; };
  if (horizontal == Fit::Good && vertical == Fit::Good) return VerdictIcon::Good;
  if (either(Fit::ScaleOutOfTolerance) || either(Fit::Blunder)) return VerdictIcon::Warning;
  if (either(Fit::Suspect)) return VerdictIcon::Suspect;
  // A direction not judged is fine only when the calibration is horizontal alone.
  return calibration.IsHorizontalEnabled() && !calibration.IsVerticalEnabled() ? VerdictIcon::Good
                                                                               : VerdictIcon::Warning;
}

}  // namespace

CalibrationFit FitFromBlunderResult(BlunderResult result) {
  switch (result) {
    case BlunderResult::TooFewPairs:
      return Fit::NotJudged;
    case BlunderResult::NothingFound:
      return Fit::Good;
    case BlunderResult::SuspectsFound:
      return Fit::Suspect;
    // Removing the blunders does not make the fit good: the direction still ends with the warning
    // icon.
    case BlunderResult::BlundersRemoved:
    case BlunderResult::BlundersUnresolved:
      return Fit::Blunder;
  }
  return Fit::NotJudged;
}

CalibrationVerdict SummariseResiduals(const CHvnLocalizer& calibration, CalibrationFit horizontal,
                                      CalibrationFit vertical) {
  CalibrationVerdict verdict;
  verdict.horizontal = RejudgeHorizontal(calibration, horizontal);
  verdict.vertical = RejudgeVertical(calibration, vertical);
  verdict.text = WordHorizontal(calibration, verdict.horizontal);
  verdict.text += '\n' + WordVertical(calibration, verdict.vertical);
  verdict.icon = IconFor(calibration, verdict.horizontal, verdict.vertical);
  return verdict;
}

}  // namespace corvane
