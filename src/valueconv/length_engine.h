#pragma once

#include "valueconv/unit_engine.h"

namespace valueconv {

enum class rxfLengthUnits : int {
  rxfCustomLengthUnit = -1,
  rxfMeters,
  rxfFeet,
  rxfInches,
  rxfYards,
  rxfKilometers,
  rxfMiles,
  rxfNauticalMiles,
  rxfUSSurveyFeet,
  rxfMillimeters,
  rxfNamibianMeters,
  rxfChains,
  rxfLinks,
  rxfCentimeters,
};

/// Lengths, in metres across the interface, in thirteen units.
class CLengthEngine : public CUnitEngine {
 public:
  CLengthEngine();
};

}  // namespace valueconv
