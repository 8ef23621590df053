/*
 * Holds two sets of GNSS values in memory and ties them to the profile through one registration.
 * RememberGnssValues hands over two callbacks, one that exchanges both sets with a profile section
 * and one that resets part of the first set for a new job. Callers change the GNSS values through
 * a reference, but get the feature collection only as a copy and must hand it back to have it
 * kept.
 */
#include "corvane/gnss/survey/remembered_gnss_values.h"

#include "corvane/settings/profile_exchange.h"
#include "corvane/settings/remembered_values.h"
#include "framework/run_memory.h"

namespace corvane {
namespace {

// The strings are the keys of the profile, several of them unlike the field names, so a field can
// be renamed freely but its key cannot without losing touch with the stored value.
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

void Exchange(const ProfileSection& section, FeatureCollectionValues& values) {
  section.Exchange("FeatureCollectionMethod", values.method);
  section.Exchange("FeatureCollectionInterval", values.distanceInterval);
  section.Exchange("FeatureCollectionIntervalTime", values.timeInterval);
  section.Exchange("FeatureCollectionIntervalTimeLevelBubble", values.levelBubbleInterval);
  section.Exchange("FeatureCollectionIntervalTimeByStop", values.stopInterval);
  section.Exchange("FeatureCollectionUpdateRate", values.updateRate);
}

FeatureCollectionValues& FeatureCollection() {
  static framework::RunMemory<FeatureCollectionValues> values;
  return *values;
}

/// What a new job starts from, before the profile's values are read again.
void ForgetJob(GnssValues& values) {
  // These differ from the defaults in GnssValues, which have the logging flag false and the
  // storing method 0. The record interval and the three networks are left alone, so they carry
  // over from job to job.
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

FeatureCollectionValues RememberedFeatureCollection() {
  FeatureCollectionValues values = FeatureCollection();
  // Corrects only the copy: a remembered rate of 2 is returned as 0 while the stored value stays 2
  // until a caller remembers the set again.
  if (values.updateRate != 1) values.updateRate = 0;
  return values;
}

void RememberFeatureCollection(const FeatureCollectionValues& values) {
  FeatureCollection() = values;
}

void RememberGnssValues() {
  RememberWithTheGlobals("gnss", {.exchange =
                                      [](const ProfileSection& section) {
                                        Exchange(section, FeatureCollection());
                                        Exchange(section, RememberedGnssValues());
                                      },
                                  .forgetJob = [] { ForgetJob(RememberedGnssValues()); }});
}

}  // namespace corvane
