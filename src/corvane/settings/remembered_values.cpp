/*
 * Keeps one list of work areas with their callbacks and runs these against the profile's globals
 * section. An area is read once when it is added. Later loads and saves reach it through the same
 * exchange function.
 */
#include "corvane/settings/remembered_values.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "corvane/settings/profile_exchange.h"

namespace corvane {
namespace {

struct AreaValues {
  const char* area;
  RememberedValues values;
};

// Built at the first call, so areas may add themselves in any order.
std::vector<AreaValues>& Areas() {
  static std::vector<AreaValues> areas;
  return areas;
}

}  // namespace

void RememberWithTheGlobals(const char* area, RememberedValues values) {
  std::vector<AreaValues>& areas = Areas();
  const auto isArea = [area](const AreaValues& each) { return std::strcmp(each.area, area) == 0; };
  if (std::ranges::any_of(areas, isArea)) return;
  // The name's pointer is kept, not its text, so it must outlive the list, as a literal does.
  areas.push_back({area, std::move(values)});
  const ProfileExchange profile(/*save=*/false);
  areas.back().values.exchange(profile.Section(kGlobalsSection));
}

void SaveRememberedValues(const char* area) {
  const auto isArea = [area](const AreaValues& each) { return std::strcmp(each.area, area) == 0; };
  const auto found = std::ranges::find_if(Areas(), isArea);
  if (found == Areas().end()) return;
  const ProfileExchange profile(/*save=*/true);
  found->values.exchange(profile.Section(kGlobalsSection));
}

void ExchangeRememberedValues(const ProfileSection& section) {
  for (const AreaValues& each : Areas()) each.values.exchange(section);
}

void ForgetRememberedJobValues() {
  for (const AreaValues& each : Areas()) {
    if (each.values.forgetJob) each.values.forgetJob();
  }
}

}  // namespace corvane
