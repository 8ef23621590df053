#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>

#include "instruments/drivers/aspect/label_protocol.h"
#include "instruments/drivers/link_history.h"
#include "instruments/drivers/rangemark/rangemark_settings.h"
#include "instruments/instrument.h"
#include "instruments/logs.h"
#include "instruments/port_io.h"
#include "platform/system/clock.h"

namespace instruments {

/// Rangemark total stations, reached by cable or through a pair of radio modems. Models 0 and 1 speak the parameter
/// command set ("PV,", "RG,", "WG,", ended by EOT); model 0 also measures without a prism. Model 3 speaks the label
/// protocol of the motorised Aspect.
class CRangemark : public CInstrument {
 public:
  static constexpr int kDirectReflexModel = 0;
  static constexpr int kParameterModel = 1;
  static constexpr int kLabelModel = 3;
  static constexpr int kEdmModeCount = 7;

  CRangemark(int brand, const QString& name);

  [[nodiscard]] QString GetInstBrandName() const override { return "Rangemark"; }
  [[nodiscard]] std::uint32_t GetCaps(InstCaps query) const override;
  [[nodiscard]] std::vector<ModelChoice> GetModelChoices() const override;

  void LoadSettings() override;
  bool AddSettingsPages(CSettings& screen) override;
  bool SaveSettingsPages() override;
  bool SendSettingsToInstrument() override;
  bool ApplyConnectionSettings() override;
  /// Whether the instrument answers, on the models whose settings are sent to it.
  bool CheckCommunication() override;
  /// The port is opened before every exchange: connecting again only has the settings sent before the next shot.
  bool SmartConnect() override;
  /// Opens the port; one that had closed under the driver, its cable pulled, forgets the status read before.
  bool CheckOpenCom() override;
  void OnDeactivate() override;
  bool RadioWait() override;
  [[nodiscard]] RangemarkSettings Settings() const { return m_settings.Get(); }
  void StoreSettings(const RangemarkSettings& settings);
  /// Takes the values for the commands that follow, without storing them.
  void UseSettings(const RangemarkSettings& settings) { m_settings.Set(settings); }

  std::vector<CEdmMode> GetEdmModes() override;
  std::optional<CEdmMode> GetEdmMode() override;
  bool SetEdmMode(const CEdmMode& mode) override;
  bool SetToFastEdmMode() override;
  bool SetEdmType(TargetTypes type) override;
  std::optional<TargetTypes> GetEdmType() override;
  std::optional<ReflectorlessRange> GetDRMinMaxScanRange() override;
  std::optional<double> GetDRStandardDeviation() override;
  bool TrackLight(bool on) override;

  bool SetCircle(double horizontalAngle) override;
  bool Search(int option) override;
  bool Track() override;
  bool Stop() override;
  bool Turn(InstTurn direction, int speed, InstTurnStep step) override;
  bool TurnTo(double horizontalAngle, double zenithAngle, int option) override;
  bool FlipScope() override;
  bool StartAutoLocAndWait() override;
  bool StartRecordMode() override { return true; }
  InstStakeout SendStakeoutData(const CStakeoutData&) override { return InstStakeout::NotSent; }

  void RefreshStatus() override;
  QString GetBatteryStatus() override;
  QString GetLinkStatus() override { return m_linkHistory.StatusText(); }
  std::optional<QString> GetMessage(InstMsg message) override;

  // For the settings pages.

  /// Whether the instrument answers; it checks the firmware of one that does.
  bool TestPowerOn();
  /// Reaches the instrument, by cable or radio, and sends it the settings; `interactive` adds the compensator's
  /// procedure.
  bool ConnectAndSendSettings(bool interactive);
  /// Switches the instrument off, and the local radio to its command mode.
  bool SwitchOff();
  /// One command for the direct-reflex buttons: it is sent, and whatever comes back within two seconds is read; with
  /// `report`, a sound tells whether anything came, and the error sound that it could not be sent. False when it could
  /// not be sent.
  [[nodiscard]] bool SettingsSendCommand(const QString& command, bool report);
  [[nodiscard]] int DrState() const { return m_drState; }
  void SetDrState(int state) { m_drState = state; }
  [[nodiscard]] bool IsParameterModel() const;
  /// The index of the mode that `code` stands for, when it is one of the parameter models'.
  [[nodiscard]] static int EdmModeIndex(int code);

