#pragma once

#include <QString>

#include "corvane/namespace.h"
#include "framework/angles.h"

// The groups of stored values that make up CGlobals, with their defaults. Lengths are metres, angles radians and times
// seconds; a plain int that names a choice is a position in the list that offers it.

namespace corvane {

struct CodeValues {
  QString quickCodeSection;     ///< The open page of the quick codes.
  QString quickFeatureSection;  ///< The same while feature codes are used.
  bool recentFeatureCodes = false;
};

/// How the instrument was last reached.
struct BluetoothValues {
  int option = 0;
  int comPort = 4;
  QString address;
  QString marlinAddress;
  QString marlinPin;  ///< Sealed in the profile.
};

/// Time stamps and backups.
struct HousekeepingValues {
  bool autoTimeStamp = false;
  int timeStampInterval = 60;
  bool autoBackup = false;
  int backupInterval = 1;
  int restoreOrBackup = 0;  ///< The last choice on the backup screen.
  bool createSnapshot = false;
};

/// What single screens and input rows were last set to.
struct ScreenValues {
  double selectDistanceMetres = 0.01;
  double selectDistanceFeet = 0.03;  ///< Feet.
  int metricFeetPreference = 0;
};

}  // namespace corvane
