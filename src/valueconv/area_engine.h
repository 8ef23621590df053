#pragma once

#include "valueconv/unit_engine.h"

namespace valueconv {

enum class rxfAreaUnits : int {
  rxfCustomAreaUnit = -1,
  rxfSquareMeters,
  rxfAcres,
  rxfSquareFeet,
  rxfHectares,
  rxfSquareKilometers,
  rxfSquareMiles
};

/// Areas, in square metres across the interface.
class CAreaEngine : public CUnitEngine {
 public:
  CAreaEngine();
};

}  // namespace valueconv
