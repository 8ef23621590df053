#pragma once

#include "valueconv/unit_engine.h"

namespace valueconv {

enum class AreaUnit : int { Custom = -1, SquareMeters, Acres, SquareFeet, Hectares, SquareKilometers, SquareMiles };

/// Areas, in square metres across the interface.
class CAreaEngine : public CUnitEngine {
 public:
  CAreaEngine();
};

}  // namespace valueconv
