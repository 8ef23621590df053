// What the program does with the instrument library's notices that no screen has taken.
#include <QScopedValueRollback>

#include "corvane/controls/action_dialog.h"
#include "corvane/document/job_document.h"
#include "corvane/frame/application.h"
#include "corvane/frame/main_frame.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/smart_target_store.h"
#include "corvane/setup/station_readings.h"
#include "framework/system/main_window.h"
#include "framework/ui/message_box.h"
#include "instruments/instruments.h"
#include "platform/system/clock.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

constexpr ControlId kCompensatorCommand{33162};
constexpr ControlId kSearchCommand{33163};
constexpr TextId kBatteryLow{5460};
constexpr TextId kOverTilt{5349};
constexpr TextId kCriticalError{4715};
constexpr TextId kRecoverRemoteLink{5381};
/// A critical error is told once in this time.
constexpr auto kCriticalErrorQuiet = 30s;

/// While its message is on screen, a notice is not told again.
struct NoticeGuards {
  bool warning = false;
  bool overTilt = false;
  bool criticalError = false;
  std::optional<Clock::time_point> lastCriticalError;
};

NoticeGuards& Guards() {
  static NoticeGuards guards;
  return guards;
}

bool Can(InstrumentHandle instrument, InstCaps capability) {
  return iGetCaps(instrument, capability) != 0;
}

void ShowOnce(bool& shown, FeedbackSound sound, TextId text, MessageStyle icon) {
  if (shown) return;
  const QScopedValueRollback guard(shown, true);
  PlayFeedbackSound(sound);
  MessageBoxByIdType(text, icon);
}

void FlipScope(InstrumentHandle instrument) {
  if (!Can(instrument, InstCaps::CanTurn) || iWaitingForAsyncOp(instrument)) {
    PlayFeedbackSound(FeedbackSound::Error);
    return;
  }
  CActionDialog progress;
  // Only the progress window: without one, for want of a window or of a current target, the action goes on to its end
  // unwatched, and its outcome is checked as ever.
  std::ignore = progress.RunAction(InstrumentAction::TurningAgain, false);
  // A flip that the instrument refuses leaves it on its face, which its live values show.
  std::ignore = iFlipScope(instrument);
  progress.Close();
}

/// One of the four kinds of target, where an instrument that was never given one tells none.
bool IsTargetKind(TargetTypes type) {
  return type >= TargetTypes::Prism && type <= TargetTypes::LongRangeReflectorless;
}

/// The instrument's own answer wins over the type that the notice carries. No kind of target leaves the targets as they
/// are: there is no stored target to follow it with, and one made up for it could not be set up.
void FollowTargetType(InstrumentHandle instrument, TargetTypes announced) {
  if (!instrument) return;
  TargetTypes type = announced;
  if (const std::optional<TargetTypes> own = iGetEdmType(instrument); own && IsTargetKind(*own)) type = *own;
  if (!IsTargetKind(type)) return;
  CCorvaneDoc* document = GetJobDocument();
  if (!document) return;
  CSmartTargetStore& targets = document->GetCurrentSetup().GetTargetStore();
  if (!targets.GetCurrent() || targets.GetCurrent()->m_nType != type) targets.SelectTargetOfType(type);
}

bool TellCriticalError(InstrumentHandle instrument, const std::function<void()>& beforeTelling = {}) {
  NoticeGuards& guards = Guards();
  if (guards.criticalError) return false;
  if (guards.lastCriticalError && Clock::now() - *guards.lastCriticalError < kCriticalErrorQuiet) return false;
  const QScopedValueRollback guard(guards.criticalError, true);
  if (beforeTelling) beforeTelling();
  PlayFeedbackSound(FeedbackSound::Error);
  MessageBoxByIdType(kCriticalError, MessageStyle::Error);
  if (Can(instrument, InstCaps::OperatedFromRod) &&
      MessageBoxByIdType(kRecoverRemoteLink, MessageStyle::YesNo | MessageStyle::Question) == DialogResult::Yes) {
    // A recovery that fails leaves the link as the error left it, of which the surveyor has just been told.
    std::ignore = iHandleInstrumentCriticalErrorForRemote(instrument);
  }
  guards.lastCriticalError = Clock::now();
  return true;
}

}  // namespace

bool CCorvaneApp::ReportCriticalError(const std::function<void()>& beforeTelling) {
  return TellCriticalError(iGetInstrument(), beforeTelling);
}

void CCorvaneApp::OnInstrumentAutoMessage(InstrumentEvent code, Param value) {
  const InstrumentHandle instrument = iGetInstrument();
  const auto post = [this](ControlId command) {
    if (m_frame) m_frame->PostCommand({command, Notification::HardwareKey});
  };
  switch (code) {
    case InstrumentEvent::ChangeFaceKey:
      return FlipScope(instrument);
    case InstrumentEvent::BatteryLow:
      return ShowOnce(Guards().warning, FeedbackSound::Warning, kBatteryLow, MessageStyle::Warning);
    case InstrumentEvent::OverTilt:
      if (!Can(instrument, InstCaps::LevelBubble)) {
        return ShowOnce(Guards().overTilt, FeedbackSound::Error, kOverTilt, MessageStyle::Error);
      }
      PlayFeedbackSound(FeedbackSound::Warning);
      return post(kCompensatorCommand);
    case InstrumentEvent::Connected:
      return post(kCompensatorCommand);
    case InstrumentEvent::TargetLost:
      return post(kSearchCommand);
    case InstrumentEvent::EdmTypeChanged:
      return FollowTargetType(instrument, value.As<TargetTypes>());
    case InstrumentEvent::CriticalError:
      // False only while the same error is being told or was told just before: the surveyor has it.
      std::ignore = TellCriticalError(instrument);
      return;
    case InstrumentEvent::ShotDelivered: {
      // The instrument's display shows what it measured, reduced with the current setup.
      CShotData shot = iGetShotMsgData(instrument);
      shot.m_flags = kShotEverything;
      // A shot that the grid cannot scale leaves the display showing what it showed; nothing is stored from it.
      std::ignore = ReduceShotForDisplay(GetJobDocument()->GetCurrentSetup(), shot);
      return;
    }
    default:
      return;
  }
}

}  // namespace corvane
