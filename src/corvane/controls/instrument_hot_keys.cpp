#include "corvane/controls/instrument_hot_keys.h"

#include "corvane/frame/application.h"
#include "corvane/frame/preconditions.h"
#include "framework/system/main_window.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "instruments/instruments.h"
#include "instruments/messages.h"

namespace corvane {
namespace {

constexpr TextId kSendingSettings{1829};
constexpr TextId kSettingsNotSent{1308};
constexpr InstCaps kTracksWithoutLock{76};

bool Can(InstrumentHandle instrument, InstCaps capability) {
  return iGetCaps(instrument, capability) != 0;
}

/// The instrument is asked whether it is connected, and told what to do, only under its lock, which an operation under
/// way holds until it ends; a shot that waits for the link ends only when it is cancelled. Such an instrument is asked
/// nothing meanwhile, and the key plays the error sound.
bool IsFreeOrSoundError(InstrumentHandle instrument) {
  if (!iWaitingForAsyncOp(instrument)) return true;
  PlayFeedbackSound(FeedbackSound::Error);
  return false;
}

void ChangeSettings(InstrumentHandle instrument) {
  if (!IsFreeOrSoundError(instrument)) return;
  if (!SmartConnectActiveInstrument() || !iShowUserSettings(instrument, true, true)) return;
  {
    const CWaitDialog wait(kSendingSettings);
    iSendSettingsToInstrument(instrument);
  }
  const InstError error = iGetLastError(instrument);
  if (error == InstError::SettingsNotSent) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxByIdType(kSettingsNotSent, MessageStyle::Error);
  } else if (error == InstError::None) {
    PlayFeedbackSound(FeedbackSound::Success);
  }
}

/// Only an instrument that has found its link, or one that needs none, may search.
void SearchWhenIdle(InstrumentHandle instrument) {
  const bool smart = Can(instrument, InstCaps::SmartConnection);
  if (smart && Can(instrument, InstCaps::AutoLock) && Can(instrument, kTracksWithoutLock)) {
    if (!iWaitingForAsyncOp(instrument) && iSmartDetect(instrument)) return CCorvaneApp::SearchTarget();
  } else if (Can(instrument, InstCaps::AutoLock)) {
    if (!iWaitingForAsyncOp(instrument)) return CCorvaneApp::SearchTarget();
  }
  PlayFeedbackSound(FeedbackSound::Error);
}

/// Ends the operation under way, as cancelling a search does before the instrument is stopped: until it ends, the
/// instrument can neither be asked whether it is connected nor stopped. Continuous shots go on; a request between two
/// of them ends by itself.
void EndOperationUnderWay(InstrumentHandle instrument) {
  if (iIsAsyncOpStopped(instrument) && iWaitingForAsyncOp(instrument)) CCorvaneApp::CancelAsyncOperation(false);
}

void Stop(InstrumentHandle instrument) {
  if (!Can(instrument, InstCaps::AutoLock)) return PlayFeedbackSound(FeedbackSound::Error);
  EndOperationUnderWay(instrument);
  // An instrument that connects by itself and is not connected yet has nothing to stop; that is no error.
  if (Can(instrument, InstCaps::SmartConnection) && !iSmartDetect(instrument)) return;
  CCorvaneApp::StopInstrument();
}

}  // namespace

void RunHotKeyAction(HotKeyAction action) {
  const InstrumentHandle instrument = iGetInstrument();
  switch (action) {
    case HotKeyAction::InstrumentSettings:
      if (instrument) ChangeSettings(instrument);
      return;
    case HotKeyAction::Compensator:
      if (instrument && IsFreeOrSoundError(instrument) && SmartConnectActiveInstrument()) {
        std::ignore = iStartCompensator(instrument);
      }
      return;
    case HotKeyAction::CompensatorOnCall:
      // The level refuses to open again for a second after it closed, while a still tilted instrument calls at once;
      // nor can it open while an operation holds the instrument.
      if (!instrument) return;
      if (iWaitingForAsyncOp(instrument) || (SmartConnectActiveInstrument() && !iStartCompensator(instrument))) {
        instruments::CancelDelayedInstrumentMessages(InstrumentEvent::Connected);
        instruments::PostDelayedInstrumentMessage(InstrumentEvent::Connected);
      }
      return;
    case HotKeyAction::Search:
      return CCorvaneApp::SearchTarget();
    case HotKeyAction::SearchWhenIdle:
      return SearchWhenIdle(instrument);
    case HotKeyAction::Stop:
      return Stop(instrument);
    case HotKeyAction::TrackLightOn:
    case HotKeyAction::TrackLightOff:
      if (instrument) std::ignore = iTrackLight(instrument, action == HotKeyAction::TrackLightOn);
      return;
  }
}

}  // namespace corvane
