#include "corvane/setup/ui/repetition_shots.h"

#include <numbers>

#include "corvane/controls/action_dialog.h"
#include "corvane/document/job_document.h"
#include "corvane/format/angle_format.h"
#include "corvane/frame/application.h"
#include "corvane/frame/shared_shot.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/face2_text_cleanup.h"
#include "corvane/setup/ui/instrument_steps.h"
#include "corvane/setup/ui/repetition_dialogs.h"
#include "corvane/setup/ui/station_setup_wizard.h"
#include "framework/angles.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "instruments/instruments.h"
#include "platform/system/clock.h"
#include "platform/ui/wait_cursor.h"

namespace corvane {
namespace {

constexpr TextId kShotFailed{2515};
constexpr TextId kFaceNotChanged{1943};
constexpr TextId kCancellingTurn{2516};
constexpr TextId kPleaseWait{5230};
constexpr TextId kThenMeasure{5159};
constexpr TextId kOnWrongFace{6438};
constexpr TextId kMeasureBacksightFace2{6436};
constexpr TextId kMeasureForesightFace2{6435};
constexpr TextId kShotFailedFace2{6433};
constexpr TextId kShotFailedFace2Hint{6434};
constexpr TextId kTurnOverFace2{6437};
constexpr TextId kSettingCircle{7856};

constexpr int kFace2Width = 53;
constexpr auto kLockLimit = std::chrono::milliseconds(75000);
constexpr auto kIdlePoll = std::chrono::milliseconds(10);

enum class ShotOutcome { Taken, Failed, Stopped };

ShotOutcome OutcomeOf(bool taken) {
  return taken ? ShotOutcome::Taken : ShotOutcome::Failed;
}

bool Can(InstCaps capability) {
  return iGetCaps(iGetInstrument(), capability) != 0;
}

bool IsOnFace2(const CShotData& shot) {
  return IsSet(shot.m_zenithAngle) && shot.m_zenithAngle > std::numbers::pi;
}

bool IsClosed(CRepetitionShotsProgress* progress) {
  return progress && progress->PumpAndCheckClosed();
}

void WriteFace2(int column, int row, TextId text) {
  iDisplayFace2TextMultiLines(iGetInstrument(), column, row, LoadResourceString(text), kFace2Width);
}

/// Waits until the instrument has given up what it was doing.
void WaitUntilIdle() {
  const CWaitDialog wait(LoadResourceString(kCancellingTurn));
  InstrumentHandle instrument = iGetInstrument();
  iCancelWait(instrument);
  while (iWaitingForAsyncOp(instrument)) {
    PumpPendingMessages();
    Clock::Sleep(kIdlePoll);
  }
  iAsyncOpStopped(instrument);
}

DialogResult AskRetry(TextId text, bool showFlipGun) {
  CRepetitionShotsRetry retry;
  retry.m_text = LoadResourceString(text);
  retry.m_showFlipGun = showFlipGun;
  return retry.DoModal();
}

/// The wanted values of the shot, less the distances that the settings leave out.
std::uint32_t WantedValues(std::uint32_t flags, const RepetitionShotRequest& request) {
  const RepetitionSettings& repetition = GetSettings().m_repetition;
  const bool distanceLeftOut = (request.backsight && !repetition.backsightDistance) ||
                               (request.face == Face::Two && !repetition.reverseDistance);
  if (distanceLeftOut && !request.locatesPoint) flags &= ~kShotDistances;
  if (!(flags & kShotDistances)) flags |= kShotNewMeasurement;
  return flags | kShotAngles;
}

ShotOutcome MeasureByItself(CurrentSetup& setup, CRepetitionShotsProgress* progress, CShotData& shot,
                            const RepetitionShotRequest& request) {
  InstrumentHandle instrument = iGetInstrument();
  iDisplayFace2TextMultiLinesEraseAll(instrument);
  if (request.face == Face::Two) {
    WriteFace2(1, 2, kPleaseWait);
    WriteFace2(1, 22, kThenMeasure);
  }
  // The distance meter is left to its switch-off timer however the shot ends.
  AutoStopEdmByDestruct distanceMeter;
  if (shot.m_flags & kShotDistances) {
    CCorvaneApp::StartDistanceMeter();
    distanceMeter.Arm();
  }
  if (!iShotAsync(instrument, shot.m_flags)) return ShotOutcome::Failed;
  while (iWaitingForAsyncOp(instrument)) {
    if (!IsClosed(progress)) continue;
    WaitUntilIdle();
    return ShotOutcome::Stopped;
  }
  if (IsClosed(progress)) return ShotOutcome::Stopped;
  return OutcomeOf(iGetShotData(instrument, shot) && setup.ReduceShot(shot));
}

/// The first backsight shot of a setup also orients the circle: set to the wanted value, or read.
bool OrientOnBacksight(CShotData& shot, const RepetitionShotRequest& request) {
  CStationSetupWizard* wizard = request.wizard;
  const bool orients = wizard && request.backsight && request.face == Face::One;
  if (!orients) return true;
  if (Can(InstCaps::CircleCannotBeSet)) return request.faceChange || wizard->ReadCircleAndStore();
  if (!request.backsightCircle) return true;
  {
    const CWaitDialog wait(
        FormatResourceStringValue(kSettingCircle, FormatAngle(*request.backsightCircle, kSettingsDecimals)));
    wizard->m_backsightCircle = *request.backsightCircle;
    if (!wizard->SetCircleAndStore()) return false;
  }
  shot.m_horizontalAngle = shot.m_reducedHorizontalAngle = *request.backsightCircle;
  return true;
}

ShotOutcome MeasureWhenAsked(CurrentSetup& setup, CShotData& shot, const RepetitionShotRequest& request) {
  InstrumentHandle instrument = iGetInstrument();
  iDisplayFace2TextMultiLinesEraseAll(instrument);
  if (request.face == Face::Two) {
    iShowFace2MeasureKeyBitmap(instrument, true);
    WriteFace2(1, 4, request.backsight ? kMeasureBacksightFace2 : kMeasureForesightFace2);
  } else if (!Can(InstCaps::KeyedIn)) {
    CShotData pointing(kShotAngles);
    if (iTakeShot(instrument, pointing) && IsOnFace2(pointing)) WriteFace2(0, 8, kOnWrongFace);
  }
  // Operated from the pole, the remote control is the prompt, under the caption.
  const bool remote = Can(InstCaps::RemoteControl);
  if (!remote) {
    CRepetitionShotsPrompt prompt;
    prompt.m_title = request.caption;
    prompt.m_prompt = request.prompt;
    prompt.m_showFlipGun = request.faceChange;
    if (prompt.DoModal() != DialogResult::Ok) return ShotOutcome::Stopped;
  } else {
    PlayFeedbackSound(FeedbackSound::SecondError);
  }
  setup.m_targetsLocked = true;
  // A manual instrument's shot is keyed in on the application's manual-shot screen.
  const bool secondTarget = request.backsight && setup.HasBacksightTarget();
  const bool measured = Can(InstCaps::KeyedIn) || remote
                            ? CCorvaneApp::TakeShotWithNote(shot, remote ? request.caption : QString(), secondTarget,
                                                            !request.backsight, request.targetName)
                            : iTakeShot(instrument, shot);
  const bool taken = measured && setup.ReduceShot(shot);
  setup.m_targetsLocked = false;
  if (!taken) return ShotOutcome::Failed;
  return OrientOnBacksight(shot, request) ? ShotOutcome::Taken : ShotOutcome::Stopped;
}

}  // namespace

RepSetVerdict AskAboutSet(const QString& text) {
  CRepetitionShotsRetry retry;
  retry.m_text = text;
  retry.m_showAccept = true;
  switch (retry.DoModal()) {
    case DialogResult::Ok:
      return RepSetVerdict::Accept;
    case DialogResult::Retry:
      return RepSetVerdict::MeasureAgain;
    default:
      return RepSetVerdict::Stop;
  }
}

void ToOtherFace(double& circle, double& zenith) {
  circle = mod2PI(circle + std::numbers::pi);
  zenith = mod2PI(2 * std::numbers::pi - zenith);
}

bool TakeRepetitionShot(CurrentSetup& setup, CRepetitionShotsProgress* progress, CShotData& shot,
                        const RepetitionShotRequest& request) {
  const std::uint32_t asked = shot.m_flags;
  shot.m_flags = WantedValues(asked, request);
  const bool automatic = request.automatic && Can(InstCaps::CanTurn);
  for (;;) {
    const Face2TextCleanup cleanup;
    if (IsClosed(progress)) return false;
    const ShotOutcome outcome =
        automatic ? MeasureByItself(setup, progress, shot, request) : MeasureWhenAsked(setup, shot, request);
    if (outcome == ShotOutcome::Stopped || IsClosed(progress)) return false;
    if (outcome == ShotOutcome::Failed) {
      PlayFeedbackSound(FeedbackSound::Error);
      iDisplayFace2TextMultiLinesEraseAll(iGetInstrument());
      WriteFace2(0, 2, kShotFailedFace2);
      WriteFace2(1, 23, kShotFailedFace2Hint);
      if (AskRetry(kShotFailed, false) != DialogResult::Retry) return false;
      continue;
    }
    const bool wrongFace = (request.face == Face::Two) != IsOnFace2(shot);
    if (!wrongFace) break;
    if (!ChangeFaceShowingAction()) {
      PlayFeedbackSound(FeedbackSound::Warning);
      iDisplayFace2TextMultiLinesEraseAll(iGetInstrument());
      WriteFace2(1, 5, kTurnOverFace2);
      if (AskRetry(kFaceNotChanged, true) != DialogResult::Retry) return false;
    }
  }
  PlayFeedbackSound(FeedbackSound::Success);
  shot.m_flags = asked;
  return true;
}

bool TurnToFace(CRepetitionShotsProgress* progress, Face face, double circle, double zenith) {
  if ((face == Face::Two) != (zenith > std::numbers::pi)) ToOtherFace(circle, zenith);
  InstrumentHandle instrument = iGetInstrument();
  CActionDialog turning;
  // Only the progress window: without one, for want of a window or of a current target, the action goes on to its end
  // unwatched, and its outcome is checked as ever.
  std::ignore = turning.RunAction(InstrumentAction::Turning, false);
  if (!iTurnTo(instrument, circle, zenith)) return false;
  if (!progress) return true;
  // Once the surveyor has stopped the run there is nothing left to stop the turn with: the turn back to face 1 that
  // ends a stopped run is waited for to its end, so that one the instrument refused is told.
  const bool stoppable = !progress->HasEnded();
  while (iWaitingForAsyncOp(instrument)) {
    if (!stoppable) {
      PumpPendingMessages();
      continue;
    }
    if (!progress->PumpAndCheckClosed()) continue;
    turning.Close();
    WaitUntilIdle();
    return true;
  }
  // The instrument took the turn; whether it got there is what it answered once it stood still. A turn it refused or
  // a cable pulled leaves the telescope where it was, to be turned by hand.
  CShotData outcome;
  return iGetShotData(instrument, outcome);
}

bool LockOnTarget(CRepetitionShotsProgress* progress, Face face, int setIndex) {
  if (!Can(InstCaps::AutoLock) || !GetSettings().m_repetition.automatic) return true;
  // Such an instrument finds face 2 by itself where face 1 was measured.
  if (face == Face::Two && Can(InstCaps::ZenithNotCompared)) return true;
  InstrumentHandle instrument = iGetInstrument();
  if (Can(InstCaps::SearchesAfterTurn)) {
    iSearch(instrument, 0);
  } else if (face == Face::Two || setIndex > 0) {
    iTrack(instrument);
  }
  if (!progress || progress->HasEnded()) return true;
  progress->SetState(CRepetitionShotsProgress::State::Locking);
  iStartAutoLocAndWait(instrument);
  const Deadline limit(kLockLimit);
  while (iWaitingForAsyncOp(instrument)) {
    if (!progress->PumpAndCheckClosed() && !limit.HasPassed()) continue;
    iCancelWait(instrument);
    while (iWaitingForAsyncOp(instrument)) Clock::Sleep(kIdlePoll);
    return false;
  }
  return true;
}

void FollowTarget() {
  if (!GetSettings().m_repetition.automatic) return;
  InstrumentHandle instrument = iGetInstrument();
  if (Can(InstCaps::ZenithNotCompared)) {
    // It keeps to the target by itself, unless it has let go of it.
    if (!Can(InstCaps::LockedOnTarget)) iTrack(instrument);
    return;
  }
  if (!Can(InstCaps::AutoLock)) return;
  if (Can(InstCaps::SearchesAfterTurn)) {
    iSearch(instrument, 0);
  } else {
    iTrack(instrument);
  }
}

}  // namespace corvane
