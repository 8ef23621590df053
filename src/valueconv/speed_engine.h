#pragma once

#include "valueconv/unit_engine.h"

namespace valueconv {

enum class rxfSpeedUnits : int {
  rxfCustomSpeedUnit = -1,
  rxfMetersPerSecond,
  rxfFeetPerSecond,
  rxfKilometersPerHour,
  rxfMilesPerHour,
  rxfKnots
};

/// Speeds, in metres per second across the interface. A unit per hour converts in two steps, by its length factor
/// and by the seconds of an hour, each rounded.
class CSpeedEngine : public CUnitEngine {
 public:
  CSpeedEngine();

  Result Convert(int fromUnit, double value, int toUnit, double& result) const override;
};

}  // namespace valueconv
