#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <utility>

#include "rtk/technologies/morwick/kpat_link.h"
#include "rtk/technologies/morwick/morwick_records.h"
#include "rtk/technologies/rtk_technology.h"
#include "rtk/technologies/rx_file_transfer.h"

namespace platform {
class File;
}

namespace rtk {

/// The technology of boards with the parent maker's core, which speak KPAT packets and stream their solutions as
/// output records. The models derive from it and answer their own capabilities, wiring and identity.
///
/// The link's reading thread fills the output records while the receiver's threads ask; each record has its own lock.
/// m_operationLock serialises the operations that take several exchanges.
class CMorwickTechnology : public CRtkTechnology {
 public:
  /// Feature-mask bits: the correction formats that the options allow.
  enum FeatureBit : std::uint32_t {
    kRtcm2 = 0x1,
    kRtcm3 = 0x2,
    kQtrx = 0x4,
    kQtrx2 = 0x8,
    kSqtrx = 0x80,
    kSqtrx2 = 0x100,
    kNvq = 0x200,
    kRtcm32 = 0x400,
  };
  static constexpr std::uint8_t kNoPort = 255;

  CMorwickTechnology();
  ~CMorwickTechnology() override;

  [[nodiscard]] TechnologyModel GetModelNumber() const override { return TechnologyModel::None; }
  [[nodiscard]] std::uint32_t GetCaps(rtkReceiverCaps /*capability*/) const override { return 0; }
  [[nodiscard]] bool HasFeature(TechnologyFeature feature) const override;
  void GetSetupTypeList(std::vector<rtkSetupType>& types) const override;
  [[nodiscard]] QString GetSetupTypeName(rtkSetupType type) const override;
  [[nodiscard]] CorrectionFormat GetDefaultCorrectionFormat() const override { return CorrectionFormat::QtrPlus; }
  void GetCorrectionFormatList(std::vector<CorrectionFormat>& formats) const override;
  [[nodiscard]] CorrectionFormat GetCompatibleCorrectionFormat(CorrectionFormat wanted) const override;
  [[nodiscard]] bool IsCorrectionFormatUsable(CorrectionFormat format, int linkKind) const override;
  void GetBaudRateList(std::vector<int>& baudRates, std::vector<int>& parities) const override;
  void GetPortNameList(QStringList& names) const override;
  [[nodiscard]] bool SupportsStationId(rtkSetupType /*type*/, CorrectionFormat /*format*/) const override {
    return true;
  }

  rtkReceiverError SetupBase(CorrectionFormat format, CRtkInputData& input) override;
  rtkReceiverError SetupRover(CorrectionFormat format, CRtkInputData& input) override;
  /// Forgets the base and the network's datum transformation.
  void ResetCachedData() override;
  rtkReceiverError ResetToRover() override;
  rtkReceiverError SaveConfiguration() override { return rtkReceiverError::Ok; }

  rtkReceiverError SetElevationCutoff(double degrees) override;
  rtkReceiverError EnableSv(rtkSvSystem system, int prn) override;
  rtkReceiverError DisableSv(rtkSvSystem system, int prn) override;
  rtkReceiverError EnableAllSv() override;
  rtkReceiverError GetSupportedSvTracking(unsigned& mask) override;
  rtkReceiverError GetSvTracking(unsigned& mask) override;
  rtkReceiverError SetSvTracking(unsigned mask) override;
  rtkReceiverError GetDefaultSvTracking(unsigned& mask) override;

