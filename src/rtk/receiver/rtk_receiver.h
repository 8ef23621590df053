#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <QString>
#include <QStringList>

#include "devices/inst_header.h"
#include "framework/containers/circular_buffer.h"
#include "rtk/antennas/antenna.h"
#include "rtk/correction_format.h"
#include "rtk/datalink/data_modem.h"
#include "rtk/receiver/service_thread.h"
#include "rtk/receiver_error.h"
#include "rtk/records/alerts.h"
#include "rtk/records/correction_data_block.h"
#include "rtk/records/datum_messages.h"
#include "rtk/records/input_data.h"
#include "rtk/records/ntrip_service.h"
#include "rtk/records/output_data.h"
#include "rtk/records/receiver_info.h"
#include "rtk/records/survey_settings.h"

namespace framework {
class CCustomComboBox;
class CFileCE;
}  // namespace framework

namespace rtk {

enum class ReceiverEvent;

/// The questions a receiver answers about what it can do. Each answer is a number, 0 for "no".
enum class rtkReceiverCaps : std::uint32_t {
  NeedsNoPort = 0,
  /// The radio channel and sensitivity that a link starts with.
  DefaultRadioChannel = 4,
  DefaultRadioSensitivity = 5,
  /// The settings screens say nothing more when the receiver cannot be reached.
  QuietWhenUnreachable = 6,
  /// Auto-detection tries every parity at each baud rate, not only the one set; the radio port's parity can be
  /// changed.
  DetectsParity = 7,
  /// Has no settings of its data modem that the library shows.
  NoModemSettings = 41,
  /// Takes a new elevation cut-off while it tracks.
  LiveElevationCutoff = 42,
  /// Tracks whole satellite systems only: no system filter, and no single satellite switched off or on.
  WholeSystemsOnly = 46,
  /// Warns when it positions on its internal antenna.
  InternalAntennaWarning = 48,
  /// Its files cannot be downloaded from the file list.
  NoFileDownload = 49,
  /// Its tracked satellite systems can be chosen.
  SvTrackingSettings = 55,
  /// The radio port of its data modem is set by the receiver itself, without a button to change it.
  ModemPortSetByReceiver = 56,
  /// Stores files in several places.
  StoreLocations = 60,
  /// Talks in its own command language through the receiver terminal.
  Terminal = 62,
  /// Shows its battery level.
  BatteryLevel = 9,
  /// Counts logged epochs, with a counter of its own wording.
  EpochCounter = 13,
  /// With the epoch counter: a timed occupation ends once its logged epochs cover its length.
  CountsTimedOccupation = 14,
  /// The most epochs that a timed occupation may log.
  MostTimedEpochs = 15,
  /// Confirms a started or stopped occupation only in a later status.
  ConfirmsOccupationLater = 25,
  /// Adds 4 to the capabilities that the receiver reports of itself; it also logs statically and kinematically for
  /// post-processing and tells its free memory.
  ExtendedCapabilities = 17,
  /// Reports the signal of each satellite.
  SatelliteSignals = 18,
  /// Its stored files can be listed and managed.
  FileManagement = 30,
  /// Its position filter can be reset.
  FilterReset = 20,
  /// Logs at an interval that it does not report.
  NoLoggingInterval = 26,
  /// Surveys in real time; the field program also offers surveying to a receiver that only logs.
  Surveys = 23,
  /// Has the settings page of reset commands.
  ResetCommands = 32,
  /// The data modem's receiver port cannot be chosen.
  FixedModemPort = 38,
  /// Logs raw observations for post-processing.
  PostProcessing = 24,
  /// Sets up its static logging when the first occupation starts, not before.
  ConfiguresLoggingAtOccupation = 36,
  /// Starts a new static occupation while one runs.
  StaticOccupationsInSeries = 37,
  /// The poll thread stops before the receiver changes its mode.
  StopsPollBeforeModeChange = 27,
  /// Decides the measuring mode that a new measurement starts in.
  MeasureModeChoice = 33,
  /// The receiver's own logging goes with a data collection.
  LogsWithCollection = 34,
  /// Resetting to defaults lets a rover detect the correction format.
  DetectsCorrectionFormat = 50,
  /// Reports a new base's antenna together with its position, so that nothing need be waited for.
  ReportsBaseAntennaAtOnce = 51,
  /// The setup type of a receiver whose settings section names none.
  DefaultSetupType = 52,
  /// Delivers the datum transformation that a network sends in RTCM 3.
  RtcmDatumMessages = 53,
  /// Says when new data has come; between those times the update thread asks nothing, and the cache has no data.
  UpdatesOnDataReady = 54,
  /// Sends alerts to a list of contacts.
  Alerts = 58,
  AntiTheft = 59,
  /// Has an electronic bubble level, whose tilt a measurement can check.
  BubbleLevel = 63,
  PasswordProtection = 64,
  HasBackupLink = 66,
  /// A correction-service rover can be started from a known position.
  NvqQuickStart = 67,
  /// A correction-service rover chooses the service's datum.
  CorrectionServiceDatum = 68,
  /// A base on a network link can also work in the third network mode.
  ThirdBaseNetworkMode = 69,
  /// The surveyor is asked before the receiver becomes the job's rover.
  /// Copies files from its internal store to its external one.
  CopiesToExternalStore = 71,
  AsksBeforeRover = 72,
};

/// What the update thread keeps fresh: bits of the update mask.
enum class UpdateMask : std::uint32_t {
  None = 0,
  Position = 1,
  Status = 2,
  Satellites = 4,
  PostProcessingStatus = 8,
};

/// Against which base a rover works, as the receiver reports it: the receiver is the base itself, a single base, or
/// a network's virtual reference station.
enum class rtkBaseType : std::int32_t { Unknown = -1, ThisReceiver = 0, SingleBase = 1, VirtualReference = 2 };

/// How a base serves a network link; the values are those that the links know.
enum class BaseNetworkMode : std::int32_t { Direct = 0 };

/// How far a network link's corrections have been made out.
enum class rtkNetworkType { NotYetKnown = 0, Streaming = 1 };

// Numbered as each receiver's driver numbers them.
enum class RtkFileStoreLocation : std::int32_t {};
enum class RotateCalibStatus : std::int32_t {};
enum class RxLevelBubbleCalibStatus : std::int32_t {};
enum class RTK_PASSWORD_PROTECTION_STATE : std::int32_t {};

/// The reference frame of the correction service's positions; -1 and values beyond the table are unknown.
enum class NVQ_DATUM : std::int32_t { Unknown = -1 };

/// A static position averaged over fixed solutions, with how far the mean may be trusted. Angles are radians and
/// lengths metres; unset values are kUnset.
struct PositionAverage {
  /// When the last solution was looked at; 0 before the first.
  std::uint32_t sampleTick = 0;
  LatLngHt average;
  int count = 0;
  double maxHorizontalPrecision = kUnset;
  double maxVerticalPrecision = kUnset;
  /// Half the 95 % confidence interval of the mean.
  double horizontalConfidence = kUnset;
  double verticalConfidence = kUnset;
  LatLngHt sum;
};

/// The survey settings of a receiver, as the settings screens see them.
struct ReceiverSettings {
  bool operator==(const ReceiverSettings&) const = default;

  rtkSetupType m_setupType = rtkSetupType::Rover;
  /// 1 when the receiver works as a base.
  int m_gpsMode = 2;
  int m_cutoffDegrees = 10;
  int m_roverOptions = 0;
  bool m_sendRoverGga = false;
  CorrectionFormat m_correctionFormat = CorrectionFormat::Unset;
  bool m_useStationIndex = false;
  int m_stationIndex = 29;
  int m_baseNetworkMode = 0;
  QString m_casterBaseMountPoint;
  int m_currentDataModem = -1;
  /// -1 until set.
  int m_alertLevel = -1;
  bool m_antiTheftAuto = false;
  /// The correction service's datum; -1 until set.
  int m_nvqDatum = -1;
};

/// How the current data modem is wired and set up: the receiver port it hangs on, the line, and the radio's values.
struct ModemSettings {
  bool operator==(const ModemSettings&) const = default;

  int m_baudRate = 9600;
  int m_parity = 0;
  /// Index of the receiver port, A to F.
  int m_port = 0;
  int m_radioChannel = 0;
  /// 0 to 4; readers take any other value as 2.
  int m_radioSensitivity = 1;
  int m_radioMode = 0;
  int m_radioProtocol = 0;
  /// The serial settings that the radio reported after its last configuration; -1 until it has.
  int m_radioBaudRate = -1;
  int m_radioParity = -1;
  /// As read from an internal radio.
  int m_radioLinkRate = 9600;
  int m_radioLinkMode = 0;
  QString m_ipModemName;
  /// The external IP modem of the receiver's second connection.
  QString m_secondIpModemName;
  QString m_cellPhoneName;
  QString m_cellPhoneNumber;
};

/// A serial line of the backup link's modem.
struct BackupModemPort {
  bool operator==(const BackupModemPort&) const = default;

