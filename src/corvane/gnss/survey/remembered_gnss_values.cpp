#include "corvane/gnss/survey/remembered_gnss_values.h"

#include "corvane/settings/profile_exchange.h"
#include "corvane/settings/remembered_values.h"
#include "framework/run_memory.h"

namespace corvane {
namespace {

void Exchange(const ProfileSection& section, GnssValues& values) {
  section.Exchange("GpsStaticStorePointMethod", values.staticStorePointMethod);
  section.Exchange("GpsStaticLogUntil", values.staticLogUntil);
  section.Exchange("GpsStaticDurationMin", values.staticMinutes);
  section.Exchange("GpsStaticDurationSec", values.staticSeconds);
  section.Exchange("RecordInterval", values.recordInterval);
  section.Exchange("GpsOffsetType", values.offsetType);
  section.Exchange("GpsOffsetOccupySS", values.offsetOccupySideshot);
  section.Exchange("ActiveNetwork", values.activeNetwork);
  section.Exchange("LastRoverNetwork", values.lastRoverNetwork);
  section.Exchange("LastBaseNetwork", values.lastBaseNetwork);
}

/// What a new job starts from, before the profile's values are read again.
void ForgetJob(GnssValues& values) {
  values.offsetType = 0;
  values.offsetOccupySideshot = false;
  values.staticLogUntil = true;
  values.staticStorePointMethod = 1;
  values.staticMinutes = 0;
  values.staticSeconds = 0;
}

}  // namespace

GnssValues& RememberedGnssValues() {
  static framework::RunMemory<GnssValues> values;
  return *values;
}

void RememberGnssValues() {
  RememberWithTheGlobals("gnss",
                         {.exchange = [](const ProfileSection& section) { Exchange(section, RememberedGnssValues()); },
                          .forgetJob = [] { ForgetJob(RememberedGnssValues()); }});
}

}  // namespace corvane
