/*
 * Converts speeds by way of metres per second: the source unit's factors are divided out, then the
 * target's are multiplied in. The table is indexed by unit number, and the custom unit uses the
 * factor held by the base class instead.
 */
#include "valueconv/speed_engine.h"

#include <array>
#include <cmath>

#include "valueconv/unit_constants.h"

namespace valueconv {
namespace {

struct SpeedFactor {
  double length;
  /// Seconds per time unit: 1 for per second, 3600 for per hour.
  double time;
};

// The rows follow the order of rxfSpeedUnits and of the symbols given to the constructor; a unit
// added to one must be added to all at the same place.
constexpr std::array kSpeedFactors{
    SpeedFactor{1, 1},
    SpeedFactor{units::kFeetPerMeter, 1},
    SpeedFactor{0.001, units::kSecondsPerHour},
    SpeedFactor{units::kMilesPerMeter, units::kSecondsPerHour},
    SpeedFactor{units::kNauticalMilesPerMeter, units::kSecondsPerHour},
};

}  // namespace

CSpeedEngine::CSpeedEngine() : CUnitEngine({"m/s", "ft/s", "km/h", "mph", "kts"}, {1, 1, 1, 1, 1}) {}

Result CSpeedEngine::Convert(int fromUnit, double value, int toUnit, double& result) const {
  if (!std::isfinite(value)) {
    ClearFloatingPointStatus();
    return Result::InvalidArgument;
  }
  if (!IsUnit(fromUnit) || !IsUnit(toUnit)) return Result::InvalidArgument;
  double perSecond = value;
  if (fromUnit == kCustomUnit) {
    perSecond = value / CustomUnitConversionFactor();
  } else if (fromUnit != kBaseUnit) {
    // For 36 km/h, 36 / 0.001 is 36000 metres per hour, and 36000 / 3600 is 10 metres per second.
    const SpeedFactor& from = kSpeedFactors[fromUnit];
    perSecond = from.time == 1 ? value / from.length : value / from.length / from.time;
  }
  if (toUnit == kCustomUnit) {
    result = perSecond * CustomUnitConversionFactor();
  } else if (toUnit == kBaseUnit) {
    result = perSecond;
  } else {
    const SpeedFactor& to = kSpeedFactors[toUnit];
    result = to.time == 1 ? perSecond * to.length : perSecond * to.length * to.time;
  }
  return Result::Ok;
}

}  // namespace valueconv