  int m_port = 0;
  int m_baudRate = 0;
  int m_parity = 0;
};

/// One GNSS receiver that the library has registered, with its settings section and its cached results. Drivers
/// derive from it and override what their receivers can do; the rest answers rtkReceiverError::NotSupported.
/// The library owns every receiver. The exported functions call it on the program's thread; the update thread reads
/// the receiver under the receiver lock and writes the cache under the cache's own lock.
class CRtkDataModem;

class CRtkReceiver : public CInstHeader, public AntennaHeightRules {
 public:
  explicit CRtkReceiver(const QString& name);
  ~CRtkReceiver() override;
  CRtkReceiver(const CRtkReceiver&) = delete;
  CRtkReceiver& operator=(const CRtkReceiver&) = delete;

  [[nodiscard]] bool IsDefaultInstrument() const override;
  [[nodiscard]] virtual bool IsDemoReceiver() const { return false; }
  /// False for a receiver that the program keeps registered without a driver to talk to it.
  [[nodiscard]] virtual bool CanBeDriven() const { return true; }

  [[nodiscard]] virtual bool SupportsGlonass() const { return false; }

  // Model and identity.
  [[nodiscard]] virtual bool IsValidModel(int model) const = 0;
  virtual void SetModel(int model) { SetInstModel(model); }
  [[nodiscard]] virtual std::uint32_t GetCaps(rtkReceiverCaps query) const = 0;
  virtual rtkReceiverError GetReceiverInfo(CRtkReceiverInfo& info) = 0;
  void SetCommParams(int port, int baudRate, Parity parity);
  void SetStoredCapabilities(int capabilities) { m_storedCapabilities = capabilities; }
  [[nodiscard]] int GetStoredCapabilities() const { return m_storedCapabilities; }
  /// The antenna takes it as its brand; both are written, but for a temporary receiver.
  void SetSerialNumber(const QString& serial);
  [[nodiscard]] QString GetSerialNumber() const { return m_serialNumber; }

  // Description, as the program lists receivers and their models.
  /// The driver's name of a model; empty for a number it does not know.
  [[nodiscard]] QString GetModelName(int model) const;
  [[nodiscard]] virtual QString GetShortModelName(int model) const { return GetModelName(model); }
  /// Every named model, with its number as the item's data.
  virtual void FillModelCombo(framework::CCustomComboBox& box) const;
  /// The receiver as it is registered.
  void FillRxSettingsBlock(CRxSettingsBlock& block) const;
  /// A receiver of the parent maker, whose positions are already reckoned to the base antenna's phase centre.
  [[nodiscard]] virtual bool IsMorwick() const { return false; }
  [[nodiscard]] virtual bool IsLogToDC() const { return false; }
  [[nodiscard]] virtual bool IsVentrix() const { return false; }
  /// Ok when the receiver's settings are sound, the driver having mended what it could; the value is the driver's.
  virtual rtkReceiverError CheckAndCorrectRxSettings(int& /*value*/) { return rtkReceiverError::NotSupported; }
  /// 3, and 4 more with the extended capabilities; kept as the stored capabilities, not written.
  rtkReceiverError GetCurrentCapabilities(unsigned& capabilities);
  virtual rtkReceiverError Supports5HzMode(bool& supported);
  virtual rtkReceiverError SupportsStopGo() { return rtkReceiverError::Ok; }
  virtual rtkReceiverError GetBaseType(rtkBaseType& type) const;
  [[nodiscard]] virtual QString GetBaseId() const { return {}; }
  [[nodiscard]] virtual bool StandaloneBase() const { return false; }

  // The port. Every receiver talks through the library's one port.
  void SetBaudRate(int baudRate) override;
  /// With a parity, eight data bits when the receiver uses them, else the line's default of seven.
  void SetParity(Parity parity) override;
  [[nodiscard]] virtual bool PortIsOpen() const;
  /// Failed when Bluetooth is not available; PortNotOpened, after telling the surveyor unless quiet.
  virtual rtkReceiverError OpenDataCollectorPort(bool quiet);
  /// Opens the port unless it is open, and loads the settings.
  virtual rtkReceiverError OpenPort(bool quiet);
  virtual rtkReceiverError PrepareOpenedPort() { return rtkReceiverError::Ok; }
  /// PortNotClosed only when closing the port itself fails.
  virtual rtkReceiverError CloseCom();
  virtual rtkReceiverError PrepareClosePort() { return rtkReceiverError::Ok; }
  virtual void ResetConnectionState() {}
  /// Tries the baud rates from the highest the receiver takes down to its lowest, with a progress box; Ok with the
  /// line found kept, or NotDetected with the old line restored.
  virtual rtkReceiverError AutoDetect(int dataCollectorPortIndex, int unused = 0);
  /// Writes a command and reads what has come after a pause. Failed without a command or reply buffer.
  virtual rtkReceiverError SendAndReceive(QByteArrayView command, QByteArray& reply, int flags = 0);
  [[nodiscard]] virtual int GetMaxBaudRate() const { return -1; }
  [[nodiscard]] virtual int GetMinBaudRate() const { return -1; }
  [[nodiscard]] virtual bool UsesParityDataBits() const { return false; }
  virtual void WakeUpReceiver() {}
  /// Ok when the receiver answers with the mode it is in.
  virtual rtkReceiverError GetReceiverMode(rtkReceiverMode& mode);
  virtual rtkReceiverError SetReceiverMode(rtkReceiverMode mode);
  /// The receiver port, A to F as 0 to 5, on which the data collector is.
  virtual rtkReceiverError GetPort(int& port);
  virtual rtkReceiverError SetPortBaudRate(int receiverPort, int baudRate, int parity);
  [[nodiscard]] virtual int GetReceiverPortCount() const { return kReceiverPortCount; }
  /// "A" to "F"; empty for an index outside them.
  [[nodiscard]] virtual QString GetReceiverPortName(int index) const;
  /// The name of a port of the data collector: "COM1", "COM2", "", "Bluetooth", else "COM" and the number.
  [[nodiscard]] static QString DataCollectorPortName(int index);
  [[nodiscard]] int GetDataCollectorPortIndex() const { return m_dataCollectorPortIndex; }
  /// Writes the time of this opening into the settings section.
  void SaveLastUsedTime();

  // Results.
  virtual rtkReceiverError ReturnGpsPosition(CRtkPositionOutputData& position) = 0;
  virtual rtkReceiverError ReturnReceiverStatus(CRtkStatusOutputData& status) = 0;
  virtual rtkReceiverError ReturnSatInfo(CRtkSvOutputData& satellites) = 0;
  /// The state of a post-processing data collection.
  virtual rtkReceiverError ReturnPostProcessStatus(CRtkStatusOutputData& /*status*/) {
    return rtkReceiverError::NotSupported;
  }

  // The datum transformation that a network sends in RTCM 3 (messages 1021 to 1023). A driver that decodes one
  // signals it; the update thread then fetches it from the driver and keeps it for the program.
  virtual rtkReceiverError ReturnRTCMDatumParameters(CDatumRTCMParameters& /*parameters*/) {
    return rtkReceiverError::NotSupported;
  }
  virtual rtkReceiverError ReturnRTCMDatumResGrid(CDatumRTCMResGrid& /*grid*/) {
    return rtkReceiverError::NotSupported;
  }
  /// Any thread.
  void SignalDatumParametersReceived();
  void SignalResidualGridReceived();
  /// Whether new parameters wait, and, when they announce a residual grid, the grid as well.
  [[nodiscard]] bool NewRTCMDatumParameters() const;
  [[nodiscard]] bool NewRTCMDatumResGrid() const { return m_residualGridReceived; }
  /// The kept values; they no longer count as new.
  CDatumRTCMParameters TakeRTCMDatumParameters();
  CDatumRTCMResGrid TakeRTCMDatumResGrid();
  /// Whether the rover applies the network's transformation; handed to the receiver when it presets the rover.
  void SetUseRTCM3Transform(bool use) { m_useRtcm3Transform = use; }
  [[nodiscard]] bool GetUseRTCM3Transform() const { return m_useRtcm3Transform; }

