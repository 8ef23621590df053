#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <thread>

#include "framework/containers/circular_buffer.h"
#include "rtk/records/gps_time.h"
#include "rtk/technologies/novatel/nmea_records.h"
#include "rtk/technologies/novatel/oemv_link.h"
#include "rtk/technologies/novatel/oemv_parameters.h"
#include "rtk/technologies/novatel/oemv_protocol.h"
#include "rtk/technologies/novatel/oemv_records.h"
#include "rtk/technologies/novatel/pdc_file.h"
#include "rtk/technologies/rtk_technology.h"

namespace rtk {

/// One component of the board's VERSION log.
struct COemvVersion_Component {
  int m_type = -1;
  QString m_model;
  QString m_serialNumber;
  QString m_hardwareVersion;
  QString m_softwareVersion;
  QString m_bootVersion;
  QString m_compileDate;
  QString m_compileTime;
};

/// The components of a VERSION log, in log order; empty when the log holds none or is not one.
[[nodiscard]] std::vector<COemvVersion_Component> ParseOemvVersion(QByteArrayView log);
/// The data fields of an ASCII log, behind the header's ";" and before the "*", with their quotes removed.
[[nodiscard]] QStringList OemvLogFields(QByteArrayView log);
/// Whether a software version such as "3.800" or "3.800.1" is at least "3.800", part by part.
[[nodiscard]] bool IsOemvFirmware3800OrLater(const QString& softwareVersion);

/// The first name "<serial><day><character><extension>" in the folder that names no file: the last four characters
/// of the serial number, the day of the year in three digits and "0" to "9", then "A" to "Z"; when all 36 are taken,
/// the next day's names. Empty when even day 999 has none free.
[[nodiscard]] QString NextPdcFileName(const QString& folder, const QString& serialNumber, int dayOfYear,
                                      QStringView extension = u".PDC");

/// A capability of an OEMV model with this default baud rate and these capabilities: the port mask names every port.
[[nodiscard]] std::uint32_t OemvCaps(rtkReceiverCaps capability, std::uint32_t defaultBaud,
                                     std::span<const std::uint32_t> oneCaps);

/// The last of the logs and sentences that the board streams beside its positions: velocity, baseline, visibility,
/// tracking, and the NMEA satellites used and course over ground.
struct OemvLatestLogs {
  COemvBestvel bestvel;
  COemvBslnxyz bslnxyz;
  COemvSatvis satvis;
  COemvTrackstat trackstat;
  /// The last complete group of the epoch's GSA sentences.
  CNmeaGSA gsa;
  CNmeaVTG vtg;
};

/// The technology of receivers built on an OEMV board, which speaks the board maker's ASCII commands and abbreviated
/// replies, with a few binary commands. The board's port COM1 is where the controller is connected; corrections and
/// the modem go through the data port, COM2 unless the receiver says otherwise.
///
/// Every command of a sequence is sent on its own; the first that fails ends the sequence, and what the board has
/// already accepted stays, so a failed setup is repeated whole.
class CNovatelOEMV : public CRtkTechnology {
 public:
  /// A copy, taken under the data lock.
  [[nodiscard]] OemvLatestLogs LatestLogs() const;
  /// The part of a correction block that one SENDHEX carries, and the pause behind it.
  static constexpr qsizetype kCorrectionPiece = 700;
  static constexpr std::chrono::milliseconds kCorrectionPause{10};
  /// A reset board restarts for this long.
  static constexpr std::chrono::milliseconds kResetPause{15000};
  static constexpr int kSendHexRetries = 1;
  static constexpr std::chrono::milliseconds kSendHexTimeout{500};
  static constexpr std::chrono::milliseconds kRtkNetworkTimeout{2000};
  static constexpr std::chrono::milliseconds kLongCommandTimeout{2500};
  /// The station id of a QTR base that the input leaves without one.
  static constexpr int kDefaultStationId = 29;
  /// The GLONASS cut-off that keeps GLONASS satellites out.
  static constexpr double kNoGlonassCutoff = 90;
  static constexpr unsigned kGpsBit = 0x1;
  static constexpr unsigned kGlonassBit = 0x2;
  static constexpr unsigned kSbasBit = 0x20;

  /// What the receiver is to the corrections.
  enum class BaseKind { None = -1, ThisReceiver = 0, StationHeard = 1, VrsStationHeard = 2 };