  int SetModemPort(int receiverPort) override;
  void SetModemReadTimeout(std::uint32_t milliseconds) override { m_passThroughTimeout = milliseconds; }
  rtkReceiverError StartModemPassThrough() override { return SwitchPassThrough(true); }
  rtkReceiverError StopModemPassThrough() override { return SwitchPassThrough(false); }
  void FlushModemData() override;
  rtkReceiverError ReadModemData(std::uint8_t* buffer, std::uint32_t size, std::uint32_t& count) override;
  rtkReceiverError WriteModemData(const std::uint8_t* bytes, int count) override;
  rtkReceiverError SetInternalRadioPower(bool /*on*/) override { return rtkReceiverError::NotSupported; }
  rtkReceiverError SetGgaOutput(int receiverPort, bool on) override;
  rtkReceiverError GetModemList(std::vector<int>& types) override;
  [[nodiscard]] QString GetModemName(int modemType) const override;
  [[nodiscard]] int GetModemConnectionKind(int modemType) const override;
  rtkReceiverError GetDefaultModemPortSettings(int modemType, int& port, int& baudRate, int& parity) override;
  rtkReceiverError GetModemPortSettings(int /*type*/, int& /*port*/, int& /*baud*/, int& /*parity*/) override {
    return rtkReceiverError::Ok;
  }
  [[nodiscard]] int GetDefaultModem(rtkSetupType setupType) const override;
  rtkReceiverError SendModemCommand(const QString& /*command*/, QString& /*reply*/) override {
    return rtkReceiverError::NotSupported;
  }

  rtkReceiverError GetReceiverInfo(CRtkReceiverInfo& info) override;
  rtkReceiverError GetParameter(RtkParameters key, CRtkParameterContainer& value) override;
  rtkReceiverError GetParameters(const CRtkParameterList& keys, CRtkParameterBlock& block) override;
  [[nodiscard]] bool GetStatusFlag(TechnologyStatus which) override;
  void ReadRawData(framework::CCircularBuffer& /*buffer*/) override {}
  [[nodiscard]] int GetBatteryLevel(double /*volts*/, std::uint32_t /*tick*/) override { return 0; }

  // Occupations and the receiver's own logging.
  /// Marks the point in the receiver's record; a stop-and-go occupation also stops the receiver on the point.
  rtkReceiverError StartDataCollection(CRtkInputData& input) override;
  rtkReceiverError StopDataCollection(CRtkInputData& input) override;
  rtkReceiverError ResetKalmanFilter() override;
  /// The epochs as minutes and seconds of the logging interval.
  [[nodiscard]] QString FormatEpochCounter(int first, int epochs, bool flag) override;
  [[nodiscard]] QString EpochCounterTag(bool flag) const override;
  /// NotSupported without the logging option, MemoryNotReady when the memory is short, LoggingNotStarted when the
  /// receiver does not report logging within 10 s.
  rtkReceiverError StartLogging(CRtkInputData& input) override;
  rtkReceiverError StopLogging() override;
  /// BadReply, Busy, after ten failed attempts.
  rtkReceiverError GetListOfRxFiles(std::vector<CRxFileInfo>& files) override;
  /// Copies a receiver file into the job folder. DialogCancelled when the surveyor cancels or there is no room,
  /// FileTransferFailed when the copy fails; a file copied in part is deleted.
  rtkReceiverError DownloadFile(const QString& name) override;
  /// Borrowed; the screens serve when none is set.
  void SetFileTransferHost(RxFileTransferHost* host) { m_transferHost = host; }
  rtkReceiverError DeleteFile(const QString& name) override;
  rtkReceiverError UndeleteFile(const QString& name) override;

  rtkReceiverError SendCorrectionData(CCorrectionDataBlock block) override;

  void SetComProvider(framework::CComProvider* provider) override { m_link.SetProvider(provider); }
  rtkReceiverError StartCommunication() override;
  rtkReceiverError StopCommunication() override;
  int StopReaderThread() override;
  rtkReceiverError GetConnectedPort(int& port) override;
  rtkReceiverError Identify(QString& name, TechnologyModel& model, int& capabilities) override;
  rtkReceiverError DetectComSettings(int& port, int& baudRate, int& parity) override;
  rtkReceiverError SetPortBaudRate(int receiverPort, int& baudRate, int& parity) override;
  rtkReceiverError ResetReceiver() override { return Reset(kResetOption); }
  rtkReceiverError FactoryResetReceiver() override { return Reset(kFactoryResetOption); }

  /// The feature mask, kept between sessions.
  [[nodiscard]] int GetCacheDataCount() const override { return 1; }
  [[nodiscard]] QString GetCacheData(int index) const override;
  void SetCacheData(int index, const QString& text) override;

