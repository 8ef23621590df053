#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>

#include "rtk/records/datum_messages.h"
#include "rtk/technologies/markon/markon_link.h"
#include "rtk/technologies/markon/markon_records.h"
#include "rtk/technologies/rtk_technology.h"

namespace rtk {

/// The technology of the Markon, Flexon and GeoPocket receivers, which speak "$ZUVI" sentences: set commands
/// "$PVTXS,...", queries "$PVTXQ,..." and replies "$PVTXR,...". The receiver streams its position, vector, statistics,
/// time, satellites and differential status, which the link's reading thread parses into records; the operations
/// read those records, and query what the receiver does not stream. Only the six model classes are made.
///
/// Locks are taken in this order: operation lock, a record's lock, the link's command lock, the provider's lock. The
/// reading thread takes only the provider's, the reply, the payload and the record locks.
class CMarkonTechnology : public CRtkTechnology {
 public:
  /// What the receiver was last set up as.
  enum class SetupState { SettingUpBase = 0, Base = 1, Rover = 2, Neither = 3 };
  /// Satellite systems as the constellation commands number them.
  enum class System { Gps = 0, Glonass = 1, Beidou = 2, Qzss = 3, Galileo = 4, Sbas = 5 };
  /// Bits of the tracking masks.
  static constexpr unsigned kGpsBit = 0x1;
  static constexpr unsigned kGlonassBit = 0x2;
  static constexpr unsigned kBeidouBit = 0x4;
  static constexpr unsigned kQzssBit = 0x8;
  static constexpr unsigned kGalileoBit = 0x10;
  static constexpr unsigned kSbasBit = 0x20;
  static constexpr int kNoPort = -1;
  static constexpr int kPortCount = 6;
  /// The recording memories: the receiver's own, or (Markon 200) the handheld's card; the Flexon and Markon 500
  /// families record in memory 0 or 2.
  static constexpr int kInternalMemory = 0;
  static constexpr int kUnknownStatus = -1;

  CMarkonTechnology();
  ~CMarkonTechnology() override;

  // Identity and capabilities.
  [[nodiscard]] TechnologyModel GetModelNumber() const override { return TechnologyModel::None; }
  [[nodiscard]] std::uint32_t GetCaps(rtkReceiverCaps /*capability*/) const override { return 0; }
  [[nodiscard]] bool HasFeature(TechnologyFeature feature) const override;
  void GetSetupTypeList(std::vector<rtkSetupType>& types) const override;
  [[nodiscard]] QString GetSetupTypeName(rtkSetupType type) const override;

  [[nodiscard]] CorrectionFormat GetDefaultCorrectionFormat() const override { return CorrectionFormat::Velm; }
  void GetCorrectionFormatList(std::vector<CorrectionFormat>& formats) const override;
  [[nodiscard]] CorrectionFormat GetCompatibleCorrectionFormat(CorrectionFormat wanted) const override;
  [[nodiscard]] bool IsCorrectionFormatUsable(CorrectionFormat format, int linkKind) const override;

  void GetBaudRateList(std::vector<int>& baudRates, std::vector<int>& parities) const override;
  void GetPortNameList(QStringList& names) const override { names.clear(); }
  /// Station ids are sent for the first and third setup types.
  [[nodiscard]] bool SupportsStationId(rtkSetupType type, CorrectionFormat format) const override;

  // Surveying.
  rtkReceiverError SetupBase(CorrectionFormat format, CRtkInputData& input) override;
  rtkReceiverError SetupRover(CorrectionFormat format, CRtkInputData& input) override;
  void ResetCachedData() override;
  rtkReceiverError ResetToRover() override;
  rtkReceiverError SaveConfiguration() override { return rtkReceiverError::Ok; }

  rtkReceiverError SetElevationCutoff(double degrees) override;
  rtkReceiverError EnableSv(rtkSvSystem /*system*/, int /*prn*/) override { return rtkReceiverError::NotSupported; }
  rtkReceiverError DisableSv(rtkSvSystem /*system*/, int /*prn*/) override { return rtkReceiverError::NotSupported; }
  rtkReceiverError EnableAllSv() override { return rtkReceiverError::NotSupported; }
  rtkReceiverError GetSupportedSvTracking(unsigned& mask) override;
  rtkReceiverError GetSvTracking(unsigned& mask) override;
  rtkReceiverError SetSvTracking(unsigned mask) override;
  rtkReceiverError GetDefaultSvTracking(unsigned& mask) override;