  CNovatelOEMV();
  ~CNovatelOEMV() override;
  CNovatelOEMV(const CNovatelOEMV&) = delete;
  CNovatelOEMV& operator=(const CNovatelOEMV&) = delete;

  // Identity and capabilities.
  [[nodiscard]] TechnologyModel GetModelNumber() const override { return TechnologyModel::NovatelOemv; }
  [[nodiscard]] std::uint32_t GetCaps(rtkReceiverCaps capability) const override;
  [[nodiscard]] bool HasFeature(TechnologyFeature feature) const override;
  void GetSetupTypeList(std::vector<rtkSetupType>& types) const override;
  [[nodiscard]] QString GetSetupTypeName(rtkSetupType type) const override;

  [[nodiscard]] CorrectionFormat GetDefaultCorrectionFormat() const override { return CorrectionFormat::QtrPlus; }
  void GetCorrectionFormatList(std::vector<CorrectionFormat>& formats) const override;
  /// RTCM 3.1 Network needs firmware 3.800; QTRx, sQTRx and RTCM 2.x FKP are not taken.
  [[nodiscard]] CorrectionFormat GetCompatibleCorrectionFormat(CorrectionFormat wanted) const override;
  [[nodiscard]] bool IsCorrectionFormatUsable(CorrectionFormat format, int linkKind) const override;

  void GetBaudRateList(std::vector<int>& baudRates, std::vector<int>& parities) const override;
  void GetPortNameList(QStringList& names) const override;
  /// Only QTR and QTR +plus carry a station id.
  [[nodiscard]] bool SupportsStationId(rtkSetupType setupType, CorrectionFormat format) const override;

  // Surveying.
  rtkReceiverError SetupBase(CorrectionFormat format, CRtkInputData& input) override;
  rtkReceiverError SetupRover(CorrectionFormat format, CRtkInputData& input) override;
  /// Forgets the role and the reference station.
  void ResetCachedData() override;
  rtkReceiverError ResetToRover() override;
  rtkReceiverError SaveConfiguration() override { return Send(u"SAVECONFIG"_qs); }

  /// GPS, GLONASS (90 degrees while GLONASS is not tracked) and the RTK mask.
  rtkReceiverError SetElevationCutoff(double degrees) override;
  rtkReceiverError EnableSv(rtkSvSystem system, int prn) override;
  rtkReceiverError DisableSv(rtkSvSystem system, int prn) override;
  rtkReceiverError EnableAllSv() override { return Send(u"UNLOCKOUTALL"_qs); }
  rtkReceiverError GetSupportedSvTracking(unsigned& mask) override;
  rtkReceiverError GetSvTracking(unsigned& mask) override;
  /// GPS cannot be left out.
  rtkReceiverError SetSvTracking(unsigned mask) override;
  rtkReceiverError GetDefaultSvTracking(unsigned& mask) override;

  // The modem behind the data port. Its bytes go out of that port with SENDHEX; while the pass-through runs, what
  // it sends comes back in the board's pass-through logs.
  /// The new data port's code: COM1, COM2, COM3 or AUX for ports 0 to 3, none for any other.
  int SetModemPort(int receiverPort) override;
  void SetModemReadTimeout(std::uint32_t milliseconds) override {
    m_passReadTimeout = std::chrono::milliseconds(milliseconds);
  }
  /// The data port's interface becomes generic, and its bytes are logged to the controller.
  rtkReceiverError StartModemPassThrough() override;
  /// The data port's interface as the board had it before.
  rtkReceiverError StopModemPassThrough() override;
  void FlushModemData() override;
  rtkReceiverError ReadModemData(std::uint8_t* buffer, std::uint32_t size, std::uint32_t& count) override;
  rtkReceiverError WriteModemData(const std::uint8_t* bytes, int count) override;
  rtkReceiverError SetInternalRadioPower(bool /*on*/) override { return rtkReceiverError::Ok; }
  /// GGA every 10 s on that port; stopping a GGA that does not run succeeds.
  rtkReceiverError SetGgaOutput(int receiverPort, bool on) override;
  rtkReceiverError GetModemList(std::vector<int>& types) override;
  [[nodiscard]] QString GetModemName(int /*modemType*/) const override { return {}; }
  [[nodiscard]] int GetModemConnectionKind(int /*modemType*/) const override { return kModemConnectionKind; }
  rtkReceiverError GetDefaultModemPortSettings(int /*modemType*/, int& /*port*/, int& /*baudRate*/,
                                               int& /*parity*/) override {
    return rtkReceiverError::Ok;
  }
  rtkReceiverError GetModemPortSettings(int /*modemType*/, int& /*port*/, int& /*baudRate*/, int& /*parity*/) override {
    return rtkReceiverError::Ok;
  }
  [[nodiscard]] int GetDefaultModem(rtkSetupType /*setupType*/) const override { return 0; }
  rtkReceiverError SendModemCommand(const QString& /*command*/, QString& /*reply*/) override {
    return rtkReceiverError::NotSupported;
  }