  // Surveying: modes, the rover's start, data collection, post-processing and the receiver's own logging.
  virtual rtkReceiverError ReceiverSet(rtkReceiverMode /*mode*/, CRtkInputData& /*input*/,
                                       CRtkPositionOutputData& /*position*/) {
    return rtkReceiverError::NotSupported;
  }
  virtual rtkReceiverError InitializeRover() { return rtkReceiverError::Failed; }
  virtual rtkReceiverError PresetRover() { return rtkReceiverError::Failed; }
  virtual rtkReceiverError RoverReceiverSet(CRtkInputData& /*input*/) { return rtkReceiverError::Failed; }
  virtual rtkReceiverError StartDataCollection(CRtkInputData /*input*/) { return rtkReceiverError::NotSupported; }
  virtual rtkReceiverError StopDataCollection(CRtkRawOutputData& /*raw*/, CRtkPositionOutputData& /*position*/) {
    return rtkReceiverError::NotSupported;
  }
  virtual rtkReceiverError FiveHzMode(bool /*on*/) { return rtkReceiverError::Ok; }
  virtual rtkReceiverError ResetKalmanFilter() { return rtkReceiverError::NotSupported; }
  virtual rtkReceiverError ConfigurePostProcessReceiver(CRtkInputData& /*input*/) {
    return rtkReceiverError::NotSupported;
  }
  /// The flag is the driver's.
  virtual rtkReceiverError StartPostProcessDataCollection(CRtkInputData& /*input*/, bool /*flag*/) {
    return rtkReceiverError::NotSupported;
  }
  virtual rtkReceiverError StopPostProcessDataCollection(CRtkInputData /*input*/) {
    return rtkReceiverError::NotSupported;
  }
  /// In seconds between logged epochs.
  [[nodiscard]] virtual bool PPIntervalSupported(int /*interval*/) { return false; }
  virtual rtkReceiverError CheckValidSiteId(const QString& /*id*/) { return rtkReceiverError::NotSupported; }
  /// A receiver without rules of its own takes the text as it is.
  [[nodiscard]] virtual QString MakeValidSiteId(const QString& id) { return id; }
  virtual rtkReceiverError CheckValidDescription(const QString& /*text*/) { return rtkReceiverError::NotSupported; }
  /// Changes the cut-off while the receiver tracks, without storing it.
  virtual rtkReceiverError SetElevationCutoffAngleLive(int /*degrees*/) { return rtkReceiverError::Failed; }
  virtual rtkReceiverError TurnReceiverToOffMode() { return rtkReceiverError::NotSupported; }
  /// The receiver logs raw data that the surveyor should stop before another instrument takes over.
  [[nodiscard]] virtual bool NeedToStopLogging() { return false; }
  [[nodiscard]] virtual bool IsLoggingSetToHandHeld() { return false; }
  virtual rtkReceiverError ShutDownLogging() { return rtkReceiverError::Ok; }
  virtual rtkReceiverError StartReceiverLogging() { return rtkReceiverError::NotSupported; }
  virtual rtkReceiverError StopReceiverLogging() { return rtkReceiverError::NotSupported; }
  virtual rtkReceiverError ServiceReceiverLogging() { return rtkReceiverError::NotSupported; }
  [[nodiscard]] virtual bool IsReceiverLogging() { return false; }
  /// The three values are passed on as the program gives them; the base text is a sample of the counter's width.
  [[nodiscard]] virtual QString FormatEpochCounter(int first, int second, bool flag) const;
  /// The label of the epoch counter.
  [[nodiscard]] virtual QString EpochCounterTag(bool flag) const;

  // Which satellites the receiver tracks: a mask of systems, bit 0 GPS. A receiver that names no systems tracks GPS.
  virtual rtkReceiverError EnableAllSv() { return rtkReceiverError::Ok; }
  virtual rtkReceiverError EnableSv(rtkSvSystem /*system*/, int /*number*/) { return rtkReceiverError::Ok; }
  virtual rtkReceiverError DisableSv(rtkSvSystem /*system*/, int /*number*/) { return rtkReceiverError::Ok; }
  virtual rtkReceiverError GetSupportedSvTracking(unsigned& mask);
  virtual rtkReceiverError GetDefaultSvTracking(unsigned& mask);
  virtual rtkReceiverError GetSvTracking(unsigned& mask);
  virtual rtkReceiverError SetSvTracking(unsigned mask);

  // Solutions: fixed ambiguities, floating ones, and any that corrections from a base or a network improved.
  [[nodiscard]] static bool IsFixedSolution(SolutionType type);
  [[nodiscard]] static bool IsFloatSolution(SolutionType type);
  [[nodiscard]] static bool IsCorrectedSolution(SolutionType type);

  // Measurement epochs. While data are collected, the counting tick is the time at which the solutions last became
  // countable; drivers measure the counted time from it.
  void BeginEpochCounting();
  void EndEpochCounting() { m_collecting = false; }
  void UpdateEpochCounter(SolutionType type);
  [[nodiscard]] bool IsEpochCountable(SolutionType type) const;
  [[nodiscard]] std::uint32_t GetEpochCountingTick() const { return m_epochTick.load(); }
  /// Whether the occupation timer runs, and whether it still waits for the first solution that counts.
  [[nodiscard]] bool IsCountingEpochs() const { return m_collecting; }
  [[nodiscard]] bool IsWaitingForCountableEpoch() const { return m_epochArmed; }
  [[nodiscard]] rtkEpochCountingMode GetEpochCountingMode() const { return m_countingMode; }
  void SetEpochCountingMode(rtkEpochCountingMode mode) { m_countingMode = mode; }

  // The warning that the rover nears the range of its corrections: needed within 100 m of it, and cleared again
  // once the rover is back more than 150 m inside.
  void UpdateRangeWarning(const CBaseLineRecord& baseline, double maximumRange);
  [[nodiscard]] bool NeedToShowRTKRangeWarning() const { return m_rangeWarningNeeded && !m_rangeWarningShown; }
  void ShowRTKRangeWarning();

  // The settings section.
  void LoadSettings();
  rtkReceiverError SaveSettings();
  bool SaveReceiverHeader() const;
  [[nodiscard]] const ReceiverSettings& GetSettings() const { return m_settings; }
  [[nodiscard]] const ModemSettings& GetModemSettings() const { return m_modem; }
  void SetModemSettings(const ModemSettings& settings) { m_modem = settings; }
  void SetSettings(const ReceiverSettings& settings) { m_settings = settings; }
  [[nodiscard]] rtkSetupType GetSetupType() const { return m_settings.m_setupType; }
  void SetSetupType(rtkSetupType setupType);
  /// The format that a receiver whose settings name none starts with.
  [[nodiscard]] virtual CorrectionFormat GetDefaultCorrectionFormat() const { return CorrectionFormat::Unset; }
  [[nodiscard]] int GetElevationCutoff() const { return m_settings.m_cutoffDegrees; }
  // These store the value and write its key at once.
  rtkReceiverError SetElevationCutoff(int degrees);
  void SetRoverGga(bool send);
  [[nodiscard]] virtual int GetAlertLevel() const { return m_settings.m_alertLevel; }
  virtual rtkReceiverError SaveAlertLevel(int level);
  [[nodiscard]] virtual bool GetAntiTheftAuto() const { return m_settings.m_antiTheftAuto; }
  virtual void SetAntiTheftAuto(bool automatic);
  [[nodiscard]] virtual int GetNvqDatum() const { return m_settings.m_nvqDatum; }
  virtual void SaveNvqDatum(int datum);
  /// Whether this receiver is the one that the receiver file marks as an old receiver of the active brand.
  [[nodiscard]] virtual bool IsOldReceiver() const;
  /// -1 with NotSupported when the index is not used or not supported, -1 with StationIndexOutOfRange when it lies
  /// outside the format's range.
  rtkReceiverError GetStationIndex(int& index) const;
  /// NotSupported, or StationIndexOutOfRange for a used index outside the range; an unused index becomes the
  /// lowest. Writes both keys.
  rtkReceiverError SetStationIndex(bool use, int index);
  [[nodiscard]] bool IsStationIndexUsed() const;

  // The survey set-up and its link.
  void GetSurveySettings(CSurveySettingsBlock& block);
  /// StationIndexOutOfRange changes nothing; NoModemSelected keeps the settings in memory only.
  rtkReceiverError SetSurveySettings(const CSurveySettingsBlock& block);
  [[nodiscard]] CSurveySettingsBlock GetBackupRtkSettings() const { return m_backupSettings; }
  /// The caster login of the primary link's settings.
  [[nodiscard]] const QString& GetCasterUser() const { return m_casterUser; }
  [[nodiscard]] const QString& GetCasterPassword() const { return m_casterPassword; }
  rtkReceiverError SetBackupRtkSettings(const CSurveySettingsBlock& block);
  /// Whether the receiver has a backup link, and it is set up for a rover or network rover.
  [[nodiscard]] bool BackupRtkEnabled() const;
  [[nodiscard]] virtual bool SupportsStationIndex(rtkSetupType setupType, CorrectionFormat format) const;
  /// NotSupported, with an empty range, for a format that has no station index.
  static rtkReceiverError GetStationIndexRange(CorrectionFormat format, int& low, int& high);