  // Data links. Pass-through is not offered: corrections from the handheld go in "$PVTXR,VST" frames.
  int SetModemPort(int receiverPort) override;
  void SetModemReadTimeout(std::uint32_t /*milliseconds*/) override {}
  rtkReceiverError StartModemPassThrough() override { return rtkReceiverError::NotSupported; }
  rtkReceiverError StopModemPassThrough() override { return rtkReceiverError::NotSupported; }
  void FlushModemData() override {}
  rtkReceiverError ReadModemData(std::uint8_t* /*buffer*/, std::uint32_t /*size*/, std::uint32_t& /*count*/) override {
    return rtkReceiverError::NotSupported;
  }
  rtkReceiverError WriteModemData(const std::uint8_t* /*bytes*/, int /*count*/) override {
    return rtkReceiverError::NotSupported;
  }
  rtkReceiverError SetInternalRadioPower(bool on) override;
  rtkReceiverError SetGgaOutput(int receiverPort, bool on) override;
  rtkReceiverError GetModemList(std::vector<int>& types) override;
  [[nodiscard]] QString GetModemName(int modemType) const override;
  [[nodiscard]] int GetModemConnectionKind(int modemType) const override;
  rtkReceiverError GetDefaultModemPortSettings(int modemType, int& port, int& baudRate, int& parity) override;
  rtkReceiverError GetModemPortSettings(int modemType, int& port, int& baudRate, int& parity) override;
  [[nodiscard]] int GetDefaultModem(rtkSetupType /*setupType*/) const override { return kGenericDevice; }
  /// A whole "$ZUVI" sentence: a query, or a set command that some links answer once more when done.
  rtkReceiverError SendModemCommand(const QString& command, QString& reply) override;

  // Values and state.
  rtkReceiverError GetReceiverInfo(CRtkReceiverInfo& info) override;
  rtkReceiverError GetParameter(RtkParameters key, CRtkParameterContainer& value) override;
  rtkReceiverError GetParameters(const CRtkParameterList& keys, CRtkParameterBlock& block) override;
  [[nodiscard]] bool GetStatusFlag(TechnologyStatus which) override;
  void ReadRawData(framework::CCircularBuffer& /*buffer*/) override {}
  [[nodiscard]] int GetBatteryLevel(double /*volts*/, std::uint32_t /*tick*/) override { return 0; }

  // Occupations and recording.
  rtkReceiverError StartDataCollection(CRtkInputData& input) override;
  rtkReceiverError StopDataCollection(CRtkInputData& input) override;
  rtkReceiverError ResetKalmanFilter() override;
  /// The epochs times the recording interval, as minutes and seconds.
  [[nodiscard]] QString FormatEpochCounter(int first, int epochs, bool flag) override;
  [[nodiscard]] QString EpochCounterTag(bool flag) const override;
  rtkReceiverError StartLogging(CRtkInputData& input) override;
  rtkReceiverError StopLogging() override;
  [[nodiscard]] bool PPIntervalSupported(int seconds) const override { return seconds >= 0; }

  // Files: only the models that record on board have them.
  rtkReceiverError GetListOfRxFiles(std::vector<CRxFileInfo>& /*files*/) override {
    return rtkReceiverError::NotSupported;
  }
  rtkReceiverError DownloadFile(const QString& /*name*/) override { return rtkReceiverError::NotSupported; }
  rtkReceiverError DeleteFile(const QString& /*name*/) override { return rtkReceiverError::NotSupported; }
  rtkReceiverError UndeleteFile(const QString& /*name*/) override { return rtkReceiverError::NotSupported; }

  /// Only a rover takes corrections.
  rtkReceiverError SendCorrectionData(CCorrectionDataBlock block) override;

  // The port.
  void SetComProvider(framework::CComProvider* provider) override { m_link.SetProvider(provider); }
  rtkReceiverError StartCommunication() override;
  rtkReceiverError StopCommunication() override;
  int StopReaderThread() override;
  rtkReceiverError GetConnectedPort(int& port) override;
  rtkReceiverError Identify(QString& name, TechnologyModel& model, int& capabilities) override;
  rtkReceiverError DetectComSettings(int& /*port*/, int& /*baud*/, int& /*parity*/) override {
    return rtkReceiverError::NotSupported;
  }
  rtkReceiverError SetPortBaudRate(int receiverPort, int& baudRate, int& parity) override;
  rtkReceiverError ResetReceiver() override { return Reset(u"INI,0"); }
  rtkReceiverError FactoryResetReceiver() override { return Reset(u"INI,1"); }

