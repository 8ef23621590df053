#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include <QStringList>

#include "rtk/antennas/antenna.h"
#include "rtk/correction_format.h"
#include "rtk/records/quality_control.h"
#include "rtk/records/receiver_info.h"
#include "rtk/records/rtk_position.h"

// What a receiver reports. Angles are radians and lengths metres; a count or measure of -1 is not known.
namespace rtk {

enum class SolutionType {
  Other = 0,
  NoPosition = 1,
  Autonomous = 2,
  Differential = 3,
  Float = 4,
  Fixed = 5,
  NetworkFloat = 8,
  NetworkFixed = 9,
  WideLaneFixed = 10,
  /// No usable position, yet a state worth reporting as it is.
  Unusable = 11,
  CodeDifferential = 12,
  Sbas = 13,
  CorrectionService = 14,
};

/// Whether a solution of this type has a position.
[[nodiscard]] bool IsValidSolutionType(SolutionType type);
/// A carrier-phase solution with its ambiguities fixed, on a base or a network: what "fixed only" accepts. A wide-lane
/// fix is not one, for only its wide-lane ambiguities are fixed.
[[nodiscard]] bool IsFixedSolutionType(SolutionType type);

/// Which solutions count as measurement epochs while data are collected.
enum class rtkEpochCountingMode { None = 0, Fixed = 1, Corrected = 2, Every = 3 };

/// One position solution with its precision, its base and its baseline.
struct CRtkPositionOutputData {
  void InitData() { *this = {}; }
  void InitAllButBaseData();
  void InitBase();

  [[nodiscard]] bool HasValidPosition() const;
  [[nodiscard]] bool HasValidBasePosition() const { return m_basePosition.IsValid(); }
  [[nodiscard]] bool HasValidTectonicPlateID() const { return m_tectonicPlate != 0; }
  /// Makes the solution type admit it when the record has no position.
  void CheckAndCorrectSolutionType();

  /// Ok when the record holds a result.
  rtkReceiverError m_error = rtkReceiverError::Failed;
  /// The tick at which the solution was taken.
  std::uint32_t m_timeStamp = 0;
  /// The driver's own; carried unread.
  int m_driverValue = 0;
  /// Of the mark, so without the antenna height.
  LatLngHt m_position{0, 0, 0};
  double m_hdop = -1;
  double m_vdop = -1;
  double m_pdop = -1;
  double m_horizontalPrecision = -1;
  double m_verticalPrecision = -1;
  int m_satellitesUsed = -1;
  int m_satellitesTracked = -1;
  SolutionType m_solutionType = SolutionType::Other;

  LatLngHt m_basePosition;
  CAntenna m_baseAntenna;
  QString m_baseName;
  /// 1 is the backup link.
  int m_correctionSource = 0;

  CQualityControl m_qualityControl;
  CBaseLineRecord m_baseline;
  /// A driver clears it for a solution that is not to be stored.
  bool m_storable = true;
  QStringList m_messages;

  /// The two axes of the electronic level bubble.
  std::array<double, 2> m_tilt{kUnset, kUnset};
  /// The plate to which a correction service's solution is fixed; 0 for none.
  std::uint8_t m_tectonicPlate = 0;
  int m_nvqState = 0;
  int m_nvqDatum = -1;
  /// Over the ground, in metres a second.
  double m_speed = kUnset;
  double m_heading = kUnset;
};

/// The options of the current data modem, for display. Any thread may use it.
class CRtkRadioOptions {
 public:
  CRtkRadioOptions() = default;
  CRtkRadioOptions(const CRtkRadioOptions& other) : m_options(other.GetOptions()) {}
  CRtkRadioOptions& operator=(const CRtkRadioOptions& other);

  void Clear() { *this = CRtkRadioOptions(); }
  /// An empty value is stored as a text that says so.
  void AddOption(const QString& name, const QString& value);
  [[nodiscard]] std::vector<CRtkOptionPair> GetOptions() const;

 private:
  mutable std::mutex m_lock;
  std::vector<CRtkOptionPair> m_options;
};

/// The receiver's working mode; drivers report further codes of their own.
enum class rtkReceiverMode : std::int32_t { Unknown = 0, Base = 1, Rover = 2, Off = 3 };

/// A position solution, and the receiver's power, memory, correction link and logging.
struct CRtkStatusOutputData : CRtkPositionOutputData {
  void InitData() { *this = {}; }
  void InitAllButBaseData();

  rtkReceiverMode m_receiverMode = rtkReceiverMode::Unknown;
  int m_batteryPercent = -1;
  std::int64_t m_freeMemoryBytes = -1;

  /// How corrections arrive: 1 rover, 2 base, 3 off, 4 post-processing, 7 the correction service; others unknown.
  int m_linkType = 0;
  int m_linkQualityPercent = -1;
  double m_correctionAgeSeconds = -1;
  bool m_receivingCorrections = false;
  CRtkRadioOptions m_radioOptions;
  CorrectionFormat m_correctionFormat = CorrectionFormat::Unset;

  bool m_logging = false;
  /// The receiver logs a static site; for stop-and-go logging, a site is being occupied.
  bool m_loggingStatic = false;
  bool m_epochCountValid = false;
  double m_loggingIntervalSeconds = -1;
  int m_loggedEpochs = -1;
  QString m_loggingFile;
  int m_loggingSecondsLeft = -1;
  /// The site being logged, "????" without one.
  QString m_loggingText;
};

enum class rtkSvSystem {
  Other = -1,
  Gps = 0,
  Glonass = 1,
  BeiDou = 2,
  Qzss = 3,
  Galileo = 4,
  Sbas = 5,
  /// The satellites labelled with the letter O.
  SystemO = 6,
  CorrectionService = 7,
  Irnss = 8,
};

/// One satellite in view.
struct CSvInfo {
  int m_number = -1;
  rtkSvSystem m_system = rtkSvSystem::Gps;
  /// Counter-clockwise from east.
  double m_direction = kUnset;
  double m_zenithDistance = kUnset;
  double m_signal = kUnset;
  bool m_used = false;
  bool m_tracked = true;
};

/// The satellites in view, and the base whose corrections are being received.
struct CRtkSvOutputData {
  /// Replaces an entry for the same satellite.
  void AddSatellite(const CSvInfo& satellite);

  /// Ok when the record holds data.
  rtkReceiverError m_error = rtkReceiverError::Failed;
  int m_satelliteCount = 0;
  int m_satellitesUsed = 0;
  std::vector<CSvInfo> m_satellites;
  LatLngHt m_basePosition;
  CAntenna m_baseAntenna;
  QString m_baseName;
};

}  // namespace rtk
