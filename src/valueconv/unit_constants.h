#pragma once

#include <numbers>

#include "valueconv/namespace.h"

// The factors that every converter between units shares. Each is computed in double arithmetic, in the order
// written, so that converted values agree to the last digit; the chains of divisions are part of the definition.
namespace valueconv::units {

/// International feet per metre, the double nearest 1 / 0.3048.
constexpr double kFeetPerMeter = 3.280839895013123;
constexpr double kNauticalMilesPerMeter = 1.0 / 1852.0;
constexpr double kNamibianMetersPerMeter = 0.999986403685;

constexpr double kInchesPerMeter = 12 * kFeetPerMeter;
constexpr double kYardsPerMeter = kFeetPerMeter / 3;
constexpr double kMilesPerMeter = kYardsPerMeter / 1760;
/// Gunter's chain of 66 feet.
constexpr double kChainsPerMeter = kFeetPerMeter / 66;
constexpr double kLinksPerMeter = 100 * kChainsPerMeter;
constexpr double kUsSurveyFeetPerMeter = 39.37 / 12;
constexpr double kSquareFeetPerSquareMeter = kFeetPerMeter * kFeetPerMeter;
constexpr double kSquareMilesPerSquareMeter = kMilesPerMeter * kMilesPerMeter;
constexpr double kAcresPerSquareMeter = 640 * kSquareMilesPerSquareMeter;
constexpr double kDegreesPerRadian = 180 / std::numbers::pi;
constexpr double kGradsPerRadian = 200 / std::numbers::pi;
/// 6400 mils to the circle.
constexpr double kMilsPerRadian = 3200 / std::numbers::pi;
constexpr double kArcMinutesPerRadian = 60 * kDegreesPerRadian;
constexpr double kArcSecondsPerRadian = 3600 * kDegreesPerRadian;
constexpr double kWeeksPerDay = 1.0 / 7;
constexpr double kWeeksPerHour = kWeeksPerDay / 24;
constexpr double kWeeksPerMinute = kWeeksPerHour / 60;
constexpr double kWeeksPerSecond = kWeeksPerMinute / 60;
constexpr double kWeeksPerMillisecond = kWeeksPerSecond / 1000;
constexpr double kDaysPerHour = 1.0 / 24;
constexpr double kDaysPerMinute = kDaysPerHour / 60;
constexpr double kDaysPerSecond = kDaysPerMinute / 60;
constexpr double kDaysPerMillisecond = kDaysPerSecond / 1000;
constexpr double kHoursPerWeek = 24.0 * 7;
constexpr double kHoursPerMinute = 1.0 / 60;
constexpr double kHoursPerSecond = kHoursPerMinute / 60;
constexpr double kHoursPerMillisecond = kHoursPerSecond / 1000;
constexpr double kMinutesPerDay = 60.0 * 24;
constexpr double kMinutesPerWeek = 7 * kMinutesPerDay;
constexpr double kMinutesPerSecond = 1.0 / 60;
constexpr double kMinutesPerMillisecond = kMinutesPerSecond / 1000;
constexpr double kSecondsPerHour = 60.0 * 60;
constexpr double kSecondsPerDay = 24 * kSecondsPerHour;
constexpr double kSecondsPerWeek = 7 * kSecondsPerDay;
constexpr double kSecondsPerMillisecond = 1.0 / 1000;
constexpr double kMillisecondsPerMinute = 1000.0 * 60;
constexpr double kMillisecondsPerHour = 60 * kMillisecondsPerMinute;
constexpr double kMillisecondsPerDay = 24 * kMillisecondsPerHour;
constexpr double kMillisecondsPerWeek = 7 * kMillisecondsPerDay;

}  // namespace valueconv::units