  /// The base type's name, kept between sessions.
  [[nodiscard]] int GetCacheDataCount() const override { return 1; }
  [[nodiscard]] QString GetCacheData(int index) const override;
  void SetCacheData(int index, const QString& text) override;

  /// The models' four options: the recording memory, the GGA output, the confidence level and the base type. A
  /// memory outside the model's set selects the receiver's own.
  [[nodiscard]] int GetBrandOptionCount() const override;
  [[nodiscard]] QString GetBrandOptionName(int index) const override;
  void GetBrandOptionChoices(int index, QStringList& choices) const override;
  [[nodiscard]] int GetBrandOptionValue(int index) const override;
  [[nodiscard]] int GetBrandOptionDefault(int index) const override;
  void SetBrandOptionValue(int index, int value) override;

  /// The antenna's name, then its heights.
  rtkReceiverError SetAntenna(CAntenna antenna) override;
  /// The reference phase centre's height with the phase-centre and the antenna file's offsets.
  [[nodiscard]] double AntennaHeightApc(const CAntenna& antenna) const override;
  [[nodiscard]] double AntennaHeightBroadcastPc(const CAntenna& antenna) const override;
  [[nodiscard]] double AntennaHeightRoverUsedPc(const CAntenna& antenna) const override;

  rtkReceiverError NvqSubscriptionDaysLeft(int& days) override {
    days = 0;
    return rtkReceiverError::Ok;
  }

  // The terminal.
  void TerminalWindow_ToggleMode(bool on) override { std::ignore = ToggleTerminalMode(on); }
  void TerminalWindow_SendString(const QString& text) override { m_link.WriteLine(text); }
  [[nodiscard]] QString TerminalWindow_Receive(std::uint32_t milliseconds) override;
  [[nodiscard]] bool TerminalWindow_IsInTerminalWindowMode() const override { return m_link.IsTerminalMode(); }
  /// The stop's or the restart's result.
  rtkReceiverError ToggleTerminalMode(bool on);

  // The family's own operations, which the models change.
  /// The GGA output that brand option 1 asks for, at 9600 baud on the model's GGA port.
  virtual rtkReceiverError StartGgaOutput();
  virtual rtkReceiverError StopGgaOutput();
  [[nodiscard]] virtual int GetGgaPort() const = 0;
  /// The receiver's numbers of a system's satellites; NotSupported, with an empty range, for another system.
  rtkReceiverError GetPrnRange(System system, int& first, int& last) const;
  [[nodiscard]] virtual unsigned GetCapabilityMask();
  virtual rtkReceiverError SendAntennaHeights(const CAntenna& antenna);
  [[nodiscard]] virtual bool PortHasHandshake(int /*port*/) const { return false; }
  virtual rtkReceiverError SetAntennaName(const CAntenna& /*antenna*/) { return rtkReceiverError::Ok; }
  [[nodiscard]] virtual bool SupportsDds() const { return false; }
  [[nodiscard]] virtual bool SupportsLcsOutput() const { return false; }
  /// A status code of the receiver's power; 0 here; kUnknownStatus when the receiver does not tell.
  [[nodiscard]] virtual int GetPowerStatus() { return 0; }
  /// Bytes free in a recording memory; 0 here; kUnknownStatus when the receiver does not tell.
  [[nodiscard]] virtual std::int64_t GetFreeMemory(int /*memory*/) { return 0; }
  /// The memory the receiver records in, as it answers; 0 when it does not.
  [[nodiscard]] int GetMemoryLocation();
  virtual rtkReceiverError SelectMemory(int /*memory*/) { return rtkReceiverError::Failed; }
  [[nodiscard]] virtual bool IsA2DReady() { return false; }
  [[nodiscard]] virtual std::chrono::milliseconds GetReplyTimeout() const { return std::chrono::milliseconds(1000); }
  virtual rtkReceiverError SetConstellationMode(unsigned systems);
  [[nodiscard]] virtual bool AllowsTrackingWithoutGps() const { return false; }
  rtkReceiverError EnableConstellation(System system, bool on);
  rtkReceiverError IsConstellationEnabled(System system, bool& on);
  [[nodiscard]] virtual bool SupportsDifferentialReset() const { return false; }
  /// Re-reads the rover's reference station when its information is stale: Ok when it may be given out (while the
  /// reference is accepted), Failed while it is not available.
  rtkReceiverError CheckReference();
  virtual rtkReceiverError RefreshReferenceOffset(bool& changed) {
    return UpdateReferenceOffset(changed, kArpFirmware);
  }
  rtkReceiverError RefreshCorrectionFormat(bool& changed);
  /// "DIF,RST", noting the differential count first; NotSupported where the model has none.
  rtkReceiverError ResetDifferential();
  [[nodiscard]] bool IsReferenceAccepted() const { return m_referenceAccepted; }
  [[nodiscard]] virtual bool SupportsGps() const { return true; }
  [[nodiscard]] virtual bool SupportsGlonass() const;
  [[nodiscard]] virtual bool SupportsSbas() const { return true; }
  [[nodiscard]] virtual bool SupportsGalileo() const;
  [[nodiscard]] virtual bool SupportsQzss() const { return false; }
  [[nodiscard]] virtual bool SupportsBeidou() const { return false; }

