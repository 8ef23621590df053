#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "devices/inst_header.h"
#include "instruments/capabilities.h"
#include "instruments/codes.h"
#include "instruments/guarded.h"
#include "instruments/records.h"
#include "instruments/shot_data.h"
#include "instruments/status_data.h"
#include "instruments/stored_settings.h"

namespace framework {
class CComProvider;
enum class MessageStyle : unsigned;
}  // namespace framework

namespace platform {
class ByteReader;
class ByteWriter;
}  // namespace platform

namespace instruments {

class CSettings;
class InstrumentWorker;

struct ModelChoice {
  QString m_name;
  int m_model = 0;
};

/// The base of every driver. A driver must supply the three pure operations, and overrides those others that its
/// instrument can do; the rest answer "cannot". A failure is `false` or no value, with the reason in the last error.
///
/// Commands run under the instrument lock, on the user-interface thread or on the instrument's worker. One that waits
/// long must poll IsCancelled. The library also makes one object of each driver that is only asked for its names and
/// capabilities, so a constructor touches neither port nor file.
class CInstrument : public CInstHeader {
 public:
  ~CInstrument() override;
  CInstrument(const CInstrument&) = delete;
  CInstrument& operator=(const CInstrument&) = delete;

  // What it is.

  [[nodiscard]] QString GetInstBrandName() const override = 0;
  /// Asked from any thread; must not talk to the instrument.
  [[nodiscard]] virtual std::uint32_t GetCaps(InstCaps query) const = 0;
  [[nodiscard]] bool Has(InstCaps capability) const { return GetCaps(capability) != 0; }
  /// A driver whose models differ in type sets the type here.
  virtual void SelectModel(int model) { SetInstModel(model); }
  /// What the list of models offers; by default every model, in the order of their numbers.
  [[nodiscard]] virtual std::vector<ModelChoice> GetModelChoices() const;
  [[nodiscard]] QString GetInstModelName() const override { return GetModelName(kOwnModel); }
  [[nodiscard]] QString GetModelName(int model) const;
  [[nodiscard]] int GetModelCount() const { return static_cast<int>(m_modelNames.size()); }
  [[nodiscard]] bool IsDefaultInstrument() const override;
  static constexpr int kOwnModel = -1;

  // Its settings.

  /// Reads the driver's settings from Section(). Called when the instrument is registered.
  virtual void LoadSettings() {}
  /// Adds the driver's pages to the settings screen; false closes the screen.
  virtual bool AddSettingsPages(CSettings&) { return false; }
  /// The pages of the collimation screen: those of the driver, or else the library's own for an instrument that
  /// collimates (`InstCaps::Collimates`). False closes the screen.
  virtual bool InsertCollimationPages(CSettings& screen);
  /// Called on OK, after each page has stored its values; false keeps the screen open.
  virtual bool SaveSettingsPages() { return true; }
  virtual bool CancelSettingsPages() { return false; }
  virtual bool ShowRadioSettings() { return false; }
  virtual bool SendSettingsToInstrument() { return !Has(InstCaps::ExchangesSettings); }
  /// By default the values of the precision page.
  [[nodiscard]] virtual CInstrumentPrecisions GetInstrumentPrecisionValues() const;
  [[nodiscard]] bool SaveInstrumentToFile(const QString& path, std::uint32_t offset) const;
  [[nodiscard]] bool LoadInstrumentFromFile(const QString& path, std::uint32_t offset);
  /// The instrument's part of the instrument file, under its present name. For the user-interface thread.
  [[nodiscard]] InstrumentSection Section() const;

  // Its connection.

