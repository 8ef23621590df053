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

/// The layer last chosen for each kind of new record.
struct LayerNames {
  QString gnssData;
  QString gnssStakeout;
  QString gnssAutonomous;
  QString survey;  ///< Traverse points and sideshots.
  QString cogo;
  QString lines;  ///< Not stored.
  QString level;
  QString levelStakeout;
  QString surfaceScan;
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

struct StakingValues {
  bool interpolateByCrossSlope = false;  ///< Between templates; otherwise by elevation.
  int useCurbDitch = 0;
  double curbHeight = 0.0;
  double curbOffset = 0.0;
  double leftSlope = 0.0;
  double leftWidth = 0.0;
  double rightSlope = 0.0;
  double rightWidth = 0.0;
  double catchPointOffset = 0.0;
  double cutSlope = 3.0;
  double fillSlope = 3.0;
  bool coarseMode = true;
  bool showResults = true;
  bool autoAdvance = false;
  int autoAdvancePattern = 0;
  int gnssMapMode = 0;
  int mapMode = 1;
};

/// The station stepping of the station pickers of line staking, which the stake pages step back. Metres.
struct StationSteppingValues {
  double startStation = kUnset;  ///< Of the design line.
  double endStation = kUnset;
  double interval = kUnset;
  double nextStation = kUnset;  ///< The station picked, plus the interval.
};

/// What the line-based stake setups remember of the line staked last. Directions are radians counter-clockwise from
/// grid east.
struct StakeLineValues {
  int kind = 0;  ///< 0 a polyline, 1 two points picked on the map.
  QString startPointName;
  QString secondPointName;
  double direction = 0;
  bool secondPointGiven = true;
  double startStation = 0;
  double spiralLength = kUnset;  ///< Of the spiral staked last.
};

/// What road staking remembers until the program ends. Metres; the point index is 0 for the centreline, -k and +k for
/// the k-th template point on the left and on the right.
struct RoadStakeValues {
  double autoAdvanceStart = kUnset;
  double autoAdvanceEnd = kUnset;
  int pointIndex = 0;
  bool offsetLeft = false;
  bool horizontalOffsetOn = false;
  double horizontalOffset = 0;
  bool verticalOffsetOn = false;
  double verticalOffset = 0;
};

/// What offset staking remembers until the program ends, beside the section that the profile keeps. Metres.
struct OffsetStakeValues {
  int pointKind = 1;  ///< The left edge.
  double station = kUnset;
  double startStation = kUnset;
  double interval = kUnset;
  bool horizontalOffsetOn = false;
  double horizontalOffset = 0;
  int curbShape = 0;
  double autoAdvanceStart = kUnset;
  double autoAdvanceEnd = kUnset;
};

/// What single screens and input rows were last set to.
struct ScreenValues {
  double selectDistanceMetres = 0.01;
  double selectDistanceFeet = 0.03;  ///< Feet.
  int metricFeetPreference = 0;
};

}  // namespace corvane
