/*
 * Simulates a surveying instrument in memory, behind the same driver interface as a real one. The
 * test's handle and the driver share one guarded state: the test puts in prisms, queued shots,
 * failures and holds, and the driver's commands read and change it. Most commands log their name
 * there, so a test can check what was called. Long commands log first, then wait until the test
 * releases them or they are cancelled, and only then take effect. A reading is worked out from
 * where the telescope points and where the prism stands.
 */
#include "support/instruments/scripted_instrument.h"

#include "framework/angles.h"
#include "framework/comm/com_provider.h"
#include "instruments/instrument.h"
#include "instruments/messages.h"
#include "instruments/ui/settings_screen.h"
#include "instruments/units.h"
#include "platform/system/ui_thread.h"
#include "support/test_kit.h"

namespace test {

using namespace instruments;

namespace {

using SharedState = std::shared_ptr<Guarded<ScriptedState>>;

// How far the telescope may be off the prism on either axis and still measure it: 30 arc seconds
// off gives the prism's distance, 90 does not.
constexpr double kBeamWidth = 60 * kArcSecond;
constexpr double kJoystickStep = kRadiansPerDegree;
const CEdmMode kTrackingMode{"Tracking", true};

// The same direction read on the opposite face: circle 30 and zenith 80 degrees become 210 and
// 280. Applied twice it gives the first reading back, and the distance is kept.
Sighting OnOtherFace(Sighting sighting) {
  sighting.m_circle = mod2PI(sighting.m_circle + kPi);
  sighting.m_zenith = kTwoPi - sighting.m_zenith;
  return sighting;
}

/// The prism's readings on the face that the telescope is on.
std::optional<Sighting> PrismOnPresentFace(const ScriptedState& state) {
  if (!state.m_target) return {};
  // A zenith above 180 degrees means the second face. With the target stored at zenith 90 and the
  // telescope at 270, the faces differ and the target is converted before it is compared.
  const bool sameFace = (state.m_target->m_zenith > kPi) == (state.m_pointing.m_zenith > kPi);
  return sameFace ? *state.m_target : OnOtherFace(*state.m_target);
}

// The distance is worked out anew each time, so one left in the pointing by an earlier aim never
// reaches a reading. The prism goes before the surface; with neither in the beam the distance is
// unset.
Sighting Observe(const ScriptedState& state) {
  Sighting seen = state.m_pointing;
  const std::optional<Sighting> prism = PrismOnPresentFace(state);
  const bool onPrism = prism && AngleWithinTolerance(seen.m_circle, prism->m_circle, kBeamWidth) &&
                       AngleWithinTolerance(seen.m_zenith, prism->m_zenith, kBeamWidth);
  seen.m_distance = onPrism ? prism->m_distance : kUnset;
  if (!onPrism && state.m_surface) seen.m_distance = state.m_surface(seen).value_or(kUnset);
  return seen;
}

void Aim(ScriptedState& state, const Sighting& prism) {
  state.m_target = prism;
  state.m_pointing = prism;
}

class ScriptedDriver : public CInstrument {
 public:
  ScriptedDriver(int brand, const QString& name, SharedState state)
      : CInstrument(brand, name, {"One", "Two"}), m_state(std::move(state)) {}

  QString GetInstBrandName() const override { return "Scripted"; }
  std::uint32_t GetCaps(InstCaps query) const override {
    return m_state->Update([&](ScriptedState& state) { return state.m_caps[query]; });
  }
  void LoadSettings() override { InitCollimationCorrections(); }
  bool AddSettingsPages(CSettings& screen) override {
    screen.AddCorrectionPage();
    const std::optional<PrecisionSettings> reported = State().m_reportedPrecisions;
    reported ? screen.AddPrecisionPage(*reported) : screen.AddPrecisionPage();
    return true;
  }

