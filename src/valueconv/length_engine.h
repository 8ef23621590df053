#pragma once

#include "valueconv/unit_engine.h"

namespace valueconv {

enum class LengthUnit : int {
  Custom = -1,
  Meters,
  Feet,
  Inches,
  Yards,
  Kilometers,
  Miles,
  NauticalMiles,
  UsSurveyFeet,
  Millimeters,
  NamibianMeters,
  Chains,
  Links,
  Centimeters,
};

/// Lengths, in metres across the interface, in thirteen units.
class CLengthEngine : public CUnitEngine {
 public:
  CLengthEngine();
};

}  // namespace valueconv
