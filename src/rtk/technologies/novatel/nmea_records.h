#pragma once

#include <array>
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

/// The satellites used and the dilutions of precision (GSA). The sentences of one epoch, one a satellite system, add
/// their satellites to one record.
struct CNmeaGSA {
  static constexpr int kSlots = 50;

  platform::Clock::time_point m_received;
  QChar m_selectionMode;
  /// 1 no fix, 2 a 2D fix, 3 a 3D fix.
  int m_fixType = 1;
  int m_count = 0;
  /// In the library's numbering; -1 in a slot not filled. Satellites past the last slot are not kept.
  std::array<int, kSlots> m_satellites = FilledSlots();
  double m_pdop = 0;
  double m_hdop = 0;
  double m_vdop = 0;

  /// Adds the satellites of one sentence and takes its dilutions; false when it is no GSA.
  bool Read(QByteArrayView sentence);
  [[nodiscard]] bool HasReceived() const { return m_received != platform::Clock::time_point{}; }

 private:
  static constexpr std::array<int, kSlots> FilledSlots() {
    std::array<int, kSlots> empty{};
    empty.fill(-1);
    return empty;
  }
};

/// The course and speed over ground (VTG), in degrees, knots and kilometres an hour.
struct CNmeaVTG {
  platform::Clock::time_point m_received;
  double m_trueTrack = kUnset;
  double m_magneticTrack = kUnset;
  double m_knots = kUnset;
  double m_kilometresPerHour = kUnset;
  QChar m_mode;

  /// A whole sentence; false, with the record reset, when it is no VTG.
  bool Read(QByteArrayView sentence);
  [[nodiscard]] bool HasReceived() const { return m_received != platform::Clock::time_point{}; }
};

/// A group of sentences ends when none has come for this long.
inline constexpr std::chrono::milliseconds kNmeaGroupPause{250};

/// Makes the group in progress the complete one once its sentences have stopped coming, and starts a new one.
template <class Group>
void CompleteNmeaGroup(Group& inProgress, Group& complete) {
  if (!inProgress.HasReceived() || platform::Clock::now() - inProgress.m_received <= kNmeaGroupPause) return;
  if (complete.m_received >= inProgress.m_received) return;
  complete = inProgress;
  inProgress = {};
}

/// A satellite number of NMEA (GPS 1-32, SBAS 33-64, GLONASS 65-96) as the library numbers it; -1 for another.
[[nodiscard]] int NmeaSatelliteNumber(int nmeaNumber);

}  // namespace rtk