  // For the models and the tests.
  [[nodiscard]] MarkonLink& Link() { return m_link; }
  [[nodiscard]] const CMarkonRID& Identity() const { return m_identity; }
  [[nodiscard]] SetupState GetSetupState() const { return m_setupState; }
  [[nodiscard]] int GetControllerPort() const { return m_controllerPort; }
  [[nodiscard]] bool OutputsStarted() const { return m_outputsStarted; }
  [[nodiscard]] std::uint16_t FirmwareNumber() const { return m_firmware; }
  /// Reads the identity unless it is fresh; BadReply when the reply is malformed or has no option letters.
  rtkReceiverError ReadIdentity();
  /// Takes one streamed sentence, as the reading thread does; false when it is no data sentence.
  bool TakeDataSentence(const QString& sentence);
  void DecodeDatumPayload(const QByteArray& payload);

  /// Port letters "A" to "F".
  [[nodiscard]] static QString PortLetter(int port);
  /// -1 when the reply is not "$PVTXR,PRT,..."; reads the controller port's baud code too.
  int ParsePortReply(const QString& reply);

 protected:
  static constexpr int kGenericDevice = 55;
  /// The firmware from which the reference's antenna offsets are read with "ANP,RCV".
  static constexpr int kArpFirmware = 711;
  static constexpr int kPowerLimitTimeout = 5000;

  // Exchanges; a time-out left out is the model's.
  rtkReceiverError SendSetCommand(const QString& body, std::optional<std::chrono::milliseconds> timeout = {});
  rtkReceiverError SendQuery(const QString& body, const QString& expected, QString& reply,
                             std::optional<std::chrono::milliseconds> timeout = {});
  rtkReceiverError SendListQuery(const QString& body, QStringList& lines,
                                 std::optional<std::chrono::milliseconds> timeout = {});
  [[nodiscard]] bool PortIsOpen() const { return m_link.IsPortOpen(); }
  /// Ok when the reply's first fields are those given.
  [[nodiscard]] static bool RepliesWith(const QString& reply, QStringView first, QStringView second,
                                        QStringView third = {});
  /// Marks the identity stale and reads it until it answers, pausing between attempts; NoFreshData past the limit.
  rtkReceiverError WaitForIdentity(std::chrono::milliseconds limit, std::chrono::milliseconds pause);
  /// The provider's settings again, with the new baud rate.
  void ApplyControllerBaudRate(int baudRate, int parity);
  [[nodiscard]] int BaseTypeIndex() const;
  void SetBaseTypeIndex(int index);
  void ResetStatusRecord();
  /// "ANP,OWN" with the antenna's name, "UNKNOWN" for a manual antenna.
  rtkReceiverError SendOwnAntennaName(const CAntenna& antenna);
  /// The identity's GLONASS option, read unless fresh.
  [[nodiscard]] bool HasGlonassOption() const;
  /// The reference offset, read the way the firmware allows.
  rtkReceiverError UpdateReferenceOffset(bool& changed, int arpFirmware);
  // The brand options that the models define.
  [[nodiscard]] virtual bool HasBrandOptions() const { return false; }
  [[nodiscard]] virtual QStringList MemoryChoices() const { return {}; }
  [[nodiscard]] virtual int MemoryChoice() const { return 0; }
  /// Nothing for a choice outside the model's set.
  [[nodiscard]] virtual std::optional<int> MemoryOfChoice(int /*choice*/) const { return std::nullopt; }

