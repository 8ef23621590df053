// The exported commands that keep the surveyor waiting, and say so.

#include "framework/ui/wait_cursor.h"
#include "instruments/exports/commands.h"
#include "instruments/instruments.h"
#include "instruments/messages.h"
#include "instruments/worker.h"

namespace instruments {
namespace {

constexpr TextId kStopping{1465};

}  // namespace

bool iStop(InstrumentHandle instrument) {
  if (!instrument) return false;
  instrument->ResetTurnSpeed();
  std::optional<CWaitDialog> wait;
  // The optional outlives the call to Run, so the dialog stays up until the stop has returned.
  // Without the capability it stays empty and no dialog is made.
  if (instrument->Has(InstCaps::StopsSlowly)) wait.emplace(kStopping);
  return Run(instrument, &CInstrument::Stop);
}

bool iForeStopBeforeJoystickTurn(InstrumentHandle instrument) {
  if (!instrument) return false;
  // A slow instrument gets the full Stop with its dialog in place of the fore-stop, and iStop
  // resets the turn speed itself.
  if (instrument->Has(InstCaps::StopsSlowly)) return iStop(instrument);
  instrument->ResetTurnSpeed();
  return Run(instrument, &CInstrument::ForeStopBeforeJoystickTurn);
}

bool iStartRecordMode(InstrumentHandle instrument, WindowHandle window) {
  if (!instrument) return false;
  const CWaitCursor waitCursor;
  if (instrument->Has(InstCaps::PreparesRecordMode)) Run(instrument, &CInstrument::StartRecordMode);

  // SendMessage returns only when the window has handled the message, which keeps the pointer
  // valid: the shot belongs to the worker's loop, which invalidates and refills it afterwards.
  const auto deliver = [window](const CShotData& shot) { SendMessage(window, RecordShotMessage(), &shot); };
  instrument->Worker().PostRequest({.m_operation = AsyncOperation::RecordMode, .m_onRecordedShot = deliver});
  return true;
}

bool iStopRecordMode(InstrumentHandle instrument) {
  if (!instrument) return false;
  const CWaitCursor waitCursor;
  // The worker repeats record shots until one fails, so the cancel has to come before the wait.
  instrument->CancelWait();
  instrument->Worker().WaitUntilIdle();
  return true;
}

}  // namespace instruments
