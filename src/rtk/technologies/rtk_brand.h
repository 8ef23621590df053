#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <shared_mutex>

#include "rtk/receiver/rtk_receiver.h"
#include "rtk/technologies/rtk_technology.h"

namespace rtk {

/// The receiver object of the maker's own brand. It holds no protocol of its own: everything that depends on the
/// board goes to the one technology that the concrete brand's model table made for the receiver's model, and a
/// receiver without one answers NoReceiver (queries answer their neutral value). It owns the technology and hands it
/// the library's port between opening and closing it.
///
/// Used on the program's thread and the library's update thread, under the receiver lock; m_brandLock serialises the
/// board operations that take several exchanges, and m_qualityLock guards the occupation's quality record.
class CRtkBrand : public CRtkReceiver {
 public:
  explicit CRtkBrand(const QString& name);
  ~CRtkBrand() override;

  [[nodiscard]] CRtkTechnology* GetTechnology() const { return m_technology.get(); }

  // Models: the concrete brand has the table; here there are none.
  [[nodiscard]] bool IsValidModel(int /*model*/) const override { return false; }
  /// Replaces the technology by the class of a model number that the board reported. Ok, unchanged, when the
  /// technology already is of that number; NotSupported, leaving none, for a number that the brand does not know.
  virtual rtkReceiverError SwitchTechnology(TechnologyModel model, bool& changed);

  // Connection.
  /// Opens the port and starts the board's communication; the model's technology is made again if there is none.
  rtkReceiverError OpenPort(bool quiet) override;
  rtkReceiverError PrepareOpenedPort() override;
  rtkReceiverError PrepareClosePort() override;
  [[nodiscard]] bool IsIdentified() const { return m_identified; }
  [[nodiscard]] const CRtkReceiverInfo& GetLastReceiverInfo() const { return m_receiverInfo; }

  // Identification.
  rtkReceiverError GetReceiverInfo(CRtkReceiverInfo& info) override;
  rtkReceiverError GetReceiverInfoQuiet(CRtkReceiverInfo& info) override;
  /// The capability bits that the board reports now, kept as the stored capabilities.
  [[nodiscard]] unsigned BoardCapabilities();

  // Capabilities and features.
  [[nodiscard]] std::uint32_t GetCaps(rtkReceiverCaps query) const override;
  [[nodiscard]] bool IsMorwick() const override { return HasFeature(TechnologyFeature::MorwickCore); }
  [[nodiscard]] bool ReceiverSupportsFileUndelete() const override {
    return HasFeature(TechnologyFeature::FileUndelete);
  }
  [[nodiscard]] bool IsLoggingSetToHandHeld() override { return HasFeature(TechnologyFeature::LogsToHandheld); }
  [[nodiscard]] bool SupportsGlonass() const override { return HasFeature(TechnologyFeature::Glonass); }
  rtkReceiverError SupportsStopGo() override { return FeatureCheck(TechnologyFeature::StopAndGo); }
  /// Ok when the board has the switch, NotSupported when not.
  [[nodiscard]] rtkReceiverError CheckFeatureZero() const { return FeatureCheck(TechnologyFeature::FirstSwitch); }
  [[nodiscard]] rtkReceiverError CheckFeatureOne() const { return FeatureCheck(TechnologyFeature::SecondSwitch); }
  [[nodiscard]] bool StandaloneBase() const override;
  [[nodiscard]] bool UsingExternalAntenna() const override { return StatusFlag(TechnologyStatus::ExternalAntenna); }
  [[nodiscard]] bool NeedToStopLogging() override { return StatusFlag(TechnologyStatus::LoggingToStop); }
  [[nodiscard]] bool RtkBridgeEnabled() const override;
  /// No board data within the last 10 s.
  [[nodiscard]] bool IsBoardDataOld() const { return m_technology && !StatusFlag(TechnologyStatus::DataArriving); }

