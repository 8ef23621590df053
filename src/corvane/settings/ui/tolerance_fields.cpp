/*
 * Exchanges tolerances between the radians and metres that are stored and the units that the
 * fields show. The two kinds treat digits differently: an angle is stored as rounded to the
 * decimals shown, while a distance whose text was not edited keeps its full value through
 * ExchangeKeepingDigits. Ranges are checked only when saving.
 */
#include "corvane/settings/ui/tolerance_fields.h"

#include <cmath>
#include <numbers>

#include "corvane/core/units.h"
#include "corvane/format/ui/distance_fields.h"
#include "corvane/format/ui/field_checks.h"
#include "corvane/format/ui/plain_fields.h"
#include "corvane/settings/settings.h"

namespace corvane {
namespace {

// One radian is about 206264.8 seconds of arc, so 5 seconds are stored as about 0.0000242.
constexpr double kSecondsPerRadian = 180 / std::numbers::pi * 3600;
constexpr double kGonsPerRadian = 200 / std::numbers::pi;
constexpr int kSecondDecimals = 1;
constexpr int kGonDecimals = 4;
constexpr double kFullCircle = 2 * std::numbers::pi;
constexpr double kLargestTolerance = 100;  // metres
/// Keeps 100 m itself inside the range after the trip through another unit.
constexpr double kRangeSlack = 1e-9;

double RoundTo(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  return std::round(value * scale) / scale;
}

}  // namespace

void ExchangeKeepingDigits(CDataExchange& dx, ControlId id, double& value, const ValueExchange& exchange) {
  if (dx.IsSaving()) {
    // What the field would show for the value now held, written and then taken back.
    Window& control = dx.Dialog().Item(id);
    const QString typed = control.GetWindowText();
    // A second exchange in the showing direction writes the held value into the same control, and
    // the text is compared with what was there. The surveyor's text is put back in either case.
    CDataExchange showing(dx.Dialog(), false);
    double shown = value;
    exchange(showing, id, shown);
    const bool retyped = control.GetWindowText() != typed;
    control.SetWindowText(typed);
    if (!retyped) {
      // The field is read and checked, but into the local value. If 0.0123456 is held and shown as
      // 0.012, an untouched field leaves 0.0123456, while typing 0.013 stores 0.013.
      exchange(dx, id, shown);
      return;
    }
  }
  exchange(dx, id, value);
}

void DDX_AngleTolerance(CDataExchange& dx, ControlId id, double& angle) {
  const bool gons = GetSettings().GetAngleUnits() != AngleUnit::Degrees;
  const double perRadian = gons ? kGonsPerRadian : kSecondsPerRadian;
  const int decimals = gons ? kGonDecimals : kSecondDecimals;
  double shown = RoundTo(angle * perRadian, decimals);
  DDX_Real(dx, id, shown, decimals);
  if (!dx.IsSaving()) return;
  // A difference is never negative, so a negative tolerance would fail every observation.
  DDV_MinMaxDouble(dx, shown, 0, kFullCircle * perRadian);
  // With one decimal, 4.96 seconds typed are stored as 5.0.
  angle = RoundTo(shown, decimals) / perRadian;
}

void DDX_DistanceTolerance(CDataExchange& dx, ControlId id, double& distance) {
  ExchangeKeepingDigits(dx, id, distance, [](CDataExchange& inner, ControlId field, double& value) {
    DDX_Distance(inner, field, value);
  });
  if (!dx.IsSaving()) return;
  const double metresPerUnit = MetresPerUnit(GetSettings().GetSurveyUnits());
  const double largest = kLargestTolerance / metresPerUnit;
  double shown = distance / metresPerUnit;
  // In feet of 0.3048 m the limit is about 328.084, and the division can land a hair above it.
  // Only the local value is pulled down for the check; the distance stays as exchanged.
  if (shown > largest && shown < largest + kRangeSlack) shown = largest;
  DDV_MinMaxValue(dx, shown, 0, largest);
}

}  // namespace corvane
