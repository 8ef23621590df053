#include "corvane/stakeout/ui/wizard/robotic_shot.h"

#include "corvane/controls/action_dialog.h"
#include "corvane/frame/application.h"
#include "framework/ui/message_box.h"
#include "instruments/instruments.h"

namespace corvane {
namespace {

constexpr TextId kNoDistance{3090};
constexpr TextId kNoShot{3253};

}  // namespace

bool MeasureRoboticShot(CShotData& shot) {
  const InstrumentHandle instrument = iGetInstrument();
  CActionDialog progress;
  // Only the progress window: without one, for want of a window or of a current target, the action goes on to its end
  // unwatched, and its outcome is checked as ever.
  std::ignore = progress.RunAction(InstrumentAction::Measuring, true);
  if (iShotAsync(instrument, kShotEverything)) {
    while (iWaitingForAsyncOp(instrument)) {
      if (progress.PumpAndCheckClosed()) {
        // The surveyor closed the progress window; a shot that still comes is not taken in.
        std::ignore = iCancelWait(instrument);
        return false;
      }
    }
  }
  progress.Close();
  shot = CShotData(kShotEverything);
  if (!CCorvaneApp::GetShotData(shot)) {
    MessageBoxById(kNoShot);
    return false;
  }
  if (shot.Wants(kShotSlopeDistance) && (!IsSet(shot.m_reducedSlopeDistance) || shot.m_reducedSlopeDistance <= 0)) {
    MessageBoxById(kNoDistance);
    return false;
  }
  return true;
}

}  // namespace corvane
