#include "corvane/editors/new_point_defaults.h"

#include <array>
#include <tuple>

#include "corvane/core/job_context.h"
#include "framework/system/profile.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr char kSection[] = "New Project";
/// By DistanceUnit, so that each unit keeps a location of round numbers.
constexpr std::array kUnitSuffixes{"_m", "_ift", "_usft"};
constexpr TextId kDefaultDescription{3596};

QString Suffix() {
  const auto unit = static_cast<std::size_t>(GetJobUnits().distance);
  return unit < kUnitSuffixes.size() ? kUnitSuffixes[unit] : kUnitSuffixes[0];
}

}  // namespace

NewPointDefaults GetNewPointDefaults() {
  const QString suffix = Suffix();
  return {.name = GetProfileString(kSection, "Name", "1"),
          .description = GetProfileString(kSection, "Description", LoadResourceString(kDefaultDescription)),
          .location = {GetProfileDouble(kSection, "Easting" + suffix, kUnset),
                       GetProfileDouble(kSection, "Northing" + suffix, kUnset),
                       GetProfileDouble(kSection, "Elevation" + suffix, kUnset)}};
}

void SaveNewPointDefaults(const NewPointDefaults& defaults) {
  const QString suffix = Suffix();
  // Remembered for convenience only; a failure costs the surveyor nothing but retyping.
  std::ignore = WriteProfileString(kSection, "Name", defaults.name);
  std::ignore = WriteProfileString(kSection, "Description", defaults.description);  // remembered only: nothing is lost
  // Remembered only: nothing is lost.
  std::ignore = WriteProfileDouble(kSection, "Easting" + suffix, defaults.location.x);
  // Remembered only: nothing is lost.
  std::ignore = WriteProfileDouble(kSection, "Northing" + suffix, defaults.location.y);
  // Remembered only: nothing is lost.
  std::ignore = WriteProfileDouble(kSection, "Elevation" + suffix, defaults.location.z);
}

}  // namespace corvane
