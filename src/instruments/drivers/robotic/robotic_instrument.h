#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>

#include "framework/system/tick_count.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "instruments/drivers/packetlink/fi_commands.h"
#include "instruments/drivers/packetlink/link_thread.h"
#include "instruments/drivers/robotic/robotic_data_record.h"
#include "instruments/instrument.h"
#include "instruments/message_later.h"

namespace instruments {

/// What the search, tracking and joystick operations read of a driver's settings.
struct RoboticSearchSettings {
  /// The search window, in the program's angle unit: packed degrees, or gons.
  double m_horizontalRange = 30;
  double m_verticalRange = 15;
  /// Tracking locks on to the prism at once; without it, a search comes first.
  bool m_snapToTarget = true;
  /// A prism lost while tracking asks the program for a search.
  bool m_autoSearch = false;
  /// 0 (slowest) to 3.
  int m_joystickSpeed = 2;
};

/// The operations that the two robotic drivers share: measuring, turning, searching and tracking, the compensator,
/// the levelling data and the collimations. They read the instrument through the driver's data records and command it
/// through the request senders; where the two drivers differ, the driver given at construction decides, and what each
/// keeps of its own it gives through the hooks below.
///
/// The operations run on the framework's worker thread or the caller's; the data handlers, on the link's reader
/// thread, share only the events and atomic members here with them.
class CRoboticInstrument : public CInstrument, public FIRequestExchange {
 public:
  bool StartDistanceMeter() override;
  bool StopDistanceMeter() override;
  /// While the instrument measures.
  bool IsDistanceMeterOn() override;
  /// Writes the horizontal angle of the latest data record (radians, the circle adjustment applied) while connected
  /// and a record is held, and nothing otherwise. The answer is always false: the record's angle is no measured shot.
  bool GetCurrentHorizontalAngle(double& horizontalAngle);
  /// Makes the instrument's present horizontal angle read `horizontalAngle` (radians).
  bool SetCircle(double horizontalAngle) override;
  /// Stops what the instrument does and takes it back to manual working.
  bool Stop() override;
  bool ForeStopBeforeJoystickTurn() override;
  /// One step of a joystick turn: the longer it is held, the faster the instrument turns. With the Marlin driver a
  /// `speed` of 0 switches the laser pointer off for the turn.
  bool Turn(InstTurn direction, int speed, InstTurnStep step) override;
  /// Radians; `laserMode` 0 switches the laser pointer off for the turn, 1 leaves it, 2 switches it on.
  bool TurnTo(double horizontalAngle, double zenithAngle, int laserMode) override;
  bool FlipScope() override;
  /// Searches the window of the search settings around the present pointing.
  bool Search(int option) override;
  bool Track() override;
  /// Waits until the instrument is locked on to the prism; false only when cancelled.
  bool StartAutoLocAndWait() override;
  bool GetAutoLockStateSupposedToBe() override { return IsConnected() && m_autolockExpected; }
  /// Without a link the instrument's state, lock and power are not known: the last status and battery texts and the
  /// lock it sent are not handed out as if they still held.
  [[nodiscard]] CStatusData GetStatusMsgData() const override;
  /// Communication logging also writes the trace of the robotic link.
  bool StartCommLogging() override;
  bool EndCommLogging() override;
  void Log(const QString& text) override;

  // The compensator, the levelling data and the collimation procedures.

  std::optional<bool> IsCompensatorEnabled() override;
  bool EnableCompensator() override;
  bool DisableCompensator() override;
  /// The tilts in gons, limited to the bubble's range; unset, and over-tilt, when the instrument is far off level.
  std::optional<Tilts> GetLevelingData() override;
  // The collimations run from the drivers' own collimation pages, which take the place of the framework's screen.

  /// The whole tracker collimation with the surveyor: a pointing on each face, then the old and new offsets, which
  /// are stored when the surveyor agrees. True when the new offsets were shown. It holds the instrument lock only for
  /// its exchanges, so the caller does not hold it.
  bool RunTrackerCollimation();
  /// What the surveyor is told to aim at before the tracker or the telescope is collimated.
  [[nodiscard]] static QString TargetAdviceText();

