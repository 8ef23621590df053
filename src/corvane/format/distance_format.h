#pragma once

#include "corvane/format/number_format.h"

// Lengths, areas, volumes, speeds and stations as text in the job's unit. Arguments are metric.

namespace corvane {

class RoadInForce;

/// What follows, or replaces, the number of a distance.
enum class UnitText {
  JobUnit = 0,
  JobUnitOrFeetInches = 1,  ///< Feet and inches in a feet job whose surveyor asked for them.
  InMetres = 3,
  InInternationalFeet = 4,
  InUsSurveyFeet = 5,
};

/// A distance with the distance decimals; with its unit it may be feet and inches. Also passes the decimals on to the
/// instrument's own display.
[[nodiscard]] QString FormatDistance(double metres, TextForm form = {});
[[nodiscard]] QString FormatVerticalDistance(double metres, TextForm form = {});
[[nodiscard]] QString FormatOffsetDistance(double metres, TextForm form = {});
[[nodiscard]] QString FormatDistanceNoUnit(double metres, TextForm form = {});
/// For heights of instruments and targets, whatever the distance decimals.
[[nodiscard]] QString FormatDistance3Decimals(double metres, TextForm form = {});

// The bare number.
[[nodiscard]] QString FormatDistanceValue(double metres, TextForm form = {});
[[nodiscard]] QString FormatDistanceDecimals(double metres, int decimals, TextForm form = {});

// Always with a unit.
[[nodiscard]] QString FormatDistanceWithUnit(double metres, UnitText unit, TextForm form = {});
[[nodiscard]] QString FormatDistanceDecimalsWithUnit(double metres, int decimals, UnitText unit, TextForm form = {});
/// Completes `number`, which shows `displayDistance`, with its unit.
[[nodiscard]] QString AppendDistanceUnit(const QString& number, double displayDistance, UnitText unit,
                                         TextForm form = {});

// Never feet and inches.
[[nodiscard]] QString FormatLength(double metres, int decimals, TextForm form = {});
[[nodiscard]] QString FormatCoordinate(double metres, TextForm form = {});
[[nodiscard]] QString FormatElevation(double metres, TextForm form = {});
/// An estimated precision; anything of 100 units or more shows as 99.
[[nodiscard]] QString FormatPrecision(double metres, TextForm form = {});
[[nodiscard]] QString FormatMillimetres(double millimetres, TextForm form = {});

/// Whole metres or feet up to a kilometre, tenths of kilometres or miles beyond.
[[nodiscard]] QString FormatLongDistance(double metres, TextForm form = {});
/// About four significant digits, in whichever of the short and the long unit suits.
[[nodiscard]] QString FormatDistanceAutoUnit(double metres, TextForm form = {});
/// Per hour, or per second when very slow.
[[nodiscard]] QString FormatSpeed(double metresPerSecond, TextForm form = {});

// Without unit text: see unit_names.h.
[[nodiscard]] QString FormatLargeArea(double squareMetres, TextForm form = {});
[[nodiscard]] QString FormatSmallArea(double squareMetres, TextForm form = {});
[[nodiscard]] QString FormatVolume(double cubicMetres, TextForm form = {});
[[nodiscard]] QString FormatVolumeCubicYards(double cubicMetres, TextForm form = {});

[[nodiscard]] QString FormatStation(double metres, TextForm form = {});
/// A continuous station as the road shows it: "12+34.567:2" behind a station equation; a plain station without a road.
[[nodiscard]] QString FormatStationWithZone(const RoadInForce* road, double metres, TextForm form = {});

}  // namespace corvane
