#pragma once

#include <atomic>
#include <chrono>

#include "instruments/drivers/link_history.h"
#include "instruments/drivers/sokkia/sokkia_replies.h"
#include "instruments/drivers/sokkia/sokkia_settings.h"
#include "instruments/instrument.h"
#include "platform/system/clock.h"

namespace instruments {

/// Sokkia total stations: the basic models, which answer a control character with a fixed-width line; the motorised
/// model 1, which speaks the "*" command protocol with checksums; and the laser module, model 9.
class CSokkia : public CInstrument {
 public:
  static constexpr int kBasic = 0;
  static constexpr int kMotorised = 1;
  static constexpr int kSet = 2;
  static constexpr int kEa = 3;
  static constexpr int kLaserModule = 9;

  CSokkia(int brand, const QString& name);

  [[nodiscard]] QString GetInstBrandName() const override { return "Sokkia"; }
  [[nodiscard]] std::uint32_t GetCaps(InstCaps query) const override;
  void SelectModel(int model) override;
  [[nodiscard]] std::vector<ModelChoice> GetModelChoices() const override;

  void LoadSettings() override;
  bool AddSettingsPages(CSettings& screen) override;
  bool ApplyConnectionSettings() override;
  /// A port that closed under the driver, its cable pulled, opens on an instrument that may measure in another mode.
  bool CheckOpenCom() override;
  /// The port is opened before every exchange: connecting again only has the settings sent before the next shot.
  bool SmartConnect() override { return ApplyConnectionSettings(); }
  [[nodiscard]] SokkiaSettings Settings() const { return m_settings.Get(); }
  void StoreSettings(const SokkiaSettings& settings);

  std::vector<CEdmMode> GetEdmModes() override;
  std::optional<CEdmMode> GetEdmMode() override;
  bool SetEdmMode(const CEdmMode& mode) override;
  bool SetToFastEdmMode() override;

  void RefreshStatus() override;
  QString GetLinkStatus() override { return m_linkHistory.StatusText(); }
  QString GetBatteryStatus() override;
  bool RadioWait() override;

  bool SetCircle(double horizontalAngle) override;
  bool TurnTo(double horizontalAngle, double zenithAngle, int option) override;
  bool FlipScope() override;
  bool Turn(InstTurn direction, int speed, InstTurnStep step) override;
  bool Stop() override;
  bool Search(int option) override;
  bool Track() override;

  /// For the buttons of the settings pages: switches the guide light and plays the sound of the outcome; false when
  /// the instrument did not acknowledge it.
  bool SwitchGuideLight(bool on);

 protected:
  bool Shoot(CShotData& shot) override;
  bool ShootRecordMode(CShotData& shot) override;
  void WriteProfile(ByteWriter& out) const override;
  bool ReadProfile(ByteReader& in) override;

 private:
  [[nodiscard]] int Model() const { return GetInstModel(); }
  [[nodiscard]] bool IsChecksummed() const;
  [[nodiscard]] bool HasStatus() const;
  [[nodiscard]] bool IsMotorisedLink() const;
  [[nodiscard]] char AcknowledgeCharacter() const;
  [[nodiscard]] bool HasFastEdmMode() const;