  // These three tell and ask the surveyor between their exchanges, and hold the instrument lock only for the
  // exchanges: the caller does not hold it.

  bool StartHVCollimation();
  /// The face on which the pointing was measured; nothing when it was not.
  std::optional<Face> MeasureHVCollimation();
  bool WaitHVCollimationResult();
  bool StartTrunnionCollimation();
  /// As `MeasureHVCollimation`.
  std::optional<Face> MeasureTrunnionCollimation();
  bool WaitTrunnionCollimationResult() { return WaitHVCollimationResult(); }
  bool StoreCollimation();
  /// Ends a collimation that runs, without the guard that keeps a stop from interrupting one.
  bool CancelCollimation() override;
  /// Turns the telescope to the other face for a collimation; with `onlyIfFaceTwo`, only from face two.
  bool ChangeFaceForCorrection(bool onlyIfFaceTwo);
  /// Switches the laser pointer off with the instrument's own command, as a collimation needs: its spot would be
  /// measured in place of the target.
  bool SwitchLaserPointerOff() { return qxSetLaserPointer(false); }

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
  [[nodiscard]] CollimationValues GetCollimationProgress() const { return m_collimation.Get(); }
  /// The horizontal, vertical and trunnion-axis errors, in radians, that the instrument held when the collimation
  /// started, and those that it found.
  [[nodiscard]] std::array<double, 3> GetCollimationStartValues() const;
  [[nodiscard]] std::array<double, 3> GetCollimationEndValues() const;
  void SetCollimationKind(CollimationKind kind) { m_collimationKind = kind; }
  /// The pointings of each face that the face-two display shows during a collimation.
  void SetCollimationMarks(int faceOne, int faceTwo) {
    m_collimationMarks[0] = faceOne;
    m_collimationMarks[1] = faceTwo;
  }

  // The driver's data records.

  /// The current record; while connected and still without one, waits for the first.
  [[nodiscard]] virtual RoboticDataRecord GetLatestDataRecord() = 0;
  /// The next record to arrive, if one comes within the time and the wait is not cancelled.
  [[nodiscard]] virtual std::optional<RoboticDataRecord> WaitForNewData(
      std::optional<std::chrono::milliseconds> timeout) = 0;
  /// The last record that completed a measurement.
  [[nodiscard]] virtual RoboticDataRecord GetLastMeasurementRecord() const = 0;

 protected:
  CRoboticInstrument(int brand, const QString& name, QStringList modelNames, FIDriver driver);

  /// Fills the angles and the slope distance that the flags of `shot` ask for from the instrument's data records.
  bool Shoot(CShotData& shot) override;

  /// The atmospheric correction in ppm, rounded half up to thousandths, of an instrument whose refraction constant is
  /// `refraction`, at `celsius` and `millibars`.
  [[nodiscard]] static double AtmosphericPpm(double refraction, double celsius, double millibars);

  // What each driver gives of its own.