  // Correction formats.
  [[nodiscard]] CorrectionFormat GetDefaultCorrectionFormat() const override;
  [[nodiscard]] CorrectionFormat GetCompatibleCorrectionFormat(CorrectionFormat format) const override;
  rtkReceiverError GetCorrectionFormatList(std::vector<CorrectionFormat>& formats) override;
  [[nodiscard]] bool SupportsCorrectionFormat(CorrectionFormat format, int networkMode) const override;
  [[nodiscard]] bool SupportsStationIndex(rtkSetupType setupType, CorrectionFormat format) const override;

  // Link settings.
  [[nodiscard]] int GetMinBaudRate() const override;
  [[nodiscard]] int GetMaxBaudRate() const override;
  [[nodiscard]] int GetReceiverPortCount() const override;
  [[nodiscard]] QString GetReceiverPortName(int index) const override;
  rtkReceiverError GetPort(int& port) override;
  rtkReceiverError SetPortBaudRate(int receiverPort, int baudRate, int parity) override;
  rtkReceiverError SaveConfiguration();
  /// The modem's receiver port, then its line.
  rtkReceiverError SetModemPortComms(int port, int baudRate, int parity);
  rtkReceiverError GetReceiverMode(rtkReceiverMode& mode) override;
  rtkReceiverError EnableGgaOutput(bool on, int receiverPort) override;
  /// A positive logging value becomes 0 when the receiver cannot log raw data.
  rtkReceiverError CheckAndCorrectRxSettings(int& value) override;
  [[nodiscard]] bool CanLogRawData() const;

  // Data modems.
  [[nodiscard]] int GetDefaultModem(rtkSetupType setupType) const override;
  [[nodiscard]] QString GetCurrentModemName() const override;
  [[nodiscard]] int GetModemConnectionKind(int type) const;
  rtkReceiverError GetModemList(std::vector<int>& types);
  /// The board's links with their names, in the board's order.
  void FillModemTypeList(std::vector<CRtkOptionPair>& types) const override;
  /// What a link of the board serves, and always the setups for which the board makes it the default.
  [[nodiscard]] unsigned GetModemCaps(int type) const override;
  void GetModemCommDefaults(int type, int& port, int& baudRate, int& parity) const override;
  rtkReceiverError GetModemPortSettings(int type, int& port, int& baudRate, int& parity);
  rtkReceiverError GetDefaultModemPortSettings(int type, int& port, int& baudRate, int& parity);
  void SetModemPort(int port) override;
  /// Routes the pass-through to the modem's receiver port, with the port settings the board gives that modem.
  rtkReceiverError SelectDataModem(int type);
  rtkReceiverError PowerOnInternalModem() override;
  rtkReceiverError StartModemPassThrough();
  rtkReceiverError StopModemPassThrough();
  rtkReceiverError SendBoardModemCommand(const QString& command, QString& reply) override;
  /// Sends the command to the data modem through the board's pass-through and reads its answer, or a caster's
  /// behind it, until the answer is whole; the pass-through is closed again afterwards.
  rtkReceiverError WaitForModemReply(const QString& command, QString& reply) override;
  rtkReceiverError WriteCorrectionData(const CCorrectionDataBlock& block) override;

  // Satellites.
  rtkReceiverError EnableSv(rtkSvSystem system, int number) override;
  rtkReceiverError DisableSv(rtkSvSystem system, int number) override;
  rtkReceiverError EnableAllSv() override;
  rtkReceiverError GetSupportedSvTracking(unsigned& mask) override;
  rtkReceiverError GetSvTracking(unsigned& mask) override;
  rtkReceiverError SetSvTracking(unsigned mask) override;
  rtkReceiverError GetDefaultSvTracking(unsigned& mask) override;
  rtkReceiverError SetElevationCutoffAngleLive(int degrees) override;

  // Occupations.
  rtkReceiverError ResetKalmanFilter() override;
  [[nodiscard]] QString FormatEpochCounter(int first, int second, bool flag) const override;
  [[nodiscard]] QString EpochCounterTag(bool flag) const override;
  [[nodiscard]] bool PPIntervalSupported(int interval) override;
  rtkReceiverError StartPostProcessDataCollection(CRtkInputData& input, bool flag) override;
  rtkReceiverError StopPostProcessDataCollection(CRtkInputData input) override;