  /// Opens the port unless it is open or not needed. Sets no error.
  virtual bool CheckOpenCom();
  /// Called on activation and after the settings changed; false refuses the activation.
  virtual bool ApplyConnectionSettings() { return true; }
  /// Called while the worker still runs; it is stopped and the port released afterwards.
  virtual void OnDeactivate() {}
  /// Called by the worker, outside the lock; false holds its work back for this cycle.
  virtual bool OnWorkerTick() { return true; }
  virtual bool CheckCommunication() { return !Has(InstCaps::ExchangesSettings); }
  virtual bool SmartConnect() { return false; }
  virtual bool SmartDetect() { return false; }
  virtual bool RadioWait() { return false; }
  virtual QString GetConnectionStatus() { return {}; }
  virtual void StopConnectionThread() {}
  virtual bool CheckPowerOn() { return false; }
  virtual bool PowerOffMorwick(ICMwckPowerOffMode) { return false; }
  virtual void OnPowerEventSuspend() {}
  virtual void OnPowerEventResume() {}
  virtual void ReSetFirmwareIncompatible(bool) {}
  virtual bool HandleInstrumentCriticalErrorForRemote() { return false; }
  virtual bool IsUsingWithMorwickBridge() { return false; }
  virtual std::optional<int> GetQxLinkType() { return {}; }
  virtual bool SetQxLinkType(int) { return false; }
  virtual bool ResetQxConnectionAndLinkType() { return false; }
  /// Null until the port has been opened. Drivers talk through the functions of port_io.h.
  [[nodiscard]] std::shared_ptr<CComProvider> Port() const { return m_port.Get(); }
  void SetPort(std::shared_ptr<CComProvider> port) { m_port.Set(std::move(port)); }
  /// Whether the port has been opened and is open still: a dropped link closes it under the driver.
  [[nodiscard]] bool IsPortOpen() const;

  // Measuring.

  /// One shot with the collimation corrections applied. A failure leaves the values of `shot` as they were.
  virtual bool TakeShot(CShotData& shot, bool recordMode = false);
  /// Undoes, once record mode is over, what its shots left switched on for the next shot of the run: the run ends
  /// between two shots as often as within one.
  virtual void EndRecordMode() {}
  /// As TakeShot, after the instrument has turned to the given angles by itself.
  bool TakeCorrectedBackSightShot(double horizontalAngle, double zenithAngle, CShotData& shot);
  virtual bool StartRecordMode() { return false; }
  virtual bool SetCircle(double /*horizontalAngle*/) { return false; }
  virtual bool SetCircleRemotely(double /*circle*/, double /*horizontalAngle*/, double /*zenithAngle*/) {
    return false;
  }
  virtual bool CheckOnDRData(const CShotData&) { return true; }
  virtual std::optional<QString> GetMessage(InstMsg) { return {}; }
  virtual bool UsingMagneticDeclination() { return false; }
  virtual double GetMagneticDeclination() { return kUnset; }
  virtual double GetInstrumentsTemperature() { return kUnset; }
  virtual double GetInstrumentsAirPressure() { return kUnset; }
  virtual double CalculatePpm(double /*celsius*/, double /*millibars*/) { return kUnset; }
  virtual bool SetPpmValues(const PpmValues& values);
  [[nodiscard]] virtual PpmValues GetPpmValues() const;

  // The distance meter.

  virtual bool StartDistanceMeter() { return true; }
  virtual bool StopDistanceMeter() { return true; }
  virtual bool IsDistanceMeterOn() { return true; }
  virtual std::vector<CEdmMode> GetEdmModes();
  /// By default the one mode of an instrument that offers no choice.
  virtual std::optional<CEdmMode> GetEdmMode();
  virtual bool SetEdmMode(const CEdmMode&) { return true; }
  virtual bool SetToFastEdmMode() { return true; }
  virtual bool SetEdmType(TargetTypes) { return true; }
  virtual std::optional<TargetTypes> GetEdmType() { return {}; }
  virtual bool SetMeasureModeCode(int) { return false; }
  virtual std::optional<QString> GetReflectorlessName() { return {}; }
  virtual std::optional<ReflectorlessRange> GetDRMinMaxScanRange() { return {}; }
  virtual std::optional<double> GetDRStandardDeviation() { return {}; }
  bool IsFastEdmMode();

  // Motion and targets.

  virtual bool Stop() { return true; }
  virtual bool ForeStopBeforeJoystickTurn() { return Stop(); }
  virtual bool Turn(InstTurn, int /*speed*/, InstTurnStep) { return false; }
  virtual bool TurnTo(double /*horizontalAngle*/, double /*zenithAngle*/, int /*option*/) { return false; }
  virtual bool FlipScope() { return false; }
  /// How close to the zenith the telescope can point, when there is such a limit.
  virtual std::optional<double> GetMinimumZenithAngle() { return {}; }
  /// False, with InstError::TooCloseToZenith, for a zenith angle inside that limit.
  bool CheckZenithLimit(double zenithAngle);
  virtual bool Search(int /*option*/) { return false; }
  virtual bool Track() { return false; }
  virtual bool StartAutoLocAndWait() { return false; }
  virtual bool GetAutoLockStateSupposedToBe() { return false; }
  virtual SearchWindow GetSearchWindow() { return {}; }
  virtual void SetSearchWindow(SearchWindow) {}
  virtual std::optional<int> GetTargetID() { return {}; }
  virtual bool SetTargetID(int) { return false; }
  virtual std::optional<int> GetCurrentLockedTargetID() { return {}; }
  virtual bool SetSplitVision(bool /*on*/, PrismTypes) { return false; }
  virtual std::optional<bool> GetSplitVision() { return {}; }
  virtual bool SetPrismType(PrismTypes) { return false; }
  void SetUsingRemoteTarget(bool inUse) { m_usingRemoteTarget = inUse; }
  void ResetTurnSpeed() { m_turnSpeed.Set({}); }