  [[nodiscard]] int GetBrandOptionCount() const override { return 0; }
  [[nodiscard]] QString GetBrandOptionName(int /*index*/) const override { return {}; }
  void GetBrandOptionChoices(int /*index*/, QStringList& choices) const override { choices.clear(); }
  [[nodiscard]] int GetBrandOptionValue(int /*index*/) const override {
    return static_cast<int>(rtkReceiverError::NotSupported);
  }
  void SetBrandOptionValue(int /*index*/, int /*value*/) override {}

  /// The slant-reduced height with the vertical offset and the phase centre's height; unset when it cannot be
  /// reduced.
  [[nodiscard]] double AntennaHeightApc(const CAntenna& antenna) const override;
  [[nodiscard]] double AntennaHeightBroadcastPc(const CAntenna& antenna) const override {
    return antenna.AntennaHeightReferencePc();
  }
  [[nodiscard]] double AntennaHeightRoverUsedPc(const CAntenna& antenna) const override {
    return antenna.AntennaHeightReferencePc();
  }
  /// Starts the correction service from a known position: the antenna's phase centre, Earth-centred.
  rtkReceiverError StartNvqQuickStart(double latitude, double longitude, double height, CAntenna antenna) override;
  rtkReceiverError StopNvqQuickStart() override;
  rtkReceiverError CancelNvqQuickStart() override;
  rtkReceiverError GetNvqDatum(int& datum) override {
    datum = kMorwickNvqDatum;
    return rtkReceiverError::Ok;
  }

  /// The board's own numbers of a system's satellites; NotSupported, with an empty range, for another system.
  rtkReceiverError GetReceiverPrnRange(rtkSvSystem system, int& first, int& last) const;
  /// 4, 5 or 11 for the product names of the models; 0 for any other.
  [[nodiscard]] static TechnologyModel GetModelFromProductName(const QString& name);

  // The board's records, for the models and the tests.
  [[nodiscard]] const CBreakret& Identity() const { return m_identity; }
  [[nodiscard]] const CRetopt& Options() const { return m_options; }
  [[nodiscard]] const CRserial& Serial() const { return m_serial; }
  [[nodiscard]] std::uint32_t FeatureMask() const { return m_featureMask; }
  [[nodiscard]] std::uint8_t DataPort() const { return m_dataPort; }
  [[nodiscard]] std::uint32_t PassThroughTimeout() const { return m_passThroughTimeout; }
  [[nodiscard]] KpatLink& Link() { return m_link; }
  /// Decodes output that the board streams; the link's reading thread calls it.
  void OnOutput(const CKpatPacket& packet);

 protected:
  static constexpr std::uint8_t kResetOption = 0;
  static constexpr std::uint8_t kFactoryResetOption = 2;

  // Steps that the models change.
  /// The satellite systems message, laid out by each model; NotSupported here.
  virtual rtkReceiverError SetSatelliteSystems(unsigned /*mask*/) { return rtkReceiverError::NotSupported; }
  /// Feature bits from the options.
  virtual void UpdateFeatureMask();
  virtual unsigned GetOptionsMask() const;
  virtual int BoardPortToPortIndex(int port) const { return port; }
  virtual int PortIndexToBoardPort(int index) const { return index; }
  virtual rtkReceiverError StopStreamingOutputs();
  /// How long a reset takes before the board answers again.
  [[nodiscard]] virtual std::chrono::milliseconds ResetAnswerLimit() const;
  [[nodiscard]] virtual bool ResetChecksConnection() const { return true; }
  [[nodiscard]] virtual int GetIdentityPort() const;
  /// Reads the survey status and the logging interval when the status is not current.
  virtual rtkReceiverError UpdateSurveyStatus();
  /// The survey status alone, into its record, under the record's lock.
  rtkReceiverError QuerySurveyStatus();
  /// The logging run of the receiver's own memory; the Meridia 25 has its own messages.
  virtual rtkReceiverError StartLoggingSession(const CRtkInputData& input);
  virtual rtkReceiverError StopLoggingSession();
  /// KB that logging needs free.
  [[nodiscard]] virtual std::uint32_t GetMinimumFreeMemory() const { return 300; }
  /// During a rover setup on the modem's own port, the GGA output moves to the other port when the option says so.
  virtual rtkReceiverError SwitchModemPort();
  rtkReceiverError RestoreModemPort();
  /// The battery in percent; the receiver status here, the companion processor on the later models.
  virtual rtkReceiverError ReadBatteryPercent(int& percent);
  [[nodiscard]] virtual int GetLowBatteryPercent() const { return 15; }
  /// A query of the companion processor: data 10 and the sub-type, answered by 10 and the reply's sub-type.
  rtkReceiverError QueryCompanion(std::uint8_t subType, QByteArrayView extra, std::uint8_t replySubType,
                                  QByteArray& reply, std::chrono::milliseconds timeout);
  /// Whether the GGA output goes to the modem's port; the Meridia 50's brand option.
  bool m_switchModemPort = false;
  std::uint8_t m_modemPort = kNoPort;
  /// Standing on a point (start), or moving (stop).
  rtkReceiverError StartOrStopSurvey(bool stop);
  rtkReceiverError SendPointInfo(const QString& name, const CAntenna& antenna, const QString& second,
                                 const QString& third);
  rtkReceiverError WaitForSurveyState(std::uint32_t state);
  [[nodiscard]] bool IsReceiverLogging();
  CSurveyStatRet m_surveyStatus;

