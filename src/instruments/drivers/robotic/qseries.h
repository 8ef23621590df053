#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

#include "instruments/drivers/packetlink/fi_commands.h"
#include "instruments/drivers/packetlink/link_thread.h"
#include "instruments/drivers/robotic/marlin.h"
#include "instruments/drivers/robotic/qseries_server.h"
#include "instruments/drivers/robotic/qseries_settings.h"
#include "instruments/drivers/robotic/robotic_data_record.h"
#include "instruments/drivers/robotic/robotic_instrument.h"
#include "instruments/instrument.h"

namespace instruments {

/// Where the Q-Series driver's connection stands. The numbers go into the trace log.
enum class QSeriesConnectionState {
  MQX_CON_UNKNOWN = 0,  ///< At the start, and after a reset or a shutdown.
  MQX_CON_FAILED_TO_CONNECT = 1,
  MQX_CON_WAITING = 2,  ///< Link layers of the link type are tried in turn.
  MQX_CON_SUSPENDED = 3,
  MQX_CON_USB_CONNECTING = 4,
  MQX_CON_USB_CONNECTED = 5,
  MQX_CON_SERIAL_CONNECTING = 6,
  MQX_CON_SERIAL_CONNECTED = 7,
  MQX_CON_RADIO_CONNECTING = 8,
  MQX_CON_RADIO_RECONNECTING = 9,
  MQX_CON_RADIO_CONNECTED = 10,
  MQX_CON_RADIO_DISCONNECTED = 11,  ///< The radio node is lost for the time being.
  MQX_CON_BLUETOOTH_CONNECTING = 12,
  MQX_CON_BLUETOOTH_RECONNECTING = 13,
  MQX_CON_BLUETOOTH_CONNECTED = 14,
  MQX_CON_BLUETOOTH_DISCONNECTED = 15,
  MQX_CON_INSTR_NOT_SUPPORTED = 16,  ///< The instrument answered, but this driver cannot work it.
};

[[nodiscard]] QString ConnectionStateName(QSeriesConnectionState state);

/// The Q-Series robotic total stations, reached through the outside packet-link server (qseries_server.h). The driver
/// enables the server's link layers until it reports the instrument's node, registers the program's function
/// interface on it and then exchanges FI requests, responses and events with the instrument.
///
/// Requests go out one at a time from any thread and block it until their response. The server's notices and
/// messages come on its own threads and only copy records, set events, change the connection state and start the
/// node connection thread. The driver's own threads watch for a node, register on it and draw the face-two display.
/// The settings are written by the user-interface thread and read by the others.
class CMorwickQx : public CRoboticInstrument {
 public:
  CMorwickQx(int brand, const QString& name);
  ~CMorwickQx() override;

  [[nodiscard]] QString GetInstBrandName() const override { return "Morwick Q / W Series"; }
  [[nodiscard]] std::uint32_t GetCaps(InstCaps query) const override;
  [[nodiscard]] std::vector<ModelChoice> GetModelChoices() const override;

  // Settings.

  void LoadSettings() override;
  [[nodiscard]] QSeriesSettings Settings() const { return m_settings.Get(); }
  /// Takes the settings and keeps them in the instrument's section.
  void StoreSettings(const QSeriesSettings& settings);
  bool SendSettingsToInstrument() override { return true; }
  /// Sends the instrument's new name when it differs from the one it gave, then the instrument settings, and keeps
  /// the settings. False when not connected or a request fails; the settings then go when a lost link is back.
  bool ApplyUserSettings(const QString& instrumentName);
  bool AddSettingsPages(CSettings& screen) override;
  /// The collimation page, its buttons at work.
  bool InsertCollimationPages(CSettings& screen) override;
  /// Sends the pages' values to the instrument when the settings screen closes with OK: to one that is connected, and
  /// to one that was connected as the screen opened, whose lost link then keeps the screen open with a message.
  bool SaveSettingsPages() override;
  /// The name that the General page gives the instrument, once the surveyor changed it there.
  void SetNameToApply(const QString& name) { m_nameToApply.Set(name); }
  [[nodiscard]] std::optional<QString> NameToApply() const { return m_nameToApply.Get(); }
  bool SetEdmType(TargetTypes type) override;
  std::optional<TargetTypes> GetEdmType() override;
  bool CheckOnDRData(const CShotData& shot) override;

