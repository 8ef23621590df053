#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "framework/containers/circular_buffer.h"
#include "instruments/drivers/link_history.h"
#include "instruments/drivers/sokkia_robotic/sokkia_robotic_lines.h"
#include "instruments/drivers/sokkia_robotic/sokkia_robotic_settings.h"
#include "instruments/instrument.h"
#include "platform/system/clock.h"

namespace instruments {

/// What a Sokkia robotic instrument answered to the identification request.
struct CSokkiaRoboticInstrumentId {
  std::array<QString, 4> m_texts;
  Clock::time_point m_identified{};
};

/// Sokkia robotic total stations, usually behind a radio. The instrument streams its status by itself; a reader
/// thread takes every line off the port and sorts it into acknowledgements, status and replies, and a connection
/// thread of its own connects, identifies the instrument and sends its settings.
class CSokkiaRobotic : public CInstrument {
 public:
  static constexpr int kEdmModeCount = 5;
  static constexpr int kFastEdmMode = 4;

  CSokkiaRobotic(int brand, const QString& name);
  ~CSokkiaRobotic() override;

  [[nodiscard]] QString GetInstBrandName() const override { return "Sokkia Robotic"; }
  [[nodiscard]] std::uint32_t GetCaps(InstCaps query) const override;
  void SelectModel(int model) override;

  void LoadSettings() override;
  bool AddSettingsPages(CSettings& screen) override;
  bool SaveSettingsPages() override;
  [[nodiscard]] SokkiaRoboticSettings Settings() const { return m_settings.Get(); }
  /// Takes the values of a settings page; they go to the instrument with the next download.
  void StoreSettings(const SokkiaRoboticSettings& settings);

  bool CheckOpenCom() override;
  bool ApplyConnectionSettings() override;
  bool SmartConnect() override;
  bool SmartDetect() override;
  QString GetConnectionStatus() override;
  void StopConnectionThread() override;
  void OnDeactivate() override;
  void OnPowerEventSuspend() override;
  void OnPowerEventResume() override;
  bool RadioWait() override;
  QString GetLinkStatus() override;
  void RefreshStatus() override;
  /// The status as last streamed; while a stream that runs, or that was asked for, has stopped coming, as when the
  /// radio drops, it tells no lock and no status text, whichever screen asks.
  [[nodiscard]] CStatusData GetStatusMsgData() const override;
  /// Starts the status stream and answers the battery of the first line it brings.
  QString GetBatteryStatus() override;

  std::vector<CEdmMode> GetEdmModes() override;
  std::optional<CEdmMode> GetEdmMode() override;
  bool SetEdmMode(const CEdmMode& mode) override;
  bool SetToFastEdmMode() override;
  bool SetEdmType(TargetTypes type) override;
  std::optional<TargetTypes> GetEdmType() override;

  bool SetCircle(double horizontalAngle) override;
  bool Search(int option) override;
  bool Track() override;
  bool Stop() override;
  bool Turn(InstTurn direction, int speed, InstTurnStep step) override;
  bool TurnTo(double horizontalAngle, double zenithAngle, int option) override;
  bool FlipScope() override;
  bool StartAutoLocAndWait() override;

  /// For the buttons of the settings pages.
  bool SwitchGuideLight(bool on);
  /// Whether commands may go to the instrument: it is connected, or this is the thread that connects it.
  [[nodiscard]] bool IsLinkAvailable() const;
  [[nodiscard]] CSokkiaRoboticInstrumentId Identification() const { return m_identification.Get(); }
  [[nodiscard]] bool IsConnectionThreadRunning() const { return m_connecting; }
  /// Shows the warning about damaged replies when they have piled up; for loops that wait on the user's thread.
  void WarnChecksumErrors();

 protected:
  bool Shoot(CShotData& shot) override;
  void WriteProfile(ByteWriter& out) const override;
  bool ReadProfile(ByteReader& in) override;

 private:
  using Milliseconds = std::chrono::milliseconds;

  /// Whether a wait for the instrument is to give up: the surveyor's cancel for a command, or for the connecting in the
  /// background only its own stop.
  [[nodiscard]] bool IsWaitCancelled() const;

