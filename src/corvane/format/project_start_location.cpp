#include "corvane/format/project_start_location.h"

#include <array>
#include <tuple>

#include "corvane/core/units.h"
#include "corvane/format/number_format.h"
#include "framework/system/profile.h"

namespace corvane {
namespace {

constexpr char kSection[] = "New Project";
/// By DistanceUnit.
constexpr std::array kUnitSuffixes{"_m", "_ift", "_usft"};
// In the unit's own length.
constexpr double kDefaultCoordinate = 5000;
constexpr double kDefaultElevation = 100;

/// A coordinate that the first point's fields could have held: none, which is any at or below the lowest shown, or one
/// up to the largest. One beyond, from a damaged or hand-edited profile, would put the new job's first point off the
/// earth without a word.
bool IsRememberedCoordinate(double metres, double metresPerUnit) {
  const double inUnit = metres / metresPerUnit;
  return !IsSet(metres) || (inUnit >= kLowestShownValue && inUnit <= kMaxCoordinate);
}

std::size_t UnitIndex(DistanceUnit unit) {
  const auto index = static_cast<std::size_t>(unit);
  return index < kUnitSuffixes.size() ? index : 0;
}

}  // namespace

CLocation GetNewProjectStartLocation(DistanceUnit unit) {
  const std::size_t index = UnitIndex(unit);
  const double metresPerUnit = MetresPerUnit(static_cast<DistanceUnit>(index));
  const auto read = [&](const char* key, double fallback) {
    const double remembered = GetProfileDouble(kSection, key + QString(kUnitSuffixes[index]), fallback * metresPerUnit);
    return IsRememberedCoordinate(remembered, metresPerUnit) ? remembered : fallback * metresPerUnit;
  };
  const CLocation remembered{read("Easting", kDefaultCoordinate), read("Northing", kDefaultCoordinate),
                             read("Elevation", kDefaultElevation)};
  // The first point's page takes no point without a northing or an elevation, and neither does a job made at once.
  if (IsSet(remembered.y) || IsSet(remembered.z)) return remembered;
  return {kDefaultCoordinate * metresPerUnit, kDefaultCoordinate * metresPerUnit, kDefaultElevation * metresPerUnit};
}

void SetNewProjectStartLocation(const CLocation& location, DistanceUnit unit) {
  for (std::size_t index = UnitIndex(unit); index < kUnitSuffixes.size(); ++index) {
    const QString suffix = kUnitSuffixes[index];
    // Remembered for convenience only; a failure costs the surveyor nothing but retyping.
    std::ignore = WriteProfileDouble(kSection, "Northing" + suffix, location.y);
    std::ignore = WriteProfileDouble(kSection, "Easting" + suffix, location.x);    // remembered only: nothing is lost
    std::ignore = WriteProfileDouble(kSection, "Elevation" + suffix, location.z);  // remembered only: nothing is lost
  }
}

}  // namespace corvane
