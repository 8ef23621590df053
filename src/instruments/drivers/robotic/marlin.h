#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

#include "instruments/brands.h"
#include "instruments/drivers/packetlink/snp.h"
#include "instruments/drivers/robotic/marlin_connection_state.h"
#include "instruments/drivers/robotic/marlin_display_icons.h"
#include "instruments/drivers/robotic/marlin_instrument_modes.h"
#include "instruments/drivers/robotic/marlin_settings.h"
#include "instruments/drivers/robotic/robotic_instrument.h"

namespace instruments {

class SNPComm;

/// The Marlin robotic total stations, worked with FI requests over the packet link. The driver keeps its settings,
/// the state of its connection and the newest data record.
///
/// Requests go out one at a time from any thread and block it until their response; responses and events come in on
/// the packet link's reader thread through OnFIResponse and OnFIEvent, which only copy records, set events and post
/// instrument messages. The settings are written by the user-interface thread and read by the connection threads.
class CCvMarlin : public CRoboticInstrument,
                  public SNPMessageConsumer,
                  public ConnectMessageConsumer,
                  public SNPHousekeepingEventConsumer {
 public:
  /// The data record's target modes.
  static constexpr int kPrismTargetMode = 2;
  static constexpr int kReflectorlessTargetMode = 1;
  /// The driver's address on the packet link, and the instrument's.
  static constexpr std::uint8_t kDriverAddress = 2;
  static constexpr std::uint8_t kNodeAddress = 1;

  CCvMarlin(int brand, const QString& name);
  ~CCvMarlin() override;

  [[nodiscard]] QString GetInstBrandName() const override { return kFamilyBrandName; }
  [[nodiscard]] std::uint32_t GetCaps(InstCaps query) const override;
  [[nodiscard]] std::vector<ModelChoice> GetModelChoices() const override;

  void LoadSettings() override;
  [[nodiscard]] MarlinSettings Settings() const { return m_settings.Get(); }
  /// Takes the settings and keeps them in the instrument's section.
  void StoreSettings(const MarlinSettings& settings);

  /// Starts the connection. The instrument stays in use when it is already connected, connecting or suspended, or
  /// when a failed attempt is still being reset.
  bool ApplyConnectionSettings() override {
    (void)Initialize();
    return true;
  }
  /// Starts watching the link layers of the link type for the instrument, and the display thread; false while the
  /// driver is connected, connecting or suspended.
  bool Initialize();
  /// The layers of the packet link that the driver watches for the instrument.
  enum class LinkLayer { Usb = 2, Bluetooth = 3, Radio = 4, Serial = 5 };
  /// Waits, with a box that the surveyor may cancel, until the instrument is connected.
  bool SmartConnect() override;
  void OnDeactivate() override;
  /// Stops the driver's threads and lets the link go; always true.
  bool SafeShutdown();
  bool CheckOpenCom() override;
  bool CancelWait() override;
  void ClearCancel() override;
  void ResetCancelWait() { ClearCancel(); }
  bool SmartDetect() override { return IsConnected(); }
  QString GetConnectionStatus() override;
  bool RadioWait() override { return WaitForRadio(); }
  /// Waits out a temporary loss of the link; true when the link came back.
  bool WaitForRadio();
  void OnPowerEventSuspend() override;
  void OnPowerEventResume() override;

  [[nodiscard]] MarlinConnectionState GetConnectionState() const { return m_ConnectionState; }
  [[nodiscard]] bool IsCableConnected() const { return IsCableConnectedState(m_ConnectionState); }
  [[nodiscard]] bool IsRadioConnected() const {
    return m_ConnectionState == MarlinConnectionState::CVM_CON_RADIO_CONNECTED;
  }
  [[nodiscard]] bool IsReConnecting() const;
  [[nodiscard]] bool IsConnected() const override { return IsConnectedState(m_ConnectionState); }
  [[nodiscard]] bool IsConnecting() const { return IsConnectingState(m_ConnectionState); }
  [[nodiscard]] bool IsWaiting() const { return IsWaitingState(m_ConnectionState); }
  [[nodiscard]] bool IsTemporarilyDisconnected() const { return IsTemporarilyDisconnectedState(m_ConnectionState); }
  [[nodiscard]] bool IsInstrumentNotSupported() const {
    return m_ConnectionState == MarlinConnectionState::CVM_CON_INSTR_NOT_SUPPORTED;
  }
  /// Drops the link, if there is one, and starts watching for the instrument again in the given state.
  /// As SetConnectionState, unless a suspend has come meanwhile.
  void SetConnectionStateUnlessSuspended(MarlinConnectionState next);
  void ResetConnection(MarlinConnectionState state);

  std::vector<CEdmMode> GetEdmModes() override;
  std::optional<CEdmMode> GetEdmMode() override;
  bool SetEdmMode(const CEdmMode& mode) override;
  bool SetToFastEdmMode() override;
  /// 100 single, 101 tracking, 103 continuous; nothing when not connected.
  [[nodiscard]] std::optional<int> GetMeasurementModeCode();
  [[nodiscard]] MarlinInstrumentModes LastSentModes() const { return m_lastSentModes.Get(); }
  /// The track light and the laser pointer exclude each other: switching one on switches the other off.
  bool TrackLight(bool on) override;
  bool LaserPointer(ICLaserPointer mode) override;
  std::optional<ICLaserPointer> GetLaserPointerState() override;
  bool SetEdmType(TargetTypes type) override;
  std::optional<TargetTypes> GetEdmType() override;
  /// The prism's kind, which the program chooses among, tells only the program's reductions: the instrument measures
  /// alike to each, and there is nothing to send.
  bool SetPrismType(PrismTypes) override { return true; }
  bool CheckOnDRData(const CShotData& shot) override;
  bool SendSettingsToInstrument() override { return true; }
  /// Sends what the settings screen changed: the instrument's name when it differs, then the instrument modes, or
  /// only the lights when the modes are those already sent; then keeps the settings. False when not connected or a
  /// request fails; the settings then go when a lost link is back.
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
  /// What the instrument said it is when it was connected.
  [[nodiscard]] FIConfiguration GetConfiguration() const { return m_configuration.Get(); }

  // Requests. Each answers whether the instrument accepted it; the reply is then in the message.

  bool SendFIRequest(FIMessage& message) override;
  bool SendFICommand(std::uint16_t function);
  bool SendFICommand8(std::uint16_t function, std::uint8_t value);
  bool SendFICommand16(std::uint16_t function, std::uint16_t value);
  bool SendFICommand32(std::uint16_t function, std::uint32_t value);
  /// The request status of the long command that runs; TS_TIMEOUT after `timeout`, TS_FAIL when cancelled.
  int WaitForLongCommandResult(std::optional<std::chrono::milliseconds> timeout, bool cancellable) override;
  /// While WaitForLongCommandResult waits.
  [[nodiscard]] bool IsLongCommandActive() const { return m_longCommandActive.isSet(); }
  [[nodiscard]] bool IsLongCommandPending() const override { return IsLongCommandActive(); }

  // What the packet link's reader thread hands over.

  void OnFIResponse(const FIMessage& message);
  void OnFIEvent(const FIMessage& message);
  void OnDataEvent(const FIMessage& message);
  void OnCompactDataEvent(const FIMessage& message);

  // The data record.

  [[nodiscard]] RoboticDataRecord GetLatestDataRecord() override;
  [[nodiscard]] std::optional<RoboticDataRecord> WaitForNewData(
      std::optional<std::chrono::milliseconds> timeout) override;
  [[nodiscard]] RoboticDataRecord GetLastMeasurementRecord() const override;
  /// The distance meter's standard deviation in metres.
  std::optional<double> GetDRStandardDeviation() override;
  void OnDataRecord(RoboticDataRecord record);

  // The face-two display. Each command waits its turn, and the drawing ends when the connection goes.

  /// The angles and distances that the program shows, with the target and laser icons, or the program's own lines.
  void DrawFace2Display(bool newDistance, int targetMode);
  /// The prompt of a running collimation with its two marks.
  void DrawCollimationDisplay(int firstMark, int secondMark);
  /// The program's slope distance when the last new distance was shown; unset before.
  [[nodiscard]] double LastTargetDistance() const { return m_lastTargetDistance; }

  [[nodiscard]] QString GetServiceText() const { return m_serviceText.Get(); }
  // What the instrument is and can do; while not connected, the answers that a robotic instrument gives.

  /// The capabilities and precisions come from the capability record of the connection.
  [[nodiscard]] CInstrumentPrecisions GetInstrumentPrecisionValues() const override;
  /// Degrees Celsius, when the instrument measures it.
  double GetInstrumentsTemperature() override;
  /// The atmospheric correction by the instrument's refraction constant; 0 while not connected.
  double CalculatePpm(double celsius, double millibars) override;
  QString GetLinkStatus() override;
  QString GetBatteryStatus() override;
  std::optional<QString> GetReflectorlessName() override;
  bool CheckPowerOn() override { return IsConnected(); }
  // Always true: the link and its threads end whatever the instrument answers, and the communications log has what it
  // met.
  void StopConnectionThread() override { (void)SafeShutdown(); }
  /// Restarts the instrument's firmware, which only a radio link survives.
  bool HandleInstrumentCriticalErrorForRemote() override;
  /// While the level screen is open, the face-two display is left alone and the instrument reports its tilts.
  bool StartLevelingData() override;
  bool StopLevelingData() override;
  /// Calibrates the compensator with the surveyor; true when the new calibration was stored. It holds the instrument
  /// lock only for its exchanges, so the caller does not hold it.
  bool RunCompensatorCollimation();
  /// Tells the surveyor what the last error of a compensator calibration means, and clears it; false when the
  /// calibration cannot go on.
  bool CompensatorCollimationHelper();
  /// Clears the face-two display when there are no lines; the display thread draws the others.
  bool DisplayFace2TextMultiLines(int newLines) override;

  // The link and the radio.

  /// The radio is reached through the Bluetooth radio bridge.
  bool IsUsingWithMorwickBridge() override;
  std::optional<int> GetQxLinkType() override;
  /// Keeps a new link type and starts the connection over on it; false for a type that does not exist.
  bool SetQxLinkType(int type) override;
  bool ResetQxConnectionAndLinkType() override;
  /// Keeps the link type without touching the connection.
  bool SetLinkTypeQuietly(int type);
  /// The link settings, with the channel and network read from the instrument while connected. False when the
  /// instrument has no radio to read or does not answer; `link` then holds the kept values.
  bool GetRadioParameters(MarlinLinkSettings& link);
  /// Keeps the settings and sends the channel and network to an instrument connected by cable. Refused while the
  /// link itself runs over radio; when the instrument does not take the change, the settings kept before stand.
  bool ApplyRadioSettings(const MarlinLinkSettings& link);
  /// Sends the channel and network to the connected instrument; one that reports an error after the change gets its
  /// old ones back.
  bool ChangeInstrumentRadio(const MarlinLinkSettings& link);
  /// The radio dialog; a change that was applied starts the driver afresh. False when it closed without one.
  bool ShowRadioSettings() override;

  [[nodiscard]] bool IsWaitCancelled() const override { return m_cancelEvent.isSet(); }

  // What the packet link reports, on its reader threads.

  void OnSNPMessage(const SNPMsg& message) override;
  // The driver shows nothing of the link's own connecting.
  void ShowConnectingMessage(const QString&) override {}
  void HideConnectingMessage() override {}
  void ShowConnectionError(const QString&) override {}
  void OnLyraDisconnected() override;
  void OnLyraTempDisconnected() override;
  void OnLyraReconnected(int code) override;

  /// The next service that the instrument asked for when it connected.
  struct ServiceTime {
    int m_year = 0;
    int m_month = 0;
    int m_day = 0;
    int m_hoursLeft = 0;
  };
  [[nodiscard]] std::optional<ServiceTime> GetServiceTime() const { return m_serviceTime.Get(); }

 protected:
  void WriteProfile(ByteWriter& out) const override;
  bool ReadProfile(ByteReader& in) override;

  /// Writes the trace line of each change.
  void SetConnectionState(MarlinConnectionState state);
  /// Takes the capability record of a new connection.
  void SetCapabilities(const FICapabilities& capabilities);
  /// Writes one message to the instrument's node with the given priority (1 to 3, else 3); false when it could not
  /// be written.
  virtual bool SendDataEx(std::uint8_t destination, std::uint8_t source, FIMessage& message, bool replyExpected,
                          int priority);

  /// Starts the transport of the layer; false when it could not be started.
  virtual bool ConnectLinkLayer(LinkLayer layer);
  /// Done once a link came up: the data rate, the instrument's records and whether it is supported, its modes.
  bool FinalInitialization();
  /// Gives an instrument connected again the settings kept while its link was away; false when the link went again.
  bool SendPendingModes();
  bool StartWaitingForConnection();
  /// Lets the packet link go.
  bool CleanupSNP();
  void HoldLostSoundFor(std::chrono::milliseconds time) override;
  /// How long a shot waits for each data record: longer over Bluetooth.
  [[nodiscard]] std::chrono::milliseconds DataTimeout() const override;

 private:
  /// What a change of the connection state does to what is known of the instrument.
  void NoteLinkChange(MarlinConnectionState from, MarlinConnectionState to);
  [[nodiscard]] int GetInstrumentState() const override { return m_instrumentState; }
  [[nodiscard]] int GetRecordRequestStatus() const override;
  [[nodiscard]] FICapabilities GetCapabilities() const override { return m_capabilities.Get(); }
  [[nodiscard]] double GetCircleAdjustment() const override { return Settings().m_link.m_circleAdjustment; }

  [[nodiscard]] std::chrono::milliseconds RequestTimeout() const;
  void OnFIRequestTimeout(const FIMessage& message);
  void OnErrorEvent(FIMessage& event);
  void OnLongErrorEvent(FIMessage& event);
  void OnInstrumentErrorEvent();
  void OnButtonEvent(FIMessage& event);
  void OnFIOpticalCollimationEvent(FIMessage& event);
  void ReadCollimationStart(FIMessage& event);
  void ReadCollimationEnd(FIMessage& event, int reason);

  /// A copy of the current data record, without waiting for one.
  [[nodiscard]] RoboticDataRecord CurrentRecord() const;
  void NoteInstrumentStateChange(int state);
  void ShowOverTilt(const RoboticDataRecord& record);
  void ShowStatusOfState(const RoboticDataRecord& record);
  void ShowStatusOfLock(const RoboticDataRecord& record, bool following);
  void NoteLockLost();
  /// Writes the data event to the traffic log when it says something new, or always while not connected.
  void TraceDataEvent(const FIMessage& message, const RoboticDataRecord& record) const;

  // The lock feedback of a tracking instrument.
  [[nodiscard]] bool HasTracker() const;
  void OnTargetLocked();
  void ShowMeasuringLockStatus(const RoboticDataRecord& record);
  void ShowLockStatus(const RoboticDataRecord& record);
  void ShowTargetLostStatus();
  /// The tracking status, or nothing while a search has only just ended.
  [[nodiscard]] QString TrackingStatusText() const;
  void ShowPower(const RoboticDataRecord& record);
  void HandOverShot(const RoboticDataRecord& record);
  void SetStatus(const QString& text, std::optional<LockState> lock = std::nullopt);

  bool PaceDisplayCommand();
  bool DrawBitmap(int x, int y, int width, int height, const QByteArray& packed);
  /// Draws the text and answers its height.
  int DrawDisplayText(const QString& text, int x, int y, int skippedRows);
  bool DrawIcon(MarlinIcon icon, int x, int y, int width = 0);
  void DrawCustomLayout(const std::vector<CFace2Text>& lines);
  void UpdateDisplay2Thread(std::stop_token stop);
  void StartDisplayThread();
  void StopDisplayThread();

  /// The display font's height in pixels.
  static constexpr int kFontHeight = 11;

  /// Sends the instrument mode that the settings make, with the lights and target settings. Failures are only
  /// traced, and the rest is still sent.
  bool ApplyInstrumentModes();
  /// The lights and the target settings alone.
  bool ApplyLightSettings();
  /// ApplyUserSettings without keeping them for a link that is back.
  bool SendUserSettings(const QString& instrumentName);
  void SendLights();
  void SendTargetSettings(int targetMode);
  void SetTargetLostScanTime();
  [[nodiscard]] bool FineLock(int targetMode) const;
  /// The measurement mode for the EDM page's choice with the target mode.
  [[nodiscard]] int SettingsMeasurementMode(int targetMode) const;
  bool qxSetInstrumentMode(int working, int measurement, int target) override;
  bool qxSetLaserPointer(bool on) override;
  [[nodiscard]] int LastSentTargetMode() const override { return m_lastSentModes.Get().m_target; }
  [[nodiscard]] RoboticSearchSettings SearchSettings() const override;
  void StoreCircleAdjustment(double adjustment) override;
  [[nodiscard]] bool IsOnWirelessLink() const override;
  void DropSilentLink() override;
  [[nodiscard]] double LastKnownTargetDistance() const override { return m_lastTargetDistance; }
  void OnTargetLost(int lockState, int measurementMode) override;
  [[nodiscard]] const ManualEvent& LinkGoneEvent() const override { return m_disconnectedEvent; }
  void PromptRelock() override;
  bool qxSetTracklightMode(int mode);

  /// The EDM modes, in the order in which they are made.
  static constexpr std::size_t kStandardMode = 0;
  static constexpr std::size_t kPreciseMode = 1;
  static constexpr std::size_t kTrackingMode = 2;

  Guarded<MarlinSettings> m_settings;
  std::vector<CEdmMode> m_edmModes;
  std::atomic<MarlinConnectionState> m_ConnectionState = MarlinConnectionState::CVM_CON_UNKNOWN;
  std::atomic<int> m_instrumentState = IMSTATE_STANDBY;
  std::atomic<bool> m_resumePending = false;
  std::mutex m_powerLock;
  Guarded<MarlinInstrumentModes> m_lastSentModes;
  /// The pointer state last sent, 1 on and 0 off, -1 before any.
  std::atomic<int> m_pointerSent = -1;
  /// Instrument settings were kept while its link was away: an instrument known already when it comes back is given
  /// them then, as it is not set up again.
  std::atomic<bool> m_modesPending = false;
  /// Set as the instrument is identified, read by the data thread as records come.
  Guarded<FICapabilities> m_capabilities;
  Guarded<FIConfiguration> m_configuration;
  Guarded<std::optional<QString>> m_nameToApply;
  /// The settings screen opened with the instrument connected, so its OK is for the instrument. Screen thread only.
  bool m_settingsForInstrument = false;
  Guarded<QString> m_notSupportedReason;
  std::unique_ptr<SNPComm> m_comm;

  // The request in flight.
  std::mutex m_requestLock;
  std::mutex m_pendingLock;
  FIMessage* m_pendingRequest = nullptr;
  ManualEvent m_responseEvent;
  ManualEvent m_disconnectedEvent;
  ManualEvent m_cancelEvent;
  ManualEvent m_longCommandActive;
  ManualEvent m_longCommandResult;
  ManualEvent m_instrumentErrorEvent;
  Guarded<QString> m_serviceText;

  // The data record.
  mutable std::mutex m_dataLock;
  RoboticDataRecord m_currentRecord;
  RoboticDataRecord m_measurementRecord;
  ManualEvent m_newDataEvent;
  /// Counts the records handled, so that a waiter not run within the new-data event's short signal still sees that
  /// one came while it waited.
  std::atomic<std::uint64_t> m_recordsHandled = 0;
  std::atomic<int> m_batteryWarningLevel = 0;
  std::optional<std::chrono::milliseconds> m_overTiltMessageTick;
  // The lock feedback: its state and when its sounds were played, in ticks.
  enum class LockFeedback { None = 0, Lost = 1, Locked = 2 };
  std::atomic<LockFeedback> m_lockFeedback = LockFeedback::None;
  std::atomic<LockFeedback> m_previousLockFeedback = LockFeedback::None;
  std::atomic<std::uint32_t> m_lockedSoundTick = 0;
  std::atomic<std::uint32_t> m_lostSoundTick = 1;
  std::atomic<std::uint32_t> m_positioningTick = 1;
  std::atomic<std::uint32_t> m_relockPromptTick = 0;
  std::atomic<bool> m_lostSoundPlayed = false;
  std::atomic<long long> m_lastDistanceTick = 0;

  // The face-two display.
  std::mutex m_face2Lock;
  ManualEvent m_stopDisplayEvent;
  std::atomic<double> m_lastTargetDistance = kUnset;
  std::atomic<bool> m_levellingDisplay = false;
  /// The levelling mode that the instrument was last known to take: 1 on, 0 off, -1 not known, as after a new
  /// connection, perhaps to an instrument restarted. Where it is not the one the screens ask for, a link gone when it
  /// was asked, it is sent as the link is back.
  std::atomic<int> m_levellingModeTaken = 0;
  std::jthread m_displayThread;

  // The connection threads: the waiting thread watches the link layers, the connect-to-node thread finishes one
  // connection.
  /// Sleeps on a connection thread, which a shutdown wakes at once.
  void SleepUnlessStopped(std::chrono::milliseconds time);
  void WaitForConnectionThread();
  /// One pass over the link layers of the link type; false ends the passes.
  bool WatchLinkLayers(int& watchedType);
  bool EnableLinkLayerAndWatch(LinkLayer layer);
  /// Starts the layer's transport and moves to its connecting state; false, waiting, when it did not start.
  bool ConnectStep(LinkLayer layer);
  void ConnectToNodeThread();
  /// The connected state for the connecting one, with its messages; false for a state that is not connecting.
  bool CompleteConnection();
  bool StartConnectThread();
  void CloseLinkLayers();
  [[nodiscard]] bool IsAnyLinkLayerEnabled() const;
  std::atomic<bool>& LayerFlag(LinkLayer layer);
  /// The reason, as a text, why the instrument of this capability record cannot be worked; nothing when it can.
  [[nodiscard]] std::optional<QString> UnsupportedReason(const FICapabilities& capabilities) const;
  void QueryServiceTime();
  /// Whether the levelling mode asked for has not reached the instrument.
  [[nodiscard]] bool IsLevellingModePending() const;
  /// Sends the levelling mode asked for where the instrument is not known to have it.
  void SendPendingLevellingMode();

  std::atomic<bool> m_shuttingDown = false;
  /// From the start of a connect step until the connect-to-node thread has been made.
  std::atomic<bool> m_connectThreadFlag = false;
  /// The link now started has been connected, its instrument read and set up: only then is it known when the radio
  /// is back.
  std::atomic<bool> m_linkSetUp = false;
  std::array<std::atomic<bool>, 4> m_linkLayers{};
  ManualEvent m_startWatchingEvent;
  ManualEvent m_stopWatchingEvent;
  ManualEvent m_ResetConnectionEvent;
  ManualEvent m_connectRequestEvent;
  ManualEvent m_connectPendingEvent;
  ManualEvent m_connectStartedEvent;
  ManualEvent m_linkTypeChangedEvent;
  std::mutex m_threadLock;
  std::jthread m_waitingThread;
  std::jthread m_connectThread;
  std::atomic<bool> m_waitingThreadRunning = false;
  std::atomic<bool> m_connectThreadRunning = false;
  Guarded<std::optional<ServiceTime>> m_serviceTime;
};

}  // namespace instruments
