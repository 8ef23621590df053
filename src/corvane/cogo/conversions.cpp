/*
 * Reads an angle or a distance from text in a chosen form and lists a value in the other forms.
 * Radians and metres are the common ground: the readers convert into them and the reports convert
 * out of them, so a new unit needs only its factor to that base, a reading case and a report line.
 * Sexagesimal angles, bearings and feet with inches go through their own parsers and formatters
 * instead of a plain number. The job matters in two places, the foot used for feet and inches and
 * the combined factor taken from the ground values of the result lines.
 */
#include "corvane/cogo/conversions.h"

#include <cmath>
#include <numbers>

#include "corvane/core/units.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/angle_parser.h"
#include "corvane/format/feet_inches.h"
#include "corvane/format/number_format.h"
#include "corvane/setup/results/ground_values.h"
#include "corvane/setup/results/result_lines.h"
#include "framework/angles.h"
#include "platform/text/numbers.h"

namespace corvane {
namespace {

constexpr TextId kDms{22160};
constexpr TextId kDecimalDegrees{22161};
constexpr TextId kGons{22162};
constexpr TextId kRadians{22163};
constexpr TextId kMils{22164};
constexpr TextId kBearing{22165};
constexpr TextId kMetres{22166};
constexpr TextId kInternationalFeet{22167};
constexpr TextId kUsSurveyFeet{22168};
constexpr TextId kFeetInches{22169};
constexpr TextId kChains{22170};
constexpr TextId kLinks{22171};
constexpr TextId kYards{22172};
constexpr TextId kGroundToGrid{22173};
constexpr TextId kGridToGround{22174};
constexpr TextId kCombinedFactor{5495};

constexpr double kDegreesPerRadian = 180 / std::numbers::pi;
constexpr double kGonsPerRadian = 200 / std::numbers::pi;
/// The NATO mil: 6400 to the turn.
constexpr double kMilsPerRadian = 3200 / std::numbers::pi;
constexpr double kLinksPerChain = 100;
// Three feet of 0.3048 m, that is 0.9144 m.
constexpr double kMetresPerYard = 3 * kMetresPerInternationalFoot;
constexpr int kSecondDecimals = 2;
constexpr int kDistanceDecimals = 4;

QString Number(double value, int decimals) {
  return FormatNumber(value, decimals);
}

/// D°MM'SS.ss" of a non-negative number of degrees.
QString Dms(double degrees) {
  return FormatDmsAngle(DegreesToDmsUnreduced(degrees), kSecondDecimals);
}

// Takes radians clockwise from north and measures the acute angle from the nearer end of the
// meridian. Adding a turn before the remainder brings small negative azimuths into range: -45°
// becomes 315° and reads N 45° W, while 135° reads S 45° E.
QString QuadrantBearing(double azimuth) {
  const double degrees = std::fmod(azimuth * kDegreesPerRadian + 360, 360);
  // The limits belong to a fixed side, so due east and due west are written from north, and due
  // south gets the letter E with an angle of 0.
  const bool north = degrees <= 90 || degrees >= 270;
  const bool east = degrees <= 180;
  const double acute = north ? (east ? degrees : 360 - degrees) : (east ? 180 - degrees : degrees - 180);
  return QString(north ? 'N' : 'S') + Dms(acute) + (east ? 'E' : 'W');
}

/// Feet and inches are those of a feet job, and international ones in a metre job, as they are read.
double MetresPerFeetInchesFoot() {
  return IsFeetJob() ? MetresPerUnit(GetJobUnits().distance) : kMetresPerInternationalFoot;
}

// Metres in one unit of the form: multiply to read, divide to report. Feet and inches return 1
// merely to complete the switch, since ReadDistanceForm and ReportDistanceForms both handle that
// form separately.
double MetresPerDistanceForm(DistanceForm form) {
  switch (form) {
    case DistanceForm::Metres:
    case DistanceForm::FeetInches:
      return 1;
    case DistanceForm::InternationalFeet:
      return kMetresPerInternationalFoot;
    case DistanceForm::UsSurveyFeet:
      return kMetresPerUsSurveyFoot;
    case DistanceForm::Chains:
      return kMetresPerChain;
    case DistanceForm::Links:
      return kMetresPerChain / kLinksPerChain;
    case DistanceForm::Yards:
      return kMetresPerYard;
  }
  return 1;
}

}  // namespace

std::optional<double> ReadAngleForm(const QString& text, AngleForm form) {
  if (form == AngleForm::Bearing) {
    const auto direction = ParseBearingLetters(text);
    return direction ? std::optional(mod2PI(DirectionToAzimuthRadians(*direction))) : std::nullopt;
  }
  // Degrees, minutes and seconds are packed into one number, so they must be unpacked to decimal
  // degrees before the division; dividing the packed value itself would give a wrong angle.
  if (form == AngleForm::Dms) {
    const auto value = ParsePackedDegrees(text);
    return value ? std::optional(SignedDmsToDegrees(*value) / kDegreesPerRadian) : std::nullopt;
  }
  // The remaining forms are plain numbers and differ only in the divisor: 90 degrees and 100 gons
  // both become about 1.5708.
  const auto value = platform::ReadWholeDouble(text.trimmed());
  if (!value) return std::nullopt;
  switch (form) {
    case AngleForm::DecimalDegrees:
      return *value / kDegreesPerRadian;
    case AngleForm::Gons:
      return *value / kGonsPerRadian;
    case AngleForm::Mils:
      return *value / kMilsPerRadian;
    // Radians, which need no conversion. Bearing and Dms have returned above.
    default:
      return *value;
  }
}

void ReportAngleForms(ResultLines& lines, double radians) {
  const double degrees = radians * kDegreesPerRadian;
  // Dms expects a non-negative value, so the sign is written separately: -12.5 becomes a minus
  // sign before 12°30'00.00".
  lines.AddLine(kDms, (degrees < 0 ? "-" : "") + Dms(std::abs(degrees)));
  lines.AddLine(kDecimalDegrees, Number(degrees, 8));
  lines.AddLine(kGons, Number(radians * kGonsPerRadian, 8));
  lines.AddLine(kRadians, Number(radians, 10));
  lines.AddLine(kMils, Number(radians * kMilsPerRadian, 4));
  // The lines above keep whole turns, but the bearing drops them: 450° is listed as 450 and as N
  // 90° E.
  lines.AddLine(kBearing, QuadrantBearing(radians));
}

std::optional<double> ReadDistanceForm(const QString& text, DistanceForm form) {
  // The parsed value is returned without a factor, as it is already the distance in metres.
  if (form == DistanceForm::FeetInches) {
    const auto parsed = ParseFeetInches(text);
    return parsed ? std::optional(parsed->value) : std::nullopt;
  }
  const auto value = platform::ReadWholeDouble(text.trimmed());
  return value ? std::optional(*value * MetresPerDistanceForm(form)) : std::nullopt;
}

std::optional<double> JobCombinedFactor(const GroundValues& ground) {
  // Grid = ground x combined factor. A factor that changes from place to place needs a line to work on.
  if (ground.GetScaleMode() != ScaleMode::Fixed) return std::nullopt;
  // Converts one metre of grid distance to ground and inverts it. If it measures 1.0004 m on the
  // ground, the factor is about 0.9996. No position or height is passed, which only suits the
  // fixed scale mode checked above.
  const auto groundOfOneMetre = ground.GridToGroundDistance(1.0, CLocation::InitNull(), kUnset);
  // Keeps the reciprocal below finite and positive, so that callers can divide by the factor.
  if (!groundOfOneMetre || *groundOfOneMetre <= 0) return std::nullopt;
  return 1 / *groundOfOneMetre;
}

void ReportDistanceForms(ResultLines& lines, double metres) {
  const std::pair<TextId, DistanceForm> units[] = {{kMetres, DistanceForm::Metres},
                                                   {kInternationalFeet, DistanceForm::InternationalFeet},
                                                   {kUsSurveyFeet, DistanceForm::UsSurveyFeet},
                                                   {kChains, DistanceForm::Chains},
                                                   {kLinks, DistanceForm::Links},
                                                   {kYards, DistanceForm::Yards}};
  for (const auto& [label, form] : units)
    lines.AddLine(label, Number(metres / MetresPerDistanceForm(form), kDistanceDecimals));
  // The formatter is given feet, and their length follows the job, so this line can differ
  // slightly from the international feet above in a job that uses another foot.
  lines.AddLine(kFeetInches, FormatFeetInches(metres / MetresPerFeetInchesFoot()));
  const std::optional<double> combined = JobCombinedFactor(lines.GetGroundValues());
  // The unit lines are already added at this point; a job without a single factor just ends the
  // report here.
  if (!combined) return;
  const double factor = *combined;
  lines.AddBlankLine();
  lines.AddLine(kCombinedFactor, Number(factor, 8));
  // The same length is taken first as a ground and then as a grid distance. With a factor of
  // 0.9996, 1000 m gives 999.6 m on the grid and about 1000.4 m on the ground.
  lines.AddDistanceLine(kGroundToGrid, metres * factor);
  lines.AddDistanceLine(kGridToGround, metres / factor);
}

}  // namespace corvane