  // The data links: the primary link, which is the current data modem, and the backup link.
  /// The link type that a setup type starts with.
  [[nodiscard]] virtual int GetDefaultModem(rtkSetupType setupType) const;
  [[nodiscard]] int GetCurrentModemType() const { return m_settings.m_currentDataModem; }
  [[nodiscard]] CRtkDataModem* GetDataModem() const { return m_dataModem.get(); }
  /// A link of a type, owned by this receiver; none for a type that names no link.
  [[nodiscard]] virtual std::unique_ptr<CRtkDataModem> CreateDataModem(int type);
  /// Makes the link of that type the current one. Failed when the type has no link, Cancelled when the surveyor
  /// keeps a link that receives corrections, ModemUnavailable when a defined modem is missing from the data-link file.
  rtkReceiverError ChangeCurrentModem(int type);
  /// Stores the type and writes it at once.
  void SaveCurrentDataModem(int type);
  void ResetModemToDefault(int type);
  /// Resets the link of the setup type.
  void ResetModemToSetupDefault();
  /// The current link's receiver port, line and parity from the keys of a type, or the defaults where they lack.
  bool LoadModemCommSettings(int type);
  /// False when the receiver has no settings section to keep them in.
  [[nodiscard]] bool SaveModemCommSettings(int type);
  [[nodiscard]] virtual int GetModemBaudRate() const { return m_modem.m_baudRate; }
  [[nodiscard]] virtual int GetModemParity() const { return m_modem.m_parity; }
  /// The receiver port, A to F as 0 to 5, on which the link hangs.
  [[nodiscard]] virtual int GetModemPort() const { return m_modem.m_port; }
  virtual void SetModemPort(int port) { m_modem.m_port = port; }
  /// "Data Modem" and the type: the start of the keys of that type's settings.
  [[nodiscard]] static QString GetModemKey(int type);
  /// Bits of what a type of link may be used for: 1 base, 2 rover, 4 network rover, 8 network base, 64 as 4.
  [[nodiscard]] virtual unsigned GetModemCaps(int /*type*/) const { return 0; }
  [[nodiscard]] unsigned GetCurrentModemCaps() const { return GetModemCaps(GetCurrentModemType()); }
  [[nodiscard]] bool IsNetworkModem() const;
  [[nodiscard]] bool IsModemTypeAllowed(int type, rtkSetupType setupType) const;
  /// The receiver port, line and baud rate that a type of link starts with. The base leaves them.
  virtual void GetModemCommDefaults(int /*type*/, int& /*port*/, int& /*baudRate*/, int& /*parity*/) const {}
  virtual void ApplyModemCommDefaults(int /*type*/) {}
  virtual void GetBackupModemCommDefaults(int /*type*/, int& /*port*/, int& /*baudRate*/, int& /*parity*/) const {}
  [[nodiscard]] virtual CRtkDataModem* GetLinkModem(RTKMODEM_SELECTION link);
  /// Made on demand for the backup type; one of another type is hung up and replaced.
  [[nodiscard]] virtual CRtkDataModem* GetBackupModem();
  void SetBackupModemType(int type);
  [[nodiscard]] int GetBackupModemType() const { return m_backupModemType; }
  [[nodiscard]] const BackupModemPort& GetBackupModemPort() const { return m_backupPort; }
  [[nodiscard]] virtual bool IsACellModem(RTKMODEM_SELECTION link);
  [[nodiscard]] virtual bool IsCellModemOnline(RTKMODEM_SELECTION link);
  [[nodiscard]] virtual bool ModemSupportsCorrectionPiping(RTKMODEM_SELECTION link);
  [[nodiscard]] virtual bool IsABluetoothModem(RTKMODEM_SELECTION link);
  virtual rtkReceiverError GetBluetoothModemState(RTKMODEM_SELECTION link, bool& connected, QString& device);
  /// The link is connected, and the receiver says that corrections arrive on it.
  [[nodiscard]] bool IsModemConnectedWithCorrections(RTKMODEM_SELECTION link);
  /// False while corrections arrive; the base cannot tell and answers true.
  [[nodiscard]] virtual bool IsCorrectionInputIdle() const { return true; }
  /// The names of the external IP modem definitions that the receiver's two connections use.
  [[nodiscard]] QString GetCurrentIpModemName() const { return m_modem.m_ipModemName; }
  [[nodiscard]] QString GetSecondIpModemName() const { return m_modem.m_secondIpModemName; }
  void SetCurrentIpModemName(const QString& name) { m_modem.m_ipModemName = name; }
  /// The name of a type of link, as the receiver offers it; empty for a type it does not offer.
  [[nodiscard]] QString GetModemName(int type) const;
  /// Sets up the current link's radio in a dialog, between the two ends of its configuration. PortNotOpened on a
  /// closed port, DialogCancelled when the surveyor does not confirm.
  virtual rtkReceiverError ShowRadioSettings(bool ask);
  /// Into the link's phone number feature, or kept by the receiver when there is no link.
  void SetCellPhoneNumber(const QString& number);
  [[nodiscard]] QString GetCellPhoneNumber();
  /// Ok when the current link can serve a base in that network mode.
  [[nodiscard]] virtual rtkReceiverError VerifyBaseNetworkMode(int mode) const;
  [[nodiscard]] bool UsesNetworkRoverMode(RTKMODEM_SELECTION link) const;
  virtual rtkReceiverError DialCurrentModem(RTKMODEM_SELECTION /*link*/) { return rtkReceiverError::NotSupported; }
  virtual rtkReceiverError HangUpCurrentModem(RTKMODEM_SELECTION /*link*/) { return rtkReceiverError::NotSupported; }
  virtual rtkReceiverError PowerOnInternalModem() { return rtkReceiverError::Ok; }
  /// The dial-up connections of the system, the existing connection first. NoReceiver without a box.
  rtkReceiverError FillDialUpCombo(framework::CCustomComboBox* box) const;
  /// The surveyor's external IP modems of a type, in their order.
  void FillExternalIpModemCombo(int type, framework::CCustomComboBox& box) const;

  // Antennas.
  [[nodiscard]] CAntenna GetReceiverAntenna() const { return m_antenna; }
  /// The receiver antenna's height reduced to its phase centre.
  [[nodiscard]] double GetReceiverAntennaHeight() const { return m_antenna.ReducedHeight(); }
  [[nodiscard]] bool CompareAntenna(const CAntenna& antenna) const { return m_antenna == antenna; }
  /// AntennaNotSet keeps the antenna that the receiver has.
  rtkReceiverError SetReceiverAntenna(const CAntenna& antenna);
  [[nodiscard]] double AntennaHeightApc(const CAntenna& antenna) const override;
  [[nodiscard]] double AntennaHeightBroadcastPc(const CAntenna& antenna) const override;
  [[nodiscard]] double AntennaHeightRoverUsedPc(const CAntenna& antenna) const override;
  /// The first antenna of the list, measured to its first mark with a height of 0, for this receiver.
  [[nodiscard]] virtual CAntenna GetDefaultAntennaParameters() const;
  /// Completes an antenna from its entry in the antenna file, or from the manual entry when it has none.
  virtual void FillAntennaParameters(CAntenna& antenna) const;
  /// The antennas of the model's group in the antenna file, else those of the brand's, else the manual one alone.
  [[nodiscard]] QStringList GetAntennaList() const;
  virtual void LoadAntennaList(framework::CCustomComboBox& box) const;
  /// An antenna that the antenna file does not know becomes the manual one.
  virtual rtkReceiverError CheckAndCorrectAntennaIndices(CAntenna& antenna) const;
  [[nodiscard]] virtual bool UsingExternalAntenna() const { return false; }
  rtkReceiverError LoadGpsAntennaFromRegistry();
  rtkReceiverError WriteGpsAntennaToRegistry() const;

  // The base that the rover works against, as the surveyor knows it, which may differ from what the base broadcasts.
  /// The base's mark from the input raised to its antenna's phase centre, and the difference between the heights
  /// that rover and base reckon the base antenna by.
  void SetBaseFromInput(const CRtkInputData& input);
  void ClearBasePosition();
  [[nodiscard]] CRtkPosition GetBasePosition() const;
  [[nodiscard]] double GetBaseHeightCorrection() const;
  /// Moves a solution reckoned against the broadcast base onto the receiver's base, gives it the vector from that
  /// base and takes the antenna height off. Failed, in the record too, when a conversion fails. A solution without a
  /// base, or an autonomous one, only loses the antenna height and its vector.
  rtkReceiverError ComputeBaseline(CRtkPositionOutputData& data) const;
  /// The vector from the receiver's base to the solution, each at its antenna's phase centre.
  rtkReceiverError ComputeBaselineVector(CRtkPositionOutputData& data) const;
  /// The same for a solution already reckoned to its mark, such as one stored before the base was known better.
  rtkReceiverError RecalculateBaseline(CRtkPositionOutputData& data) const;

