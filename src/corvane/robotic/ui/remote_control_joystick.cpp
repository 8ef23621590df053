// The remote control's joystick: the arrow keys, the aim page's arrows and its knob turn the instrument.

#include "corvane/controls/action_dialog.h"
#include "corvane/document/job_document.h"
#include "corvane/frame/application.h"
#include "corvane/robotic/ui/remote_control.h"
#include "corvane/robotic/ui/remote_control_pages.h"
#include "corvane/setup/current_setup.h"
#include "framework/angles.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/cancel_dialog.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "instruments/instruments.h"
#include "platform/system/clock.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

constexpr ControlId kStatusText{662};
constexpr TextId kTurningTitle{2210};
constexpr TextId kHoldingTurn{2343};
constexpr TextId kMoving{4676};
constexpr TextId kReady{4677};

constexpr auto kPoll = 10ms;
constexpr auto kHeldTurnRepeat = 1000ms;
constexpr auto kStepTurnRepeat = 1001ms;
constexpr auto kMovingTextPhase = 1200ms;
constexpr int kProgressRange = 100;

bool Can(InstCaps capability) {
  return iGetCaps(iGetInstrument(), capability) != 0;
}

/// The direction in which an arrow key turns the instrument; nothing for any other key.
std::optional<InstTurn> JoystickDirection(VirtualKey key) {
  switch (key) {
    case VirtualKey::Left:
      return InstTurn::IncreaseHorizontal;
    case VirtualKey::Right:
      return InstTurn::DecreaseHorizontal;
    case VirtualKey::Up:
      return InstTurn::DecreaseZenith;
    case VirtualKey::Down:
      return InstTurn::IncreaseZenith;
    default:
      return std::nullopt;
  }
}

/// Shared by every remote control, so that the moving text keeps its rhythm from one to the next.
struct MovingTextPhase {
  bool moving = false;
  Clock::time_point last;
};
MovingTextPhase g_movingText;

}  // namespace

bool CRemoteControl::PreTranslateMessage(const KeyEvent& key) {
  return HandleJoystickKey(key) || CDialogCE::PreTranslateMessage(key);
}

bool CRemoteControl::HandleJoystickKey(const KeyEvent& key) {
  // A held key repeats as a release and a press, both marked as repeats: the key is still held and the turn goes on.
  if (!key.down && key.repeated) return m_joystickMoving;
  return HandleJoystickKey(key.down, key.key);
}

bool CRemoteControl::HandleJoystickKey(bool keyDown, VirtualKey key) {
  const std::optional<InstTurn> direction = JoystickDirection(key);
  if (Can(InstCaps::TurnsWhileKeyHeld)) {
    if (!keyDown || !direction || Can(InstCaps::StopsSlowly)) return false;
    HeldJoystickTurn(*direction);
    return true;
  }
  if (Can(InstCaps::StopsSlowly)) return false;
  if (keyDown && direction) {
    JoystickTurn(*direction);
    return true;
  }
  if (!keyDown && m_joystickMoving) {
    StopJoystickTurn();
    return true;
  }
  return false;
}

void CRemoteControl::JoystickTurn(InstTurn direction) {
  m_joystickMoving ? RepeatJoystickTurn(direction) : StartJoystickTurn(direction);
}

void CRemoteControl::StartJoystickTurn(InstTurn direction) {
  m_joystickMoving = true;
  ShowMovingText();
  const InstrumentHandle instrument = iGetInstrument();
  if (!Can(InstCaps::TracksWithFirstNotice)) SuspendUpdates(false);
  if (!Can(InstCaps::QuickDistanceMeterStop)) std::ignore = iForeStopBeforeJoystickTurn(instrument);
  m_lastJoystickTurn = Clock::now();
  m_joystickMoving = iTurn(instrument, direction, 1, InstTurnStep::Default);
  if (m_joystickMoving) return;
  // A turn that the instrument refused leaves no key-up to wait for: the live values go on at once.
  ShowMovingText();
  if (!Can(InstCaps::TracksWithFirstNotice)) ResumeUpdates(false);
}

void CRemoteControl::RepeatJoystickTurn(InstTurn direction) {
  ShowMovingText();
  const InstrumentHandle instrument = iGetInstrument();
  if (Can(InstCaps::TurnsInShortSteps)) {
    std::ignore = iTurn(instrument, direction, 1, InstTurnStep::Default);
  } else if (Clock::now() - m_lastJoystickTurn >= kStepTurnRepeat) {
    if (iTurn(instrument, direction, 1, InstTurnStep::Default)) m_lastJoystickTurn = Clock::now();
  }
}

void CRemoteControl::StopJoystickTurn() {
  m_joystickMoving = false;
  // A command that the instrument refuses leaves it as it was, which the live values on the screen show.
  std::ignore = iStop(iGetInstrument());
  SetDlgItemText(kStatusText, QString());
  g_movingText = {};
  ResumeUpdates(false);
}

void CRemoteControl::HeldJoystickTurn(InstTurn direction) {
  const CommandScope command(*this);
  const InstrumentHandle instrument = iGetInstrument();
  CCancelDialog progress;
  progress.Create(LoadResourceString(kTurningTitle), LoadResourceString(kHoldingTurn), false, 0, kProgressRange);
  // A command that the instrument refuses leaves it as it was, which the live values on the screen show.
  std::ignore = iStop(instrument);
  if (iTurn(instrument, direction, 1, InstTurnStep::Default)) {
    Clock::time_point issued = Clock::now();
    while (!progress.PumpAndCheckClosed()) {
      if (!Can(InstCaps::TurnsInShortSteps) && Clock::now() - issued > kHeldTurnRepeat) {
        std::ignore = iTurn(instrument, direction, 1, InstTurnStep::Default);
        issued = Clock::now();
      }
      Clock::Sleep(kPoll);
    }
  } else {
    progress.Close();
  }
  // A command that the instrument refuses leaves it as it was, which the live values on the screen show.
  std::ignore = iStop(instrument);
}

void CRemoteControl::ShowMovingText() {
  if (!m_joystickMoving) {
    g_movingText = {};
    SetDlgItemText(kStatusText, kReady);
    return;
  }
  if (Clock::now() - g_movingText.last < kMovingTextPhase) return;
  g_movingText.last = Clock::now();
  g_movingText.moving = !g_movingText.moving;
  SetDlgItemText(kStatusText, g_movingText.moving ? kMoving : kTurningTitle);
}

}  // namespace corvane