 protected:
  bool Shoot(CShotData& shot) override;
  bool ShootRecordMode(CShotData& shot) override;
  void WriteProfile(ByteWriter& out) const override;
  bool ReadProfile(ByteReader& in) override;

 private:
  using Milliseconds = std::chrono::milliseconds;
  using TimePoint = Clock::time_point;
  enum class Exchanger { Rang600, SendCommand };

  [[nodiscard]] int Model() const { return GetInstModel(); }
  void Trace(const QString& text, LogKind kind) const;
  void SetMessageText(const QString& text) { m_messageText.Set(text); }

  // The command protocol.
  double Exchange(Exchanger exchanger, QString& command, char terminator, Milliseconds timeout, Milliseconds delay);
  double rang600_cmd(QString& command, char terminator, Milliseconds timeout, Milliseconds delay = {});
  double SendCommand(QString& command, char terminator, Milliseconds timeout, Milliseconds delay = {});
  int cmd5600_with_error_handling(QString& command, const QString& acknowledgement, Milliseconds wait,
                                  Milliseconds timeout, Milliseconds delay);
  bool SendExchangeCommand(QString& command, Milliseconds delay);
  bool RequestMeasuredValues();
  PortReply ReadPass(char terminator);
  bool GetResults(QString& reply, Milliseconds timeout, char terminator);
  bool RequestResults(QString& reply);
  bool ParseResults(const QString& reply, bool* startsWithEight = nullptr);
  bool ParseAngles(const QString& reply, std::uint32_t bits);
  bool ReadAngles(double* zenith, double* horizontal);
  [[nodiscard]] std::optional<double> ReceivedAngle(double value) const;
  void NoteDataReceived();
  void CheckNoData();
  /// Whether the instrument has kept silent on the link in use since it last sent data.
  [[nodiscard]] bool IsSilenceInProgress() const { return !m_newLink && m_silence.IsSilent(); }
  void RecordLinkResult(bool ok) { m_linkHistory.Record(ok); }
  [[nodiscard]] bool InRecordMode() const;

  // The connection.
  bool CheckFirmware();
  bool TurnOn();
  bool WakeUp();
  bool ProbeLink(double& answer);
  bool SetUpRadio();
  bool AwaitCarrier(bool& alreadyOn);
  void RunCompensatorProcedure();

  // Measuring and modes.
  [[nodiscard]] bool IsTrackingMode() const;
  [[nodiscard]] int EdmModeCode(int index) const;
  [[nodiscard]] CEdmMode ModeOfCode(int code) const;
  /// The code that the settings due put in force once they are sent.
  [[nodiscard]] int ChosenModeCode() const;
  bool TriggerEdm();
  /// Chooses the mode of the code; false when it did not reach the instrument.
  bool ChooseEdmMode(int code);
  bool SelectEdmMode(int code);
  bool ApplyEdmAndLightSettings();
  /// Sends the settings that have still to reach the instrument; what does not stays due for the next command.
  bool SendDueSettings();
  /// The same before a command, which itself tells of a port that has gone.
  void SendSettingsDueBeforeCommand();
  /// Whether the instrument answers a status request.
  bool AnswersStatusRequest();
  bool SendTargetType();
  bool SendDrSettings();
  void SetResultTimeout();
  [[nodiscard]] bool IsLocked() const;
  /// Whether a status read at or after `since` reported the prism locked.
  [[nodiscard]] bool IsLockReportedSince(TimePoint since) const;
  void AutoSearchIfDue();
  bool ShootNow();
  bool ShootWithParameters();
  bool QueryStatusText(QString& text);
  /// Shows a waiting message once; otherwise reads the status afresh and leaves it as the next message.
  void PassStatusToMessage();
  bool ShootWithDistance();
  bool RecheckFaceTwo();
  bool RequestOnceMore(Milliseconds pause);
  bool ShootWithLabels(CShotData& shot);
  [[nodiscard]] bool RechecksFaceTwo() const;
  [[nodiscard]] double ZenithOfShot() const { return m_shot.m_zenithAngle; }

