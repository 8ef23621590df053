/*
 * Hands the unit engine two parallel lists, symbols and units per metre, both in the order of
 * rxfLengthUnits from rxfMeters at 0; a new unit needs a place in each.
 */
#include "valueconv/length_engine.h"

#include "valueconv/unit_constants.h"

namespace valueconv {

CLengthEngine::CLengthEngine()
    : CUnitEngine({"m", "ft", "in", "yd", "km", "mi", "mi(naut)", "ft(US)", "mm", "m(NA)", "ch", "li", "cm"},
                  {1, units::kFeetPerMeter, units::kInchesPerMeter, units::kYardsPerMeter, 0.001, units::kMilesPerMeter,
                   units::kNauticalMilesPerMeter, units::kUsSurveyFeetPerMeter, 1000, units::kNamibianMetersPerMeter,
                   units::kChainsPerMeter, units::kLinksPerMeter, 100}) {}

}  // namespace valueconv
