#pragma once

#include <atomic>
#include <chrono>
#include <optional>

#include "instruments/drivers/link_history.h"
#include "instruments/drivers/zeiss/zeiss_frames.h"
#include "instruments/drivers/zeiss/zeiss_settings.h"
#include "instruments/instrument.h"
#include "platform/system/clock.h"

namespace instruments {

/// Zeiss total stations: the robotic ELTA S10/S20, which can be worked by radio, the ELTA C20/C30, a simpler model,
/// and the Zeiss digital level.
class CZeiss : public CInstrument {
 public:
  static constexpr int kRobotic = 0;
  static constexpr int kManualStation = 1;
  static constexpr int kSimple = 5;
  static constexpr int kLevel = 6;

  CZeiss(int brand, const QString& name);

  [[nodiscard]] QString GetInstBrandName() const override { return "Zeiss"; }
  [[nodiscard]] std::uint32_t GetCaps(InstCaps query) const override;
  void SelectModel(int model) override;
  [[nodiscard]] std::vector<ModelChoice> GetModelChoices() const override;

  void LoadSettings() override;
  bool AddSettingsPages(CSettings& screen) override;
  bool ApplyConnectionSettings() override;
  /// The port is opened before every exchange: connecting again only starts the robotic state and its settings afresh,
  /// also right after the settings were sent, as the instrument may have lost them with its link.
  bool SmartConnect() override {
    m_settingsJustSent = false;
    m_newLink = true;
    return ApplyConnectionSettings();
  }
  /// Put away, the instrument is taken up again on a new link, which starts its settings afresh.
  void OnDeactivate() override {
    m_settingsJustSent = false;
    m_newLink = true;
  }
  bool CheckOpenCom() override;
  bool CheckCommunication() override;
  bool SendSettingsToInstrument() override;
  [[nodiscard]] ZeissSettings Settings() const { return m_settings.Get(); }
  void StoreSettings(const ZeissSettings& settings);

  std::vector<CEdmMode> GetEdmModes() override;
  std::optional<CEdmMode> GetEdmMode() override;
  bool SetEdmMode(const CEdmMode& mode) override;
  bool SetToFastEdmMode() override;

  void RefreshStatus() override;
  QString GetLinkStatus() override { return m_linkHistory.StatusText(); }
  QString GetBatteryStatus() override;
  bool SetCircle(double horizontalAngle) override;
  bool Search(int option) override;
  bool Track() override;
  bool Stop() override;
  bool Turn(InstTurn direction, int speed, InstTurnStep step) override;
  bool TurnTo(double horizontalAngle, double zenithAngle, int option) override;
  bool FlipScope() override;
  bool StartAutoLocAndWait() override;
  bool RadioWait() override;

  /// How programming the radio modem ended.
  enum class RadioSetup { Configured, Failed, ChannelNotAllowed, Unconfirmed };
  /// Programs the radio modem on the instrument's port for the channel and address set. For the radio page.
  RadioSetup ConfigureRadio(const ZeissSettings& settings);

  bool SendCommand(const QString& command, bool checkCancel = false);
  /// A reply up to the terminator; by radio, frames are taken until one holds either marker.
  bool ReceiveReply(QString& reply, std::chrono::milliseconds timeout, const QString& marker = {},
                    const QString& otherMarker = {}, int timeoutFactor = 1);

 protected:
  bool Shoot(CShotData& shot) override;
  void WriteProfile(ByteWriter& out) const override;
  bool ReadProfile(ByteReader& in) override;

 private:
  enum class LinkForm { Radio, Checksummed, Plain };

  [[nodiscard]] LinkForm Form() const;
  [[nodiscard]] bool IsRemote() const;
  [[nodiscard]] bool HasMotor() const;
  [[nodiscard]] bool IsElta() const { return GetInstModel() == kRobotic || GetInstModel() == kManualStation; }
  [[nodiscard]] QString EdmCommand() const;

  /// The units of the instrument's replies, which it is told with its settings.
  struct Units {
    DistanceUnit m_distance;
    bool m_gons;
    bool operator==(const Units&) const = default;
  };
  [[nodiscard]] static Units LibraryUnits();
  /// The library's units are no longer those the instrument was told, so its replies would be misread.
  [[nodiscard]] bool UnitsChanged() const;
  /// Angles go to the instrument in the library's unit: one told other units, or whose cable was plugged back in, is
  /// first told the library's.
  void TellChangedUnits();
  /// A port found closed under the driver and opened again, or a robotic instrument connected again, leaves the
  /// settings, and the distance tracking, to be sent again: true when it was so.
  bool TakeUpReopenedPort();