  // Values and state.
  /// The first VERSION component's serial number and software version.
  rtkReceiverError GetReceiverInfo(CRtkReceiverInfo& info) override;
  rtkReceiverError GetParameter(RtkParameters key, CRtkParameterContainer& value) override;
  rtkReceiverError GetParameters(const CRtkParameterList& keys, CRtkParameterBlock& block) override;
  [[nodiscard]] bool GetStatusFlag(TechnologyStatus which) override;
  /// Up to 80 bytes that came through the pass-through.
  void ReadRawData(framework::CCircularBuffer& buffer) override;
  [[nodiscard]] int GetBatteryLevel(double /*volts*/, std::uint32_t /*tick*/) override { return 0; }

  // Logging for post-processing: the board streams raw observations and ephemerides in binary form, and a worker
  // writes them into a post-processing data file in the job folder as they come.
  /// Opens an occupation: at once in continuous logging, else after the first epoch.
  rtkReceiverError StartDataCollection(CRtkInputData& input) override;
  /// Closes the occupation; continuous logging keeps its occupation until logging stops.
  rtkReceiverError StopDataCollection(CRtkInputData& input) override;
  rtkReceiverError ResetKalmanFilter() override { return Send(u"RTKCOMMAND RESET"_qs); }
  /// The time that the epochs span, as minutes and seconds.
  [[nodiscard]] QString FormatEpochCounter(int first, int epochs, bool flag) override;
  [[nodiscard]] QString EpochCounterTag(bool flag) const override;
  /// Opens the file, writes its header records and starts the stream; NoFirstEpoch when no epoch comes in time.
  rtkReceiverError StartLogging(CRtkInputData& input) override;
  rtkReceiverError StopLogging() override;
  [[nodiscard]] bool PPIntervalSupported(int seconds) const override { return seconds >= 0; }

  // The board keeps no files.
  rtkReceiverError GetListOfRxFiles(std::vector<CRxFileInfo>& /*files*/) override {
    return rtkReceiverError::NotSupported;
  }
  rtkReceiverError DownloadFile(const QString& /*name*/) override { return rtkReceiverError::NotSupported; }
  rtkReceiverError DeleteFile(const QString& /*name*/) override { return rtkReceiverError::NotSupported; }
  rtkReceiverError UndeleteFile(const QString& /*name*/) override { return rtkReceiverError::NotSupported; }

  /// Only a rover that has been set up takes corrections; they go out of the data port in pieces.
  rtkReceiverError SendCorrectionData(CCorrectionDataBlock block) override;

  // The port.
  void SetComProvider(framework::CComProvider* provider) override { m_link.SetProvider(provider); }
  rtkReceiverError StartCommunication() override;
  rtkReceiverError StopCommunication() override;
  int StopReaderThread() override;
  /// The board's port that the controller is on, as an index 0 to 3.
  rtkReceiverError GetConnectedPort(int& port) override;
  rtkReceiverError Identify(QString& name, TechnologyModel& model, int& capabilities) override;
  rtkReceiverError DetectComSettings(int& /*port*/, int& /*baud*/, int& /*parity*/) override {
    return rtkReceiverError::NotSupported;
  }
  rtkReceiverError SetPortBaudRate(int receiverPort, int& baudRate, int& parity) override;
  rtkReceiverError ResetReceiver() override { return ResetWith(u"RESET 0"_qs); }
  rtkReceiverError FactoryResetReceiver() override { return ResetWith(u"FRESET STANDARD"_qs); }

  [[nodiscard]] int GetBrandOptionCount() const override { return 0; }
  [[nodiscard]] QString GetBrandOptionName(int /*index*/) const override { return {}; }
  void GetBrandOptionChoices(int /*index*/, QStringList& /*choices*/) const override {}
  [[nodiscard]] int GetBrandOptionValue(int /*index*/) const override { return 0; }
  void SetBrandOptionValue(int /*index*/, int /*value*/) override {}

