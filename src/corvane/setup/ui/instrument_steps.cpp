#include "corvane/setup/ui/instrument_steps.h"

#include <numbers>

#include "corvane/document/job_document.h"
#include "corvane/setup/current_setup.h"
#include "framework/system/main_window.h"
#include "framework/ui/message_box.h"
#include "instruments/instruments.h"
#include "platform/ui/wait_cursor.h"

namespace corvane {
namespace {

constexpr TextId kOnFace2{5242};

}  // namespace

bool IsInstrumentFace1() {
  CShotData shot(kShotAngles);
  if (!iTakeShot(iGetInstrument(), shot) || shot.m_zenithAngle < std::numbers::pi) return true;
  PlayFeedbackSound(FeedbackSound::Error);
  MessageBoxByIdType(kOnFace2, MessageStyle::Error);
  return false;
}

bool TakeReducedShot(CShotData& shot) {
  InstrumentHandle instrument = iGetInstrument();
  if (!iTakeShot(instrument, shot)) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxText(iGetLastErrorString(instrument));
    return false;
  }
  return GetJobDocument()->GetCurrentSetup().ReduceShot(shot);
}

bool TurnInstrumentTo(double circle, double zenith) {
  const CWaitCursor wait;
  InstrumentHandle instrument = iGetInstrument();
  // TODO(controls): show CActionDialog for the turn while it lasts.
  if (!iTurnTo(instrument, circle, zenith)) return false;
  while (iWaitingForAsyncOp(instrument)) PumpPendingMessages();
  return true;
}

}  // namespace corvane