  // The link.
  int ReceiveRadioFrame(QString& payload);
  bool VerifyReplyChecksum(const QString& reply);
  void RecordLinkResult(bool ok) { m_linkHistory.Record(ok); }
  void NoteDataReceived();
  void NoteNoData();
  /// Gives the instrument time to act on a command; over sooner when the wait is cancelled or the port has closed, as
  /// a pulled cable closes it.
  void PauseForInstrument(std::chrono::milliseconds time);
  /// Waits up to the time-out for the instrument to say that a turn has arrived: false on its refusal or silence.
  bool AnsweredAsTurned(std::chrono::milliseconds timeout);

  // Settings and status.
  /// Distance tracking is switched on or off as the shot to follow wants a distance or not.
  bool SendInstrumentSettings(bool onlyWhenPending, bool distance);
  void SendTrackMode();
  void SendDistanceTracking(bool distance);
  QString QueryStatus();
  /// The track state that the reply reports, now the driver's; none when it reports none.
  std::optional<int> SetTrackStateFrom(const QString& reply, bool sounds);
  void SetTrackState(int state);
  /// The lock, level and battery last read, and the status that told them, are no longer the instrument's: nothing
  /// could be read from it. From any thread: the lock shown goes at once, the readings with the next step under the
  /// instrument lock.
  void ForgetTheLock();
  /// The battery last read may not be the one in the instrument now. From any thread: it is no longer shown at once,
  /// and the next step under the instrument lock reads it again.
  void ForgetTheBattery();
  /// Under the instrument lock, before the readings are used: forgets those that a reconnection left in doubt.
  void TakeUpForgottenReadings();
  /// Under the instrument lock: the lock last read, and the status that told it, shown or still to be shown, are no
  /// longer the instrument's, as over a radio link that is lost. The level and the battery stand.
  void ForgetTheStatus();
  /// A model that reports no battery shows so, also to a screen that reads the battery before any shot.
  void ShowBatteryNotReported();

  // Measuring.
  bool SendMeasureCommand();
  bool ParseMeasurement(const QString& reply, CShotData& shot);
  bool MeasureLevel(CShotData& shot);
  bool ShootElta(CShotData& shot);
  [[nodiscard]] QString AngleText(double radians) const;

  // The retired models.
  [[nodiscard]] bool IsRetiredModel() const;
  bool ShootRetired(CShotData& shot);
  bool SelectMeasureProgram(int program);
  bool RequestUntilReady(const QString& request, bool distance);
  bool ParseRetiredMeasurement(const QString& reply, CShotData& shot);

  Guarded<ZeissSettings> m_settings;
  LinkHistory m_linkHistory;
  SilenceWatch m_silence;
  /// The link watched is a new one, the instrument connected again, put away and taken up, or its port opened again
  /// after a pull: a silence that began on the link before does not count towards a lost link on this one. Set on any
  /// thread; the next silence, under the instrument lock, starts afresh.
  std::atomic<bool> m_newLink = false;
  Clock::time_point m_lastData{};

  bool m_settingsPending = true;
  /// Settings were stored, without the instrument lock, that the next send under it takes up as pending.
  std::atomic<bool> m_settingsStored = false;
  /// The port closed under the driver and was opened again, as for a cable pulled and plugged back in, or the robotic
  /// instrument was connected again: it may not be the one last sent the settings. Set without the instrument lock,
  /// and taken under it by the next step that sends them.
  std::atomic<bool> m_portReopened = false;
  std::atomic<bool> m_settingsJustSent = false;
  std::optional<Units> m_unitsSent;
  int m_distanceTracking = -1;
  std::atomic<int> m_trackState = -1;
  /// The lock was forgotten, on whichever thread: the level and status read below are forgotten by the next step
  /// under the instrument lock.
  std::atomic<bool> m_readingsForgotten = false;
  /// The same for the battery read below.
  std::atomic<bool> m_batteryForgotten = false;
  int m_levelState = 0;
  Clock::time_point m_lastLevelQuery{};
  Guarded<QString> m_pendingMessage;
  QString m_lastStatusText;
  Clock::time_point m_lastTrackQuery{};
  QString m_batteryText;
  Clock::time_point m_lastBatteryQuery{};
  Clock::time_point m_lastStatusQuery{};
  Clock::time_point m_lastBatteryCheck{};
};

}  // namespace instruments