  // Lights and displays.

  virtual InstStakeout SendStakeoutData(const CStakeoutData&) { return InstStakeout::NotSent; }
  virtual bool ZeroStakeoutData() { return true; }
  virtual bool TrackLight(bool /*on*/) { return true; }
  virtual bool StakingTracklight(TrackLightStates) { return true; }
  virtual std::optional<double> StakingTracklightTolerance() { return {}; }
  virtual std::optional<bool> HasLaserPointer() { return {}; }
  virtual bool LaserPointer(ICLaserPointer) { return false; }
  virtual std::optional<ICLaserPointer> GetLaserPointerState() { return {}; }
  virtual bool SetLaserPlummet(bool /*on*/) { return false; }
  virtual bool SetLaserPlummetLevel(int) { return false; }
  virtual std::optional<int> GetLaserPlummetLevel() { return {}; }
  /// Shows Face2Lines(), of which the last `newLines` have just been added.
  virtual bool DisplayFace2TextMultiLines(int /*newLines*/) { return false; }
  Guarded<std::vector<CFace2Text>>& Face2Lines() { return m_face2Lines; }
  void SetShowFace2MeasureKeyBitmap(bool show) { m_showFace2MeasureKey = show; }

  // Levelling and collimation.

  virtual bool StartLevelingData() { return false; }
  virtual bool StopLevelingData() { return false; }
  virtual std::optional<Tilts> GetLevelingData() { return {}; }
  virtual bool EnableCompensator() { return false; }
  virtual bool DisableCompensator() { return false; }
  virtual std::optional<bool> IsCompensatorEnabled() { return {}; }
  virtual bool BeginCollimation() { return false; }
  /// The face on which the instrument measured.
  virtual std::optional<Face> MeasureCollimationPoint() { return {}; }
  virtual bool FinishCollimation() { return false; }
  virtual bool BeginTrackerCollimation() { return false; }
  virtual std::optional<Face> MeasureTrackerCollimationPoint() { return {}; }
  virtual bool FinishTrackerCollimation() { return false; }
  /// Loads the corrections that TakeShot applies. A driver that shows the correction page calls it in LoadSettings.
  void InitCollimationCorrections();
  [[nodiscard]] CollimationCorrections GetCollimationCorrections() const { return m_corrections.Get(); }

  // Status and errors.

  virtual void RefreshStatus() {}
  virtual QString GetLinkStatus() { return {}; }
  /// The battery's state as the instrument reports it; a driver reads it when it sees fit.
  virtual QString GetBatteryStatus() { return {}; }
  [[nodiscard]] virtual CStatusData GetStatusMsgData() const { return m_status.Get(); }
  [[nodiscard]] CShotData GetShotMsgData() const { return m_messageShot.Get(); }
  void SetShotMsgData(const CShotData& shot) { m_messageShot.Set(shot); }
  /// Stores the shot and posts InstrumentEvent::ShotDelivered.
  void DemoShotMsgData(const CShotData& shot);
  void SetLastError(InstError error);
  /// Sets the error that names the missing ones among kShotHorizontalAngle, kShotZenithAngle and kShotSlopeDistance.
  void SetMissingValueError(std::uint32_t missing);
  /// After a shot that failed: the error of the values it lacks, unless the shot has said why already. A lost link
  /// in particular stays, as the program offers to restore a link only while the error says it is lost.
  void SetFailedShotError(std::uint32_t missing);
  /// A reply that holds a value that no instrument measures, a distance outside the distance meter's range or an
  /// angle outside the circle: it is named in the communications log, and the shot fails with
  /// InstError::NoUsableValue.
  void RefuseReply(const QString& reply);
  /// Before a shot: a reason that an earlier shot or run gave for failing is not this shot's.
  void ForgetEarlierShotReason();
  /// Before a search: what an earlier search failed to find is not this search's answer.
  void ForgetEarlierSearchReason();
  [[nodiscard]] InstError GetLastErrorCode() const { return m_lastError; }
  void SetInstErrorText(const QString& text) { m_errorText.Set(text); }
  [[nodiscard]] QString GetInstErrorText() const { return m_errorText.Get(); }