  // Status.
  /// The whole number that is the value of the reply's `label`, such as "32="; nothing when the reply lost it on the
  /// way or damaged it.
  [[nodiscard]] static std::optional<int> NumberAfter(const QString& reply, const QString& label);
  bool ReadStatusWord(int& word);
  void NoteStatus(int word);
  /// The status, lock and battery last read are no longer the instrument's: it may have been switched off and on, or
  /// its battery changed, since. The next reads ask it again, and it tracks only once it is told to again.
  void ForgetWhatTheInstrumentTold();

  // Motion.
  void AutomaticTrackLight();
  bool TurnToWithParameters(double horizontalAngle, double zenithAngle);
  [[nodiscard]] static std::chrono::milliseconds SearchTimeout(int horizontalRange, int verticalRange);

  Guarded<RangemarkSettings> m_settings;
  std::atomic<int> m_drState = 0;
  std::array<CEdmMode, kEdmModeCount> m_edmModes;
  std::atomic<int> m_modeCode = 999;
  std::atomic<bool> m_settingsDirty = false;
  /// The direct-reflex values, which only a sending of all the settings gives the instrument, have still to go.
  std::atomic<bool> m_drSettingsDue = false;
  bool m_firmwareRefused = false;
  /// How long a shot waits for its reply; until a mode is chosen, as long as it takes.
  Milliseconds m_resultTimeout = std::chrono::hours(24 * 365);
  Guarded<QString> m_messageText;
  /// Whether the command of the last exchange left the port, for the commands whose reply is not awaited.
  bool m_commandSent = true;

  // The link.
  LinkHistory m_linkHistory;
  SilenceWatch m_silence;
  /// The link watched is a new one, the instrument connected again, put away and taken up, or its port opened again
  /// after a pull: a silence that began on the link before does not count towards a lost link on this one. Set on any
  /// thread; the next silence, under the instrument lock, starts afresh.
  std::atomic<bool> m_newLink = false;
  TimePoint m_lastData{};

  // What the last replies and status said.
  std::atomic<int> m_statusWord = -1;
  std::atomic<int> m_cachedStatusWord = -1;
  std::atomic<bool> m_locked = false;
  TimePoint m_lockTime{};
  TimePoint m_unlockTime{};
  bool m_lockTimeSet = false;
  TimePoint m_lastSearch{};
  TimePoint m_lastStatusQuery{};
  /// Also forgotten as the port opens again after a pull, without the instrument lock.
  std::atomic<TimePoint> m_lastBatteryQuery{};
  struct Reading {
    double m_value = 0;
    TimePoint m_time{};
  };
  Reading m_lastZenith;
  Reading m_lastHorizontal;
  Reading m_lastSlope;
  /// Whether the last zenith angle read lies in face two; for GetCaps, which any thread may call.
  std::atomic<bool> m_faceTwo = false;

  /// The shot being taken, whose flags say what is wanted.
  CShotData m_shot;
  int m_continuousShots = 0;
  bool m_recheckRunning = false;

  // Motion.
  std::atomic<bool> m_autoSearch = false;
  bool m_stepping = false;
  InstTurn m_stepDirection = InstTurn::IncreaseHorizontal;
  double m_horizontalTarget = 0;
  double m_zenithTarget = 0;
};

}  // namespace instruments