  // Averaging of a static position. The update thread adds a fixed solution each second; the program's thread starts,
  // stops and resets it.
  void StartAveraging();
  void StopAveraging() { m_averaging = false; }
  rtkReceiverError ResetAverages();
  [[nodiscard]] bool IsAveraging() const { return m_averaging; }
  [[nodiscard]] PositionAverage GetPositionAverage() const;
  virtual rtkReceiverError UpdatePositionAverage();
  /// Puts the mean and its confidence into a fixed solution once more than three solutions are averaged.
  virtual rtkReceiverError ApplyPositionAverage(CRtkPositionOutputData& data);

  // Corrections.
  /// On a rover that detects the format or works in a network, the format found on the link.
  [[nodiscard]] virtual CorrectionFormat GetCorrectionFormat() const;
  [[nodiscard]] virtual CorrectionFormat GetCompatibleCorrectionFormat(CorrectionFormat format) const { return format; }
  /// The formats that the receiver can send or take.
  virtual rtkReceiverError GetCorrectionFormatList(std::vector<CorrectionFormat>& formats) {
    formats.clear();
    return rtkReceiverError::NotSupported;
  }
  /// In milliseconds.
  [[nodiscard]] virtual unsigned GetBaseAntennaDelay() const;
  /// The rover's position for a caster, from the cache when the update thread keeps the position fresh.
  rtkReceiverError BuildGgaSentence(QString& sentence);
  /// The receiver passes the corrections it gets on to the data collector, which looks at them.
  virtual rtkReceiverError EnableDaisyChain() { return rtkReceiverError::NotSupported; }
  virtual rtkReceiverError DisableDaisyChain() { return rtkReceiverError::NotSupported; }
  /// Failed when it already runs; otherwise the receiver's answer to passing the corrections on.
  virtual rtkReceiverError StartCorrectionDetection();
  virtual rtkReceiverError StopCorrectionDetection();
  [[nodiscard]] bool IsDetectingCorrections() const { return m_detection != nullptr; }
  /// Gives up setting up the rover; the base stops looking for the correction format.
  virtual rtkReceiverError AbortRoverInitialization() { return StopCorrectionDetection(); }
  /// Reads a modem's answer to a command, which ParseModemReply judges.
  virtual rtkReceiverError WaitForModemReply(const QString& /*command*/, QString& /*reply*/) {
    return rtkReceiverError::NotSupported;
  }
  /// Tries the maker's packets first, then RTCM 3 and RTCM 2, on the decoders kept while detection runs.
  virtual rtkReceiverError DetectCorrectionFormatInBuffer(const framework::CCircularBuffer& buffer,
                                                          CorrectionFormat& format);

  // Casters and network links.
  /// Ok when the text holds an answer that modems and casters give.
  [[nodiscard]] virtual rtkReceiverError CheckModemReply(const QString& reply) const;
  /// The caster's mount points, fetched through the link.
  virtual rtkReceiverError GetNTRIPServices(CNTRIPServiceList& services, RTKMODEM_SELECTION link);
  /// Chooses a mount point, takes its format and network mode for the link, and connects to it.
  virtual rtkReceiverError SetNTRIPService(const CNTRIPServiceData* service, RTKMODEM_SELECTION link);
  /// Whether the receiver takes a format in a rover network mode.
  [[nodiscard]] virtual bool SupportsCorrectionFormat(CorrectionFormat /*format*/, int /*networkMode*/) const {
    return false;
  }
  /// Finds which corrections arrive on a network link and starts passing them on. Ok with type 0 while nothing can
  /// be told yet, and 1 once the stream runs.
  virtual rtkReceiverError DecodeNetworkConnection(rtkNetworkType& networkType, RTKMODEM_SELECTION link);
  virtual rtkReceiverError DecodeBackupNetworkConnection(rtkNetworkType& networkType);
  [[nodiscard]] const CNTRIPServiceData& GetLastCasterService() const { return m_lastCasterService; }
  [[nodiscard]] CorrectionFormat GetNetworkCorrectionFormat() const { return m_networkCorrectionFormat; }
  void SetNetworkCorrectionFormat(CorrectionFormat format) { m_networkCorrectionFormat = format; }

  // An internal radio, set up through the receiver's port with small checksummed frames.
  /// SendFailed when a byte could not be written, BadChecksum for a damaged reply. An empty reply is Ok.
  virtual rtkReceiverError SendRadioCommand(QByteArrayView command, std::chrono::milliseconds timeout,
                                            QByteArray& reply, int flags = 0);
  /// Milliseconds to wait before a command.
  [[nodiscard]] virtual int GetRadioCommandDelay(int /*command*/) const { return 0; }
  /// Reads sensitivity, channel, link rate and mode; each flag says whether its value came. The last command's result.
  virtual rtkReceiverError QueryRadioSettings(bool& sensitivityRead, bool& channelRead, bool& rateRead, bool& modeRead);
  /// Sets the channel and the sensitivity and stores them in the radio, telling the surveyor what fails.
  virtual rtkReceiverError ProgramRadio(bool& channelSet, bool& sensitivitySet);
  virtual rtkReceiverError SetRadioParameters(int first, int second);
  virtual rtkReceiverError BeginRadioConfiguration(bool ask);
  virtual rtkReceiverError EndRadioConfiguration();
  virtual rtkReceiverError SetRadioOption(int option, int value);
  // The Caldris radios, whose channels the radio lists itself; the values are the driver's.
  /// Fills the list with the radio's channels, the entry's index being its channel number.
  virtual rtkReceiverError FillRadioChannels(framework::CCustomComboBox& /*box*/) {
    return rtkReceiverError::NotSupported;
  }
  /// Reads the radio's channel into the stored one, and the sensitivity of a Nexa radio.
  virtual rtkReceiverError ReadRadioChannel() { return rtkReceiverError::NotSupported; }
  /// Writes the stored channel and, for a Nexa radio, the sensitivity; each flag says whether its value was taken.
  virtual rtkReceiverError WriteRadioChannel(bool& /*channelWritten*/, bool& /*sensitivityWritten*/) {
    return rtkReceiverError::NotSupported;
  }
  /// Asks the surveyor whether the radio is powered; the second form for a receiver that is not a base.
  virtual rtkReceiverError AskRadioPower(bool /*secondForm*/) { return rtkReceiverError::Ok; }
  /// Tells the receiver which type of link its radio is.
  virtual void SetRadioType(int /*type*/) {}
  /// Looks for the radio on the data modem's port.
  virtual rtkReceiverError DetectRadio() { return rtkReceiverError::NotSupported; }
  /// The options of the current link as label and value, for display.
  void FillRadioOptions(CRtkRadioOptions& options) const;
  /// Asks whether the receiver keeps its mode while the radio is set up; "No" puts it into its idle mode.
  void AskRadioModeChange(bool inRoverMode);

  // Files in the receiver.
  [[nodiscard]] virtual bool ReceiverSupportsFileUndelete() const { return false; }
  virtual rtkReceiverError GetListOfRxFiles(std::vector<CRxFileInfo>& /*files*/) {
    return rtkReceiverError::NotSupported;
  }
  virtual rtkReceiverError DownloadFile(const QString& /*name*/) { return rtkReceiverError::NotSupported; }
  virtual rtkReceiverError DeleteFile(const QString& /*name*/) { return rtkReceiverError::NotSupported; }
  virtual rtkReceiverError UndeleteFile(const QString& /*name*/) { return rtkReceiverError::NotSupported; }
  virtual rtkReceiverError CopyFileFromInternalToExternal(const QString& /*name*/) {
    return rtkReceiverError::NotSupported;
  }
  virtual rtkReceiverError GetFileStoreLocation(RtkFileStoreLocation& /*location*/) {
    return rtkReceiverError::NotSupported;
  }
  virtual rtkReceiverError SetFileStoreLocation(RtkFileStoreLocation /*location*/) {
    return rtkReceiverError::NotSupported;
  }
  virtual rtkReceiverError GetListOfStoreLocations(std::vector<RtkFileStoreLocation>& /*locations*/) {
    return rtkReceiverError::NotSupported;
  }

  // The terminal window, in which the surveyor talks to the receiver directly.
  virtual void TerminalWindow_ToggleMode(bool /*on*/) {}
  virtual void TerminalWindow_SendString(const QString& /*text*/) {}
  [[nodiscard]] virtual QString TerminalWindow_Receive(std::chrono::milliseconds /*timeout*/) { return {}; }
  [[nodiscard]] virtual bool TerminalWindow_IsInTerminalWindowMode() const { return false; }