  // Receiver files.
  rtkReceiverError GetListOfRxFiles(std::vector<CRxFileInfo>& files) override;
  rtkReceiverError DownloadFile(const QString& name) override;
  rtkReceiverError DeleteFile(const QString& name) override;
  rtkReceiverError UndeleteFile(const QString& name) override;
  rtkReceiverError CopyFileFromInternalToExternal(const QString& name) override;
  rtkReceiverError GetFileStoreLocation(RtkFileStoreLocation& location) override;
  rtkReceiverError SetFileStoreLocation(RtkFileStoreLocation location) override;
  rtkReceiverError GetListOfStoreLocations(std::vector<RtkFileStoreLocation>& locations) override;

  // Antennas: the board's height, or the receiver base's where the board leaves it unset.
  [[nodiscard]] double AntennaHeightApc(const CAntenna& antenna) const override;
  [[nodiscard]] double AntennaHeightBroadcastPc(const CAntenna& antenna) const override;
  [[nodiscard]] double AntennaHeightRoverUsedPc(const CAntenna& antenna) const override;

  // Alerts and protection; without a technology these answer Failed.
  rtkReceiverError GetAlertsContacts(std::vector<CAlertsContact>& contacts) override;
  /// A contact without a slot is given a free one by the board.
  rtkReceiverError SaveAlertsContact(const CAlertsContact& contact) override;
  rtkReceiverError TestAlertContact(const CAlertsContact& contact) override;
  rtkReceiverError DeleteAlertContact(const CAlertsContact& contact) override;
  rtkReceiverError SaveAlertLevel(int level) override;
  rtkReceiverError GetEmailSettings(CEmailSettings& settings) override;
  rtkReceiverError SetEmailSettings(CEmailSettings settings) override;
  rtkReceiverError GetAntiTheftStatus(bool& on) override;
  rtkReceiverError EnableAntiTheft(const QString& password) override;
  rtkReceiverError DisableAntiTheft(const QString& password) override;
  rtkReceiverError GetAntiTheftPassword(QString& password) override;
  rtkReceiverError ChangeAntiTheftPassword(const QString& password) override;
  rtkReceiverError TestAntiTheft() override;
  rtkReceiverError GetPasswordProtectionState(RTK_PASSWORD_PROTECTION_STATE& state) override;
  rtkReceiverError SetPasswordProtection(const QString& password, RTK_PASSWORD_PROTECTION_STATE state) override;
  rtkReceiverError GetPasswordProtectionPassword(QString& password) override;

  // Level bubble and terminal.
  bool ToggleElectronLevelBubble(bool on) override;
  bool ElectronicLevelBubbleGetInfo(int& first, int& second, int& third, int& fourth) override;
  bool ElectronicLevelBubbleCalibStatus(RxLevelBubbleCalibStatus& status) override;
  [[nodiscard]] int GetElectronicLevelBubbleCalibStatus() override;
  bool ElectronicLevelBubbleSetAgeLimit(int limit) override;
  bool ElectronicLevelBubbleAutoNullCalib() override;
  bool ElectronicLevelBubbleRotateCalib_Start() override;
  bool ElectronicLevelBubbleRotateCalib_GetStatus(QString& progress, RotateCalibStatus& status) override;
  bool ElectronicLevelBubbleRotateCalib_Abort() override;
  void TerminalWindow_ToggleMode(bool on) override;
  void TerminalWindow_SendString(const QString& text) override;
  [[nodiscard]] QString TerminalWindow_Receive(std::chrono::milliseconds timeout) override;
  [[nodiscard]] bool TerminalWindow_IsInTerminalWindowMode() const override;

  // The correction service.
  rtkReceiverError StartNvqQuickStart(double latitude, double longitude, double height,
                                      const CAntenna& antenna) override;
  rtkReceiverError StopNvqQuickStart() override;
  rtkReceiverError CancelNvqQuickStart() override;
  rtkReceiverError NvqSubscriptionDaysLeft(int& days) override;
  void SaveNvqDatum(int datum) override;