  /// Sends the instrument mode; true when the instrument took it.
  virtual bool qxSetInstrumentMode(int working, int measurement, int target) = 0;
  virtual bool qxSetLaserPointer(bool on) = 0;
  /// The target mode of the last instrument mode that the instrument took.
  [[nodiscard]] virtual int LastSentTargetMode() const = 0;
  [[nodiscard]] virtual RoboticSearchSettings SearchSettings() const = 0;
  /// Keeps a new circle adjustment, in radians, with the settings.
  virtual void StoreCircleAdjustment(double adjustment) = 0;
  /// The target mode for a search or tracking.
  [[nodiscard]] virtual int SearchTargetMode() const;
  /// How long a shot waits for each data record.
  [[nodiscard]] virtual std::chrono::milliseconds DataTimeout() const;
  /// Whether the link runs over radio or Bluetooth, on which a long silence means a lost link.
  [[nodiscard]] virtual bool IsOnWirelessLink() const { return false; }
  /// Drops a link from which no data came for long; SmartConnect then connects again.
  virtual void DropSilentLink() {}
  /// Whether a distance arrived so lately that a shot of angles may still take it.
  [[nodiscard]] virtual bool HasRecentDistance() const { return false; }
  /// The slope distance to the target that was measured last, in metres; unset before the first.
  [[nodiscard]] virtual double LastKnownTargetDistance() const = 0;
  /// The lock feedback while a shot waits: the prism was lost for a moment, or is lost.
  virtual void HoldLostSoundFor(std::chrono::milliseconds time) = 0;
  virtual void OnTargetLost(int lockState, int measurementMode) = 0;
  /// Set from the moment the link to the instrument is gone until it is made again: a wait for the instrument ends
  /// with it.
  [[nodiscard]] virtual const ManualEvent& LinkGoneEvent() const = 0;
  /// Asks the program to search for a prism that stays lost.
  virtual void PromptRelock() = 0;
  /// Whether the lock on the prism was lost and has not come back; each driver notes the loss in its own way.
  [[nodiscard]] virtual bool IsLockLost() const { return m_lockLostStamp != 0; }
  /// Forgets the loss of the lock, as a tracking that starts afresh does.
  virtual void ForgetLockLoss() { m_lockLostStamp = 0; }
  /// Forgets a tracking that the program started and the loss of its lock, as a new connection does: the instrument
  /// now at the end of the link may have been restarted, or be another, and tracks only when it is told to again.
  void ForgetTracking() {
    m_autolockExpected = false;
    ForgetLockLoss();
  }
  /// Forgets the battery and power that the records before a new connection told, perhaps of a battery since changed
  /// or of another instrument: none is shown until the instrument's first record tells its own.
  void ForgetThePower() {
    m_status.Update([](CStatusData& status) {
      status.m_batteryLevel = CStatusData::kNoLevel;
      status.m_externalPowerLevel = CStatusData::kNoLevel;
      status.SetStatusData_BatteryStatus({});
    });
  }
  /// Notes when a shot began, which keeps a search from being asked for at once.
  virtual void NoteShotStarted() { m_lastShotTick = GetTickCountNoWrap(); }

  [[nodiscard]] bool IsMarlinDriver() const { return m_driver == FIDriver::Marlin; }
  /// The stop that a connection begins with: taken, it leaves the instrument measuring, turning and searching no
  /// longer, whatever the record kept from before the link went says, until its next record tells more. A collimation,
  /// which the stop leaves alone, goes on.
  [[nodiscard]] bool StopOnConnecting(std::atomic<int>& instrumentState);
  /// Runs one exchange of a procedure that asks the surveyor between its exchanges under the instrument lock, which
  /// its messages leave free: held while a box is up, it would stop the worker and the screens' commands behind it.
  template <class Exchange>
  auto Exchanging(Exchange exchange) {
    const CInstrumentLock lock(*this);
    return exchange();
  }
  /// F_START_CORRECTION, and the instrument's start event.
  bool qxStartCollimation(std::uint8_t type);
  /// Whether the program's angle unit is the gon.
  [[nodiscard]] virtual bool SearchRangesInGons() const;

  FICommands m_commands;
  /// Set by the data handler for every record that completes a measurement, reset by the next record.
  ManualEvent m_measurementCompleteEvent;
  /// The instrument should be locked on to the prism: a search or tracking started it, a stop ends it.
  std::atomic<bool> m_autolockExpected = false;
  /// A joystick turn asked to stop the shot that waits.
  std::atomic<bool> m_joystickStopRequested = false;
  /// The slope distance against which a running measurement checks that the target stands still; the data handler
  /// unsets it whenever the instrument does not measure.
  std::atomic<double> m_referenceDistance = kUnset;

