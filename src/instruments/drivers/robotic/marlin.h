#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

#include "instruments/drivers/packetlink/fi_commands.h"
#include "instruments/drivers/packetlink/link_thread.h"
#include "instruments/drivers/robotic/marlin_connection_state.h"
#include "instruments/drivers/robotic/marlin_data_record.h"
#include "instruments/drivers/robotic/marlin_display_icons.h"
#include "instruments/drivers/robotic/marlin_instrument_modes.h"
#include "instruments/drivers/robotic/marlin_settings.h"
#include "instruments/instrument.h"

namespace instruments {

class SNPComm;

/// The Marlin robotic total stations, worked with FI requests over the packet link. The driver keeps its settings,
/// the state of its connection and the newest data record.
///
/// Requests go out one at a time from any thread and block it until their response; responses and events come in on
/// the packet link's reader thread through OnFIResponse and OnFIEvent, which only copy records, set events and post
/// instrument messages. The settings are written by the user-interface thread and read by the connection threads.
class CCvMarlin : public CInstrument, public FIRequestExchange {
 public:
  /// The data record's target modes.
  static constexpr int kPrismTargetMode = 2;
  static constexpr int kReflectorlessTargetMode = 1;

  /// What a collimation procedure that runs measures; the collimation events read their values by it.
  enum class CollimationKind : std::uint16_t { None = 0, Optical = 1, Tracker = 2, Compensator = 3 };

  /// The values of the collimation events, in radians, and the measure-correction distance in metres.
  struct CollimationValues {
    double m_BeginCollErrorH = kUnset, m_BeginCollErrorV = kUnset, m_BeginTrunnionErr = kUnset;
    double m_FinalCollErrorH = kUnset, m_FinalCollErrorV = kUnset, m_FinalTrunnionErr = kUnset;
    double m_BeginTrackerMPixelX = kUnset, m_BeginTrackerMPixelY = kUnset;
    double m_EndTrackerMPixelX = kUnset, m_EndTrackerMPixelY = kUnset;
    /// The compensator's tilts: X0, Y0, coarse X0 and coarse Y0.
    std::array<double, 4> m_beginCompensator{kUnset, kUnset, kUnset, kUnset};
    std::array<double, 4> m_endCompensator{kUnset, kUnset, kUnset, kUnset};
    double m_measureCorrectionDistance = 0;
  };

  CCvMarlin(int brand, const QString& name);
  ~CCvMarlin() override;

  [[nodiscard]] QString GetInstBrandName() const override { return "Marlin"; }
  [[nodiscard]] std::uint32_t GetCaps(InstCaps query) const override;
  [[nodiscard]] std::vector<ModelChoice> GetModelChoices() const override;

  void LoadSettings() override;
  [[nodiscard]] MarlinSettings Settings() const { return m_settings.Get(); }
  /// Takes the settings and keeps them in the instrument's section.
  void StoreSettings(const MarlinSettings& settings);

  /// Starts the display thread; the connection is watched for from then on.
  bool ApplyConnectionSettings() override;
  void OnDeactivate() override;
  /// Stops the driver's threads and lets the link go; always true.
  bool SafeShutdown();
  bool CheckOpenCom() override;
  bool CancelWait() override;
  void ResetCancelWait();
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
  bool CheckOnDRData(const CShotData& shot) override;
  bool SendSettingsToInstrument() override { return true; }
  /// Sends what the settings screen changed: the instrument's name when it differs, then the instrument modes, or
  /// only the lights when the modes are those already sent; then keeps the settings. False when not connected or a
  /// request fails.
  bool ApplyUserSettings(const QString& instrumentName);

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

  /// The current data record; while connected and still without one, waits for the first.
  [[nodiscard]] MarlinDataRecord GetLatestDataRecord();
  /// The next record to arrive, if one comes within the time and the wait is not cancelled.
  [[nodiscard]] std::optional<MarlinDataRecord> WaitForNewData(std::optional<std::chrono::milliseconds> timeout);
  [[nodiscard]] MarlinDataRecord GetLastMeasurementRecord() const;
  void OnDataRecord(MarlinDataRecord record);