  // Operations that some drivers offer and that only drivers call. By default an instrument has none of them: each
  // answers nothing or false.

  virtual std::optional<int> GetOperatingOption() { return {}; }
  virtual bool SetOperatingOption(int) { return false; }
  virtual std::optional<int> GetInstrumentClass() { return {}; }
  virtual std::optional<int> GetOptionFlags() { return {}; }
  virtual std::optional<int> GetHardwareFlags() { return {}; }
  virtual std::optional<int> GetConfigurationFlags() { return {}; }
  virtual std::optional<int> GetMeasureModeCode() { return {}; }
  virtual bool SetMeasureModeParameter(double) { return false; }
  virtual std::optional<double> GetStatusValue() { return {}; }
  /// By default the empty text.
  virtual std::optional<QString> GetStatusText() { return QString(); }
  virtual bool IsSearchRunning() { return false; }
  virtual bool SetTrackingMode(int) { return false; }
  virtual bool SetTrackingSpeed(int) { return false; }
  virtual std::optional<int> GetTrackingSpeed() { return {}; }
  virtual bool SetSearchRange(double /*horizontal*/, double /*vertical*/) { return false; }
  virtual bool SwitchRadioToCommandMode() { return false; }
  virtual bool ResetPortLine() { return false; }
  virtual std::optional<int> GetRadioChannel() { return {}; }
  virtual bool SetRadioParameters(int, const QString&, int) { return false; }
  virtual std::optional<bool> IsRadioLinkUp() { return {}; }
  virtual bool SetAuxiliaryMode(bool) { return false; }
  virtual bool SetIlluminationMode(bool) { return false; }
  virtual std::optional<bool> IsLaserPlummetOn() { return {}; }
  virtual std::optional<bool> IsSplitVisionOn() { return {}; }
  virtual bool IsFirmwareIncompatible() { return false; }
  virtual std::optional<bool> GetInstrumentStatusFlag() { return {}; }
  virtual bool IsTargetIDSupported() { return false; }
  /// True without a word on the model: the caller's flag stays as it was.
  virtual bool IsSpecialModel(bool& /*special*/) { return true; }
  virtual bool SetRegisterValue(int) { return false; }
  virtual std::optional<int> GetRegisterValue() { return {}; }
  virtual std::optional<QString> ReadInstrumentValue(int /*register*/, QChar /*type*/) { return {}; }
  virtual bool SendCommandText(int, const QString&, int, const QString&, int) { return false; }
  /// The collimation as a driver's own pages run it: the three values are the horizontal and vertical collimation and
  /// the trunnion-axis error, in radians.
  virtual bool RunCollimation() { return false; }
  virtual std::optional<std::array<double, 3>> GetCollimationValues() { return {}; }
  virtual bool SetCollimationValues(double) { return false; }
  virtual std::optional<std::array<double, 3>> GetNewCollimationValues() { return {}; }
  virtual bool CancelCollimation() { return false; }

  // Logging, cancelling and the worker.