  bool CheckOpenCom() override {
    // Nothing goes through this port, but the library only looks for an instrument that holds one.
    SetPort(State().m_reachable ? std::make_shared<CComProvider>() : nullptr);
    return Port() != nullptr;
  }
  // The attempt is logged first, so it shows even when the instrument is out of reach.
  bool SmartConnect() override { return Note("SmartConnect") && State().m_reachable; }
  bool SmartDetect() override { return State().m_reachable; }
  bool RadioWait() override {
    if (!Work("RadioWait")) return false;
    // Looked up only after the hold ends, so a test can drop or restore the link while the wait is
    // running.
    if (State().m_reachable) return true;
    // As a robotic instrument's own wait does: a link that does not come back leaves the instrument disconnected.
    SetLastError(InstError::PortNotOpen);
    return false;
  }
  bool ApplyConnectionSettings() override { return Note("ApplyConnectionSettings"); }
  bool CheckCommunication() override { return State().m_reachable; }
  bool SendSettingsToInstrument() override { return Note("SendSettingsToInstrument"); }
  std::optional<int> GetQxLinkType() override { return State().m_linkType; }
  bool IsUsingWithMorwickBridge() override { return State().m_usesBridge; }
  bool SetQxLinkType(int type) override {
    bool taken = false;
    // A refused type is logged too. Do returns true whatever happens, so the outcome comes out
    // through the captured flag.
    Do("SetQxLinkType", [&](ScriptedState& state) {
      taken = state.m_linkType && type != state.m_refusedLinkType;
      if (taken) state.m_linkType = type;
    });
    return taken;
  }
  bool ResetQxConnectionAndLinkType() override { return Note("ResetQxConnectionAndLinkType"); }

  bool SetCircle(double circle) override {
    return Do("SetCircle", [&](ScriptedState& state) {
      // The prism has not moved, so its circle shifts by the same amount as the telescope's:
      // pointing at 10 degrees with the prism at 12, setting the circle to 100 puts the prism at
      // 102. This must come before the pointing is overwritten, since the shift is taken from its
      // old value.
      if (state.m_target)
        state.m_target->m_circle = mod2PI(state.m_target->m_circle + circle - state.m_pointing.m_circle);
      state.m_pointing.m_circle = mod2PI(circle);
    });
  }

  bool TurnTo(double circle, double zenith, int mode) override {
    // Recorded ahead of the waits, so a turn that is later cancelled or refused still leaves its
    // mode behind.
    m_state->Update([&](ScriptedState& state) { state.m_turnModes.push_back(mode); });
    if (!Work("TurnTo")) return false;
    // A second hold, for turns alone, after the general one in Work. Cancelling ends the wait as
    // well, hence the check for it again below.
    WaitServingWorkers([&] { return IsCancelled() || !State().m_holdingTurns; });
    return !IsCancelled() && !State().m_refusesTurns && PointAt({circle, zenith});
  }
  bool FlipScope() override { return Note("FlipScope") && PointAt(OnOtherFace(State().m_pointing)); }
  bool Turn(InstTurn direction, int, InstTurnStep) override {
    // Each call moves one degree, whatever count and step are asked for. PointAt wraps the result,
    // so one step down from circle 0 gives 359.
    Sighting next = State().m_pointing;
    const bool horizontal = direction == InstTurn::IncreaseHorizontal || direction == InstTurn::DecreaseHorizontal;
    const bool increase = direction == InstTurn::IncreaseHorizontal || direction == InstTurn::IncreaseZenith;
    (horizontal ? next.m_circle : next.m_zenith) += increase ? kJoystickStep : -kJoystickStep;
    return Note("Turn") && PointAt(next);
  }
  std::optional<double> GetMinimumZenithAngle() override { return State().m_minimumZenith; }
  bool Search(int) override {
    if (!Work("Search")) return false;
    WaitServingWorkers([&] { return IsCancelled() || !State().m_holdingSearch; });
    return !IsCancelled() && LockOn();
  }
  bool StartAutoLocAndWait() override { return Work("StartAutoLocAndWait") && LockOn(); }
  bool Track() override { return Note("Track") && LockOn(); }
  bool Stop() override {
    return Do("Stop", [](ScriptedState& state) { state.m_locked = false; });
  }

