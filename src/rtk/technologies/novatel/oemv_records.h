#pragma once

#include <map>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include "platform/system/clock.h"
#include "platform/unset.h"
#include "rtk/namespace.h"

namespace rtk {

/// The board's position types that tell how a solution was found.
namespace oemv_position {
inline constexpr int kNone = 0;
inline constexpr int kFixedPosition = 1;
inline constexpr int kSingle = 16;
inline constexpr int kSbas = 18;
inline constexpr int kL1Float = 32;
inline constexpr int kNarrowFloat = 34;
inline constexpr int kL1Integer = 48;
inline constexpr int kNarrowInteger = 50;
inline constexpr int kRtkFloat = 55;
inline constexpr int kRtkFixed = 56;
}  // namespace oemv_position

/// The board's best position (BESTPOS), in degrees and metres.
struct COemvBestpos {
  static constexpr std::uint16_t kId = 42;

  platform::Clock::time_point m_received;
  int m_solutionStatus = -1;
  int m_positionType = -1;
  double m_latitude = kUnset;
  double m_longitude = kUnset;
  double m_height = kUnset;
  double m_undulation = kUnset;
  int m_datum = -1;
  double m_latitudeSigma = kUnset;
  double m_longitudeSigma = kUnset;
  double m_heightSigma = kUnset;
  QString m_stationId;
  double m_differentialAge = kUnset;
  double m_solutionAge = kUnset;
  int m_satellitesTracked = 0;
  int m_satellitesInSolution = 0;
  int m_l1InSolution = 0;
  int m_l1L2InSolution = 0;

  /// The data fields of "BESTPOSA"; false, with the record reset, when fields are missing. A value that is not wholly
  /// a finite number in its range is unset, and a position with any coordinate unset has none.
  bool ReadAscii(const QStringList& fields);
  /// The body of the binary log, with the same ranges.
  bool ReadBinary(QByteArrayView body);
  [[nodiscard]] bool HasReceived() const { return m_received != platform::Clock::time_point{}; }

 private:
  void KeepOnlyAWholePosition();
  /// Whether the log is kept: one whose solution counts more satellites than the board tracks is damage, and is
  /// then as if it had not come.
  bool KeepIfTheCountsAgree();
};

/// The reference station that the rover's corrections come from (REFSTATION), earth-centred.
struct COemvRefstation {
  static constexpr std::uint16_t kId = 175;

  platform::Clock::time_point m_received;
  /// Bit 0 set: the position is not valid.
  std::uint32_t m_status = 1;
  double m_x = kUnset;
  double m_y = kUnset;
  double m_z = kUnset;
  std::uint32_t m_health = 0;
  int m_stationType = -1;
  QString m_stationId;

  bool ReadAscii(const QStringList& fields);
  bool ReadBinary(QByteArrayView body);
  [[nodiscard]] bool IsValid() const { return (m_status & 1U) == 0; }
};

/// The dilutions of precision of a solution and the satellites it used (PSRDOP for the pseudorange solution, RTKDOP
/// for the RTK solution). VDOP is worked out from PDOP and HDOP.
struct COemvPsrdop {
  static constexpr std::uint16_t kPsrdopId = 174;
  static constexpr std::uint16_t kRtkdopId = 952;

  platform::Clock::time_point m_received;
  double m_gdop = kUnset;
  double m_pdop = kUnset;
  double m_hdop = kUnset;
  double m_htdop = kUnset;
  double m_tdop = kUnset;
  double m_elevationCutoff = kUnset;
  int m_satelliteCount = 0;
  std::vector<std::uint32_t> m_satellites;
  double m_vdop = kUnset;

  bool ReadAscii(const QStringList& fields);
  bool ReadBinary(QByteArrayView body);
  [[nodiscard]] bool Uses(int satellite) const;

 private:
  void KeepOnlyDilutions();
  void ComputeVdop();
};

/// The board's best velocity (BESTVEL): speed over ground in metres a second, track over ground in degrees.
struct COemvBestvel {
  static constexpr std::uint16_t kId = 99;

  platform::Clock::time_point m_received;
  int m_solutionStatus = -1;
  int m_velocityType = -1;
  double m_latency = kUnset;
  double m_age = kUnset;
  double m_horizontalSpeed = kUnset;
  double m_trackOverGround = kUnset;
  double m_verticalSpeed = kUnset;

  bool ReadAscii(const QStringList& fields);
  bool ReadBinary(QByteArrayView body);
};

/// The board's baseline from its base (BSLNXYZ), earth-centred, in metres.
struct COemvBslnxyz {
  static constexpr std::uint16_t kId = 686;

