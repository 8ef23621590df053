#pragma once

#include <atomic>
#include <chrono>

#include "instruments/drivers/leica/leica_replies.h"
#include "instruments/drivers/leica/leica_settings.h"
#include "instruments/drivers/link_history.h"
#include "instruments/instrument.h"
#include "platform/system/clock.h"

namespace instruments {

/// Leica total stations, in the GeoCOM or the GSI online protocol, and the Leica digital level (GSI). Motorised
/// models turn, change face and search; robotic ones also lock on to the prism and report their battery.
class CLeica : public CInstrument {
 public:
  static constexpr int kTotalStation = 0;
  static constexpr int kLevel = 5;

  CLeica(int brand, const QString& name);

  [[nodiscard]] QString GetInstBrandName() const override { return "Leica"; }
  [[nodiscard]] std::uint32_t GetCaps(InstCaps query) const override;
  void SelectModel(int model) override;
  [[nodiscard]] std::vector<ModelChoice> GetModelChoices() const override;

  void LoadSettings() override;
  bool AddSettingsPages(CSettings& screen) override;
  bool SaveSettingsPages() override;
  bool SendSettingsToInstrument() override;
  bool ApplyConnectionSettings() override;
  /// The port is opened before every exchange: connecting again only starts the robotic state, its settings and the
  /// watch on its silence afresh, also right after the settings were sent, as the instrument may have lost them with
  /// its link.
  bool SmartConnect() override {
    m_settingsJustSent = false;
    StartOnANewLink();
    return ApplyConnectionSettings();
  }
  /// Put away, the instrument is taken up again on a new link, which starts its settings afresh and has not kept
  /// silent yet: a silence that began before must not count towards the lost link.
  void OnDeactivate() override {
    m_settingsJustSent = false;
    StartOnANewLink();
  }
  bool CheckOpenCom() override;
  bool CheckCommunication() override;
  [[nodiscard]] LeicaSettings Settings() const { return m_settings.Get(); }
  /// Takes the values of the settings page and stores them.
  void StoreSettings(const LeicaSettings& settings);

  std::optional<QString> GetMessage(InstMsg message) override;
  std::optional<QString> GetReflectorlessName() override;
  std::vector<CEdmMode> GetEdmModes() override;
  std::optional<CEdmMode> GetEdmMode() override;
  bool SetEdmMode(const CEdmMode& mode) override;
  bool SetToFastEdmMode() override;
  std::optional<TargetTypes> GetEdmType() override;
  bool SetEdmType(TargetTypes type) override;

  void RefreshStatus() override;
  QString GetLinkStatus() override;
  QString GetBatteryStatus() override;

  bool SetCircle(double horizontalAngle) override;

  bool StartAutoLocAndWait() override;
  bool RadioWait() override;
  bool Search(int direction) override;
  bool Track() override;
  bool Stop() override;
  bool Turn(InstTurn direction, int speed, InstTurnStep step) override;
  bool TurnTo(double horizontalAngle, double zenithAngle, int option) override;
  bool FlipScope() override;

  /// For the buttons of the settings page: both protocols' commands go out, whichever is set.
  void SwitchLaserPointer(bool on);

  /// How a reply is read. `UntilReturnCode` waits for a GeoCOM line that holds a return code alone, the answer of a
  /// procedure that gives no values: a line with values after its code answers another request.
  enum class ReadMode { SendOnly, UntilCr, UntilMarker, UntilReturnCode };

  /// One exchange, tried up to `attempts` times; a time-out of 0 stands for 3000 ms. `reply` receives all that came.
  bool SendCommand(ReadMode mode, const QString& command, std::chrono::milliseconds timeout, QString* reply = nullptr,
                   const QString& marker = {}, int attempts = 1);
  /// The same for a command that the traffic log shows as `logged`, as a secret must not be written there.
  bool SendCommandLoggedAs(ReadMode mode, const QString& command, const QString& logged,
                           std::chrono::milliseconds timeout, QString* reply, const QString& marker, int attempts);
  /// Collects what the instrument sends by itself until the marker and `extra` more characters have come.
  bool WaitForLine(QString& out, std::chrono::milliseconds timeout, const QString& marker, int extra = 0);
  /// The code of a refusal or warning in the reply, which also becomes the status message; 0 when there is none.
  int CheckReplyError(const QString& reply);
  /// Decodes a measurement into the shot; 0, a negative decoding error or an instrument code.
  int ParseMeasurement(const QString& reply, CShotData& shot);

 protected:
  bool Shoot(CShotData& shot) override;
  bool ShootRecordMode(CShotData& shot) override;
  void WriteProfile(ByteWriter& out) const override;
  bool ReadProfile(ByteReader& in) override;

 private:
  /// 0 not locked, 1 locked, 2 predicting, 4 turning, 5 not known.
  enum class Lock { NotLocked = 0, Locked = 1, Predicting = 2, Turning = 4, Unknown = 5 };
  /// What a lock read found.
  enum class LockRead { Read, Measurement, NotRobotic, Refused, NoAnswer, Cancelled };
  /// The distance-meter mode for which no measure program is sent.
  static constexpr int kNoProgramMode = 10;
  /// What a measurement reply is given; the quicker models, told by their model line, are given less.
  static constexpr std::chrono::milliseconds kLongMeasurementTimeout{8250};
  static constexpr std::chrono::milliseconds kShortMeasurementTimeout{6500};