  std::vector<CEdmMode> GetEdmModes() override { return State().m_edmModes; }
  std::optional<CEdmMode> GetEdmMode() override { return State().m_edmMode; }
  bool SetEdmMode(const CEdmMode& mode) override { return Set("SetEdmMode", &ScriptedState::m_edmMode, mode); }
  bool SetToFastEdmMode() override { return SetEdmMode(kTrackingMode); }
  std::optional<TargetTypes> GetEdmType() override {
    // One snapshot, so that the flag and the type belong to the same moment.
    const ScriptedState state = State();
    return state.m_reportsTargetType ? std::optional(state.m_targetType) : std::nullopt;
  }
  bool SetEdmType(TargetTypes type) override { return Set("SetEdmType", &ScriptedState::m_targetType, type); }
  bool SetTargetID(int id) override {
    // When target ids are not taken, the call fails without being logged.
    return State().m_takesTargetIds && Set("SetTargetID", &ScriptedState::m_targetId, id);
  }
  bool SetPrismType(PrismTypes) override { return Note("SetPrismType"); }
  bool SetSplitVision(bool, PrismTypes) override { return Note("SetSplitVision"); }
  bool StartDistanceMeter() override { return Set("StartDistanceMeter", &ScriptedState::m_distanceMeterOn, true); }
  bool StopDistanceMeter() override { return Set("StopDistanceMeter", &ScriptedState::m_distanceMeterOn, false); }
  bool IsDistanceMeterOn() override { return State().m_distanceMeterOn; }
  std::optional<ReflectorlessRange> GetDRMinMaxScanRange() override { return State().m_reflectorlessRange; }
  std::optional<double> GetDRStandardDeviation() override { return State().m_reflectorlessDeviation; }
  std::optional<QString> GetReflectorlessName() override { return State().m_reflectorlessName; }
  bool CheckOnDRData(const CShotData& shot) override {
    const std::optional<ReflectorlessRange> range = GetDRMinMaxScanRange();
    // Both limits belong to the range, and with no range reported every distance passes.
    return !range || (shot.m_slopeDistance >= range->m_minimum && shot.m_slopeDistance <= range->m_maximum);
  }

  InstStakeout SendStakeoutData(const CStakeoutData& data) override {
    Set("SendStakeoutData", &ScriptedState::m_stakeout, data);
    return InstStakeout::Sent;
  }
  std::optional<bool> HasLaserPointer() override { return Has(InstCaps::LaserPointer); }
  std::optional<ICLaserPointer> GetLaserPointerState() override {
    return State().m_status.m_laserPointer == SwitchState::On ? ICLaserPointer::On : ICLaserPointer::Off;
  }
  bool LaserPointer(ICLaserPointer laser) override {
    Do("LaserPointer", [&](ScriptedState& state) {
      state.m_status.m_laserPointer = laser == ICLaserPointer::On ? SwitchState::On : SwitchState::Off;
    });
    // Posted after the state has changed, so whoever reads the status on this event finds the new
    // value.
    PostInstrumentMessage(InstrumentEvent::StatusChanged);
    return true;
  }
  CStatusData GetStatusMsgData() const override {
    ScriptedState state = State();
    // The lock state is derived from the lock flag at each call; a value that a test puts into the
    // status itself is replaced.
    state.m_status.m_lockState = state.m_locked ? LockState::Locked : LockState::NotLocked;
    return state.m_status;
  }

  bool StartLevelingData() override { return Note("StartLevelingData"); }
  bool StopLevelingData() override { return Note("StopLevelingData"); }
  std::optional<Tilts> GetLevelingData() override { return State().m_tilts; }
  std::optional<bool> IsCompensatorEnabled() override { return State().m_compensatorOn; }
  bool EnableCompensator() override { return Set("EnableCompensator", &ScriptedState::m_compensatorOn, true); }
  bool DisableCompensator() override { return Set("DisableCompensator", &ScriptedState::m_compensatorOn, false); }
  std::optional<int> GetLaserPlummetLevel() override { return State().m_plummetLevel; }
  bool UsingMagneticDeclination() override { return State().m_magneticDeclination.has_value(); }
  double GetMagneticDeclination() override { return State().m_magneticDeclination.value_or(platform::kUnset); }
  bool SetLaserPlummetLevel(int level) override {
    return Set("SetLaserPlummetLevel", &ScriptedState::m_plummetLevel, level);
  }
  std::optional<Face> MeasureCollimationPoint() override {
    return State().m_pointing.m_zenith < kPi ? Face::One : Face::Two;
  }
  bool FinishCollimation() override { return Note("FinishCollimation"); }