  /// The board's own rules apply to the reference and broadcast heights.
  [[nodiscard]] double AntennaHeightApc(const CAntenna& /*antenna*/) const override;
  [[nodiscard]] double AntennaHeightBroadcastPc(const CAntenna& /*antenna*/) const override;
  [[nodiscard]] double AntennaHeightRoverUsedPc(const CAntenna& antenna) const override;

  // The family's own operations.
  /// The board's numbers of a system's satellites; NotSupported, with an empty range, for another system.
  rtkReceiverError GetPrnRange(rtkSvSystem system, int& first, int& last) const;
  /// -1: the plain board does not know its power.
  [[nodiscard]] virtual int GetPowerLevel() { return -1; }
  [[nodiscard]] bool IsFirmware3800OrLater() const;
  [[nodiscard]] bool IsRoverConfigured() const { return m_roverConfigured; }
  [[nodiscard]] BaseKind GetBaseKind() const { return m_baseKind; }
  [[nodiscard]] int GetDataPort() const { return m_dataPort; }
  [[nodiscard]] int GetRtkNetworkMode() const { return m_rtkNetworkMode; }
  /// 0 sends EXTRA_SAFE to a rover, 1 NORMAL.
  void SetRtkQualityLevel(int level) { m_rtkQualityLevel = level; }
  [[nodiscard]] int GetRtkQualityLevel() const { return m_rtkQualityLevel; }

  // The stream of logs.
  /// Clears COM1's logs and asks for the positions, port statistics, reference station, satellites and DOPs.
  virtual rtkReceiverError StartStreamingLogs();
  virtual rtkReceiverError StopStreamingLogs() { return Send(u"UNLOGALL COM1 TRUE"_qs, kLongCommandTimeout); }
  /// No position for more than 2 s.
  [[nodiscard]] bool IsPositionStale() const;
  /// Something arrived within the last second.
  [[nodiscard]] virtual bool IsReceivingData() const;
  /// The receiver interface's solution type of the last position.
  [[nodiscard]] int GetSolutionKind() const;

  // The post-processing file.
  /// How logging was started: continuous logging opens its occupation itself.
  static constexpr int kContinuousLogging = 0;
  static constexpr std::uint16_t kRangeId = 43;
  static constexpr std::uint16_t kRangeCmpId = 140;
  /// An epoch is awaited for this long per second of the interval.
  static constexpr std::chrono::milliseconds kFirstEpochWaitPerSecond{2000};
  /// A stream without an epoch for longer than both of these has stalled.
  static constexpr std::chrono::milliseconds kStallPerSecond{3000};
  static constexpr std::chrono::milliseconds kStallAtLeast{26000};
  /// The interval is above 0 and the file is open.
  [[nodiscard]] bool IsPdcLoggingConfigured() const;
  [[nodiscard]] bool IsPdcLoggingStalled() const;
  rtkReceiverError StartPdcLogs();
  rtkReceiverError StopPdcLogs();
  /// The job folder, the last four characters of the board's serial number, the day of the year and the first
  /// sequence character that names no file yet.
  [[nodiscard]] virtual QString MakePdcFileName();
  /// Failed when the antenna is not set; the type is "NONE" and the height is reduced to the
  /// antenna's reference point.
  virtual rtkReceiverError GetAntennaTypeAndHeight(const CAntenna& antenna, float& height, QString& type) const;
  [[nodiscard]] int GetEpochCounter() const { return m_epochCounter; }
  [[nodiscard]] QString GetPdcFileName() const { return m_pdcFile.GetFileName(); }

 protected:
  /// A board behind a device that frames the line with patterns of its own.
  explicit CNovatelOEMV(OemvFramer framer);

