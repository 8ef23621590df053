#pragma once

#include <vector>

#include <QByteArrayView>
#include <QString>

#include "platform/system/clock.h"
#include "platform/unset.h"
#include "rtk/namespace.h"

// The NMEA sentences that the OEMV boards stream beside their own logs.
namespace rtk {

/// A fix (GGA): time, position in degrees and minutes as sent, with hemisphere letters, quality and heights.
struct CNmeaGGA {
  platform::Clock::time_point m_received;
  int m_hours = 0;
  int m_minutes = 0;
  double m_seconds = kUnset;
  double m_latitude = kUnset;
  QChar m_latitudeHemisphere;
  double m_longitude = kUnset;
  QChar m_longitudeHemisphere;
  /// -1 before the first sentence or when the sentence leaves it empty.
  int m_fixQuality = -1;
  int m_satellites = 0;
  double m_hdop = kUnset;
  double m_altitude = kUnset;
  QChar m_altitudeUnit;
  double m_geoidSeparation = kUnset;
  QChar m_separationUnit;
  double m_differentialAge = kUnset;
  int m_stationId = 0;

  /// A whole sentence, "$GPGGA," to its checksum; false, with the record reset, when it is no GGA.
  bool Read(QByteArrayView sentence);
  [[nodiscard]] bool HasReceived() const { return m_received != platform::Clock::time_point{}; }
};

/// One satellite in view, numbered as the library numbers satellites (GLONASS from 38, SBAS from 120).
struct CNmeaGSV_Satellite {
  int m_number = -1;
  double m_elevation = kUnset;
  double m_azimuth = kUnset;
  double m_snr = kUnset;
};

/// The satellites in view (GSV), kept in ascending order of their numbers. The sentences of one epoch, from every
/// talker, add to one record.
struct CNmeaGSV {
  platform::Clock::time_point m_received;
  int m_totalSentences = 0;
  int m_sentenceNumber = 0;
  int m_inView = 0;
  std::vector<CNmeaGSV_Satellite> m_satellites;

  /// Before the first satellite whose number is greater; equal numbers keep the order they came in.
  void InsertSatellite(const CNmeaGSV_Satellite& satellite);
  /// Adds the satellites of one sentence; false when it is no GSV.
  bool Read(QByteArrayView sentence);
  [[nodiscard]] bool HasReceived() const { return m_received != platform::Clock::time_point{}; }
};

/// A group of sentences ends when none has come for this long.
inline constexpr std::chrono::milliseconds kNmeaGroupPause{250};

/// Makes the group in progress the complete one once its sentences have stopped coming, and starts a new one.
void CompleteNmeaGroup(CNmeaGSV& inProgress, CNmeaGSV& complete);

/// A satellite number of NMEA (GPS 1-32, SBAS 33-64, GLONASS 65-96) as the library numbers it; -1 for another.
[[nodiscard]] int NmeaSatelliteNumber(int nmeaNumber);

}  // namespace rtk