 protected:
  // Takes the next entry of the script: a failure ends the shot and leaves the telescope where it
  // is, a sighting moves prism and telescope there before the reading. With an empty script it
  // measures whatever the telescope points at.
  bool Shoot(CShotData& shot) override {
    if (!Work("Shoot")) return false;
    WaitServingWorkers([&] { return IsCancelled() || !State().m_holdingShots; });
    if (IsCancelled()) return false;

    const InstRepetition repetition = iGetRepStatus();
    const InstError error = m_state->Update([repetition](ScriptedState& state) {
      state.m_repetitionAtShots.push_back(repetition);
      if (state.m_script.empty()) return InstError::None;
      // A copy, because the entry is removed before it is used.
      const auto next = state.m_script.front();
      state.m_script.pop_front();
      if (const auto* failure = std::get_if<InstError>(&next)) return *failure;
      Aim(state, std::get<Sighting>(next));
      return InstError::None;
    });
    // Also clears the error of an earlier shot. It comes before Read, which may set an error of
    // its own for a missing distance.
    SetLastError(error);
    return error == InstError::None && Read(shot);
  }

  bool ShootRecordMode(CShotData& shot) override {
    // Waits for a shot keyed in at the instrument, not for a release by the test. It does not go
    // through Work, so it is neither logged nor stopped by the general hold.
    WaitServingWorkers([&] { return IsCancelled() || !State().m_keyedShots.empty(); });
    if (IsCancelled()) return false;
    m_state->Update([](ScriptedState& state) {
      Aim(state, state.m_keyedShots.front());
      state.m_keyedShots.pop_front();
    });
    return Read(shot);
  }

  bool TakeBackSightPointShot(double circle, double zenith, CShotData& shot) override {
    return TurnTo(circle, zenith, 0) && Shoot(shot);
  }

 private:
  ScriptedState State() const { return m_state->Get(); }

  // The log entry and the effect go into one update, so no reader of the state finds the command
  // without its result. It always returns true, which lets callers chain it with the condition
  // that really decides.
  bool Do(const QString& command, const std::function<void(ScriptedState&)>& effect) {
    m_state->Update([&](ScriptedState& state) {
      state.m_commands << command;
      effect(state);
    });
    return true;
  }

  // Logs the command and assigns one field of the state, picked by a pointer to member.
  template <class Member, class Value>
  bool Set(const QString& command, Member ScriptedState::*member, const Value& value) {
    return Do(command, [&](ScriptedState& state) { state.*member = value; });
  }

  bool Note(const QString& command) {
    return Do(command, [](ScriptedState&) {});
  }

  /// A command that takes as long as the test holds it; false when it is cancelled.
  bool Work(const QString& command) {
    Note(command);
    WaitServingWorkers([&] { return IsCancelled() || !State().m_holding; });
    return !IsCancelled();
  }

  // A mechanical instrument cannot turn itself, so this fails and changes nothing, though callers
  // such as FlipScope have logged their command by then. Any turn releases the lock on the prism.
  bool PointAt(const Sighting& direction) {
    if (!Has(InstCaps::CanTurn)) return false;
    m_state->Update([&](ScriptedState& state) {
      state.m_pointing = {mod2PI(direction.m_circle), mod2PI(direction.m_zenith)};
      state.m_locked = false;
    });
    return true;
  }

  bool LockOn() {
    // Without the auto-lock capability the state is not touched. With it, the telescope goes to
    // the prism on its present face; if there is no prism it stays put and the lock is cleared.
    const bool found = Has(InstCaps::AutoLock) && m_state->Update([](ScriptedState& state) {
      state.m_pointing = PrismOnPresentFace(state).value_or(state.m_pointing);
      return state.m_locked = state.m_target.has_value();
    });
    SetLastError(found ? InstError::None : InstError::SearchFailed);
    return found;
  }