  /// An ASCII command line, without its line end, with the board's retries.
  rtkReceiverError Send(const QString& command, std::chrono::milliseconds timeout = OemvLink::kAsciiReplyTimeout);
  /// A one-shot ASCII log from COM1: its data fields.
  rtkReceiverError RequestLog(const QString& logName, QStringList& fields);
  rtkReceiverError SendHex(QByteArrayView bytes);
  /// The board's cut-off angles in degrees, unset when it gives none, and whether it uses SBAS.
  rtkReceiverError QueryElevationCutoff(double& degrees);
  rtkReceiverError QueryGlonassElevationCutoff(double& degrees);
  rtkReceiverError QuerySbasControl(bool& enabled);
  OemvLink& Link() { return m_link; }
  [[nodiscard]] const OemvLink& Link() const { return m_link; }
  /// Where the post-processing files go.
  [[nodiscard]] virtual QString PdcFolder() const;
  /// Asks for the board's VERSION log once and remembers its first component's serial number and software version;
  /// Failed when the log lists no component.
  rtkReceiverError RequestVersion(std::vector<COemvVersion_Component>& components);
  /// The LOG commands of the stream on COM1, each followed by the pause.
  rtkReceiverError RequestStreamedLogs(std::chrono::milliseconds pause);
  [[nodiscard]] QString DataPortWord() const { return OemvPorts().FindText(m_dataPort); }
  /// Reads how the board's ports are set up.
  rtkReceiverError RefreshComConfig();
  rtkReceiverError SendInterfaceMode(const QString& receive, const QString& transmit, bool responses);
  /// The solution type of a BESTPOS position type, by the RTK network mode.
  [[nodiscard]] int SolutionKindOf(int positionType) const;
  /// Sets whether corrections are forwarded; returns what it was.
  bool ExchangeRoverConfigured(bool configured) { return m_roverConfigured.exchange(configured); }
  /// What the disconnect sends when the board still streams.
  virtual void EndStreamOnDisconnect() { std::ignore = StopStreamingLogs(); }
  /// Whether the disconnect ends the stream: only while the board sends.
  [[nodiscard]] virtual bool EndsStreamOnDisconnect() const { return IsReceivingData(); }

  /// One log of the stream on COM1: its name and when the board sends it.
  struct StreamedLog {
    QStringView name;
    QStringView trigger;
    QStringView period;
    QStringView offset;
  };
  [[nodiscard]] virtual std::vector<StreamedLog> StreamedLogs() const;
  /// Whether the setups also set the board's SBAS use and RTK quality level.
  [[nodiscard]] virtual bool SetsSbasAndQualityLevel() const { return true; }
  /// The board's RTK network mode for a rover's network mode; none for a mode the board lacks.
  [[nodiscard]] virtual std::optional<int> RtkNetworkModeFor(RoverNetworkMode mode) const;
  /// Sends the RTK network mode and, once the board takes it, keeps it.
  virtual rtkReceiverError SendRtkNetwork(int mode);
  void SetRtkNetworkMode(int mode) { m_rtkNetworkMode = mode; }

  // Under the data lock.
  /// The receiver interface's solution type now.
  [[nodiscard]] virtual int CurrentSolutionKind() const { return SolutionKindOf(m_bestpos.m_positionType); }
  /// Whether the solution type is reported with every GGA rather than with every BESTPOS.
  [[nodiscard]] virtual bool ReportsSolutionOnGga() const { return false; }
  [[nodiscard]] virtual OemvSatelliteFilter SatelliteFilter() const;
  [[nodiscard]] virtual std::optional<CRtkParameter> MakeParameter(RtkParameters key);
  [[nodiscard]] const COemvPsrdop& DopRecord() const;
  [[nodiscard]] double HorizontalPrecision() const;
  /// The horizontal precision over the HDOP, the baseline's variance factor.
  [[nodiscard]] double GetPrecisionToDopRatio() const;

  // Run on the link's reading thread.
  virtual void DispatchMessage(const OemvFrame& frame);
  void HandleBinaryMessage(const OemvFrame& frame);
  void HandleAsciiMessage(const OemvFrame& frame);
  void HandleNmeaSentence(const OemvFrame& frame);

 private:
  static constexpr int kModemConnectionKind = 3;

  rtkReceiverError SendSbasControl() {
    return Send(QString::fromLatin1(OemvSbasControlCommand(m_sbasTracking)).trimmed());
  }
  rtkReceiverError ResetWith(const QString& command);

  rtkReceiverError QueryCutoff(const QString& logName, double& degrees);
  /// The pass-through log of the data port, such as "PASSCOM2A".
  [[nodiscard]] QString PassLogName() const { return u"PASS%1A"_qs.arg(DataPortWord()); }

  void AppendPassThrough(QByteArrayView bytes);
  void TakeBestpos(bool read);
  void TakeRefstation(bool read);
  /// Under the data lock, as the two below.
  void TakePortstats(const COemvPortstats& portstats);
  /// The GSV group in progress becomes the complete one once its sentences have stopped.
  void CompleteNmeaGroups();
  /// Under the data lock: the BESTPOS position.
  [[nodiscard]] std::optional<CRtkPosition> BestPosition() const;