  // The connection.

  /// Creates the packet-link server and starts watching for the instrument; false when the server cannot be had or
  /// a connection is already under way.
  bool Initialize();
  /// Starts the connection. The instrument stays in use without the server, and says that it is not connected.
  bool ApplyConnectionSettings() override;
  // Always true: the link and its threads end whatever the instrument answers, and the communications log has what it
  // met.
  void OnDeactivate() override { (void)SafeShutdown(); }
  /// Stops the threads and releases the server; always true.
  bool SafeShutdown();
  bool CheckOpenCom() override;
  bool SmartConnect() override;
  bool SmartDetect() override { return IsConnected(); }
  QString GetConnectionStatus() override;
  bool RadioWait() override { return WaitForRadio(); }
  /// Waits out a temporary loss of the node; true when it came back.
  bool WaitForRadio();
  void OnPowerEventSuspend() override;
  void OnPowerEventResume() override;
  bool CancelWait() override;
  void ClearCancel() override;
  void ResetCancelWait() { ClearCancel(); }
  [[nodiscard]] bool IsWaitCancelled() const override { return m_cancelEvent.isSet(); }
  // Always true: the link and its threads end whatever the instrument answers, and the communications log has what it
  // met.
  void StopConnectionThread() override { (void)SafeShutdown(); }

  [[nodiscard]] QSeriesConnectionState GetConnectionState() const { return m_ConnectionState; }
  [[nodiscard]] bool IsConnected() const override;
  [[nodiscard]] bool IsRadioConnected() const;
  [[nodiscard]] bool IsBluetoothConnected() const;

  // The link type and the radio.

  std::optional<int> GetQxLinkType() override;
  /// Keeps a new link type and starts the connection over on it; false for a type that does not exist.
  bool SetQxLinkType(int type) override;
  bool ResetQxConnectionAndLinkType() override;
  /// Keeps the link type without touching the connection.
  bool SetLinkTypeQuietly(int type);
  /// The channel and network, read from the instrument while it is connected. False when the instrument has no radio
  /// to read or does not answer; the values are then the kept ones.
  bool GetRadioParameters(int& channel, int& networkId);
  void SaveRadioSettings(int channel, int networkId);
  /// Keeps the values and sends them to an instrument that is connected; refused while the link itself is the radio.
  /// When the instrument does not take the change, the values kept before stand.
  bool ApplyRadioSettings(int channel, int networkId);
  /// Sends the values to the connected instrument; one that reports an error after the change gets its old ones back.
  bool ChangeInstrumentRadio(int channel, int networkId);
  bool SendRadioParameters(int channel, int networkId);
  /// Whether the instrument reported an error within the time since the event was last reset.
  [[nodiscard]] bool InstrumentReportedError(std::chrono::milliseconds wait) const;
  bool ShowRadioSettings() override;

  // The compensator calibration.

  /// Has the instrument level its compensator: 1 when it did; -1 to -4 for the reasons that it gives, 0 when it gives
  /// none or does not answer, -10 when not connected and -11 when over-tilt.
  int qxStartCompensatorCollimation();
  /// Has the instrument find the tilt offset of the given kind; true when it reports the result.
  bool qxStartCompensatorTiltOffset(std::uint8_t type);
  /// Drops the connection so that it is made again, now over the radio.
  void ResetConnectionForRadio() { ResetConnection(QSeriesConnectionState::MQX_CON_UNKNOWN); }
  [[nodiscard]] bool IsTemporarilyDisconnected() const;
  [[nodiscard]] bool IsReConnecting() const;
  [[nodiscard]] bool IsConnecting() const;
  [[nodiscard]] bool IsWaiting() const;
  [[nodiscard]] bool IsInstrumentNotSupported() const;
  [[nodiscard]] NodeDescriptor ActiveNode() const { return m_activeNode.Get(); }

  // Requests through the server. Each answers whether the instrument accepted it; the reply is then in the message.