  platform::Clock::time_point m_received;
  int m_solutionStatus = -1;
  int m_baselineType = -1;
  double m_x = kUnset;
  double m_y = kUnset;
  double m_z = kUnset;
  double m_xSigma = kUnset;
  double m_ySigma = kUnset;
  double m_zSigma = kUnset;
  QString m_stationId;
  int m_satellitesTracked = 0;
  int m_satellitesInSolution = 0;
  int m_l1InSolution = 0;
  int m_l1L2InSolution = 0;

  bool ReadAscii(const QStringList& fields);
  bool ReadBinary(QByteArrayView body);
};

/// One satellite of the board's visibility list, in degrees and hertz.
struct COemvSatvis_Satellite {
  int m_number = 0;
  int m_glonassFrequency = 0;
  std::uint32_t m_health = 0;
  double m_elevation = kUnset;
  double m_azimuth = kUnset;
  double m_trueDoppler = kUnset;
  double m_apparentDoppler = kUnset;
};

/// The satellites that the board's almanac puts above the horizon (SATVIS), by satellite number.
struct COemvSatvis {
  static constexpr std::uint16_t kId = 48;

  platform::Clock::time_point m_received;
  bool m_visibilityValid = false;
  bool m_completeAlmanac = false;
  std::uint32_t m_count = 0;
  /// A later entry of a number takes the place of an earlier one.
  std::map<int, COemvSatvis_Satellite> m_satellites;

  bool ReadAscii(const QStringList& fields);
  bool ReadBinary(QByteArrayView body);
};

/// One channel of the board's tracking status.
struct COemvTrackstat_Satellite {
  int m_number = 0;
  int m_glonassFrequency = 0;
  std::uint32_t m_trackingStatus = 0;
  double m_pseudorange = kUnset;
  double m_doppler = kUnset;
  /// Carrier to noise density, dB-Hz.
  double m_carrierToNoise = kUnset;
  double m_lockTime = kUnset;
  double m_pseudorangeResidual = kUnset;
  /// 0 when the observation was good.
  int m_reject = 0;
  double m_pseudorangeWeight = kUnset;
};

/// How the board tracks each satellite (TRACKSTAT), by satellite number.
struct COemvTrackstat {
  static constexpr std::uint16_t kId = 83;

  platform::Clock::time_point m_received;
  int m_solutionStatus = -1;
  int m_positionType = -1;
  double m_elevationCutoff = kUnset;
  int m_channelCount = 0;
  /// The first channel of a satellite; channels without a satellite are left out.
  std::map<int, COemvTrackstat_Satellite> m_satellites;

  bool ReadAscii(const QStringList& fields);
  bool ReadBinary(QByteArrayView body);
};

/// The counters of one of the board's ports, in the order the log gives them.
struct COemvPortstats_Port {
  int m_port = -1;
  std::uint32_t m_received = 0;
  std::uint32_t m_transmitted = 0;
  std::uint32_t m_acceptedReceived = 0;
  std::uint32_t m_dropped = 0;
  std::uint32_t m_interrupts = 0;
  std::uint32_t m_breaks = 0;
  std::uint32_t m_parityErrors = 0;
  std::uint32_t m_framingErrors = 0;
  std::uint32_t m_overruns = 0;
};

/// The traffic of the board's ports (PORTSTATS), by port code.
struct COemvPortstats {
  static constexpr std::uint16_t kId = 72;

  platform::Clock::time_point m_received;
  int m_portCount = -1;
  std::map<int, COemvPortstats_Port> m_ports;

  bool ReadAscii(const QStringList& fields);
  bool ReadBinary(QByteArrayView body);
};

/// The share of characters that a port received without a parity error between two port statistics, 0 to 1; 0 when
/// either lacks the port or nothing came.
[[nodiscard]] double OemvDataLinkQuality(const COemvPortstats& before, const COemvPortstats& after, int port);
/// The quality in whole percent, truncated: 0.57 gives 57, although 0.57 × 100 falls just short of it in binary.
[[nodiscard]] int OemvDataLinkPercent(double quality);

/// How one of the board's ports talks (COMCONFIG): the words of its interface modes and its responses switch.
struct COemvPortInterface {
  QString m_receive;
  QString m_transmit;
  QString m_responses;
};

/// The interfaces of the ports in a "COMCONFIGA" log, by port word.
[[nodiscard]] std::map<QString, COemvPortInterface> ParseOemvComconfig(const QStringList& fields);

/// The bytes that a pass-through log carries: a count, then the data, in which "\x" and two hexadecimal digits
/// stand for one byte and "\\" for a backslash; a backslash before anything else gives a zero byte. Nothing for a log
/// that claims more than 80 bytes or is no pass-through log.
[[nodiscard]] std::optional<QByteArray> DecodeOemvPassThrough(QByteArrayView log);

}  // namespace rtk
