/*
 * Follows the prism for a staking page: starting either switches on the distance meter for
 * updating by hand or begins continuous shots and the page's timer, and each tick takes the latest
 * shot, locates the rod from the current setup and hands both to the page. The manual-updating
 * setting is read anew in each step, where it picks the branch. A lost robotic link is looked for
 * after the shot has been delivered; tracking then stops and either starts again or the
 * surrounding wizard or dialog is cancelled.
 */
#include "corvane/stakeout/ui/wizard/prism_tracking.h"

#include "corvane/document/job_document.h"
#include "corvane/frame/application.h"
#include "corvane/robotic/gnss_assist_feed.h"
#include "corvane/robotic/ui/link_recovery.h"
#include "corvane/settings/settings.h"
#include "corvane/stakeout/wizard/stake_measurement.h"
#include "framework/system/main_window.h"
#include "framework/system/tick_count.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/small_icon.h"
#include "framework/ui/wizard.h"
#include "instruments/instruments.h"

namespace corvane {
namespace {

constexpr ControlId kMeasure{606};
constexpr ControlId kStatus{1107};
constexpr ControlId kLight{33373};
constexpr TextId kNoStatus{2378};
constexpr IconId kLightOn{190};
constexpr IconId kLightSteady{1778};
constexpr std::uint32_t kBlinkHalf = 500;

bool ManualUpdating() {
  return GetSettings().m_stake.manualUpdating;
}

/// The instrument's status as it gives it, empty too, as while it locks on; only without an instrument is there none
/// to read.
QString StatusOrNone(InstrumentHandle instrument, const QString& status) {
  return instrument ? status : LoadResourceString(kNoStatus);
}

}  // namespace

PrismTracking::PrismTracking(CDialogCE& page, JobOfPage job, std::chrono::milliseconds period, TrackedHandler onTracked)
    : m_page(page), m_job(std::move(job)), m_period(period), m_onTracked(std::move(onTracked)) {}

void PrismTracking::ShowStatus(const QString& text) {
  m_page.SetDlgItemText(kStatus, text);
}

void PrismTracking::ShowLight(bool received) {
  auto* light = dynamic_cast<framework::CSmallIcon*>(m_page.GetDlgItem(kLight));
  if (!light) return;
  light->SetHideIcon(ManualUpdating());
  // The blink comes from the clock, not from counting ticks: 12300 ms leaves 300 and shows the lit
  // icon, 12700 ms leaves 700 and shows the steady one.
  light->LoadCachedIcon(received && GetTickCountNoWrap() % 1000 < kBlinkHalf ? kLightOn : kLightSteady);
}

void PrismTracking::Start() {
  if (ManualUpdating()) {
    if (m_ownsMeasureButton) m_page.ShowDlgItem(kMeasure, true);
    m_page.EnableDlgItem(kMeasure, true);
    ShowStatus({});
    m_page.ShowDlgItem(kLight, false);
    CCorvaneApp::StartDistanceMeter();
    return;
  }
  if (m_ownsMeasureButton) m_page.ShowDlgItem(kMeasure, m_measuresWhileTracking);
  m_page.EnableDlgItem(kMeasure, m_measuresWhileTracking);
  // Starting again while the timer runs only refreshes the measure button; the running shots and
  // status stay untouched.
  if (m_timer.IsRunning()) return;
  const InstrumentHandle instrument = iGetInstrument();
  ShowStatus(StatusOrNone(instrument, iGetStatus(instrument)));
  m_page.ShowDlgItem(kLight, true);
  ShowLight(false);
  // Without continuous shots the ticks bring nothing, and the light stays steady.
  std::ignore = CCorvaneApp::StartContinuousShot(kShotEverything, 0, true);
  m_timer.Start(&m_page, m_period);
}

void PrismTracking::Stop() {
  if (ManualUpdating()) {
    CCorvaneApp::ScheduleDistanceMeterStop();
  } else {
    m_timer.Stop();
    CCorvaneApp::CancelAsyncOperation(true);
  }
  ShowLight(false);
}

void PrismTracking::Tick() {
  const InstrumentHandle instrument = iGetInstrument();
  // While an operation is pending, neither page handler is called and the link is not checked.
  if (iWaitingForAsyncOp(instrument)) return;
  if (!ManualUpdating()) ShowStatus(StatusOrNone(instrument, iGetStatusContinuous(instrument).m_status));
  CShotData shot(kShotEverything);
  CCorvaneDoc& job = m_job();
  const std::optional<StakeStation> station = GetStakeStation(job.GetCurrentSetup());
  const bool came = CCorvaneApp::GetShotDataContinuous(shot);
  if (came && IsSet(shot.m_reducedSlopeDistance) && shot.m_reducedSlopeDistance > 0) {
    // Without a station the handler still gets the shot, but with a null rod location, so it must
    // cope with one.
    m_onTracked(station ? LocateShotRod(*station, shot) : CLocation::InitNull(), shot);
    ShowLight(true);
    FeedGpsAssistFromTracking(job.GetCurrentSetup(), shot);
  } else {
    const bool received = came && m_takesShotsWithoutDistance;
    if (received) FeedGpsAssistFromTracking(job.GetCurrentSetup(), shot);
    ShowLight(received);
    if (m_onNoShot) m_onNoShot();
  }
  if (!HasLostRoboticLink(instrument)) return;
  // Start returns early while the timer runs, so without this stop a reconnected instrument would
  // get no new continuous shot.
  Stop();
  if (ReconnectRoboticInstrument()) return Start();
  PlayFeedbackSound(FeedbackSound::Error);
  const auto* page = dynamic_cast<const CWizardCEPage*>(&m_page);
  if (CWizardCE* wizard = page ? page->GetWizard() : nullptr) {
    wizard->CloseDialog(DialogResult::Cancel);
  } else {
    m_page.CloseDialog(DialogResult::Cancel);
  }
}

}  // namespace corvane