  bool SendFIRequest(FIMessage& message) override { return SendFIRequest(message, kInstrumentFI); }
  /// To the instrument's interface, or to its camera's with kCameraFI.
  bool SendFIRequest(FIMessage& message, int fi);
  bool SendFICommand(std::uint16_t function, int fi = kInstrumentFI);
  bool SendFICommand8(std::uint16_t function, std::uint8_t value, int fi = kInstrumentFI);
  bool SendFICommand16(std::uint16_t function, std::uint16_t value, int fi = kInstrumentFI);
  bool SendFICommand32(std::uint16_t function, std::uint32_t value, int fi = kInstrumentFI);
  [[nodiscard]] FICommands& Commands() { return m_commands; }
  /// The request status of the long command that runs; TS_TIMEOUT after `timeout`, TS_FAIL when cancelled.
  int WaitForLongCommandResult(std::optional<std::chrono::milliseconds> timeout, bool cancellable) override;
  [[nodiscard]] bool IsLongCommandActive() const { return m_longCommandActive.isSet(); }
  [[nodiscard]] bool IsLongCommandPending() const override { return IsLongCommandActive(); }

  // What the server hands over, on its own threads.

  void OnSNPNotification(int code, const QString& text);
  void OnInternalComponentError(int code, const QString& text);
  void OnFIData(QByteArrayView bytes, std::uint8_t sourceFI);

  // The data record.

  [[nodiscard]] RoboticDataRecord GetLatestDataRecord() const;
  [[nodiscard]] RoboticDataRecord GetLatestDataRecord() override { return std::as_const(*this).GetLatestDataRecord(); }
  [[nodiscard]] std::optional<RoboticDataRecord> WaitForNewData(
      std::optional<std::chrono::milliseconds> timeout) override;
  [[nodiscard]] RoboticDataRecord GetLastMeasurementRecord() const override;
  /// The lock sound and target-lost notice of a lost target; also called while a shot waits.
  void OnTargetLost(int lockState, int measurementMode) override;
  [[nodiscard]] const ManualEvent& LinkGoneEvent() const override { return m_connectionLostEvent; }
  void OnTargetLocked(int lockState);
  void PromptRelock() override;
  /// The time that a shot last started, for the target-lost notice.
  void NoteShotStarted() override;

  // The instrument modes and the distance meter.

  std::vector<CEdmMode> GetEdmModes() override;
  std::optional<CEdmMode> GetEdmMode() override;
  bool SetEdmMode(const CEdmMode& mode) override;
  bool SetToFastEdmMode() override;
  /// 100 standard, 101 tracking, 103 precise; nothing when not connected.
  [[nodiscard]] std::optional<int> GetMeasurementModeCode();
  std::optional<double> GetDRStandardDeviation() override;
  std::optional<ReflectorlessRange> GetDRMinMaxScanRange() override;

  // Active targets with identities 1 to 8, and split vision.

  std::optional<int> GetTargetID() override { return m_targetId.load(); }
  /// Keeps the identity, which the search, tracking and instrument modes then use.
  bool SetTargetID(int id) override;
  std::optional<int> GetCurrentLockedTargetID() override;
  bool SetSplitVision(bool on, PrismTypes kind) override;
  std::optional<bool> GetSplitVision() override;
  bool SetPrismType(PrismTypes type) override;

  // What the instrument is.

  [[nodiscard]] FIConfiguration GetConfiguration() const { return m_configuration.Get(); }
  [[nodiscard]] FICapabilities CapabilityRecord() const { return m_capabilityRecord.Get(); }
  /// The instrument's name as it last gave it.
  [[nodiscard]] QString InstrumentName() const { return m_instrumentName.Get(); }
  /// The next service, as the General page shows it.
  [[nodiscard]] QString GetServiceText() const { return m_serviceText.Get(); }
  [[nodiscard]] CInstrumentPrecisions GetInstrumentPrecisionValues() const override;
  double GetInstrumentsAirPressure() override;
  double CalculatePpm(double celsius, double millibars) override;
  QString GetLinkStatus() override;
  QString GetBatteryStatus() override;
  std::optional<QString> GetReflectorlessName() override;
  bool CheckPowerOn() override { return IsConnected(); }
  bool HandleInstrumentCriticalErrorForRemote() override;
  /// Clears the face-two display when there are no lines; the display thread draws the others.
  bool DisplayFace2TextMultiLines(int newLines) override;

