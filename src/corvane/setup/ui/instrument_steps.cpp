#include "corvane/setup/ui/instrument_steps.h"

#include <numbers>

#include "corvane/controls/action_dialog.h"
#include "corvane/document/job_document.h"
#include "corvane/frame/application.h"
#include "corvane/setup/current_setup.h"
#include "framework/system/main_window.h"
#include "framework/ui/message_box.h"
#include "instruments/instruments.h"
#include "platform/system/clock.h"
#include "platform/ui/wait_cursor.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

constexpr TextId kOnFace2{5242};
constexpr auto kTurnPoll = 10ms;

}  // namespace

bool IsInstrumentFace1() {
  CShotData shot(kShotAngles);
  if (!iTakeShot(iGetInstrument(), shot) || shot.m_zenithAngle < std::numbers::pi) return true;
  PlayFeedbackSound(FeedbackSound::Error);
  MessageBoxByIdType(kOnFace2, MessageStyle::Error);
  return false;
}

bool TakeReducedShot(CShotData& shot) {
  return CCorvaneApp::TakeShot(shot);
}

bool TurnInstrumentTo(double circle, double zenith) {
  const CWaitCursor wait;
  InstrumentHandle instrument = iGetInstrument();
  CActionDialog progress;
  // Only the progress window: without one, for want of a window or of a current target, the action goes on to its end
  // unwatched, and its outcome is checked as ever.
  std::ignore = progress.RunAction(InstrumentAction::Turning, false);
  if (!iTurnTo(instrument, circle, zenith)) return false;
  while (iWaitingForAsyncOp(instrument)) {
    std::ignore = progress.PumpAndCheckClosed();  // only keeps the screen alive; the turn is not cancellable
    Clock::Sleep(kTurnPoll);
  }
  return true;
}

bool ChangeFaceShowingAction() {
  CActionDialog progress;
  // Only the progress window: without one, for want of a window or of a current target, the action goes on to its end
  // unwatched, and its outcome is checked as ever.
  std::ignore = progress.RunAction(InstrumentAction::TurningAgain, false);
  return iFlipScope(iGetInstrument());
}

}  // namespace corvane
