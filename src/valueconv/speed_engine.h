#pragma once

#include "valueconv/unit_engine.h"

namespace valueconv {

enum class SpeedUnit : int { Custom = -1, MetersPerSecond, FeetPerSecond, KilometersPerHour, MilesPerHour, Knots };

/// Speeds, in metres per second across the interface. A unit per hour converts in two steps, by its length factor
/// and by the seconds of an hour, each rounded.
class CSpeedEngine : public CUnitEngine {
 public:
  CSpeedEngine();

  Result Convert(int fromUnit, double value, int toUnit, double& result) const override;
};

}  // namespace valueconv
