/*
 * Pairs each area unit symbol with its factor per square metre, in rxfAreaUnits order: 10000
 * square metres times 1e-4 is 1 ha.
 */
#include "valueconv/area_engine.h"

#include "valueconv/unit_constants.h"

namespace valueconv {

CAreaEngine::CAreaEngine()
    : CUnitEngine({"sq m", "acre", "sq ft", "ha", "sq km", "sq mi"},
                  {1, units::kAcresPerSquareMeter, units::kSquareFeetPerSquareMeter, 1e-4, 1e-6,
                   units::kSquareMilesPerSquareMeter}) {}

}  // namespace valueconv