  [[nodiscard]] bool IsTotalStation() const { return GetInstModel() == kTotalStation; }
  [[nodiscard]] bool IsRetiredModel() const;
  [[nodiscard]] bool IsRobotic() const;
  [[nodiscard]] bool HasMotor() const;
  [[nodiscard]] bool UsesGsi() const { return Settings().UsesGsi(); }
  [[nodiscard]] int EdmIndex() const;
  void SetEdmIndex(int index);
  [[nodiscard]] bool IsFastMode() const;

  // The exchange.
  void NoteDataReceived();
  void NoteNoData();
  void RecordLinkResult(bool answered);
  /// The link in use is a new one: its silence and its quality are watched afresh, not judged by the link before.
  void StartOnANewLink();
  [[nodiscard]] bool SilentFor(std::chrono::milliseconds time) const;
  /// Whether the instrument has kept silent on the link in use since it last sent data.
  [[nodiscard]] bool IsSilenceInProgress() const { return !m_newLink && m_noData; }
  [[nodiscard]] bool InRecordMode() const;
  bool SendAccessWord(ReadMode mode, std::chrono::milliseconds timeout, int attempts);
  void SetPendingMessage(const QString& text) { m_pendingMessage.Set(text); }
  void SetStatusText(TextId text);
  void SetLockStatus(Lock lock, LockState shown);
  /// Neither the lock nor the prism last measured is known any more, as nothing could be read from the instrument.
  void ForgetThePrism();

  // Settings and modes.
  /// Under the instrument lock, before the settings, the motors or the last measurement are used: takes up a
  /// connection made, or settings stored, beside it on another thread.
  void TakeUpConnection();
  bool SendSettings(bool onlyWhenPending);
  bool SetMeasureProgram(bool forced);
  void PostEdmType();
  bool ReadBatteryStatus();
  /// Under the instrument lock: the battery last read may not be the one in the instrument now.
  void ForgetTheBattery();
  /// Also without the instrument lock: the screens no longer show the battery last read.
  void HideTheBattery();

  // Measuring.
  bool ClearDistance();
  bool ShootTotalStation(CShotData& shot);
  bool ShootRetiredModel(CShotData& shot, std::chrono::milliseconds period);
  bool ShootRobotic(CShotData& shot);
  [[nodiscard]] std::chrono::milliseconds GetRoboticShotTimeout() const;
  void NoteRoboticMiss();
  /// Under the instrument lock: the shots missed before the instrument was connected again, or its cable pulled, and
  /// the search made for them, are none of the instrument's now, which may have been switched off and on meanwhile.
  void ForgetTheMisses();
  bool MeasureLevel(CShotData& shot);
  [[nodiscard]] QString MeasureCommand(bool angles, bool instant) const;

  // Motion.
  LockRead ReadLockStatus(QString* measurement = nullptr);
  std::optional<int> ReadGeoComLockValue();
  bool IsLocked();
  void LockOff();
  void SwitchLockOn();
  void RestartTrackingMeasurement(bool wait);
  /// False once the port has closed under the instrument: a motion command then never reached it.
  [[nodiscard]] bool CommandsCouldGo() const;

  Guarded<LeicaSettings> m_settings;
  Guarded<QString> m_pendingMessage;
  /// Recorded on the thread that calls the driver, read by the screens on theirs.
  Guarded<LinkHistory> m_linkHistory;
  Clock::time_point m_lastGoodExchange{};
  bool m_noData = false;
  /// The link watched is a new one, the instrument connected again, put away and taken up, or its port opened again
  /// after a pull: a silence that began on the link before does not count towards a lost link on this one. Set on any
  /// thread; the next silence, under the instrument lock, starts afresh.
  std::atomic<bool> m_newLink = false;

  double m_lastHorizontalAngle = -1;
  double m_lastZenithAngle = -1;
  double m_lastSlopeDistance = -1;
  /// Also forgotten without the instrument lock, where a port is found closed under the driver.
  std::atomic<bool> m_lastDistanceValid = false;

  std::atomic<Lock> m_lock = Lock::Unknown;
  int m_laserPointer = -1;
  bool m_settingsPending = true;
  /// Set without the instrument lock, and taken up under it by TakeUpConnection: settings were stored, or the
  /// instrument connected again.
  std::atomic<bool> m_settingsStored = false;
  std::atomic<bool> m_connectedAgain = false;
  std::atomic<bool> m_settingsJustSent = false;
  int m_lastProgram = -1;
  int m_lastShotEdmIndex = -1;
  /// The port closed under the driver and was opened again, as for a cable pulled and plugged back in. Set without the
  /// instrument lock, and taken by the next shot under it.
  std::atomic<bool> m_portReopened = false;
  std::chrono::milliseconds m_measurementTimeout = kLongMeasurementTimeout;
  bool m_motorControllerRunning = false;
  QString m_batteryText = "?";
  Clock::time_point m_lastBatteryRead{};
  std::atomic<Clock::time_point> m_lastStatusQuery{};
  Clock::time_point m_lastBatteryQuery{};
  Clock::time_point m_lastLockReadForShot{};
  int m_misses = 0;
  int m_instantReads = 0;
  Clock::time_point m_firstMiss{};
  bool m_automaticSearchStarted = false;
};

}  // namespace instruments