  /// 1 while the compensator is on, 0 off; -1 until it is known.
  std::atomic<int> m_compensatorState = -1;
  /// Set by the start and measure events of a collimation, and by its result.
  ManualEvent m_CollimationEvent;
  ManualEvent m_FinishCollimationEvent;
  std::atomic<CollimationKind> m_collimationKind = CollimationKind::None;
  Guarded<CollimationValues> m_collimation;
  /// The first collimation pointing asks before it measures a target that is near.
  std::atomic<bool> m_distanceWarningPending = false;
  /// The pointings of a tracker collimation that were measured, on face one and face two, as the face-two display
  /// shows them.
  std::array<std::atomic<int>, 2> m_collimationMarks{};

  // The bookkeeping of searches, in ticks (0 none).
  std::atomic<bool> m_firstSearchStarted = false;
  std::atomic<bool> m_secondSearchStarted = false;
  std::atomic<std::uint32_t> m_searchTime = 0;
  /// When the lock on the prism was lost.
  std::atomic<std::uint32_t> m_lockLostStamp = 0;
  /// When the connection came back after the computer resumed.
  std::atomic<std::uint32_t> m_resumeTick = 0;
  /// When the last shot began.
  std::atomic<std::uint32_t> m_lastShotTick;
  /// When the shots, and the levelling data, first waited in vain for a record.
  std::atomic<std::uint32_t> m_shootFirstFailure = 0;
  std::atomic<std::uint32_t> m_levellingFirstFailure = 0;

 private:
  void CheckMeasurementProgress();
  /// Waits for the next record; a Marlin driver drops and rebuilds a wireless link that stays silent for 10 s.
  std::optional<RoboticDataRecord> WaitForShotData(std::atomic<std::uint32_t>& firstFailure, const char* caller);
  /// After a shot's record: the search is over, or a prism lost while tracking asks for a search.
  void KeepSearchBookkeeping(const RoboticDataRecord& record);
  bool RestartMeasurement(const RoboticDataRecord& record, bool wantsDistance, bool& waitForCompletion);
  bool TurnMarlin(InstTurn direction, bool keepLaser);
  bool TurnQSeries(InstTurn direction);
  bool TurnToMarlin(double horizontalAngle, double zenithAngle, int laserMode);
  bool TurnToQSeries(double horizontalAngle, double zenithAngle, int laserMode);
  /// F_MEASURE_CORRECTION, and the instrument's event that it measured.
  bool qxMeasureCollimation(std::chrono::milliseconds wait);
  /// Clears what an earlier collimation left and starts the tracker's; refuses with its message when the instrument
  /// does not start.
  bool StartTrackerCollimation();
  /// Waits for the tracker collimation's result and asks the surveyor about the instrument's warnings; false to stop.
  bool AwaitTrackerVerdict();
  /// Measures a tracker-collimation pointing, asking the surveyor to aim again after each failure.
  bool MeasureTrackerPointing(bool faceTwo);
  /// What the surveyor is told to aim at again after a tracker-collimation pointing that failed.
  [[nodiscard]] static QString TrackerPointingFailedText();
  /// Whether the tracker collimation may go on with a target at this distance, in metres.
  bool AcceptTrackerTarget(double distance);
  /// What the instrument's verdict on a tracker collimation means; false when the surveyor stops it.
  bool ConfirmTrackerVerdict(double distance);
  /// One pointing of a collimation; `failure` is the message when it could not be measured.
  std::optional<Face> MeasurePointing(bool warnOfNearTarget, TextId failure);

  /// The ramp of the Marlin joystick within one sequence.
  struct JoystickRamp {
    int m_limit = 0;
    int m_horizontal = 0;
    int m_vertical = 0;
    int m_speed = 0;
    /// When a command of a sequence's later steps went out; kept across sequences.
    std::uint32_t m_lastSend = 0;
    bool m_faceOne = true;
    bool m_limitInitialised = false;
  };

  FIDriver m_driver;
  JoystickRamp m_ramp;
};

}  // namespace instruments