  // The line protocol.
  bool WriteCommandLine(const QString& text, bool checksum, bool commas);
  bool SendCommand(const QString& text, bool checksum, bool commas, bool waitForAck, Milliseconds ackTimeout,
                   int retries);
  bool SendCommandWaitReply(const QString& text, bool checksum, bool commas, Milliseconds ackTimeout,
                            Milliseconds replyTimeout, int retries);
  std::optional<bool> WaitAck(Milliseconds timeout);
  std::optional<bool> WaitReply(Milliseconds timeout);
  std::optional<QString> WaitQueuedLine(Milliseconds timeout);
  std::optional<QString> PopQueuedLine();
  /// Sends a request that the instrument answers with one line, and waits for the line that comes after it.
  std::optional<QString> AskForLine(const QString& request, Milliseconds timeout);
  bool StopStatusStream(Milliseconds ackTimeout);
  bool StartStatusStream(bool anglesOnly);
  [[nodiscard]] bool IsStatusFresh() const;
  /// How long the status stream may keep silent: a line of the kind that fits the distance-meter mode comes within it.
  [[nodiscard]] Milliseconds StatusWindow() const;
  /// The stream that runs, or that was asked for and has had its time to come, has brought no fitting line for as
  /// long as it may keep silent: nothing comes from the instrument, as when its radio has dropped.
  [[nodiscard]] bool HasStreamStopped() const;
  [[nodiscard]] bool HasFreshDistance() const;
  [[nodiscard]] bool IsTrackingEdmMode() const;
  [[nodiscard]] bool IsLocked() const;
  [[nodiscard]] bool IsBatteryCheckDue() const;
  bool StartReader();
  void StopReader();
  void ReaderStep();
  std::optional<QString> ReadLine(Milliseconds timeout);
  void TakeStatus(const QString& line);
  /// The lock last streamed, and the status that told it, are no longer the instrument's: nothing comes from it.
  void ForgetTheLock();
  void RecordLinkResult(bool ok);

  // Settings.
  /// Chooses the mode of the index; true when it is the one in force or, before any was, the one to send.
  bool ChooseEdmMode(int index, bool sounds);
  bool SendEdmModeSetting();
  /// Sends the mode shown again where one left unanswered may have been taken in its place.
  void ConfirmEdmModeInDoubt();
  bool SendEdmType(TargetTypes type);
  bool QueryEdmType();
  bool SendSearchParameters(int first);
  bool SendPendingSettings();
  /// Sends the settings of the pages; the status stream is left stopped when they all went.
  bool SendSettings();

  // The connection.
  void StartConnect();
  void RunConnection();
  bool ConnectSequence();
  bool Identify(Milliseconds timeout);
  void ResetLink();
  /// Whether a Bluetooth virtual COM port shows the wait cursor while it reconnects by itself.
  void ShowRelinkWaitCursor(bool show) const;
  void Note(const QString& text) const;

  // Motion.
  bool SearchAfterTurn();
  /// Stops a joystick turn; false when the instrument did not acknowledge the stop.
  bool StopJoystickTurn();
  bool SearchWith(const QString& command);
  bool TurnToAngles(double horizontalAngle, double zenithAngle, bool wasLocked);

  Guarded<SokkiaRoboticSettings> m_settings;
  std::array<CEdmMode, kEdmModeCount> m_edmModes;
  std::atomic<int> m_confirmedEdmMode = -1;
  /// A mode command went unanswered: the instrument may have taken it, so the mode in force is no longer known.
  std::atomic<bool> m_edmModeInDoubt = false;
  std::atomic<TargetTypes> m_edmType = TargetTypes::Prism;
  std::atomic<bool> m_settingsPending = false;
  std::atomic<bool> m_joystickTurning = false;

  std::mutex m_portLock;
  std::mutex m_ackLock;
  std::condition_variable m_ackArrived;
  std::optional<bool> m_ack;
  /// The bytes that the reply queue held when the last acknowledgement came: they came before it.
  qsizetype m_repliesBeforeAck = 0;
  framework::CCircularBuffer m_replies;
  QString m_partialLine;

  struct Status {
    RoboticStatus m_values;
    Clock::time_point m_stamp{};
  };
  Guarded<Status> m_stream;
  std::atomic<Clock::time_point> m_lastLine{};
  std::atomic<Clock::time_point> m_lastValidStatus{};
  std::atomic<bool> m_streamRunning = false;
  /// When the stream was last asked for, with no acknowledged stop since; the epoch when it was not.
  std::atomic<Clock::time_point> m_streamAsked{};
  std::atomic<Clock::time_point> m_lastBatteryQuery{};
  Guarded<LinkHistory> m_linkHistory;
  std::atomic<int> m_checksumErrors = 0;
  std::atomic<Clock::time_point> m_lastChecksumWarning{};

  std::jthread m_reader;
  std::atomic<bool> m_readerRunning = false;
  std::jthread m_connection;
  std::atomic<bool> m_connecting = false;
  std::atomic<std::thread::id> m_connectionThread{};
  /// The stop of the connecting; read only on its own thread.
  std::stop_token m_connectionStop;
  std::atomic<int> m_connectionState = 0;
  Guarded<CSokkiaRoboticInstrumentId> m_identification;
};

}  // namespace instruments