  // Target identity; used by the lock bookkeeping of the data events.

  [[nodiscard]] bool HasTargetId() const;
  /// Whether the instrument last read offers split vision.
  [[nodiscard]] bool OffersSplitVision() const;

 protected:
  void WriteProfile(ByteWriter& out) const override;
  bool ReadProfile(ByteReader& in) override;

  /// Writes the trace line of each change.
  void SetConnectionState(QSeriesConnectionState state);
  /// Makes the server; tests give one of their own.
  [[nodiscard]] virtual std::shared_ptr<ISNPSlave> CreateServer();

  // The binding to the server.

  bool InitializeSNP();
  bool CleanUpSNP();
  bool ResetSNP();
  void CloseLinkLayers();
  bool RegisterFIOnNode();
  bool UnregisterFIOnNode();
  void OnNodeFound(const NodeDescriptor& node);
  void OnNodeRemoved(const NodeDescriptor& node);
  void OnNodeTemporarilyRemoved(const NodeDescriptor& node);
  void OnNodeRestored(const NodeDescriptor& node);
  void OnFIResponse(const FIMessage& message);
  void OnFIEvent(const FIMessage& message);

  // The connection.

  bool StartWaitingForConnection();
  void ResetConnection(QSeriesConnectionState state);
  bool FinalInitialization(bool skipUnlock);
  /// Gives an instrument connected again the settings kept while its link was away; false when the link went again.
  bool SendPendingModes();

  // The data events.

  void DecodeDataEvent(const FIMessage& message);
  [[nodiscard]] bool IsDataRecordChanged(const RoboticDataRecord& record) const;
  void ProcessDataRecord(RoboticDataRecord record);

  /// The default screen with the program's shot values, or the program's own lines.
  void DrawFace2Display(bool newDistance, int extraWord);

 private:
  class CSNPCallback;
  class CMqxSNPCallback;
  class CFICallback;
  class CMqxNonCameraFICallback;

  [[nodiscard]] int GetInstrumentState() const override { return m_instrumentState; }
  [[nodiscard]] int GetRecordRequestStatus() const override;
  [[nodiscard]] FICapabilities GetCapabilities() const override { return m_capabilities.Get(); }
  [[nodiscard]] double GetCircleAdjustment() const override { return Settings().m_link.m_circleAdjustment; }

  /// Sends the instrument mode that the settings make, with the lights and target settings.
  bool ApplyInstrumentModes();
  /// ApplyUserSettings without keeping them for a link that is back.
  bool SendUserSettings(const QString& instrumentName);
  /// Whether the instrument's latest record shows it working with this target type; true when no record tells.
  [[nodiscard]] bool InstrumentRunsTargetType(int targetType) const;
  /// Before the first record of a connection, the modes just sent stand in the record for those the instrument runs.
  void TakeModesUntilTheFirstRecord(int working, int measurement, int target);

  // What the shared robotic operations take of this driver.

  bool qxSetInstrumentMode(int working, int measurement, int target) override;
  bool qxSetLaserPointer(bool on) override;
  [[nodiscard]] int LastSentTargetMode() const override { return GetLatestDataRecord().m_targetMode; }
  [[nodiscard]] RoboticSearchSettings SearchSettings() const override;
  void StoreCircleAdjustment(double adjustment) override;
  [[nodiscard]] int SearchTargetMode() const override;
  [[nodiscard]] bool HasRecentDistance() const override;
  [[nodiscard]] double LastKnownTargetDistance() const override { return m_lastSearchDistance; }
  void HoldLostSoundFor(std::chrono::milliseconds time) override;
  /// The loss is the lock-lost time of the bookkeeping.
  [[nodiscard]] bool IsLockLost() const override;
  void ForgetLockLoss() override;
  /// The target mode that the target type, the identity and split vision make.
  [[nodiscard]] int TargetModeOfSettings() const;
  /// The target type of an instrument that runs this target mode: 1 direct reflex, 2 the second reflectorless mode,
  /// 0 a prism of any kind.
  [[nodiscard]] static int TargetTypeOfMode(int targetMode);
  [[nodiscard]] int TrackLightMode() const;
  /// Keeps split vision for an instrument that is not connected: it goes with the modes it is given.
  bool KeepSplitVision(bool on);
  /// Switches the track light to a mode from 1 (off) to 4, and shows its state once the instrument took it. An
  /// instrument with its own light control is left alone.
  bool qxSetTracklightMode(int mode);
  void QueryServiceTime();
  void TakeCapabilities(const FICapabilities& capabilities);