  // The angles are filled in even when the reading then fails for want of a distance. A missing
  // distance is an error only if the shot wants one and does not call it optional.
  bool Read(CShotData& shot) {
    const Sighting seen = Observe(State());
    shot.m_horizontalAngle = seen.m_circle;
    shot.m_zenithAngle = seen.m_zenith;
    if (!shot.Wants(kShotDistances)) return true;

    shot.m_slopeDistance = seen.m_distance;
    if (IsSet(seen.m_distance) || shot.Wants(kShotDistanceOptional)) return true;
    SetMissingValueError(kShotSlopeDistance);
    return false;
  }

  SharedState m_state;
};

SharedState MakeState(ScriptedInstrument::Kind kind) {
  ScriptedState state;
  state.m_caps = {{InstCaps::DefaultBaudRate, 9600},
                  {InstCaps::RecordMode, 1},
                  {InstCaps::Reflectorless, 1},
                  {InstCaps::ContinuousShotIntervalMs, 200}};
  // Only a mechanical instrument cannot turn; tracking, locking and searching belong to the
  // robotic kind alone.
  state.m_caps[InstCaps::CanTurn] = kind != ScriptedInstrument::Kind::Mechanical;
  for (const InstCaps robotic : {InstCaps::Tracks, InstCaps::AutoLock, InstCaps::SearchesAsynchronously}) {
    state.m_caps[robotic] = kind == ScriptedInstrument::Kind::Robotic;
  }
  state.m_status.m_tiltState = TiltState::InRange;

  const auto shared = std::make_shared<Guarded<ScriptedState>>();
  shared->Set(state);
  return shared;
}

}  // namespace

ScriptedInstrument::ScriptedInstrument(Kind kind, int brand)
    : m_state(MakeState(kind)), m_driver(brand, [state = m_state](int id, const QString& name) {
        return std::make_unique<ScriptedDriver>(id, name, state);
      }) {
  EXPECT_TRUE(iRegisterInstrument(kName, brand, 0, {.m_port = 1}));
  EXPECT_TRUE(iSetActiveInstrument(kName, false));
  // Drops whatever registering and activating logged, so a test sees only the commands it caused
  // itself.
  Change([](ScriptedState& state) { state.m_commands.clear(); });
}

ScriptedInstrument::~ScriptedInstrument() {
  iDeleteRegisteredInstrument(kName);
}

// Puts the prism here and points the telescope straight at it, so the next reading has its
// distance.
void ScriptedInstrument::AimAt(const Sighting& prism) {
  Change([&](ScriptedState& state) { Aim(state, prism); });
}

void ScriptedInstrument::MovePrismTo(const Sighting& prism) {
  Change([&](ScriptedState& state) {
    state.m_target = prism;
    // A locked telescope follows on the face it is on; the target was set just above, so there is
    // a value to take. An unlocked one stays, and loses the distance once the prism leaves its
    // beam.
    if (state.m_locked) state.m_pointing = *PrismOnPresentFace(state);
  });
}

// Shots and failures share one queue and come out in the order they were put in, one per shot.
void ScriptedInstrument::QueueShot(const Sighting& prism) {
  Change([&](ScriptedState& state) { state.m_script.emplace_back(prism); });
}

void ScriptedInstrument::QueueFailure(InstError error) {
  Change([&](ScriptedState& state) { state.m_script.emplace_back(error); });
}

// Serves record mode only; ordinary shots take from the script instead.
void ScriptedInstrument::PressMeasureKey(const Sighting& prism) {
  Change([&](ScriptedState& state) { state.m_keyedShots.push_back(prism); });
}

void ScriptedInstrument::DropLink() {
  Change([](ScriptedState& state) { state.m_reachable = false; });
  // The driver reports the closed port at once, without waiting for its next command to fail.
  iGetInstrument(kName)->SetLastError(InstError::PortNotOpen);
}

void ScriptedInstrument::SetCaps(InstCaps query, std::uint32_t answer) {
  Change([&](ScriptedState& state) { state.m_caps[query] = answer; });
}

}  // namespace test
