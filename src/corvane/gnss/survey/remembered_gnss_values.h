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

/// The values last used, which `RememberGnssValues` has read and written with the globals.
[[nodiscard]] GnssValues& RememberedGnssValues();
/// Has the values read and written with the globals; a new job starts the static occupation and the offset afresh.
void RememberGnssValues();

}  // namespace corvane
