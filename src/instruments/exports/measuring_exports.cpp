// The exported functions that measure, turn, track and stake out while the caller waits.

#include "framework/system/main_window.h"
#include "instruments/exports/commands.h"
#include "instruments/instruments.h"

namespace instruments {
namespace {

// Measuring, turning and staking out run in the caller's thread, through Run, which holds the
// instrument lock and forgets an earlier cancel. Shots, circle settings and stakeout data first
// open the port through OpenPortOrSoundError, so a failed connection is heard before any command
// is tried. Settings and stored data, such as the target ID or the search window, go through Ask
// and do not wait for the lock. A helper that runs inside Run must call the instrument's own
// methods, because the lock cannot be taken twice by one thread.
bool FlipWithinZenithLimit(CInstrument& instrument) {
  CShotData pointing(kShotZenithAngle);
  // The order matters: an instrument that cannot turn is not made to measure, and the scope flips
  // only after the measured zenith angle has passed. Flipping mirrors that angle, 10 degrees
  // becoming 350, so it stays equally far from the zenith and checking the present value is
  // enough.
  return instrument.Has(InstCaps::CanTurn) && instrument.TakeShot(pointing) &&
         instrument.CheckZenithLimit(pointing.m_zenithAngle) && instrument.FlipScope();
}

}  // namespace

bool OpenPortOrSoundError(CInstrument* instrument) {
  // Returns without the sound, as a missing instrument is not a failed connection.
  if (!instrument) return false;
  if (instrument->CheckOpenCom()) return true;
  PlayFeedbackSound(FeedbackSound::Error);
  return false;
}

bool iTakeShot(InstrumentHandle instrument, CShotData& shot) {
  // The port is opened before the lock is taken, and Run clears the cancel that would make
  // TakeShot return at once. The shot is passed by reference and filled only on success, so a
  // failure leaves the caller's values alone.
  return OpenPortOrSoundError(instrument) && Run(instrument, &CInstrument::TakeShot, shot, /*recordMode=*/false);
}

std::optional<double> iGetCircle(InstrumentHandle instrument) {
  // Only the horizontal angle is asked for, so no distance is measured. The empty result sets a
  // failure apart from a valid reading of 0.
  CShotData reading(kShotHorizontalAngle);
  if (!iTakeShot(instrument, reading)) return {};
  return reading.m_horizontalAngle;
}

bool iSetCircle(InstrumentHandle instrument, double horizontalAngle) {
  return OpenPortOrSoundError(instrument) && Run(instrument, &CInstrument::SetCircle, horizontalAngle);
}

bool iSetCircleRemotely(InstrumentHandle instrument, double circle, double horizontalAngle, double zenithAngle) {
  return Run(instrument, &CInstrument::SetCircleRemotely, circle, horizontalAngle, zenithAngle);
}

bool iTakeBackSightPointShot(InstrumentHandle instrument, double horizontalAngle, double zenithAngle, CShotData& shot) {
  // The corrected values are stored in shot before CheckOnDRData gives the result, so false does
  // not mean that shot is unchanged.
  return Run(instrument, &CInstrument::TakeCorrectedBackSightShot, horizontalAngle, zenithAngle, shot);
}

CShotData iGetShotMsgData(InstrumentHandle instrument) {
  return Ask(instrument, &CInstrument::GetShotMsgData);
}

void iDemoShotMsgData(InstrumentHandle instrument, const CShotData& shot) {
  // Nothing is measured: the shot is stored as if delivered, and a ShotDelivered message is posted
  // for whoever listens.
  Ask(instrument, &CInstrument::DemoShotMsgData, shot);
}

bool iCheckOnDRData(InstrumentHandle instrument, const CShotData& shot) {
  return Ask(instrument, &CInstrument::CheckOnDRData, shot);
}

bool iTurn(InstrumentHandle instrument, InstTurn direction, int speed, InstTurnStep step) {
  return Run(instrument, &CInstrument::Turn, direction, speed, step);
}

bool iFlipScope(InstrumentHandle instrument) {
  // The whole sequence runs under one lock, so no other command can turn the instrument between
  // the zenith check and the flip.
  return Run(instrument, FlipWithinZenithLimit);
}

bool iTrack(InstrumentHandle instrument) {
  return Run(instrument, &CInstrument::Track);
}

bool iTrackLight(InstrumentHandle instrument, bool on) {
  return Run(instrument, &CInstrument::TrackLight, on);
}

bool iStakingTracklight(InstrumentHandle instrument, TrackLightStates state) {
  return Run(instrument, &CInstrument::StakingTracklight, state);
}

std::optional<double> iStakingTracklightTolerance(InstrumentHandle instrument) {
  return Run(instrument, &CInstrument::StakingTracklightTolerance);
}

InstStakeout iSendStakeoutData(InstrumentHandle instrument, const CStakeoutData& data) {
  // NotSent covers both a null handle and a port that would not open; only the second plays the
  // sound.
  if (!OpenPortOrSoundError(instrument)) return InstStakeout::NotSent;
  return Run(instrument, &CInstrument::SendStakeoutData, data);
}

bool iZeroStakeoutData(InstrumentHandle instrument) {
  return Run(instrument, &CInstrument::ZeroStakeoutData);
}

bool iSetTargetID(InstrumentHandle instrument, int id) {
  return Ask(instrument, &CInstrument::SetTargetID, id);
}

std::optional<int> iGetTargetID(InstrumentHandle instrument) {
  return Ask(instrument, &CInstrument::GetTargetID);
}

std::optional<int> iGetCurrentLockedTargetID(InstrumentHandle instrument) {
  return Ask(instrument, &CInstrument::GetCurrentLockedTargetID);
}

bool iGetAutoLockStatus(InstrumentHandle instrument) {
  // Read from the stored status, without sending the instrument a command.
  return iGetStatusMsgData(instrument).m_lockState == LockState::Locked;
}

bool iGetAutoLockStateSupposedToBe(InstrumentHandle instrument) {
  return Ask(instrument, &CInstrument::GetAutoLockStateSupposedToBe);
}

bool iSetUsingRMT(InstrumentHandle instrument, bool usingRemoteTarget) {
  if (!instrument) return false;
  Ask(instrument, &CInstrument::SetUsingRemoteTarget, usingRemoteTarget);
  // True tells only that there was an instrument to pass the setting to.
  return true;
}

void iSetSearchWindow(InstrumentHandle instrument, SearchWindow window) {
  Ask(instrument, &CInstrument::SetSearchWindow, window);
}

SearchWindow iGetSearchWindow(InstrumentHandle instrument) {
  return Ask(instrument, &CInstrument::GetSearchWindow);
}

bool iSetSplitVision(InstrumentHandle instrument, bool on, PrismTypes prism) {
  return Ask(instrument, &CInstrument::SetSplitVision, on, prism);
}

std::optional<bool> iGetSplitVision(InstrumentHandle instrument) {
  // Empty means that the state is not known, which a plain bool could not tell from off.
  return Ask(instrument, &CInstrument::GetSplitVision);
}

bool iSetPrismType(InstrumentHandle instrument, PrismTypes prism) {
  return Ask(instrument, &CInstrument::SetPrismType, prism);
}

}  // namespace instruments