  // The electronic level bubble; the values and states are the driver's.
  virtual bool ToggleElectronLevelBubble(bool /*on*/) { return false; }
  virtual bool ElectronicLevelBubbleGetInfo(int& /*first*/, int& /*second*/, int& /*third*/, int& /*fourth*/) {
    return false;
  }
  virtual bool ElectronicLevelBubbleCalibStatus(RxLevelBubbleCalibStatus& /*status*/) { return false; }
  [[nodiscard]] virtual int GetElectronicLevelBubbleCalibStatus() { return 0; }
  virtual bool ElectronicLevelBubbleSetAgeLimit(int /*limit*/) { return false; }
  virtual bool ElectronicLevelBubbleAutoNullCalib() { return false; }
  virtual bool ElectronicLevelBubbleRotateCalib_Start() { return false; }
  virtual bool ElectronicLevelBubbleRotateCalib_GetStatus(QString& /*progress*/, RotateCalibStatus& /*status*/) {
    return false;
  }
  virtual bool ElectronicLevelBubbleRotateCalib_Abort() { return false; }

  // The correction service delivered by satellite, and the receiver's protection.
  virtual rtkReceiverError StartNvqQuickStart(double /*latitude*/, double /*longitude*/, double /*height*/,
                                              const CAntenna& /*antenna*/) {
    return rtkReceiverError::NotSupported;
  }
  virtual rtkReceiverError StopNvqQuickStart() { return rtkReceiverError::NotSupported; }
  virtual rtkReceiverError CancelNvqQuickStart() { return rtkReceiverError::NotSupported; }
  virtual rtkReceiverError NvqSubscriptionDaysLeft(int& days);
  virtual rtkReceiverError GetAntiTheftStatus(bool& /*on*/) { return rtkReceiverError::NotSupported; }
  virtual rtkReceiverError GetPasswordProtectionState(RTK_PASSWORD_PROTECTION_STATE& /*state*/) {
    return rtkReceiverError::NotSupported;
  }
  virtual rtkReceiverError GetPasswordProtectionPassword(QString& /*password*/) {
    return rtkReceiverError::NotSupported;
  }
  [[nodiscard]] virtual bool RtkBridgeEnabled() const { return false; }
  virtual rtkReceiverError ShowInternalRadioSettings() { return rtkReceiverError::NotSupported; }
  [[nodiscard]] virtual QString GetCurrentModemName() const { return {}; }

  // The update thread and its cache. The thread asks the receiver every 50 ms, the simulated receiver every second
  // and slow receivers as their capabilities say.
  rtkReceiverError StartAsyncUpdate(UpdateMask mask);
  rtkReceiverError StopAsyncUpdate();
  [[nodiscard]] UpdateMask GetUpdateMask() const;
  [[nodiscard]] bool IsAsyncUpdateThreadRunning() const { return m_updateThread.joinable() && !m_updateThreadEnded; }
  /// A new mask empties the cache.
  void ChangeAsyncUpdateDataToUpdate(UpdateMask mask);
  /// The last position the update thread fetched; stale results carry NoFreshData.
  rtkReceiverError ReadCachedPosition(CRtkPositionOutputData& position);
  rtkReceiverError ReadCachedStatus(CRtkStatusOutputData& status);
  /// The status record that the update thread keeps for a post-processing collection, which also holds the
  /// receiver's status; never stale.
  rtkReceiverError ReadCachedPostProcessStatus(CRtkStatusOutputData& status);
  rtkReceiverError ReadCachedSatellites(CRtkSvOutputData& satellites);
  /// Whether the update thread has been round lately enough for its cache to stand for the receiver.
  [[nodiscard]] virtual bool IsAsyncDataFresh() const;
  /// Forgets the base that the cached records name. It takes no lock: drivers call it from within the update round.
  void ResetCachedBaseData();
  /// Called by the update thread after it has cached a status or satellites.
  virtual rtkReceiverError OnAsyncDataUpdated(int /*kind*/) { return rtkReceiverError::NotSupported; }
  [[nodiscard]] std::mutex& ReceiverLock() { return m_receiverLock; }
  /// New data has come: the update thread updates at once rather than at its next turn. Any thread.
  void SignalDataReady();

  // The service threads. The poll thread watches the connection through PollConnection and tells the surveyor when
  // it is lost; the wait thread runs WaitStep until it is stopped and then WaitFinish; the worker runs WorkerStep
  // while it can take the receiver lock. While the worker runs, the update thread leaves the receiver alone.
  /// ThreadNotStarted when it runs already or cannot be started.
  rtkReceiverError StartPollThread();
  rtkReceiverError StopPollThread();
  [[nodiscard]] bool IsPollThreadRunning() const { return m_pollThread.IsSet(); }
  /// ThreadNotStarted when it runs already or cannot be started; Failed when the worker that a background service
  /// needs does not start.
  rtkReceiverError StartWaitThread();
  rtkReceiverError StopWaitThread();
  /// Starts the wait thread, and the worker of a background service, where they do not run. True when that failed.
  bool EnsureWaitThread();
  [[nodiscard]] bool IsWaitThreadRunning() const { return m_waitThread.IsSet(); }
  rtkReceiverError StartWorker();
  rtkReceiverError StopWorker();
  [[nodiscard]] bool IsWorkerRunning() const { return m_workerThread.IsSet(); }
  /// Stops the worker, hangs up both links, stops the poll and wait threads and lets the port go.
  virtual bool CloseAllLinks();
  /// After the update thread ended on a lost link.
  void HandleConnectionLost();
  /// Tells the surveyor at what time the connection was lost.
  void ReportConnectionLost();

  // The steps that drivers give the service threads.
  /// 0 ends the worker.
  virtual int WorkerStep() { return 1; }
  /// Other than 0 ends the wait thread.
  virtual int WaitStep() { return 1; }
  /// Other than 0 ends the wait thread without clearing it.
  virtual int WaitFinish() { return 1; }
  virtual int BeforeStopWait() { return 1; }
  /// Other than 0 ends the poll thread: the connection is lost.
  virtual int PollConnection() { return static_cast<int>(rtkReceiverError::NotSupported); }
  /// The update thread then starts the wait thread again.
  [[nodiscard]] virtual bool NeedsStreamRestart() const { return false; }

  // The line and the data modem's radio as the settings screens set them; these store and write nothing.
  [[nodiscard]] int GetReceiverBaudRate() const { return GetBaudRate(); }
  [[nodiscard]] Parity GetReceiverParity() const { return GetParity(); }
  void SetDataCollectorPortIndex(int index) { m_dataCollectorPortIndex = index; }
  void SetModemBaudRate(int baudRate) { m_modem.m_baudRate = baudRate; }
  void SetModemParity(int parity) { m_modem.m_parity = parity; }
  void SetRadioChannel(int channel) { m_modem.m_radioChannel = channel; }
  void SetRadioSensitivity(int sensitivity) { m_modem.m_radioSensitivity = sensitivity; }
  void SetRadioMode(int mode) { m_modem.m_radioMode = mode; }
  void SetRadioProtocol(int protocol) { m_modem.m_radioProtocol = protocol; }
  [[nodiscard]] int GetRadioChannel() const { return m_modem.m_radioChannel; }
  /// 0 to 4; any other stored value reads as 2.
  [[nodiscard]] int GetRadioSensitivity() const;
  [[nodiscard]] int GetRadioMode() const { return m_modem.m_radioMode; }
  [[nodiscard]] int GetRadioProtocol() const { return m_modem.m_radioProtocol; }
  [[nodiscard]] int GetRadioLinkRate() const { return m_modem.m_radioLinkRate; }
  [[nodiscard]] int GetRadioLinkMode() const { return m_modem.m_radioLinkMode; }
  /// The data modem's receiver port back to 9600 baud.
  rtkReceiverError ResetModemPortBaud();