  // Exchanges and records.
  rtkReceiverError Command(CKpatPacket& packet) { return m_link.SendAndWaitForAck(packet); }
  rtkReceiverError Query(CKpatPacket& request, std::uint8_t replyType, CKpatPacket& reply) {
    return m_link.SendAndWaitForReply(request, replyType, reply);
  }
  rtkReceiverError EnsureIdentity();
  /// Reads what the receiver's status needs and switches the streaming outputs on; run after identification.
  rtkReceiverError RefreshIdentity();
  rtkReceiverError EnsureOptions();
  rtkReceiverError EnsureSerial();
  rtkReceiverError QuerySerial(CRserial& record);
  rtkReceiverError EnsureRtkStatus();
  /// The receiver-status record, asked again once it is no longer current.
  rtkReceiverError EnsureReceiverStatus();
  rtkReceiverError StartStreamingOutputs();
  [[nodiscard]] bool NeedsStreamingOutputs() const;
  rtkReceiverError SetPortSettings(int port, int baudRate, int parity);
  rtkReceiverError SetPortFunction(int port, bool on, std::uint8_t kind, std::uint16_t rate, std::uint8_t subKind = 0,
                                   std::optional<std::uint8_t> extra = std::nullopt);
  /// The output records of an application file, retried for 1.5 s.
  rtkReceiverError SendOutputRecords(const QByteArray& records);
  /// One output record: kind, port, rate code, offset and sub-kind.
  [[nodiscard]] static QByteArray OutputRecord(std::uint8_t kind, int port, std::uint8_t rate, std::uint8_t subKind);
  [[nodiscard]] bool PortIsOpen() const { return m_link.IsPortOpen(); }

  std::recursive_mutex m_operationLock;
  std::uint32_t m_featureMask = 0;
  unsigned m_svSystemMask = ~0U;
  CRserial m_serial;

 private:
  [[nodiscard]] bool HasFeatureBits(std::uint32_t bits) const { return (m_featureMask & bits) != 0; }
  rtkReceiverError SwitchPassThrough(bool on);
  rtkReceiverError Reset(std::uint8_t option);
  rtkReceiverError ProbeUntilAnswer(std::chrono::milliseconds limit, std::chrono::milliseconds pause);
  rtkReceiverError SendElevationMask(int degrees);
  rtkReceiverError SetSvEnabled(bool enable, rtkSvSystem system, int prn);
  rtkReceiverError SwitchPortOutputsOff();
  rtkReceiverError SwitchCorrectionPortsOff();
  rtkReceiverError SetRoverCorrectionPort(int port, bool on, bool rtcm);
  std::optional<CRtkParameter> CreateParameter(RtkParameters key);
  /// The handheld's precision, worked out anew when a new sigma record came.
  [[nodiscard]] bool ComputePrecision(const QString& version);
  [[nodiscard]] std::optional<CRtkParameter> CreateBaseline();
  std::optional<CRtkParameter> CreateBatteryPercent();
  /// Reads the base when the board has a new one; Failed while a network's real base is awaited.
  rtkReceiverError RefreshBasePosition();
  [[nodiscard]] bool IsBaseWaitNeeded() const;
  void DecodeDatumMessage(const CKpatPacket& packet);
  rtkReceiverError CloseReceiverFile(std::chrono::milliseconds wait);
  rtkReceiverError QueryFileSize(const QString& name, std::uint32_t& size);
  /// Copies the file's bytes from `offset` on into `local`; `copied` counts them.
  rtkReceiverError SetPortLink(std::uint8_t first, std::uint8_t second);
  /// Companion packets of the lead bytes and as much of the data as each can carry, inverted bit by bit if asked.
  rtkReceiverError SendWrappedCorrections(QByteArrayView data, QByteArrayView lead, bool inverted);
  rtkReceiverError ReadFileBlock(const QString& name, std::uint32_t offset, std::uint32_t length, platform::File& local,
                                 std::uint32_t& copied, RxFileTransferHost& host);
  void CheckLowMemory();
  /// Whether every record of the assembled output ends within it.
  [[nodiscard]] static bool RecordsEndWithin(QByteArrayView assembled);
  void DecodeOutput(QByteArrayView assembled);
  /// Decodes each record of one output in turn; the caller holds the records' locks.
  void DecodeRecords(QByteArrayView assembled, bool& batteryMemoryDecoded);