  // The face-two display. Each command waits its turn, and the drawing ends when the connection goes.

  /// The angles and distances that the program shows, with the target and laser icons, or the program's own lines.
  void DrawFace2Display(bool newDistance, int targetMode);
  /// The prompt of a running collimation with its two marks.
  void DrawCollimationDisplay(int firstMark, int secondMark);
  /// The program's slope distance when the last new distance was shown; unset before.
  [[nodiscard]] double LastTargetDistance() const { return m_lastTargetDistance; }

  [[nodiscard]] CollimationValues GetCollimationValues() const { return m_collimation.Get(); }
  void SetCollimationKind(CollimationKind kind) { m_collimationKind = kind; }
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
  void StopConnectionThread() override { (void)SafeShutdown(); }
  /// Restarts the instrument's firmware, which only a radio link survives.
  bool HandleInstrumentCriticalErrorForRemote() override;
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
  /// link itself runs over radio; an instrument that reports an error after the change gets its old values back.
  bool ApplyRadioSettings(const MarlinLinkSettings& link);

  [[nodiscard]] bool IsWaitCancelled() const override { return m_cancelEvent.isSet(); }

 protected:
  bool Shoot(CShotData& shot) override;
  void WriteProfile(ByteWriter& out) const override;
  bool ReadProfile(ByteReader& in) override;

  /// Writes the trace line of each change.
  void SetConnectionState(MarlinConnectionState state);
  /// Takes the capability record of a new connection.
  void SetCapabilities(const FICapabilities& capabilities);
  /// Writes one request to the instrument's node; false when it could not be written.
  virtual bool SendDataEx(const FIMessage& message);

 private:
  [[nodiscard]] int GetInstrumentState() const override { return m_instrumentState; }
  [[nodiscard]] int GetRecordRequestStatus() const override;
  [[nodiscard]] const FICapabilities& GetCapabilities() const override { return m_capabilities; }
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
  [[nodiscard]] MarlinDataRecord CurrentRecord() const;
  void NoteInstrumentStateChange(int state);
  void ShowOverTilt(const MarlinDataRecord& record);
  void ShowStatusOfState(const MarlinDataRecord& record);
  void ShowPower(const MarlinDataRecord& record);
  void HandOverShot(const MarlinDataRecord& record);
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
  void SendLights();
  void SendTargetSettings(int targetMode);
  void SetTargetLostScanTime();
  [[nodiscard]] bool FineLock(int targetMode) const;
  /// The measurement mode for the EDM page's choice with the target mode.
  [[nodiscard]] int SettingsMeasurementMode(int targetMode) const;
  bool qxSetInstrumentMode(int working, int measurement, int target);
  bool qxSetLaserPointer(bool on);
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
  FICapabilities m_capabilities;
  Guarded<FIConfiguration> m_configuration;
  Guarded<QString> m_notSupportedReason;
  FICommands m_commands{FIDriver::Marlin, *this};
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
  ManualEvent m_CollimationEvent;
  ManualEvent m_FinishCollimationEvent;
  std::atomic<CollimationKind> m_collimationKind = CollimationKind::None;
  Guarded<CollimationValues> m_collimation;
  Guarded<QString> m_serviceText;

  // The data record.
  mutable std::mutex m_dataLock;
  MarlinDataRecord m_currentRecord;
  MarlinDataRecord m_measurementRecord;
  ManualEvent m_newDataEvent;
  ManualEvent m_measurementCompleteEvent;
  std::atomic<int> m_compensatorState = -1;
  std::atomic<int> m_batteryWarningLevel = 0;
  std::atomic<double> m_firstDistance = kUnset;
  std::optional<std::chrono::milliseconds> m_overTiltMessageTick;
  std::atomic<long long> m_lastDistanceTick = 0;

  // The face-two display.
  std::mutex m_face2Lock;
  ManualEvent m_stopDisplayEvent;
  std::atomic<double> m_lastTargetDistance = kUnset;
  std::atomic<bool> m_levellingDisplay = false;
  std::jthread m_displayThread;
};

}  // namespace instruments
