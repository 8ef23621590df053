#pragma once

#include <cstdint>

namespace jobfile {

// The units in which a job is shown. What it stores is always metres, radians, degrees Celsius and millibars.

enum class DistanceUnit : std::int32_t { Metres = 0, InternationalFeet = 1, UsSurveyFeet = 2 };
enum class AngleUnit : std::int32_t { Degrees = 0, Gons = 1 };
enum class TemperatureUnit : std::int32_t { Celsius = 0, Fahrenheit = 1 };
enum class PressureUnit : std::int32_t { MillimetresOfMercury = 0, Millibars = 1, InchesOfMercury = 2 };

}  // namespace jobfile
