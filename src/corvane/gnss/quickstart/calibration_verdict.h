#pragma once

#include <QString>

#include "corvane/coordsys/calibration/calibration_blunder_detector.h"

namespace corvane {

class CHvnLocalizer;

/// How well one direction of a solved calibration fits its control.
enum class CalibrationFit : int { NotJudged = 0, Good = 1, Suspect = 2, Blunder = 3, ScaleOutOfTolerance = 4 };

/// The look of a verdict.
enum class VerdictIcon { Good, Suspect, Warning, NotUsable };

/// What the results page says of a calibration: the fit found in each direction, in words and as an icon.
struct CalibrationVerdict {
  CalibrationFit horizontal = CalibrationFit::NotJudged;
  CalibrationFit vertical = CalibrationFit::NotJudged;
  QString text;
  VerdictIcon icon = VerdictIcon::NotUsable;
};

/// The fixed tolerances of the verdict, in metres: small residuals in an ordinary RTK survey of control.
struct CalibrationTolerances {
  static constexpr double kHorizontalResidual = 0.015;
  static constexpr double kHorizontalOuterResidual = 0.03;
  static constexpr double kVerticalResidual = 0.035;
  static constexpr double kVerticalOuterResidual = 0.04;
  /// A pair's residual over the mean of the other pairs'.
  static constexpr double kResidualRatio = 2.0;
  /// The largest departure of the horizontal scale factor from 1.
  static constexpr double kScale = 0.0005;
  /// More pairs than this in either direction are beyond the blunder check.
  static constexpr int kMostPairs = 15;
};

/// The fit that the blunder detector's finding in one direction stands for.
[[nodiscard]] CalibrationFit FitFromBlunderResult(BlunderResult result);

/// Judges a suspect direction again against the tolerances, then words the fit of each direction on a line; a good
/// horizontal fit whose scale is out of tolerance becomes `ScaleOutOfTolerance`.
[[nodiscard]] CalibrationVerdict SummariseResiduals(const CHvnLocalizer& calibration, CalibrationFit horizontal,
                                                    CalibrationFit vertical);

}  // namespace corvane