  // What the base class answers where only some drivers do more: NotSupported, unless said otherwise.
  virtual rtkReceiverError GetReceiverInfoQuiet(CRtkReceiverInfo& info) { return GetReceiverInfo(info); }
  /// The model whose name this is.
  virtual rtkReceiverError SetModelByName(const QString& /*name*/) { return rtkReceiverError::NotSupported; }
  /// The receiver's own state in an exported instrument file.
  virtual rtkReceiverError ReadDriverBlock(framework::CFileCE& /*file*/) { return rtkReceiverError::NotSupported; }
  virtual rtkReceiverError WriteDriverBlock(framework::CFileCE& /*file*/) { return rtkReceiverError::NotSupported; }
  /// The maker's packets: the first hands each kind to one of the other three. 1 where nothing handles them.
  virtual int HandlePacket(CCorrectionDataBlock /*packet*/) { return 1; }
  virtual int HandlePacketKind0(CCorrectionDataBlock /*packet*/) { return 1; }
  virtual int HandlePacketKind1(CCorrectionDataBlock /*packet*/) { return 1; }
  virtual int HandlePacketKind2(CCorrectionDataBlock /*packet*/) { return 1; }
  /// Sends a block of corrections that the data collector's own link received to the receiver's board. Any thread.
  virtual rtkReceiverError WriteCorrectionData(const CCorrectionDataBlock& /*block*/) {
    return rtkReceiverError::NotSupported;
  }
  /// Whether a driver flag is set: true, and Ok, in the base. Drivers use it as they need.
  virtual rtkReceiverError ReservedFlagQuery(bool& flag) {
    flag = true;
    return rtkReceiverError::Ok;
  }
  virtual rtkReceiverError ReservedPortOperation() { return rtkReceiverError::Ok; }
  virtual rtkReceiverError ReservedBackupOperationA() { return rtkReceiverError::NotSupported; }
  virtual rtkReceiverError ReservedBackupOperationB() { return rtkReceiverError::NotSupported; }
  /// Ok when the receiver's installed options allow the mode asked for.
  virtual rtkReceiverError CheckReceiverOption() { return rtkReceiverError::NotSupported; }
  virtual rtkReceiverError CheckReceiverOption2() { return rtkReceiverError::NotSupported; }
  /// GGA sentences out of a receiver port, for a caster.
  virtual rtkReceiverError EnableGgaOutput(bool /*on*/, int /*receiverPort*/) { return rtkReceiverError::NotSupported; }
  /// A caller that has just read the identity waits a second first.
  [[nodiscard]] virtual bool NeedsPauseAfterIdentify() const { return false; }
  /// The values are the driver's.
  virtual rtkReceiverError ScanPortSettings(int /*first*/, int /*second*/, int /*third*/, int /*fourth*/,
                                            int /*fifth*/) {
    return rtkReceiverError::NotSupported;
  }
  virtual rtkReceiverError ConfigureReceiverPort(int /*receiverPort*/, int /*baudRate*/, int /*parity*/) {
    return rtkReceiverError::Ok;
  }
  /// Once the receiver has switched its port: the data collector's side follows the line now in the header, and
  /// the registration keeps it.
  virtual void ApplyReceiverComms();
  /// Other than 0 where the receiver port of the modem still sends.
  virtual int StopModemPortOutput() { return 1; }
  virtual rtkReceiverError WaitForModemReady() { return rtkReceiverError::NotSupported; }
  virtual rtkReceiverError SetDynamicMode(bool /*dynamic*/) { return rtkReceiverError::NotSupported; }
  /// The two commands of the receiver's reset page; a driver answers 106 when the receiver restarted.
  virtual rtkReceiverError ResetAction1() { return rtkReceiverError::Ok; }
  virtual rtkReceiverError ResetAction2() { return rtkReceiverError::Ok; }

  // Up to five options of the receiver's own, shown by the settings screens.
  [[nodiscard]] virtual bool HasReceiverOption1() const { return false; }
  [[nodiscard]] virtual bool HasReceiverOption2() const { return false; }
  [[nodiscard]] virtual bool HasReceiverOption3() const { return false; }
  [[nodiscard]] virtual bool HasReceiverOption4() const { return false; }
  [[nodiscard]] virtual bool HasReceiverOption5() const { return false; }
  virtual void FillReceiverOption1Combo(framework::CCustomComboBox& /*box*/) const {}
  virtual void FillReceiverOption2Combo(framework::CCustomComboBox& /*box*/) const {}
  virtual void FillReceiverOption3Combo(framework::CCustomComboBox& /*box*/) const {}
  virtual void FillReceiverOption4Combo(framework::CCustomComboBox& /*box*/) const {}
  virtual void FillReceiverOption5Combo(framework::CCustomComboBox& /*box*/) const {}
  [[nodiscard]] virtual QString GetReceiverOption1Label() const { return {}; }
  [[nodiscard]] virtual QString GetReceiverOption2Label() const { return {}; }
  [[nodiscard]] virtual QString GetReceiverOption3Label() const { return {}; }
  [[nodiscard]] virtual QString GetReceiverOption4Label() const { return {}; }
  [[nodiscard]] virtual QString GetReceiverOption5Label() const { return {}; }
  virtual void SetReceiverOptionValues(const std::array<int, 5>& /*values*/) {}
  virtual void GetReceiverOptionValues(std::array<int, 5>& /*values*/) const {}

  // The data modem's port, through the receiver, for drivers whose modem commands pass through it.
  virtual rtkReceiverError PrepareCurrentModem() { return rtkReceiverError::NotSupported; }
  /// The link types that the receiver offers, as label and type.
  virtual void FillModemTypeList(std::vector<CRtkOptionPair>& types) const { types.clear(); }
  virtual rtkReceiverError SendModemCommand(const QString& /*command*/, int /*first*/, int /*second*/, int /*third*/) {
    return rtkReceiverError::NotSupported;
  }
  virtual rtkReceiverError SendModemText(const QString& /*text*/) { return rtkReceiverError::NotSupported; }
  /// A sentence of the receiver's own for a modem inside it (its Wi-Fi or long-range Bluetooth), and the reply.
  /// Writes the bytes to the device on that port of the receiver and reads its reply into `buffer`, whose size
  /// becomes the count read; a framed reply is read until its packet is whole. NotSupported where the board passes
  /// nothing through.
  virtual rtkReceiverError TransferAtPort(int /*port*/, QByteArrayView /*data*/, std::uint8_t* /*buffer*/,
                                          std::uint32_t& /*size*/, std::chrono::milliseconds /*limit*/,
                                          bool /*framed*/) {
    return rtkReceiverError::NotSupported;
  }
  virtual rtkReceiverError SendBoardModemCommand(const QString& /*command*/, QString& /*reply*/) {
    return rtkReceiverError::NotSupported;
  }
  virtual rtkReceiverError SendModemCommandPair(const QString& /*first*/, int /*value*/, const QString& /*second*/) {
    return rtkReceiverError::NotSupported;
  }
  virtual rtkReceiverError SendModemTextWithFlag(const QString& /*text*/, int /*flag*/) {
    return rtkReceiverError::NotSupported;
  }
  /// Nothing is read in the base.
  virtual rtkReceiverError ReadPortBytes(QByteArray& bytes, std::chrono::milliseconds /*timeout*/) {
    bytes.clear();
    return rtkReceiverError::NotSupported;
  }
  virtual rtkReceiverError WritePortBytes(QByteArrayView /*bytes*/) { return rtkReceiverError::NotSupported; }
  virtual rtkReceiverError SendPortText(int /*first*/, const QString& /*text*/, int /*second*/) {
    return rtkReceiverError::NotSupported;
  }
  virtual rtkReceiverError WritePortText(const QString& /*text*/) { return rtkReceiverError::NotSupported; }
  virtual void FlushPort() {}
  // An internal radio that the receiver drives with commands of its own; the values are the driver's.
  virtual rtkReceiverError SetInternalRadioType(int /*type*/) { return rtkReceiverError::Ok; }
  virtual rtkReceiverError GetInternalRadioInfo(int& /*first*/, int& /*second*/) { return rtkReceiverError::Ok; }
  virtual rtkReceiverError GetInternalRadioChannelTable(int& /*table*/) { return rtkReceiverError::Ok; }
  virtual rtkReceiverError GetInternalRadioChannel(int& /*first*/, int& /*second*/) { return rtkReceiverError::Ok; }
  virtual rtkReceiverError LoadInternalRadioSettings() { return rtkReceiverError::Ok; }