  /// The server, or nothing; every call takes it afresh.
  [[nodiscard]] std::shared_ptr<ISNPSlave> Server() const { return m_SNPSlavePtr.Get(); }
  [[nodiscard]] bool EnableLayer(int layer, const char* enabling, const char* failure);
  void DisableLayer(int layer, std::atomic<bool>& flag, const char* text);
  [[nodiscard]] bool AnyLayerEnabled() const;
  void OnFIRequestTimeout(const FIMessage& message);
  [[nodiscard]] bool ConnectionLost() const { return m_connectionLostEvent.isSet(); }
  void StartNodeConnectionThread();
  void WaitForConnectionThread(std::stop_token stop);
  /// One pass over the four link layers; false when the watching is to end.
  void WatchPass(const std::stop_token& stop);
  void ConnectToNodeThread();
  void ConnectOnce();
  [[nodiscard]] bool ConnectToNode();
  void UpdateDisplay2Thread(std::stop_token stop);
  void StopThreads();

  void OnButtonEvent(FIMessage& event);
  void OnLongErrorEvent(FIMessage& event);
  void OnTraceStringEvent(const FIMessage& event);
  void OnTiltOffsetEvent(const FIMessage& event);
  void OnCorrectionEvent(FIMessage& event);
  void OnInstrumentErrorEvent();
  void SetStatus(const QString& text, std::optional<LockState> lock = std::nullopt);
  void ShowLevel(const RoboticDataRecord& record);
  void ShowStateAndLock(const RoboticDataRecord& record);
  void ShowLockField(const RoboticDataRecord& record);
  void ShowPower(const RoboticDataRecord& record, const RoboticDataRecord& previous);
  void HandOverShot(const RoboticDataRecord& record);
  [[nodiscard]] QString LockStatusText(int lockState, bool measuring, bool tracking, bool locked) const;
  [[nodiscard]] bool ShowsTargetId() const;
  /// With the bookkeeping mutex held.
  void MarkLockedSound();

  bool DrawBitmap(int x, int y, int width, int height, const QByteArray& packed);
  int DrawDisplayText(const QString& text, int x, int y);
  void DrawTextLines(const std::vector<CFace2Text>& lines);

  Guarded<QSeriesSettings> m_settings;
  std::vector<CEdmMode> m_edmModes;

  // The binding.
  Guarded<std::shared_ptr<ISNPSlave>> m_SNPSlavePtr;
  std::shared_ptr<CMqxSNPCallback> m_notificationSink;
  std::shared_ptr<CMqxNonCameraFICallback> m_dataSink;
  std::mutex m_sinkLock;
  Guarded<NodeDescriptor> m_activeNode;
  std::atomic<bool> m_usbEnabled = false;
  std::atomic<bool> m_radioEnabled = false;
  std::atomic<bool> m_serialEnabled = false;
  std::atomic<bool> m_bluetoothEnabled = false;
  ManualEvent m_FIRegisteredEvent;
  ManualEvent m_FIAlreadyRegisteredEvent;
  ManualEvent m_localFIInitializedEvent;
  ManualEvent m_cameraFIInitializedEvent;
  ManualEvent m_driverFIInitializedEvent;
  ManualEvent m_instrumentFIInitializedEvent;
  ManualEvent m_FIUnregisteredEvent;

  // The request in flight.
  std::mutex m_requestLock;
  std::mutex m_pendingLock;
  FIMessage* m_pendingRequest = nullptr;
  ManualEvent m_responseEvent;

