#pragma once

#include <QString>

#include "corvane/namespace.h"

namespace corvane {

/// What the GNSS routines remember for the surveyor in the profile: the static occupation's logging and storing, the
/// offset's method, and the networks last chosen.
struct GnssValues {
  int staticStorePointMethod = 0;
  bool staticLogUntil = false;  ///< Log for a set time.
  int staticMinutes = 0;
  int staticSeconds = 0;
  int recordInterval = 0;
  int offsetType = 0;
  bool offsetOccupySideshot = false;
  QString activeNetwork;
  QString lastRoverNetwork;
  QString lastBaseNetwork;
};

/// How the feature collection last logged its points: the method, its intervals, and the update rate.
struct FeatureCollectionValues {
  int method = 0;
  double distanceInterval = 5.0;
  int timeInterval = 3;
  int levelBubbleInterval = 3;
  int stopInterval = 3;
  int updateRate = 0;  ///< 1 for five positions a second, otherwise 0.
};

/// The values last used, which `RememberGnssValues` has read and written with the globals.
[[nodiscard]] GnssValues& RememberedGnssValues();
/// The feature collection's values last used; an update rate other than 1 reads as 0.
[[nodiscard]] FeatureCollectionValues RememberedFeatureCollection();
void RememberFeatureCollection(const FeatureCollectionValues& values);
/// Has the values read and written with the globals; a new job starts the static occupation and the offset afresh.
void RememberGnssValues();

}  // namespace corvane