  /// One of the post-processing logs that the board streams.
  struct PdcLog {
    std::uint16_t id;
    OemvTrigger trigger;
  };
  [[nodiscard]] std::vector<PdcLog> PdcLogs() const;
  /// Asks for a log once and writes it to the file.
  rtkReceiverError LogPdcRecordOnce(std::uint16_t id);
  /// Ends the worker too when it fails.
  rtkReceiverError StartPdcWorker();
  void StopPdcWorker();
  void RunPdcWorker(const std::stop_token& stop);
  /// Writes what the stream brought; false once the worker is to end.
  bool PdcThreadStep(const std::stop_token& stop);
  /// False when the message could not be written into the open file.
  [[nodiscard]] bool WritePdcMessage(const QByteArray& message);
  /// After a stall or a failed write: the file is closed and the surveyor told why and when the logging ended.
  void EndLoggingAndTell(TextId reason);
  /// Waits for an epoch, then counts epochs from the last one that came.
  rtkReceiverError AwaitFirstEpoch(bool countFromIt);
  void ResetEpochs();
  /// Closes an open occupation and the file, and forgets the epochs.
  void CloseLogging();
  /// Run on the link's reading thread.
  void QueuePdcMessage(const OemvFrame& frame);
  [[nodiscard]] std::chrono::milliseconds Interval() const { return std::chrono::seconds(m_loggingInterval.load()); }

  OemvLink m_link;

 protected:
  mutable std::mutex m_dataLock;
  COemvBestpos m_bestpos;
  COemvRefstation m_refstation;
  CNmeaGGA m_gga;
  CNmeaGSV m_gsvComplete;

 private:
  std::atomic<bool> m_roverConfigured = false;
  std::atomic<BaseKind> m_baseKind = BaseKind::None;
  std::atomic<int> m_rtkNetworkMode = 0;
  std::atomic<int> m_dataPort;
  std::atomic<bool> m_sbasTracking = false;
  std::atomic<bool> m_glonassTracking = false;
  std::atomic<int> m_rtkQualityLevel = 0;
  LatLngHt m_basePosition;
  COemvPsrdop m_psrdop;
  COemvPsrdop m_rtkdop;
  COemvPortstats m_portstats;
  /// 0 to 1, from the last two port statistics.
  double m_dataLinkQuality = 0;
  CNmeaGSV m_gsvInProgress;
  COemvBestvel m_bestvel;
  COemvBslnxyz m_bslnxyz;
  COemvSatvis m_satvis;
  COemvTrackstat m_trackstat;
  CNmeaGSA m_gsaInProgress;
  CNmeaGSA m_gsaComplete;
  CNmeaVTG m_vtg;
  /// The GPS time in the header of the last log; none when that header's week or seconds were no such number.
  std::uint16_t m_logWeek = 0;
  std::uint32_t m_logMilliseconds = 0;
  bool m_logTimeDamaged = false;
  framework::CCircularBuffer m_passThrough;
  std::map<QString, COemvPortInterface> m_portInterfaces;
  std::atomic<bool> m_passThroughActive = false;
  std::atomic<std::chrono::milliseconds> m_passReadTimeout{std::chrono::milliseconds(1000)};
  /// The software version of the board's first component, from the last VERSION log.
  mutable std::mutex m_versionLock;
  QString m_softwareVersion;
  QString m_serialNumber;

  // Logging for post-processing. The lock guards the messages waiting to be written, the epochs and the events.
  mutable std::mutex m_pdcLock;
  std::condition_variable_any m_pdcSignal;
  std::deque<QByteArray> m_pdcMessages;
  QByteArray m_lastBestpos;
  bool m_firstEpochSeen = false;
  CGpsTime m_firstEpochTime;
  CGpsTime m_lastEpochTime;
  std::optional<platform::Clock::time_point> m_lastEpoch;
  std::atomic<int> m_epochCounter = 0;
  CPdcFile m_pdcFile;
  std::vector<PdcLog> m_pdcLogs;
  std::atomic<int> m_loggingInterval = 0;
  std::atomic<int> m_loggingStartMode = -1;
  std::atomic<bool> m_loggingActive = false;
  QString m_siteName;
  std::atomic<bool> m_pdcWorkerRunning = false;
  std::jthread m_pdcWorker;
};

/// Registers the OEMV board with the maker's model table.
void JoinNovatelModels();

}  // namespace rtk