  std::recursive_mutex m_operationLock;
  CMarkonRID m_identity;
  CMarkonPostProcessing m_recordingStatus;
  int m_recordingMemory = kInternalMemory;
  bool m_ggaOutputWanted = false;
  int m_confidenceChoice = 1;
  QString m_baseTypeName;
  std::atomic<std::uint16_t> m_firmware = 0;
  QString m_serialNumber;
  int m_controllerPort = kNoPort;

 private:
  rtkReceiverError Reset(QStringView command);
  rtkReceiverError StartOutputs();
  rtkReceiverError DisableHandshake(int port);
  rtkReceiverError RestartPeriodicOutputs();
  rtkReceiverError StartPeriodicOutput(const QString& message, std::chrono::milliseconds period);
  rtkReceiverError StopPeriodicOutputs();
  rtkReceiverError SetDynamics(int mode);
  rtkReceiverError SendBasePosition(double latitude, double longitude, double height);
  rtkReceiverError ApplyConfidenceLevel();
  rtkReceiverError SendBaseMessages(CorrectionFormat format);
  rtkReceiverError SendBaseTypeCommands();
  [[nodiscard]] bool IsGlonassTracked() const { return (m_trackingFlags & kGlonassBit) != 0; }
  rtkReceiverError RefreshStatus();
  rtkReceiverError RefreshRecordingStatus();
  [[nodiscard]] bool HasCurrentCorrections() const;
  std::optional<CRtkParameter> GetParameterValue(RtkParameters key);
  std::optional<CRtkParameter> CreateBaseline() const;
  /// The supported systems in the order they are switched.
  [[nodiscard]] std::vector<System> SupportedSystems() const;
  void SolutionCompleteCheck();
  // The reference station.
  rtkReceiverError CheckReferenceWithReset();
  rtkReceiverError CheckReferenceWithHold();
  /// Whether the reference changed, in its position, antenna, correction format or offset.
  rtkReceiverError RefreshReference(bool& changed);
  [[nodiscard]] std::chrono::milliseconds GetReferenceHoldTime() const;
  rtkReceiverError RefreshReferencePosition(bool& changed);
  rtkReceiverError RefreshReferenceAntenna(bool& changed);
  rtkReceiverError ReadReferencePosition(double& latitude, double& longitude, double& height);
  rtkReceiverError ReadAntennaOffsets();
  rtkReceiverError RefreshDifferentialStatus();
  [[nodiscard]] bool IsReferencePositionUsable() const;
  [[nodiscard]] bool IsReferenceComplete() const;
  [[nodiscard]] bool ReferenceOffsetApplies() const;
  void ResetRecords();

  MarkonLink m_link;
  std::atomic<bool> m_outputsStarted = false;
  bool m_initialised = false;
  int m_controllerBaudCode = 0;
  std::atomic<SetupState> m_setupState = SetupState::Neither;
  RoverNetworkMode m_roverNetworkMode = RoverNetworkMode::SingleBase;
  std::atomic<CorrectionFormat> m_roverCorrectionFormat = CorrectionFormat::Unset;
  std::atomic<int> m_baseType = -1;
  std::atomic<bool> m_occupying = false;
  std::uint32_t m_occupationStart = 0;
  int m_correctionOutputPort = kNoPort;
  /// 0 static, 1 stop-and-go; -1 before the first recording.
  int m_recordingMode = -1;
  /// -1 until a tracking set has been applied: every system then counts as tracked.
  unsigned m_trackingFlags = ~0U;

  CMarkonPOS m_position;
  CMarkonSAT m_satellites;
  CMarkonCPDPOS m_referencePosition;
  CMarkonCPDANT m_referenceAntenna;
  CMarkonGST m_statistics;
  CMarkonZDA m_time;
  CMarkonVEC m_vector;
  CMarkonDDS m_differential;
  CMarkonANPRCV m_antenna;
  CMarkonStatus m_status;

  std::recursive_mutex m_referenceLock;
  QString m_referenceStationId;
  std::atomic<bool> m_referenceAccepted = false;
  /// Metres between the reference's antenna reference point and the point its position refers to.
  double m_referenceOffset = kUnset;
  int m_differentialResetMark = -1;
  std::uint32_t m_referenceChangeTick = 0;

  std::mutex m_payloadLock;
  CDatumRTCMParameters m_datumParameters;
  CDatumRTCMResGrid m_datumResGrid;
};

}  // namespace rtk
