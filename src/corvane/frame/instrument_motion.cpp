// What measuring screens ask of the active instrument beside its shots, and the life of its distance meter.
#include <QApplication>
#include <QTimer>

#include "corvane/controls/action_dialog.h"
#include "corvane/document/job_document.h"
#include "corvane/frame/application.h"
#include "corvane/frame/shared_shot.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "devices/inst_header.h"
#include "framework/system/main_window.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "instruments/instruments.h"
#include "platform/system/clock.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

constexpr auto kPollInterval = 10ms;
constexpr auto kQuickStop = 1s;
constexpr auto kUsualStop = 30s;
/// How long the pointing before a search may take to measure.
constexpr auto kPointingLimit = 8000ms;
constexpr int kPollsPerPass = 200;

/// The maker's instruments whose power the program can switch.
constexpr int kBrandWithPowerSwitch = 15;

constexpr TextId kSearchFailed{1254};
constexpr TextId kTrackingFirstNotice{6221};
constexpr TextId kTrackingSecondNotice{3768};
constexpr TextId kTrackingNotice{6362};

bool Can(InstrumentHandle instrument, InstCaps capability) {
  return iGetCaps(instrument, capability) != 0;
}

void WaitUntilStopped(InstrumentHandle instrument) {
  while (iWaitingForAsyncOp(instrument)) Clock::Sleep(kPollInterval);
}

void OnDistanceMeterStopDue();

/// The one pending switch-off of the distance meter, on the user-interface thread.
QTimer& DistanceMeterTimer() {
  static QTimer* timer = [] {
    auto* made = new QTimer(qApp);
    made->setSingleShot(true);
    QObject::connect(made, &QTimer::timeout, made, [] { OnDistanceMeterStopDue(); });
    return made;
  }();
  return *timer;
}

void OnDistanceMeterStopDue() {
  DistanceMeterTimer().stop();
  const InstrumentHandle instrument = iGetInstrument();
  if (!instrument) return;
  // A measurement, search or turn still needs it, as do continuous shots; so does a switch-off that failed.
  if (iWaitingForAsyncOp(instrument) || iIsShootingContinuously(instrument) ||
      (Can(instrument, InstCaps::CanStopDistanceMeter) && !iStopDistanceMeter(instrument))) {
    CCorvaneApp::ScheduleDistanceMeterStop();
  }
}

/// Where the telescope pointed, unset when that could not be measured in time.
struct Pointing {
  double horizontal = kUnset;
  double zenith = kUnset;
};

Pointing MeasurePointing(InstrumentHandle instrument) {
  Pointing pointing;
  if (!iShotAsync(instrument, kShotHorizontalAngle | kShotZenithAngle)) return pointing;
  const Deadline deadline(kPointingLimit);
  while (!deadline.HasPassed()) {
    for (int poll = 0; poll < kPollsPerPass && iWaitingForAsyncOp(instrument); ++poll) Clock::Sleep(kPollInterval);
    if (iWaitingForAsyncOp(instrument)) continue;
    if (CShotData shot; iGetShotData(instrument, shot)) pointing = {shot.m_horizontalAngle, shot.m_zenithAngle};
    break;
  }
  return pointing;
}

/// The search is watched, and a cancelled one turns the telescope back to where it pointed.
void SearchWatched(InstrumentHandle instrument) {
  const Pointing before = MeasurePointing(instrument);
  CActionDialog progress;
  // Only the progress window: without one, for want of a window or of a current target, the action goes on to its end
  // unwatched, and its outcome is checked as ever.
  std::ignore = progress.RunAction(InstrumentAction::Searching, true);
  // A search that does not start ends the wait at once, and the instrument's status shows that no target was found.
  std::ignore = iSearch(instrument, 0);
  bool cancelled = false;
  while (iWaitingForAsyncOp(instrument)) {
    if ((cancelled = progress.PumpAndCheckClosed())) break;
    Clock::Sleep(kPollInterval);
  }
  if (!cancelled) {
    progress.Close();
    return;
  }
  iCancelWait(instrument);
  WaitUntilStopped(instrument);
  // A refused stop leaves the instrument as it was, and the turn back follows.
  std::ignore = iStop(instrument);
  if (IsSet(before.horizontal) && IsSet(before.zenith))
    // A turn back that the instrument refuses leaves it where the search stopped, which its live values show.
    std::ignore = iTurnTo(instrument, before.horizontal, before.zenith, 0);
}

/// The search goes on in the instrument library; only its start is told.
void SearchStarted(InstrumentHandle instrument) {
  CActionDialog progress;
  // Only the progress window: without one, for want of a window or of a current target, the action goes on to its end
  // unwatched, and its outcome is checked as ever.
  std::ignore = progress.RunAction(InstrumentAction::Searching, false);
  // Its failure is read from the instrument's last error below.
  std::ignore = iSearch(instrument, 0);
  switch (iGetLastError(instrument)) {
    case InstError::None:
      PlayFeedbackSound(FeedbackSound::Success);
      break;
    case InstError::SearchFailed:
      MessageBoxByIdType(kSearchFailed, MessageStyle::Error);
      break;
    default:
      break;
  }
  progress.Close();
}