  // The base that the board reports.
  rtkReceiverError GetBaseType(rtkBaseType& type) const override;
  [[nodiscard]] QString GetBaseId() const override;
  rtkReceiverError ReturnRTCMDatumParameters(CDatumRTCMParameters& parameters) override;
  rtkReceiverError ReturnRTCMDatumResGrid(CDatumRTCMResGrid& grid) override;

  // Resets: ReceiverRestarted closes the port.
  rtkReceiverError ResetReceiver();
  rtkReceiverError FactoryResetReceiver();
  rtkReceiverError ResetAction1() override { return ResetReceiver(); }
  rtkReceiverError ResetAction2() override { return FactoryResetReceiver(); }

  // Fixed answers.
  rtkReceiverError CheckValidSiteId(const QString& /*id*/) override { return rtkReceiverError::Ok; }
  rtkReceiverError CheckValidDescription(const QString& /*text*/) override { return rtkReceiverError::Ok; }
  [[nodiscard]] unsigned GetBaseAntennaDelay() const override { return 0; }

  // The board's own options for the settings screens: the first five, by position.
  [[nodiscard]] bool HasReceiverOption1() const override { return HasBrandOption(0); }
  [[nodiscard]] bool HasReceiverOption2() const override { return HasBrandOption(1); }
  [[nodiscard]] bool HasReceiverOption3() const override { return HasBrandOption(2); }
  [[nodiscard]] bool HasReceiverOption4() const override { return HasBrandOption(3); }
  [[nodiscard]] bool HasReceiverOption5() const override { return HasBrandOption(4); }
  void FillReceiverOption1Combo(framework::CCustomComboBox& box) const override { FillBrandOption(0, box); }
  void FillReceiverOption2Combo(framework::CCustomComboBox& box) const override { FillBrandOption(1, box); }
  void FillReceiverOption3Combo(framework::CCustomComboBox& box) const override { FillBrandOption(2, box); }
  void FillReceiverOption4Combo(framework::CCustomComboBox& box) const override { FillBrandOption(3, box); }
  void FillReceiverOption5Combo(framework::CCustomComboBox& box) const override { FillBrandOption(4, box); }
  [[nodiscard]] QString GetReceiverOption1Label() const override { return BrandOptionLabel(0); }
  [[nodiscard]] QString GetReceiverOption2Label() const override { return BrandOptionLabel(1); }
  [[nodiscard]] QString GetReceiverOption3Label() const override { return BrandOptionLabel(2); }
  [[nodiscard]] QString GetReceiverOption4Label() const override { return BrandOptionLabel(3); }
  [[nodiscard]] QString GetReceiverOption5Label() const override { return BrandOptionLabel(4); }
  void SetReceiverOptionValues(const std::array<int, 5>& values) override;
  void GetReceiverOptionValues(std::array<int, 5>& values) const override;

  // Setup sequences.
  rtkReceiverError ReceiverSet(rtkReceiverMode mode, CRtkInputData& input, CRtkPositionOutputData& position) override;
  rtkReceiverError InitializeRover() override;
  rtkReceiverError PresetRover() override;
  rtkReceiverError RoverReceiverSet(CRtkInputData& input) override;
  /// Only the off mode is accepted.
  rtkReceiverError ChangeReceiverMode(rtkReceiverMode mode);
  rtkReceiverError TurnReceiverToOffMode() override { return ChangeReceiverMode(rtkReceiverMode::Off); }
  /// Cancelled when the surveyor chooses not to stop.
  rtkReceiverError StopLoggingWithPrompt(bool ask);
  rtkReceiverError ShutDownLogging() override;
  rtkReceiverError StopReceiverLogging() override;
  rtkReceiverError StartDataCollection(CRtkInputData input) override;
  rtkReceiverError StopDataCollection(CRtkRawOutputData& raw, CRtkPositionOutputData& position) override;
  rtkReceiverError ConfigurePostProcessReceiver(CRtkInputData& input) override;
  rtkReceiverError AutoDetect(int dataCollectorPortIndex, int unused = 0) override;
  rtkReceiverError ShowRadioSettings(bool ask) override;
  rtkReceiverError ShowInternalRadioSettings() override;
  rtkReceiverError ConnectModemAsBase();
  rtkReceiverError DialCurrentModem(RTKMODEM_SELECTION link) override;
  rtkReceiverError HangUpCurrentModem(RTKMODEM_SELECTION link) override;
  rtkReceiverError SetNTRIPService(const CNTRIPServiceData* service, RTKMODEM_SELECTION link) override;
  /// The station id that every setup passes: -1 unless the switch is on and the board takes one.
  [[nodiscard]] int SetupStationId() const;