  // The connection.
  std::atomic<QSeriesConnectionState> m_ConnectionState = QSeriesConnectionState::MQX_CON_UNKNOWN;
  std::atomic<bool> m_shutdown = false;
  std::mutex m_suspendLock;
  std::mutex m_threadLock;
  std::jthread m_waitingThread;
  std::thread m_nodeThread;
  std::atomic<bool> m_nodeThreadRunning = false;
  /// The instrument on the active node was read and set up whole: only then is the node known when it comes back.
  std::atomic<bool> m_nodeSetUp = false;
  /// Instrument settings were kept while its link was away: an instrument known already when it comes back is given
  /// them then, as it is not set up again.
  std::atomic<bool> m_modesPending = false;
  bool m_nodeThreadWanted = false;  ///< Under m_threadLock.
  std::jthread m_displayThread;
  ManualEvent m_startWatchingEvent;
  ManualEvent m_stopWatchingEvent;
  ManualEvent m_stopDisplayEvent;
  ManualEvent m_resetRequestEvent;
  ManualEvent m_connectionLostEvent;
  ManualEvent m_cancelEvent;
  Guarded<QString> m_notSupportedText;

  // What the instrument is.
  /// Set as the instrument is identified, read by the data thread as records come.
  Guarded<FICapabilities> m_capabilities;
  Guarded<FICapabilities> m_capabilityRecord;
  Guarded<FIConfiguration> m_configuration;
  Guarded<QString> m_instrumentName;
  Guarded<std::optional<QString>> m_nameToApply;
  /// The settings screen opened with the instrument connected, so its OK is for the instrument. Screen thread only.
  bool m_settingsForInstrument = false;
  Guarded<QString> m_serviceText;
  mutable std::atomic<bool> m_serviceWarning = false;

  // The data record and the events that come with it.
  mutable std::mutex m_dataLock;
  RoboticDataRecord m_currentRecord;
  RoboticDataRecord m_measurementRecord;
  bool m_hasRecord = false;
  std::atomic<int> m_instrumentState = IMSTATE_STANDBY;
  ManualEvent m_newDataEvent;
  /// Counts the records handled, so that a waiter not run within the new-data event's short signal still sees that
  /// one came while it waited.
  std::atomic<std::uint64_t> m_recordsHandled = 0;
  ManualEvent m_longCommandActive;
  ManualEvent m_longCommandResult;
  ManualEvent m_instrumentBalancedEvent;
  ManualEvent m_tiltOffsetEvent;
  ManualEvent m_trackerChannelEvent;
  ManualEvent m_instrumentErrorEvent;
  std::atomic<int> m_balancedResult = 0;
  std::atomic<int> m_balancedStatus = TS_FAIL;
  /// The channel the last scan named; none after an event cut before it.
  static constexpr int kNoTrackerChannel = -1;
  std::atomic<int> m_trackerChannel = 0;
  std::atomic<int> m_batteryWarningLevel = 0;
  std::atomic<double> m_lastSearchDistance = kUnset;
  std::atomic<long long> m_lastOverTiltSound = 0;
  std::optional<long long> m_lastOverTiltMessage;

  // Target identity and prism, as the search operations set them.
  std::atomic<int> m_targetId = 0;
  std::atomic<bool> m_splitVision = false;
  std::atomic<int> m_prismType = 1;

  /// The lock phases and the times of the lock sounds, in ticks of the library's clock; 0 is none.
  struct LockBookkeeping {
    int m_phase = 0;  ///< 0 none, 1 lost, 2 locked.
    int m_previousPhase = 0;
    long long m_lostTime = 0;
    long long m_acquiredTime = 0;
    long long m_lockedSoundTime = 0;
    long long m_lostSoundTime = 1;
    long long m_instrumentStateTime = 1;
    long long m_noticeTime = 0;
    long long m_lastShotTime = 0;
    bool m_suppressNextLockedSound = false;
    bool m_lostSoundGiven = false;
    bool m_noteLockOnLockedNotice = false;
    bool m_noteLockOnSearch = false;
    /// The loss, by its lost time, that the target-lost notice was given for.
    long long m_noticeGivenFor = 0;
  };
  mutable std::mutex m_lockBookkeepingMutex;
  LockBookkeeping m_lock;
  std::atomic<long long> m_lastDistanceTick = 0;
};

}  // namespace instruments