TextId TrackingNotice(InstrumentHandle instrument) {
  if (Can(instrument, InstCaps::TracksWithFirstNotice)) return kTrackingFirstNotice;
  return Can(instrument, InstCaps::TracksWithSecondNotice) ? kTrackingSecondNotice : kTrackingNotice;
}

}  // namespace

AutoStopEdmByDestruct::~AutoStopEdmByDestruct() {
  if (m_armed > 0) CCorvaneApp::ScheduleDistanceMeterStop();
}

void CCorvaneApp::StartDistanceMeter() {
  const InstrumentHandle instrument = iGetInstrument();
  if (!instrument) return;
  DistanceMeterTimer().stop();
  // Only to have the distance meter running ahead of the shot, which measures the distance and reports its own failure.
  if (!iIsDistanceMeterOn(instrument)) std::ignore = iStartDistanceMeter(instrument);
}

void CCorvaneApp::ScheduleDistanceMeterStop() {
  const InstrumentHandle instrument = iGetInstrument();
  QTimer& timer = DistanceMeterTimer();
  if (timer.isActive() || !instrument || !iIsDistanceMeterOn(instrument)) return;
  const auto period = Can(instrument, InstCaps::QuickDistanceMeterStop) ? Clock::duration(kQuickStop) : kUsualStop;
  timer.start(std::chrono::ceil<std::chrono::milliseconds>(Clock::RealTime(period)));
}

bool CCorvaneApp::StartContinuousShot(std::uint32_t wantedValues, int /*measuringMode*/, bool startDistanceMeter) {
  if (startDistanceMeter && (wantedValues & kShotDistances) != 0) StartDistanceMeter();
  return iTakeAsyncShotContinuous(iGetInstrument(), wantedValues);
}

bool CCorvaneApp::StartContinuousShot(std::uint32_t wantedValues, WindowHandle notified, bool startDistanceMeter) {
  CCorvaneApp* app = GetApp();
  // Named first, so that the first shot already reaches it.
  if (app) app->m_measuredFor = notified;
  const bool started = StartContinuousShot(wantedValues, 0, startDistanceMeter);
  if (app && !started) app->m_measuredFor = WindowHandle::None;
  return started;
}

void CCorvaneApp::CancelAsyncOperation(bool scheduleDistanceMeterStop) {
  if (CCorvaneApp* app = GetApp()) app->m_measuredFor = WindowHandle::None;
  const InstrumentHandle instrument = iGetInstrument();
  iCancelWait(instrument);
  WaitUntilStopped(instrument);
  iAsyncOpStopped(instrument);
  if (scheduleDistanceMeterStop) ScheduleDistanceMeterStop();
}

void CCorvaneApp::SearchTarget() {
  const InstrumentHandle instrument = iGetInstrument();
  if (!instrument) return;
  Can(instrument, InstCaps::SearchesAsynchronously) ? SearchWatched(instrument) : SearchStarted(instrument);
}

void CCorvaneApp::StopInstrument() {
  const InstrumentHandle instrument = iGetInstrument();
  if (!instrument || (!Can(instrument, InstCaps::AutoLock) && !Can(instrument, InstCaps::SearchesFirst))) return;
  // The sound says that the stop was sent; one the instrument refuses leaves it moving, which it shows.
  std::ignore = iStop(instrument);
  PlayFeedbackSound(FeedbackSound::Success);
}

void CCorvaneApp::StartTracking() {
  const InstrumentHandle instrument = iGetInstrument();
  if (!Can(instrument, InstCaps::CanTurn)) {
    PlayFeedbackSound(FeedbackSound::Error);
    return;
  }
  if (Can(instrument, InstCaps::SearchesFirst) && Can(instrument, InstCaps::TracksBySearching)) {
    SearchTarget();
    return;
  }
  const CWaitDialog notice(TrackingNotice(instrument));
  // A command that the instrument refuses leaves it as it was, which the live values on the screen show.
  std::ignore = iTrack(instrument);
}

void CCorvaneApp::ToggleInstrumentPower() {
  const InstrumentHandle instrument = iGetInstrument();
  const CInstHeader* header = iGetInstrumentHeader();
  const bool hasSwitch = header && header->GetInstBrand() == kBrandWithPowerSwitch && header->GetModel() == 0;
  bool done = false;
  if (hasSwitch) {
    done = iCheckPowerOn(instrument) ? iPowerOffMorwick(instrument, ICMwckPowerOffMode::PowerOff)
                                     : iSmartConnect(instrument, true);
  }
  PlayFeedbackSound(done ? FeedbackSound::Success : FeedbackSound::Error);
}

bool CCorvaneApp::CanShowLiveReading() {
  return GetSettings().IsConventionalMode() && Can(iGetInstrument(), InstCaps::LiveReadings);
}

bool CCorvaneApp::CanShowLiveCoordinates() {
  const CCorvaneDoc* document = GetJobDocument();
  return CanShowLiveReading() && document && document->GetCurrentSetup().IsBacksightKnown();
}

}  // namespace corvane
