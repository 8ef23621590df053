/*
 * Runs the remote control's repeated update. ResumeUpdates starts the measuring and waits for a
 * first shot, and SuspendUpdates ends it. Between them each UpdateStatus either shows that the
 * instrument is busy and stops there, or fetches a shot, passes it through TakeShot to the screen
 * and refreshes the texts. The busy display borrows the status text, so the real status is parked
 * meanwhile and put back by the next cycle that is not busy.
 */
#include "corvane/robotic/remote_control_cycle.h"

#include "framework/angles.h"
#include "framework/system/main_window.h"
#include "framework/system/tick_count.h"
#include "framework/text/resource_strings.h"
#include "instruments/instruments.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

constexpr TextId kInstrumentBusy{4357};
constexpr TextId kNoStatus{2474};

/// The instrument reports no missing distances itself, so the cycle never counts them.
constexpr InstCaps kCountsOwnMissingDistances{87};

// The pauses add up to two seconds, during which ResumeUpdates blocks its thread.
constexpr int kFirstShotTries = 20;
constexpr auto kFirstShotPause = 100ms;
/// The busy text and the parked status take turns at most this often.
constexpr auto kBusyBlink = 501ms;
constexpr double kShortestDistance = 0.001;
constexpr std::uint32_t kLiveIconPeriodMs = 1000;
constexpr std::uint32_t kLiveIconLitMs = 500;

bool Can(InstCaps capability) {
  return iGetCaps(iGetInstrument(), capability) != 0;
}

bool HasAngles(const CShotData& shot) {
  return IsSet(shot.m_horizontalAngle) && IsSet(shot.m_zenithAngle);
}

bool IsOlderThan(const CShotData& shot, std::chrono::milliseconds age) {
  return GetTickCountNoWrap() - shot.m_timeStamp > static_cast<std::uint32_t>(age.count());
}

/// Program-wide, as the station setup and the remote control never meet.
double g_expectedTargetDistance = 0;

}  // namespace

void SetExpectedTargetDistance(double metres) {
  g_expectedTargetDistance = metres;
}

double TakeExpectedTargetDistance() {
  return std::exchange(g_expectedTargetDistance, 0.0);
}

RemoteControlCycle::RemoteControlCycle(RemoteControlScreen& screen) : m_screen(screen) {
  for (CShotData* shot : {&m_continuousShot, &m_lastCompleteShot, &m_faceTwoShot}) shot->Invalidate();
}

bool RemoteControlCycle::ResumeUpdates(bool restart) {
  if (m_running) return false;
  const std::uint32_t wanted = m_distanceMode ? kShotEverything | kShotDistanceOptional : kShotAngles;
  // A distance mode always begins a new series, whatever the caller asked for. The answer is
  // ignored because the loop below finds out whether shots arrive.
  std::ignore = m_screen.StartContinuousShot(wanted, m_distanceMode || restart);
  m_shotComplete = false;
  for (int attempt = 0; attempt < kFirstShotTries; ++attempt) {
    if (CShotData shot; m_screen.FetchContinuousShot(shot)) {
      m_continuousShot = shot;
      break;
    }
    Clock::Sleep(kFirstShotPause);
  }
  // The cycle counts as running even when no shot came in time; a later UpdateStatus then picks up
  // the first one.
  m_running = true;
  return true;
}

void RemoteControlCycle::SuspendUpdates(bool cancel) {
  m_running = false;
  // The flag must follow the icon, since UpdateLiveIcon calls the screen only when the two states
  // differ.
  m_iconLit = false;
  m_screen.ShowLiveIcon(false);
  m_screen.CancelAsyncOperation(cancel);
}

void RemoteControlCycle::ClearContinuousDistances() {
  // The angles stay, as they do not depend on the distance meter's mode.
  for (double* value : {&m_continuousShot.m_slopeDistance, &m_continuousShot.m_reducedSlopeDistance,
                        &m_continuousShot.m_horizontalDistance, &m_continuousShot.m_verticalDistance}) {
    *value = kUnset;
  }
}

void RemoteControlCycle::ResetMissingDistanceCount() {
  m_missingDistanceCount = 0;
}

void RemoteControlCycle::UpdateStatus() {
  if (ShowBusyInstrument()) return;
  // An operation that ended while the busy text was up gives back the status it had, which is read again only at the
  // instrument's own interval.
  if (!m_showingParked) m_texts.status = m_parkedStatus;
  // With these two reset, the next busy spell first parks the status of that moment and then shows
  // the busy text.
  m_parkedStatus.clear();
  m_showingParked = true;
  // The assist matters most while the prism is lost, when the live values may have stopped coming.
  m_screen.RefreshAssist();
  CShotData shot;
  const bool haveShot = m_screen.FetchContinuousShot(shot);
  if (haveShot) {
    m_continuousShot = shot;
    TakeShot(shot);
  } else {
    // The last continuous shot is kept, so a short gap does not blank the pages. Only when it is
    // older than five seconds do they get an empty shot.
    m_shotComplete = false;
    if (std::exchange(m_iconLit, false)) m_screen.ShowLiveIcon(false);
    if (IsOlderThan(m_continuousShot, kShotLifetime)) m_screen.UpdatePages(CShotData(kShotEverything));
  }
  // A zenith angle beyond half a turn means that the telescope is in face two: 270 degrees is a
  // level sight there, 90 degrees in face one.
  if (IsSet(m_continuousShot.m_zenithAngle) && m_continuousShot.m_zenithAngle > kPi) m_faceTwoShot = m_continuousShot;
  ReadStatusTexts(haveShot);
  m_screen.ShowTexts(m_texts);
}

