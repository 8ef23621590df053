// The exported functions that post long operations to an instrument's worker, and collect their results.

#include "instruments/exports/commands.h"
#include "instruments/instruments.h"
#include "instruments/worker.h"
#include "platform/system/ui_thread.h"

namespace instruments {
namespace {

// Long operations run on the instrument's worker, and these functions hand them over and return
// without waiting for the operation itself. A request is built as a CAsyncRequest and goes through
// Post; the caller then repeats iWaitingForAsyncOp until it gives false and fetches the shot with
// iGetShotData. Continuous shots bypass Post: the worker starts them itself, and
// iGetShotDataContinuous picks up each fresh one. Pausing and resuming share one stored request,
// so a resume depends on what the last pause stored.
constexpr std::chrono::milliseconds kPollInterval{10};
constexpr std::uint32_t kUpdateRateWithoutInstrumentMs = 5001;

/// What iPauseResumeAsyncShot interrupted last, on whichever instrument.
CAsyncRequest g_pausedRequest;

// True says only that the request reached the worker; whether the operation succeeds shows later,
// in its result or the last error.
bool Post(InstrumentHandle instrument, CAsyncRequest request) {
  if (!instrument) return false;
  instrument->Worker().PostRequest(std::move(request));
  return true;
}

void PauseShots(CInstrument& instrument) {
  InstrumentWorker& worker = instrument.Worker();
  // Copied before the cancel below, since the resume needs the operation and its shot flags after
  // the worker has stopped.
  g_pausedRequest = worker.IsShootingContinuously() ? worker.PreviousRequest() : CAsyncRequest();
  const bool wasContinuous = g_pausedRequest.m_operation == AsyncOperation::StartContinuousShots;
  if (!wasContinuous && g_pausedRequest.m_operation != AsyncOperation::Shot) return;

  worker.Cancel();
  // Cancel only asks the worker to stop. The wait makes sure that it has, so the run is
  // acknowledged after it has ended and the caller finds the worker idle.
  worker.WaitUntilIdle();
  if (wasContinuous) worker.AcknowledgeContinuousRun();
}

// Starts again through the same exported functions that a caller would use, with the stored flags.
// Any other stored operation starts nothing.
void ResumeShots(CInstrument& instrument) {
  if (g_pausedRequest.m_operation == AsyncOperation::StartContinuousShots) {
    iTakeAsyncShotContinuous(&instrument, g_pausedRequest.m_shotFlags);
  } else if (g_pausedRequest.m_operation == AsyncOperation::Shot) {
    iShotAsync(&instrument, g_pausedRequest.m_shotFlags);
  }
}

}  // namespace

bool iShotAsync(InstrumentHandle instrument, std::uint32_t shotFlags) {
  return Post(instrument, {.m_operation = AsyncOperation::Shot, .m_shotFlags = shotFlags});
}

bool iSearch(InstrumentHandle instrument, int option) {
  if (!instrument) return false;
  // The caller reads the error as soon as the search is posted, before the worker has begun it; an earlier search's
  // failure is cleared once that search has ended, so that it is not taken for this one's.
  instrument->Worker().WaitUntilIdle();
  // Drops the last error only if it is SearchFailed; an error of another kind stays.
  instrument->ForgetEarlierSearchReason();
  return Post(instrument, {.m_operation = AsyncOperation::Search, .m_option = option});
}

bool iTurnTo(InstrumentHandle instrument, double horizontalAngle, double zenithAngle, int option) {
  // The capability is 0 for a null handle, so the test stops before the handle is used. A refused
  // zenith angle posts nothing and leaves TooCloseToZenith as the last error.
  if (!iGetCaps(instrument, InstCaps::CanTurn) || !instrument->CheckZenithLimit(zenithAngle)) return false;
  return Post(instrument, {.m_operation = AsyncOperation::TurnTo,
                           .m_horizontalAngle = horizontalAngle,
                           .m_zenithAngle = zenithAngle,
                           .m_option = option});
}

// Returns as soon as the request is posted; the waiting is left to the caller's polling.
bool iStartAutoLocAndWait(InstrumentHandle instrument) {
  return iGetCaps(instrument, InstCaps::AutoLock) && Post(instrument, {AsyncOperation::AutoLock});
}

bool iRadioWait(InstrumentHandle instrument) {
  return Post(instrument, {AsyncOperation::RadioWait});
}

bool iWaitingForAsyncOp(InstrumentHandle instrument) {
  if (!instrument || !instrument->Worker().IsAsyncBusy()) return false;
  // Calls that the worker needs made on this thread are served before the sleep, so it is not held
  // up by it. A polling loop needs no sleep of its own.
  ServeWorkerCalls();
  Clock::Sleep(kPollInterval);
  return true;
}

bool iGetShotData(InstrumentHandle instrument, CShotData& shot) {
  std::optional<CShotData> result = instrument ? instrument->Worker().CollectResult() : std::nullopt;
  if (!result) return false;
  // The caller's flags outlive the result's: a request for a distance alone is measured with the
  // zenith angle added, yet the caller still finds the flags it passed. Without a result, shot is
  // left untouched.
  result->m_flags = shot.m_flags;
  shot = *result;
  return true;
}

bool iCancelWait(InstrumentHandle instrument) {
  return instrument && instrument->Worker().Cancel();
}

void iAsyncOpStopped(InstrumentHandle instrument) {
  if (instrument) instrument->Worker().AcknowledgeContinuousRun();
}

bool iIsAsyncOpStopped(InstrumentHandle instrument) {
  // A null handle counts as stopped, so a loop that waits for the stop ends.
  return !instrument || instrument->Worker().IsContinuousRunAcknowledged();
}

bool iTakeAsyncShotContinuous(InstrumentHandle instrument, std::uint32_t shotFlags) {
  if (!instrument) return false;
  instrument->Worker().StartContinuousShots(shotFlags);
  return true;
}

bool iIsShootingContinuously(InstrumentHandle instrument) {
  return instrument && instrument->Worker().IsShootingContinuously();
}

bool iMakeHappenNowAsyncShot(InstrumentHandle instrument) {
  if (!instrument) return false;
  instrument->Worker().TakeNextContinuousShotNow();
  return true;
}

bool iGetShotDataContinuous(InstrumentHandle instrument, CShotData& shot) {
  const std::optional<CShotData> fresh = instrument ? instrument->Worker().FreshContinuousShot() : std::nullopt;
  // Here the flags are overwritten with the rest, unlike in iGetShotData.
  if (fresh) shot = *fresh;
  return fresh.has_value();
}

void iPauseResumeAsyncShot(InstrumentHandle instrument, bool resume) {
  // Ask takes no instrument lock, so PauseShots does not hold it while it waits for the worker.
  Ask(instrument, resume ? ResumeShots : PauseShots);
}

void iSetQuickUpdateRate(InstrumentHandle instrument, std::uint32_t milliseconds) {
  if (instrument) instrument->Worker().SetQuickUpdateRate(milliseconds);
}

std::uint32_t iGetQuickUpdateRate(InstrumentHandle instrument) {
  return instrument ? instrument->Worker().GetQuickUpdateRate() : kUpdateRateWithoutInstrumentMs;
}

}  // namespace instruments
