// What the surveyor at the prism hears and sees of the instrument's lock while it follows the prism: a sound when it
// locks on, another when it has lost the prism for a while, and a request to the program to search for it.

#include "framework/system/main_window.h"
#include "framework/system/tick_count.h"
#include "framework/text/resource_strings.h"
#include "instruments/drivers/robotic/marlin.h"
#include "instruments/messages.h"
#include "platform/system/clock.h"

namespace instruments {
namespace {

using namespace std::chrono_literals;

constexpr TextId kMeasuring{1513};
constexpr TextId kLocked{1132};
constexpr TextId kTracking{1527};

/// The sounds keep this far apart.
constexpr std::uint32_t kLockedSoundSpacingMs = 3000;
constexpr std::uint32_t kLostSoundSpacingMs = 8000;
/// The prism counts as lost only after this long, and not while the instrument has just been turned.
constexpr std::uint32_t kLostBeforeSoundMs = 2000;
constexpr std::uint32_t kAfterPositioningMs = 4000;
constexpr auto kAfterLockedSound = 500ms;
constexpr auto kAfterLostSound = 750ms;
/// A search is not asked for again within this time of the last request.
constexpr std::uint32_t kRelockPromptHoldMs = 2000;
constexpr std::uint32_t kLostBeforePromptMs = 1000;
constexpr std::uint32_t kAfterShotBeforePromptMs = 1000;
constexpr auto kAfterPrompt = 1500ms;
/// For this long after a search the lost prism is not shown, as the instrument is still locking on.
constexpr std::uint32_t kQuietAfterSearchMs = 3000;

/// The measurement mode in which a lost prism sounds only once.
constexpr int kSingleMeasurement = 1;

/// Whether tick `later` comes after tick `earlier`, also across the counter's wrap.
bool After(std::uint32_t later, std::uint32_t earlier) {
  return static_cast<std::int32_t>(later - earlier) > 0;
}

/// Whether more than `time` has passed since tick `since`; never for a tick still to come, as a sound that is held
/// keeps its time ahead of now.
bool MoreThanAgo(std::uint32_t since, std::uint32_t now, std::uint32_t time) {
  return static_cast<std::int32_t>(now - since) > static_cast<std::int32_t>(time);
}

}  // namespace

bool CCvMarlin::HasTracker() const {
  return Has(InstCaps::AutoLock);
}

void CCvMarlin::HoldLostSoundFor(std::chrono::milliseconds time) {
  m_lostSoundTick = GetTickCountNoWrap() + static_cast<std::uint32_t>(time.count());
}

void CCvMarlin::OnTargetLocked() {
  if (!HasTracker() || !m_autolockExpected) return;
  const LockFeedback state = m_lockFeedback;
  const std::uint32_t now = GetTickCountNoWrap();
  const bool regained =
      state == LockFeedback::Lost || (state == LockFeedback::Locked && m_previousLockFeedback != LockFeedback::Locked);
  if (regained && now - m_lockedSoundTick > kLockedSoundSpacingMs) {
    PlayFeedbackSound(FeedbackSound::Success);
    m_lostSoundPlayed = false;
    m_lockedSoundTick = now;
    m_lostSoundTick = now + 1;
    m_positioningTick = now + 1;
    Clock::Sleep(kAfterLockedSound);
  }
  m_previousLockFeedback = state;
  m_lockFeedback = LockFeedback::Locked;
  m_lockLostStamp = 0;
  if (state == LockFeedback::Lost ? m_firstSearchStarted.load() : m_secondSearchStarted.load()) {
    m_searchTime = GetTickCountNoWrap();
  }
}

void CCvMarlin::OnTargetLost(int /*lockState*/, int measurementMode) {
  if (!HasTracker()) return;
  const LockFeedback state = m_lockFeedback;
  if (state == LockFeedback::None) return;
  if (state == LockFeedback::Lost) {
    m_status.Update([](CStatusData& status) { status.m_lockState = LockState::Predicting; });
    const std::uint32_t now = GetTickCountNoWrap();
    const std::uint32_t lost = m_lockLostStamp;
    const std::uint32_t locked = m_lockedSoundTick;
    const std::uint32_t lostSound = m_lostSoundTick;
    const std::uint32_t positioned = m_positioningTick;
    const bool lostLongEnough = lost != 0 && now - lost > kLostBeforeSoundMs && After(lost, locked);
    const bool soundDue = MoreThanAgo(lostSound, now, kLostSoundSpacingMs) && After(lostSound, locked);
    const bool settled = MoreThanAgo(positioned, now, kAfterPositioningMs) && After(positioned, locked);
    if (!IsLongCommandActive() && lostLongEnough && soundDue && settled) {
      if (measurementMode != kSingleMeasurement || !m_lostSoundPlayed) PlayFeedbackSound(FeedbackSound::Warning);
      m_lostSoundTick = now;
      Clock::Sleep(kAfterLostSound);
      m_lostSoundPlayed = true;
    }
  }
  m_previousLockFeedback = state;
  m_lockFeedback = LockFeedback::Lost;
}

void CCvMarlin::PromptRelock() {
  const std::uint32_t now = GetTickCountNoWrap();
  const std::uint32_t lost = m_lockLostStamp;
  if (After(m_relockPromptTick, now) || m_searchTime != 0 || now - lost < kLostBeforePromptMs ||
      now - m_lastShotTick < kAfterShotBeforePromptMs || now - m_positioningTick < kAfterPositioningMs ||
      m_firstSearchStarted || IsLongCommandActive() || !IsConnected() || IsConnecting()) {
    return;
  }
  PlayFeedbackSound(FeedbackSound::Warning);
  m_firstSearchStarted = true;
  m_secondSearchStarted = false;
  PostInstrumentMessage(InstrumentEvent::TargetLost, Param(0));
  m_relockPromptTick = now + kRelockPromptHoldMs;
  Clock::Sleep(kAfterPrompt);
}

QString CCvMarlin::TrackingStatusText() const {
  const std::uint32_t searched = m_searchTime;
  const bool searchingStill = searched != 0 && GetTickCountNoWrap() - searched < kQuietAfterSearchMs;
  return searchingStill ? QString() : LoadResourceString(kTracking);
}

void CCvMarlin::ShowMeasuringLockStatus(const RoboticDataRecord& record) {
  if (!HasTracker() || record.m_locked) {
    SetStatus(LoadResourceString(kMeasuring), HasTracker() ? std::optional(LockState::Locked) : std::nullopt);
    return;
  }
  SetStatus(TrackingStatusText(), LockState::Predicting);
}

void CCvMarlin::ShowLockStatus(const RoboticDataRecord& record) {
  if (!HasTracker()) return;
  if (record.m_locked) {
    SetStatus(LoadResourceString(kLocked), LockState::Locked);
  } else {
    SetStatus(TrackingStatusText(), LockState::Predicting);
  }
}

void CCvMarlin::ShowTargetLostStatus() {
  if (!HasTracker()) return;
  SetStatus(TrackingStatusText(), LockState::Predicting);
}

}  // namespace instruments