  virtual bool StartCommLogging();
  virtual bool EndCommLogging();
  [[nodiscard]] bool IsCommLogging() const { return m_commLogging; }
  virtual void Log(const QString&) {}
  /// Asks the running command to give up.
  virtual bool CancelWait();
  /// Also true, whatever clears the flag, while the worker is being stopped.
  [[nodiscard]] bool IsCancelled() const;
  /// Waits as the instrument needs, ending at once when the command is cancelled: the pause between two exchanges is
  /// no reason to keep the surveyor who stopped waiting.
  void PauseUnlessCancelled(std::chrono::milliseconds time) const;
  /// Lets the next command run: a cancel meant for one before it, as when live values were paused for it, does not
  /// end it. Drivers that wait on a cancel of their own clear that too.
  virtual void ClearCancel() { m_cancelled = false; }
  /// Whether the worker is carrying out a request, or has one waiting, while another thread asks: a cancel standing
  /// now may be meant for that request, and nothing asked for on this thread may forget it.
  [[nodiscard]] bool IsWorkerBusyElsewhere() const;
  /// Whether a command holds the instrument lock now, on any thread.
  [[nodiscard]] bool IsLockHeld() const { return m_locked; }
  /// Tells the surveyor, from inside an exchange, once the command has let the instrument go: a message shown under
  /// the lock would hold up every other command, and the screens' own, until it was closed. Without the lock held,
  /// at once. Any thread.
  void TellWhenFree(TextId text);
  /// The same in the style given, and for a text that the driver has put together.
  void TellWhenFree(TextId text, MessageStyle style);
  void TellWhenFree(const QString& text, MessageStyle style);
  [[nodiscard]] InstrumentWorker& Worker() const { return *m_worker; }

 protected:
  /// `modelNames` is indexed by model number.
  CInstrument(int brand, const QString& name, QStringList modelNames, InstType type = InstType::TotalStation);

  /// Measures what the flags of `shot` ask for into its raw values, in radians and metres, without corrections.
  virtual bool Shoot(CShotData& shot) = 0;
  /// As Shoot, but waits for the instrument's own measure key. The first failure ends record mode.
  virtual bool ShootRecordMode(CShotData&) { return false; }
  virtual bool TakeBackSightPointShot(double /*horizontalAngle*/, double /*zenithAngle*/, CShotData&) { return false; }

  /// The driver's block of a profile file; by default only a version word of 1. ReadProfile takes nothing over unless
  /// the whole block is sound, and then stores it in Section().
  virtual void WriteProfile(ByteWriter& out) const;
  virtual bool ReadProfile(ByteReader& in);

  /// For drivers that turn faster the longer the joystick is held; every stop resets it.
  struct TurnSpeed {
    int m_step = 0;
    std::uint32_t m_lastTick = 0;
  };

  Guarded<CStatusData> m_status;
  Guarded<TurnSpeed> m_turnSpeed;
  std::atomic<bool> m_usingRemoteTarget = false;
  std::atomic<bool> m_showFace2MeasureKey = false;

 private:
  friend class CInstrumentLock;
  friend class CInstrumentLockRelease;

  void ApplyCollimationCorrections(CShotData& shot) const;
  struct HeldMessage {
    TextId m_id;  ///< None for a text that the driver has put together.
    QString m_text;
    MessageStyle m_style;
    bool operator==(const HeldMessage&) const = default;
  };
  void Hold(HeldMessage message);
  /// Shows, on this thread, what TellWhenFree held.
  void ShowHeldMessages();

  const QStringList m_modelNames;
  std::atomic<bool> m_locked = false;
  std::atomic<bool> m_cancelled = false;
  std::atomic<bool> m_commLogging = false;
  std::atomic<InstError> m_lastError = InstError::None;
  Guarded<QString> m_errorText;
  Guarded<std::shared_ptr<CComProvider>> m_port;
  Guarded<CollimationCorrections> m_corrections;
  Guarded<CShotData> m_messageShot;
  Guarded<std::vector<CFace2Text>> m_face2Lines;
  Guarded<std::vector<HeldMessage>> m_heldMessages;
  std::unique_ptr<InstrumentWorker> m_worker;
};

/// Holds the instrument lock for one command, and on letting it go shows what the command had to tell (TellWhenFree).
/// The lock is not re-entrant.
class CInstrumentLock {
 public:
  explicit CInstrumentLock(CInstrument& instrument);
  ~CInstrumentLock();
  CInstrumentLock(const CInstrumentLock&) = delete;
  CInstrumentLock& operator=(const CInstrumentLock&) = delete;

 private:
  CInstrument& m_instrument;
};

/// Lets the instrument go, inside a command that holds its lock, while the command hands a result to a screen that
/// may ask the surveyor about it, and takes it again after. The screen's own commands to the instrument run meanwhile.
class CInstrumentLockRelease {
 public:
  explicit CInstrumentLockRelease(CInstrument& instrument);
  ~CInstrumentLockRelease();
  CInstrumentLockRelease(const CInstrumentLockRelease&) = delete;
  CInstrumentLockRelease& operator=(const CInstrumentLockRelease&) = delete;

 private:
  CInstrument& m_instrument;
};

}  // namespace instruments