  // The link.
  bool SendCommand(const QString& command, bool checksum, bool comma, const QString& terminator,
                   const QString& expected, bool wait, std::chrono::milliseconds timeout, int retries);
  bool GetResults(QString& reply, std::chrono::milliseconds timeout, char terminator, const QString& resend);
  bool ReadMarkedReply(QString& reply, const QString& marker, const QString& otherMarker,
                       std::chrono::milliseconds timeout);
  /// The newest whole line of a tracking stream, past the older ones that waited on the port.
  bool ReadNewestStreamLine(QString& reply, const QString& marker, const QString& otherMarker,
                            std::chrono::milliseconds timeout);
  bool RequestMeasurement(const QString& request, QString& reply, std::chrono::milliseconds firstTimeout,
                          std::chrono::milliseconds secondTimeout, int retries);
  bool SendMotorCommand(const QString& command, QString& reply, std::chrono::milliseconds firstTimeout,
                        std::chrono::milliseconds secondTimeout, int retries);
  bool SendPositionCommand(const QString& command, std::chrono::milliseconds timeout);
  bool CheckReplyErrors(const QString& reply);
  bool VerifyChecksum(const QString& reply, qsizetype first, qsizetype last);
  /// Counts a reply whose checksum failed, or that lacks the one its link carries, and warns of it now and then; false.
  bool NoteChecksumFailure();
  void StopTracking();
  bool EndStatusMode(const QString& reply);
  /// Tells the instrument to end the status mode that a battery reading asked for.
  void EndStatusModeAfterBattery();
  /// Whatever a reader gets ends the silence, and the lost link with it, whether or not the reply serves.
  void NoteDataReceived();
  /// A reader that got nothing: eight seconds of such silence report the link lost.
  void NoteNoData();
  /// Whether the port has closed under a wait for an answer; such a wait is counted unanswered.
  [[nodiscard]] bool LinkLost();
  void NoteUnanswered();
  void NoteAnswered();
  [[nodiscard]] bool InRecordMode() const;

  // Modes and status.
  /// What the instrument was sent may not be in force with the one connected now.
  void ForgetWhatWasSent();
  /// Under the instrument lock, before the mode in force is used: forgets what was sent where the port was found
  /// closed and opened again, or the instrument connected again, since.
  void TakeUpReopenedPort();
  /// The battery last read may not be the one in the instrument now: whether one was shown. Also without the
  /// instrument lock, as a routine connects.
  bool ForgetTheBattery();
  /// From any thread: the status last told was the instrument's before it was connected again or its cable pulled.
  void ForgetTheStatus();
  bool ApplyPendingSettings();
  bool ApplyEdmMode();

  // Measuring.
  std::optional<bool> TakeQuickShot(CShotData& shot, Clock::time_point start);
  /// The instrument turned, or its circle was set: the values last measured no longer say where it points, nor the
  /// distance where its target stands, and quick shots wait for a new measurement.
  void ForgetQuickShotValues() { m_lastFullMeasurement = {}; }
  bool ParseBasicReply(const QString& reply, CShotData& shot);
  bool ParseEaReply(const QString& reply, CShotData& shot);
  bool CheckEaReply(const QString& reply);
  bool MeasureWithLaserModule(CShotData& shot);
  [[nodiscard]] std::optional<double> AngleValue(double radians) const;
  [[nodiscard]] QString PositionCommand(double horizontalAngle, double zenithAngle) const;

  Guarded<SokkiaSettings> m_settings;
  LinkHistory m_linkHistory;
  Guarded<QString> m_statusText;
  bool m_tracking = false;
  bool m_joystick = false;
  Clock::time_point m_unansweredSince{};
  SilenceWatch m_silence;
  /// The link watched is a new one, the instrument connected again, put away and taken up, or its port opened again
  /// after a pull: a silence that began on the link before does not count towards a lost link on this one. Set on any
  /// thread; the next silence, under the instrument lock, starts afresh.
  std::atomic<bool> m_newLink = false;
  Clock::time_point m_lastData{};
  int m_checksumFailures = 0;
  int m_shortReplies = 0;

  int m_lastEdmSent = -1;
  /// A mode command went unanswered: the instrument may have taken it, so the mode in force is no longer known.
  bool m_edmModeInDoubt = false;
  bool m_settingsPending = false;
  /// The port closed under the driver and was opened again, as for a cable pulled and plugged back in, or the
  /// instrument was connected again. Set without the instrument lock, and taken by the next step under it.
  std::atomic<bool> m_portReopened = false;
  /// Also set on connecting, without the instrument lock.
  std::atomic<Clock::time_point> m_lastBatteryRead{};
  Clock::time_point m_lastFullMeasurement{};
  SokkiaValues m_cached;
  enum class Request { None, Angles, Distance } m_lastRequest = Request::None;
  long long m_quickPeriod = 0;
};

}  // namespace instruments
