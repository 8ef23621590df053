#pragma once

#include "rtk/antennas/antenna.h"
#include "rtk/correction_format.h"
#include "rtk/earth_centred.h"

namespace rtk {

enum class CollectionMode { Static = 0, Kinematic = 1 };

/// What the program asks of a receiver when it sets up a base, a rover, an occupation or logging.
struct CRtkInputData {
  QString m_siteName;
  QString m_description;
  /// The program's kind of session; with 0 and 1 a receiver whose own logging goes with a collection logs as well.
  int m_sessionKind = 0;
  CollectionMode m_collectionMode = CollectionMode::Kinematic;

  /// Of the mark, so without the antenna height.
  LatLngHt m_basePosition{0, 0, 0};
  CAntenna m_baseAntenna;
  /// The antenna that raw data is collected with.
  CAntenna m_collectionAntenna;

  /// Below 1, no raw data is logged.
  int m_loggingIntervalSeconds = 0;
  /// Without its extension.
  QString m_fileName;
  /// How long an occupation lasts; 0 runs it until it is stopped.
  double m_occupationMinutes = 0.0;
  /// How an occupation stops: 3 when the surveyor abandons it.
  int m_stopKind = 0;

  // The receiver fills these three in from its own settings.
  int m_elevationCutoffDegrees = -1;
  int m_stationIndex = -1;
  RoverNetworkMode m_networkMode = RoverNetworkMode::SingleBase;
  /// The rover's corrections come from a network server of the parent maker's, which names the real base only after
  /// it has sent some.
  bool m_networkServer = false;

  bool m_outputLocalCoordinates = false;
  bool m_useRtcmTransformation = false;
  /// The corrections come over a link of the data collector's own, which passes them on to the receiver.
  bool m_correctionsThroughCollector = false;
};

/// What a receiver hands back when a data collection stops, mirroring what it was given to start it.
struct CRtkRawOutputData {
  int m_measureMode = 1;
  int m_flags = 0;
  QString m_pointName;
  QString m_description;
  QString m_fileName;
};

}  // namespace rtk