  // Results.
  rtkReceiverError ReturnGpsPosition(CRtkPositionOutputData& position) override;
  rtkReceiverError ReturnReceiverStatus(CRtkStatusOutputData& status) override;
  rtkReceiverError ReturnPostProcessStatus(CRtkStatusOutputData& status) override;
  rtkReceiverError ReturnSatInfo(CRtkSvOutputData& satellites) override;
  /// Fills a position from the board's values; Failed, with the status too, when they are missing or stale.
  rtkReceiverError FillPositionOutput(const CRtkParameterBlock& block, CRtkPositionOutputData& position);

  // Quality control of an occupation.
  rtkReceiverError StartQualityControl();
  void StopQualityControl();
  rtkReceiverError UpdateQualityControl();
  rtkReceiverError UpdateQualityControlFromBlock(const CRtkParameterBlock& block);
  [[nodiscard]] int ElapsedOccupationSeconds(const CQualityControl& quality) const;
  [[nodiscard]] bool IsQualityControlStarted() const;

  // The dialogue with a data modem behind the receiver.
  /// Writes the data and reads the reply into `buffer`, whose size becomes the count read. The radios of the current
  /// types 1, 5, 18, 21, 22 and 23 answer in framed packets, read until one is whole.
  rtkReceiverError ModemTransfer(const std::uint8_t* data, int count, std::uint8_t* buffer, std::uint32_t& size,
                                 std::chrono::milliseconds limit);
  rtkReceiverError TransferAtPort(int port, QByteArrayView data, std::uint8_t* buffer, std::uint32_t& size,
                                  std::chrono::milliseconds limit, bool framed) override;

  // The battery, where only the internal radio can measure it.
  /// Whether the radio's supply can be read now: an identified board with the feature, its link open, no
  /// pass-through running and no set-up under way.
  [[nodiscard]] bool CanReadRadioBattery() const;
  /// Reads the radio's supply voltage at most every 30 minutes, or at once when forced. Failed when it cannot be read
  /// now.
  rtkReceiverError UpdateRadioBatteryVoltage(bool force);
  /// ModemReplyNotRecognised when none of the expected texts arrives in time.
  rtkReceiverError ModemCommand(const QString& command, QString& reply, const QStringList& expected,
                                std::chrono::milliseconds limit);
  rtkReceiverError ModemCommandLine(const QString& command, QString& reply, std::chrono::milliseconds limit);
  /// NoModemAnswer when no final line arrives in time; the modem's echo and blank lines are passed over.
  rtkReceiverError ReadModemLine(QString& reply, const QString& command, std::chrono::milliseconds limit);

  /// Forgets the network's datum transformation, and the board its cached base.
  void ResetRtcmDatumData();
  /// NoIdentity when the receiver stays busy for 5 s.
  rtkReceiverError WaitUntilIdle();
  [[nodiscard]] CorrectionFormat GetDefaultCorrectionFormatOfBoard() const;

  /// The key lists of the three results, as the board is asked for them.
  [[nodiscard]] static const CRtkParameterList& PositionKeys();
  [[nodiscard]] static const CRtkParameterList& StatusKeys();
  [[nodiscard]] static const CRtkParameterList& SatelliteKeys();

