/*
 * Keeps the survey mode flag for the run and registers how it is exchanged with the profile and
 * reset with the job.
 */
#include "corvane/map/remembered_map_mode.h"

#include "corvane/settings/profile_exchange.h"
#include "corvane/settings/remembered_values.h"
#include "framework/run_memory.h"

namespace corvane {

bool& RememberedMapSurveyMode() {
  static framework::RunMemory<bool> surveyMode;
  // Hands out the flag itself, so a caller's assignment is what the exchange below sees.
  return *surveyMode;
}

void RememberMapSurveyMode() {
  RememberWithTheGlobals("map mode", {.exchange =
                                          [](const ProfileSection& section) {
                                            section.Exchange("MainMapInSurveyMode", RememberedMapSurveyMode());
                                          },
                                      .forgetJob = [] { RememberedMapSurveyMode() = false; }});
}

}  // namespace corvane
