/*
 * Passes the remembered inputs of the sun shot and of automatic collection to the profile exchange
 * as one section. RememberRoutineValues hands over a single callback, which reaches the values
 * through the same two accessors as other callers.
 */
#include "corvane/routines/remembered_routines.h"

#include "corvane/settings/profile_exchange.h"
#include "corvane/settings/remembered_values.h"
#include "framework/run_memory.h"

namespace corvane {
namespace {

// The key strings tie a field to its stored value: a field may be renamed freely, but a changed
// key no longer finds what was stored under the old one.
void Exchange(const ProfileSection& section, SunShotValues& values) {
  section.Exchange("nMethod", values.method);
  section.Exchange("dGHA0", values.hourAngleAt0h);
  section.Exchange("dGHA24", values.hourAngleAt24h);
  section.Exchange("dDecl0", values.declinationAt0h);
  section.Exchange("dDecl24", values.declinationAt24h);
  section.Exchange("dSemiDia", values.semiDiameter);
  section.Exchange("dLatitude", values.latitude);
  section.Exchange("dLongitude", values.longitude);
  section.Exchange("nAim", values.aim);
  section.Exchange("nListSetsIndex", values.listSetsIndex);
  section.Exchange("bReverseEnabled", values.reverseEnabled);
  section.Exchange("bUseNonLinearity", values.useNonLinearity);
  section.Exchange("bUseStateGrid", values.useStateGrid);
  section.Exchange("dCenterMeridian", values.centralMeridian);
  section.Exchange("bZoneConstant", values.useZoneConstant);
  section.Exchange("dZoneConstant", values.zoneConstant);
  section.Exchange("nHrsToGmt", values.hoursToGmt);
  section.Exchange("dDUT", values.dut);
}

// Shares its section with the sun shot values, so no key here may equal one of theirs.
void Exchange(const ProfileSection& section, AutoCollectValues& values) {
  section.Exchange("AcIntervalType", values.intervalType);
  section.Exchange("AcTimeInterval", values.timeInterval);
  section.Exchange("AcDistanceInterval", values.distanceInterval);
}

}  // namespace

// The holder is a function-local static, made on the first call.
SunShotValues& RememberedSunShot() {
  static framework::RunMemory<SunShotValues> values;
  return *values;
}

AutoCollectValues& RememberedAutoCollect() {
  static framework::RunMemory<AutoCollectValues> values;
  return *values;
}

void RememberRoutineValues() {
  // Captures nothing and fetches the values when it is called.
  RememberWithTheGlobals("routines", {.exchange = [](const ProfileSection& section) {
                           Exchange(section, RememberedSunShot());
                           Exchange(section, RememberedAutoCollect());
                         }});
}

}  // namespace corvane