 protected:
  /// Deletes the technology and takes the new one (which may be none), detached from the port.
  void ReplaceTechnology(std::unique_ptr<CRtkTechnology> technology);
  /// The class of a model number; none for a number the brand does not know.
  [[nodiscard]] virtual std::unique_ptr<CRtkTechnology> CreateTechnologyForModel(TechnologyModel /*model*/) const {
    return nullptr;
  }
  /// The model index of the row that a model number belongs to; -1 when none does.
  [[nodiscard]] virtual int ModelIndexOf(TechnologyModel /*model*/) const { return -1; }
  /// The brand options and cache texts, in the receiver's settings section.
  void LoadDriverSettings() override;
  void SaveDriverSettings() override;

 private:
  [[nodiscard]] bool HasFeature(TechnologyFeature feature) const;
  [[nodiscard]] rtkReceiverError FeatureCheck(TechnologyFeature feature) const;
  [[nodiscard]] bool StatusFlag(TechnologyStatus which) const;
  [[nodiscard]] bool HasBrandOption(int index) const;
  void FillBrandOption(int index, framework::CCustomComboBox& box) const;
  [[nodiscard]] QString BrandOptionLabel(int index) const;
  [[nodiscard]] rtkReceiverError IdentifyBoard(CRtkReceiverInfo& info);
  /// The anti-theft or the password dialog in its unlocking form; true when it ended with OK.
  bool AskToUnlock(rtkReceiverError protection);
  /// The board says which model it is, and gets that model's technology.
  rtkReceiverError IdentifyAndSwitch();
  /// On the technology's reading thread.
  void OnTechnologyNotice(TechnologyNotice notice);
  /// Closes the port when a reset lost the link.
  rtkReceiverError AfterReset(rtkReceiverError result);

  // Steps of the setup sequences.
  /// Routes the current modem and sets the speed and parity of its receiver port. A link without a port of its own is
  /// left alone or, with `followLink`, given those of the receiver's own link, which its corrections then travel on.
  void PrepareCurrentModemPort(bool followLink);
  rtkReceiverError StartRoverLink(CRtkDataModem& modem, bool sendGga, int ggaPort);
  rtkReceiverError HandleLogging(CRtkInputData& input);
  void OfferAntiTheft();
  void FillSetupInput(CRtkInputData& input) const;
  /// Whether the current link is one that the data collector runs itself, so that the board hears its corrections
  /// from the data collector.
  [[nodiscard]] bool CorrectionsComeThroughCollector() const;
  rtkReceiverError TryAutoDetectAt(int controllerPort, int baudRate, int parity, int& receiverPort);

  // Steps of the results.
  /// Holds the base position of RTCM 2.3 corrections steady; withheld values become unset.
  void FilterBasePosition(LatLngHt& base);
  void ClearBaseFilter();
  [[nodiscard]] bool UsesBackupRoverOptions(int correctionSource) const;
  void FillStatusOutput(const CRtkParameterBlock& block, CRtkStatusOutputData& status, bool postProcessing);
  rtkReceiverError ReturnStatus(CRtkStatusOutputData& status, bool postProcessing);
  rtkReceiverError WriteModemText(const QString& command);
  /// Reads what the modem sends within 1 ms into `reply`; false when nothing came.
  bool AppendModemBytes(QString& reply);

  LatLngHt m_heldBasePosition;
  LatLngHt m_otherBasePosition;
  std::uint32_t m_heldBaseTick = 0;
  std::unique_ptr<CRtkTechnology> m_technology;
  /// Held shared by a link's reader thread while it hands corrections to the technology, which is replaced only
  /// while it is held alone; the reader takes no other lock of the receiver, so that corrections go out between the
  /// steps of a setup.
  std::shared_mutex m_technologySwap;
  rtkReceiverMode m_receiverMode = rtkReceiverMode::Off;
  mutable std::mutex m_qualityLock;
  CQualityControl m_qualityControl;
  std::recursive_mutex m_brandLock;
  /// The internal radio's last supply voltage and when it was read; 0 is never.
  double m_radioBatteryVolts = 0;
  std::uint32_t m_radioBatteryTick = 0;
  bool m_identified = false;
  CRtkReceiverInfo m_receiverInfo;
};

}  // namespace rtk