  // The receiver's alerts and its protection, which the brand layer provides.
  virtual rtkReceiverError GetAlertsContacts(std::vector<CAlertsContact>& /*contacts*/) {
    return rtkReceiverError::NotSupported;
  }
  virtual rtkReceiverError SaveAlertsContact(const CAlertsContact& /*contact*/) {
    return rtkReceiverError::NotSupported;
  }
  /// The three values are the brand layer's.
  virtual rtkReceiverError AddAlertsContact(CAlertsContact /*contact*/, int /*first*/, int /*second*/, int /*third*/) {
    return rtkReceiverError::NotSupported;
  }
  virtual rtkReceiverError ReplaceAlertsContact(CAlertsContact /*contact*/, int /*first*/, int /*second*/,
                                                int /*third*/) {
    return rtkReceiverError::NotSupported;
  }
  /// Sends a test message to the contact and waits for the receiver to confirm it.
  virtual rtkReceiverError TestAlertContact(const CAlertsContact& /*contact*/) {
    return rtkReceiverError::NotSupported;
  }
  virtual rtkReceiverError DeleteAlertContact(const CAlertsContact& /*contact*/) {
    return rtkReceiverError::NotSupported;
  }
  virtual rtkReceiverError GetEmailSettings(CEmailSettings& /*settings*/) { return rtkReceiverError::NotSupported; }
  virtual rtkReceiverError SetEmailSettings(CEmailSettings /*settings*/) { return rtkReceiverError::NotSupported; }
  virtual rtkReceiverError CheckAntiTheftAvailable() { return rtkReceiverError::NotSupported; }
  virtual rtkReceiverError EnableAntiTheft(const QString& /*password*/) { return rtkReceiverError::NotSupported; }
  virtual rtkReceiverError GetAntiTheftPassword(QString& /*password*/) { return rtkReceiverError::NotSupported; }
  /// Switches the protection off, or releases an alarm, with the receiver's password.
  virtual rtkReceiverError DisableAntiTheft(const QString& /*password*/) { return rtkReceiverError::NotSupported; }
  /// Raises a test alarm, which goes to the receiver's contacts.
  virtual rtkReceiverError TestAntiTheft() { return rtkReceiverError::NotSupported; }
  virtual rtkReceiverError ChangeAntiTheftPassword(const QString& /*password*/) {
    return rtkReceiverError::NotSupported;
  }
  virtual rtkReceiverError CheckPasswordProtectionAvailable() { return rtkReceiverError::NotSupported; }
  virtual rtkReceiverError SetPasswordProtection(const QString& /*password*/, RTK_PASSWORD_PROTECTION_STATE /*state*/) {
    return rtkReceiverError::NotSupported;
  }

  /// A driver's background service: the wait thread runs the worker beside it. A baud-rate search holds it off.
  void SetBackgroundService(bool on) { m_backgroundService = on; }
  [[nodiscard]] bool HasBackgroundService() const { return m_backgroundService; }

  static constexpr int kReceiverPortCount = 4;
  /// The name of a receiver that stands for an unregistered one while the program talks to it; nothing of it is kept.
  static constexpr auto kTemporaryName = "__TEMP_RECEIVER";

 protected:
  /// Hangs both links up, which ends the threads of the data collector's own links that hand corrections to the
  /// receiver. A receiver whose overrides those threads reach calls it first in its destructor.
  void HangUpLinks();
  /// For drivers whose receiver streams on its own: opening the port starts the wait thread, closing it stops it.
  void SetStreamingLink(bool streaming) { m_streamingLink = streaming; }
  /// For drivers whose failed read means a lost link: the update thread then closes the port and ends.
  void SetStopOnLostLink(bool on) { m_stopOnLostLink = on; }
  /// For drivers whose receiver must be told to send its status: whether the program has asked for it since the
  /// driver last looked. Starting updates that include the status asks again.
  [[nodiscard]] bool TakeStatusOutputRequest() { return m_statusOutputWanted.exchange(false); }
  virtual void LoadDriverSettings() {}
  /// The keys of a type of link: its receiver port and line, the radio's values and the phone.
  void LoadModemSettings(const CIniFile& file, int type);
  virtual void SaveDriverSettings() {}
  /// By model number.
  void SetModelNames(std::vector<QString> names) { m_modelNames = std::move(names); }
  [[nodiscard]] QString Section() const { return SectionName(GetUserAssignedName()); }

 private:
  [[nodiscard]] bool CarriesAntennaInformation() const;
  /// The receiver antenna's height to its phase centre; nothing when it is not set.
  [[nodiscard]] std::optional<double> ReceiverAntennaHeight() const;
  void AddAverageSample(const CRtkPositionOutputData& sample);
  /// How often the update thread asks, and whether only when the receiver says that it has something.
  struct UpdatePace {
    std::chrono::milliseconds period;
    bool onlyWhenReady;
  };
  /// Read on the thread that starts the updates: an identification there may give the receiver another
  /// technology, whose capabilities the update thread would otherwise read while it is replaced.
  [[nodiscard]] UpdatePace CurrentUpdatePace() const;
  void RunUpdates(UpdatePace pace);
  /// Asks the update thread to end and waits until it has.
  void EndUpdateThread();
  /// False when the link is lost and the thread is to end.
  bool UpdateOnce();
  void RunPolls();
  void RunWaits();
  void RunWorker();
  /// One result of an update round: read from the receiver, put into the cache and announced.
  template <class Record, class Read>
  bool UpdateCached(Record& cached, Read read, ReceiverEvent event);
  void EndOnLostLink();
  void MarkCache(rtkReceiverError error);
  void ClearCache();
  /// Fetches what the driver has signalled of a datum transformation and keeps it.
  void UpdateDatum();
  [[nodiscard]] bool TakeReceiverLock(std::unique_lock<std::mutex>& lock);
  /// The data-bits choice of the port for a parity: eight where the receiver uses them with a parity, else 0.
  [[nodiscard]] int DataBitsFor(Parity parity) const;
  [[nodiscard]] std::chrono::milliseconds UpdatePeriod() const;
  template <class Record>
  rtkReceiverError ReadCached(Record& out, Record& cached);

  struct CorrectionDetection;
  struct NetworkLinkFields;
  rtkReceiverError DecodeArrivingCorrections(CRtkDataModem& modem, const NetworkLinkFields& fields,
                                             rtkNetworkType& networkType);

  ReceiverSettings m_settings;
  ModemSettings m_modem;
  int m_dataCollectorPortIndex = 1;
  int m_openingCounter = 0;
  bool m_streamingLink = false;
  bool m_backgroundService = false;
  std::atomic<bool> m_stopOnLostLink = false;
  std::atomic<bool> m_statusOutputWanted = true;
  std::atomic<bool> m_connectionLost = false;
  std::unique_ptr<CRtkDataModem> m_dataModem;
  std::unique_ptr<CorrectionDetection> m_detection;
  CSurveySettingsBlock m_backupSettings;
  int m_backupModemType = -1;
  BackupModemPort m_backupPort;
  std::unique_ptr<CRtkDataModem> m_backupModem;
  CNTRIPServiceData m_lastCasterService;
  /// The caster's user name and password, where the link keeps none.
  QString m_casterUser;
  QString m_casterPassword;
  CorrectionFormat m_networkCorrectionFormat = CorrectionFormat::Unset;
  CAntenna m_antenna;
  int m_storedCapabilities = 0;
  QString m_serialNumber;

  std::mutex m_receiverLock;
  std::thread m_updateThread;
  std::mutex m_stopLock;
  std::condition_variable m_stopSignal;
  bool m_stopRequested = false;
  bool m_dataReady = false;
  std::atomic<std::uint32_t> m_updateMask = 0;
  std::atomic<bool> m_updateThreadEnded = false;
  std::atomic<bool> m_updateThreadFinished = false;

  ServiceThread m_pollThread;
  ServiceThread m_waitThread;
  std::uint32_t m_waitThreadStartTick = 0;
  ServiceThread m_workerThread;

  mutable std::mutex m_cacheLock;
  CRtkPositionOutputData m_cachedPosition;
  CRtkStatusOutputData m_cachedStatus;
  CRtkSvOutputData m_cachedSatellites;
  std::atomic<std::uint32_t> m_lastUpdateTick = 0;
  CDatumRTCMParameters m_cachedDatumParameters;
  CDatumRTCMResGrid m_cachedResidualGrid;
  std::atomic<bool> m_datumParametersReceived = false;
  std::atomic<bool> m_residualGridReceived = false;
  bool m_useRtcm3Transform = false;
  // Set by the drivers, taken by the update thread.
  bool m_datumParametersPending = false;
  bool m_residualGridPending = false;
  std::vector<QString> m_modelNames;

  mutable std::mutex m_baseLock;
  CRtkPosition m_basePosition;
  double m_baseHeightCorrection = 0;
  CAntenna m_baseAntenna;

  mutable std::mutex m_averagingLock;
  std::atomic<bool> m_averaging = false;
  PositionAverage m_positionAverage;

  // Set by the program's thread, followed by the update thread.
  std::atomic<bool> m_collecting = false;
  std::atomic<bool> m_epochArmed = false;
  std::atomic<std::uint32_t> m_epochTick = 0;
  std::atomic<rtkEpochCountingMode> m_countingMode = rtkEpochCountingMode::Fixed;
  bool m_rangeWarningNeeded = false;
  bool m_rangeWarningShown = false;
};

/// Whether a mask asks for a result.
[[nodiscard]] constexpr bool Has(UpdateMask mask, UpdateMask bit) {
  return (static_cast<std::uint32_t>(mask) & static_cast<std::uint32_t>(bit)) != 0;
}

}  // namespace rtk