bool RemoteControlCycle::ShowBusyInstrument() {
  const InstrumentHandle instrument = iGetInstrument();
  if (!iWaitingForAsyncOp(instrument)) return false;
  m_texts.link = Can(InstCaps::LinkStatus) ? iGetLinkStatus(instrument) : QString();
  const Clock::time_point now = Clock::now();
  // At a cycle of 200 ms the text changes on every third tick, as 400 ms is too short and 600 ms
  // is enough.
  if (now - m_lastBlink >= kBusyBlink) {
    m_lastBlink = now;
    // The status is saved only while it is the text on show; otherwise the busy text would be
    // parked and later restored as the status.
    if (m_showingParked) m_parkedStatus = m_texts.status;
    m_showingParked = !m_showingParked;
    m_texts.status = m_showingParked ? m_parkedStatus : LoadResourceString(kInstrumentBusy);
  }
  m_screen.ShowTexts(m_texts);
  return true;
}

void RemoteControlCycle::TakeShot(const CShotData& shot) {
  if (HasAngles(shot) && IsSet(shot.m_slopeDistance) && shot.m_slopeDistance > kShortestDistance) {
    m_lastCompleteShot = shot;
  } else if (HasAngles(shot)) {
    // Only these three values are replaced, so the other fields still come from the earlier
    // complete shot. A shot without angles changes nothing here.
    m_lastCompleteShot.m_horizontalAngle = shot.m_horizontalAngle;
    m_lastCompleteShot.m_zenithAngle = shot.m_zenithAngle;
    m_lastCompleteShot.m_slopeDistance = kNoDistance;
  }

  const bool hasDistance = IsSet(shot.m_reducedSlopeDistance) && shot.m_reducedSlopeDistance > 0;
  if (!m_distanceMode) {
    ResetMissingDistanceCount();
    m_screen.UpdatePages(shot);
  } else if (hasDistance) {
    // A distance alone does not end the search; the instrument must also report its lock.
    if (IsSearchPending() && iGetAutoLockStatus(iGetInstrument())) m_searchTime = {};
    ResetMissingDistanceCount();
    m_screen.UpdatePages(shot);
    m_screen.OnDistanceShot(shot);
  } else {
    // Told once, when the distances have been missing for a few seconds.
    if (!Can(kCountsOwnMissingDistances) && m_missingDistanceCount++ == kMissingDistanceCycles) {
      PlayFeedbackSound(FeedbackSound::Warning);
    }
    m_screen.UpdatePages(shot);
  }

  // This is stricter than hasDistance, as the reduced angles and both distance components must be
  // there too. It is set after the screen's calls, so during them IsShotComplete still speaks of
  // the previous shot.
  m_shotComplete = hasDistance && IsSet(shot.m_slopeDistance) && shot.m_slopeDistance > 0 && HasAngles(shot) &&
                   IsSet(shot.m_reducedHorizontalAngle) && IsSet(shot.m_reducedZenithAngle) &&
                   IsSet(shot.m_horizontalDistance) && IsSet(shot.m_verticalDistance);
  UpdateLiveIcon();
}

void RemoteControlCycle::UpdateLiveIcon() {
  // The clock alone sets the rhythm: a tick count of 12300 leaves 300 and is lit, 12700 leaves 700
  // and is dark.
  const bool lit = GetTickCountNoWrap() % kLiveIconPeriodMs < kLiveIconLitMs;
  if (lit != m_iconLit) m_screen.ShowLiveIcon(m_iconLit = lit);
}

void RemoteControlCycle::ReadStatusTexts(bool haveShot) {
  const InstrumentHandle instrument = iGetInstrument();
  // The instrument sets how often its status may be read, so most cycles can reuse the texts of an
  // earlier read.
  const auto interval = std::chrono::milliseconds(iGetCaps(instrument, InstCaps::KeepAliveIntervalMs));
  const Clock::time_point now = Clock::now();
  if (now - m_lastStatusRead > interval) {
    m_lastStatusRead = now;
    // An empty status is the instrument's own, as after a search while it locks on; only without an instrument is
    // there none to read.
    const StatusTexts status = iGetStatusContinuous(instrument);
    m_texts.status = instrument ? status.m_status : LoadResourceString(kNoStatus);
    m_texts.second = status.m_battery;
  }
  if (!haveShot) m_texts.status = m_texts.second = QString();
  m_texts.link = haveShot && Can(InstCaps::LinkStatus) ? iGetLinkStatus(instrument) : QString();
}

}  // namespace corvane