  KpatLink m_link;
  CBreakret m_identity;
  CRetopt m_options;
  CRetRtkStat m_rtkStatus;
  CZwokPositionTime m_positionTime;
  CZwokLatLngHt m_latLngHt;
  CZwokPdopInfo m_pdop;
  CZwokEcefDelta m_ecefDelta;
  CZwokPositionVcvInfo m_positionVcv;
  CZwokPositionSigmaInfo m_positionSigma;
  CHandRmsCalculator m_handRms;
  CZwokBatteryMemoryInfo m_batteryMemory;
  CZwokPositionTypeInformation m_positionType;
  CRecstat1 m_receiverStatus;
  CChanctrl m_channelControl;
  CWaasControl m_sbasControl;
  CRetbase m_base;

  // The base whose corrections the rover uses, as the board last reported it.
  std::mutex m_basePositionLock;
  CRtkPosition m_basePosition;
  CAntenna m_baseAntenna;
  int m_basePositionSource = -1;
  QString m_baseName;
  bool m_basePositionKnown = false;
  /// A network's base may first send a provisional position; the rover waits up to 90 s for the real one.
  std::optional<std::uint32_t> m_baseWaitTick;
  std::optional<std::uint32_t> m_baseFailureTick;
  int m_roverCorrectionMode = 0;
  bool m_roverNetwork = false;

  RxFileTransferHost* m_transferHost = nullptr;
  std::mutex m_datumLock;
  CDatumRTCMParameters m_datumParameters;
  CDatumRTCMResGrid m_datumResGrid;
  bool m_lowBatteryWarned = false;
  std::atomic<bool> m_lowMemoryWarned = false;
  CZwokSvInfoList m_satellites;
  std::mutex m_assemblyLock;
  QByteArray m_assembly;
  /// The page that the output being gathered needs next, and its last page; none while the next page 0 is awaited.
  std::optional<std::pair<int, int>> m_assemblyPages;
  /// Counts the outputs taken in, so that a reader can tell when a new epoch arrived while it read.
  std::atomic<std::uint32_t> m_epoch{0};
  /// The output the precision was last worked out for; guarded by the precision calculator's lock.
  std::uint32_t m_precisionEpoch = 0;

  std::atomic<bool> m_outputsOn = false;
  std::atomic<std::uint8_t> m_dataPort = kNoPort;
  std::atomic<std::uint32_t> m_passThroughTimeout = 1500;
  std::mutex m_passThroughLock;
  QByteArray m_passThroughData;
  std::atomic<bool> m_passThrough = false;
  int m_linkQuality = 0;
  bool m_correctionsFresh = false;
  double m_correctionAge = 0;
  std::uint32_t m_lastCorrectionTime = 0;
  std::atomic<std::uint32_t> m_lastCorrectionSentTick = 0;
  /// An occupation of this technology runs.
  std::atomic<bool> m_logging = false;
  /// Seconds between logged epochs, as the survey status last said.
  double m_epochInterval = 0;
};

}  // namespace rtk
