/*
 * Provides the windows of a repetition run: a prompt before a shot, a question after a failed shot
 * or check, and a modeless progress window. The run opens the progress window with OpenProgress,
 * reports through ShowStep, SetState and SetAutomatic, and learns from PumpAndCheckClosed whether
 * to stop. CFlipGun is the animated picture that all three share, driven by its own timer. The
 * timer in the progress window blinks the automatic indicator and also watches the robotic link,
 * but only while the run itself is not pumping messages.
 */
#include "corvane/setup/ui/repetition_dialogs.h"

#include <array>
#include <utility>

#include "corvane/robotic/ui/link_recovery.h"
#include "corvane/routines/ui/measure_key_handler.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/observation_order.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "instruments/instruments.h"
#include "platform/system/clock.h"

namespace corvane {
namespace {

constexpr DialogId kPromptLayout{1872};
constexpr DialogId kRetryLayout{1874};
constexpr DialogId kProgressLayout{2102};
constexpr ControlId kText{589};
constexpr ControlId kAccept{603};
constexpr ControlId kMeasureAgain{598};
constexpr ControlId kStop{600};
constexpr ControlId kMeasure{606};
constexpr ControlId kFlipGun{704};
constexpr ControlId kState{662};
constexpr ControlId kSetLine{799};
constexpr ControlId kStatus{664};
constexpr ControlId kBattery{666};
constexpr ControlId kLink{667};
constexpr ControlId kAutomaticIndicator{581};
// The rows and their icons are matched by index, so both arrays must keep the same order and
// length.
constexpr std::array<ControlId, 4> kRows = {ControlId{1397}, ControlId{1401}, ControlId{1404}, ControlId{1406}};
constexpr std::array<ControlId, 4> kRowIcons = {ControlId{1399}, ControlId{785}, ControlId{1403}, ControlId{1405}};

constexpr TextId kBacksightRow{1382};
constexpr TextId kForesightRow{3485};
constexpr TextId kFace1Word{3347};
constexpr TextId kFace2Word{1415};
constexpr TextId kSetLineFormat{3486};
constexpr TextId kStateMeasuring{2375};
constexpr TextId kStateReducing{1383};
constexpr TextId kStateLocking{4995};
constexpr TextId kStatePointing{2210};
constexpr TextId kLinkFormat{1198};
constexpr TextId kNoStatus{3348};
constexpr TextId kStopSets{1581};

/// Frames of the turning telescope, with the longer pauses after the fifth and the last.
constexpr std::array<IconId, 9> kFrames = {IconId{169}, IconId{170}, IconId{171}, IconId{173}, IconId{174},
                                           IconId{175}, IconId{176}, IconId{177}, IconId{169}};
// Frames and pauses share this one timer id, so killing it ends whichever of them is pending.
constexpr int kFrameTimer = 1;
constexpr auto kFramePeriod = std::chrono::milliseconds(100);
constexpr auto kPause = std::chrono::milliseconds(1000);
constexpr int kFirstPause = 5;

constexpr int kBlinkTimer = 1;
constexpr auto kBlinkPeriod = std::chrono::milliseconds(500);
constexpr auto kLinkRefresh = std::chrono::milliseconds(1000);

}  // namespace

CFlipGun::CFlipGun() {
  SetIcon(kFrames.front());
}

void CFlipGun::StartAnimation() {
  m_running = true;
  SetIcon(kFrames.front());
  SetTimer(kFrameTimer, kFramePeriod, [this] { OnTick(); });
}

void CFlipGun::StopAnimation() {
  // The flag also covers the pause: its callback starts the frames again only while this is true.
  m_running = false;
  KillTimer(kFrameTimer);
  SetIcon(kFrames.front());
}

void CFlipGun::OnTick() {
  // The index stays within 0 to 8, because it returns to 0 as soon as it reaches 9.
  SetIcon(kFrames[m_frame]);
  ++m_frame;
  // Frames 0 to 4 are shown 100 ms apart, then the count is 5 and a pause of 1000 ms follows;
  // frames 5 to 8 come next, the count is 9, and it starts over after another pause.
  if (m_frame != kFirstPause && m_frame != static_cast<int>(kFrames.size())) return;
  if (m_frame == static_cast<int>(kFrames.size())) m_frame = 0;
  KillTimer(kFrameTimer);
  SetTimer(kFrameTimer, kPause, [this] {
    // Setting the same id again replaces the pause's period with the frame period, so the pause
    // fires once.
    if (m_running) SetTimer(kFrameTimer, kFramePeriod, [this] { OnTick(); });
  });
}

CRepetitionShotsPrompt::CRepetitionShotsPrompt() : CDialogCE(kPromptLayout) {
  ShowCancelButton();
  OnClick(kMeasure, [this] { EndDialog(DialogResult::Ok); });
}

void CRepetitionShotsPrompt::DoDataExchange(CDataExchange& dx) {
  DDX_Control(dx, kFlipGun, m_flipGun);
  DDX_Text(dx, kText, m_prompt);
}

void CRepetitionShotsPrompt::OnInitDialog() {
  CDialogCE::OnInitDialog();
  SetWindowText(m_title);
  if (m_showFlipGun) {
    m_flipGun.StartAnimation();
  } else {
    ShowDlgItem(kFlipGun, false);
  }
  GetMeasureKeyHandler().RegisterDialog(*this, kMeasure, MeasureKey::First);
}

void CRepetitionShotsPrompt::OnDestroy() {
  // The key handler was given this dialog in OnInitDialog and must let go of it before the window
  // is gone.
  GetMeasureKeyHandler().UnregisterDialog(*this);
  CDialogCE::OnDestroy();
}

// Accept is shown just when the caller sets m_showAccept, as for an angle that moved. After a
// failed shot there is nothing to accept, which leaves Retry and Cancel.
CRepetitionShotsRetry::CRepetitionShotsRetry() : CDialogCE(kRetryLayout) {
  OnClick(kAccept, [this] { EndDialog(DialogResult::Ok); });
  OnClick(kMeasureAgain, [this] { EndDialog(DialogResult::Retry); });
  OnClick(kStop, [this] { EndDialog(DialogResult::Cancel); });
}

void CRepetitionShotsRetry::DoDataExchange(CDataExchange& dx) {
  DDX_Control(dx, kFlipGun, m_flipGun);
  DDX_Text(dx, kText, m_text);
}

void CRepetitionShotsRetry::OnInitDialog() {
  CDialogCE::OnInitDialog();
  ShowDlgItem(kAccept, m_showAccept);
  if (m_showFlipGun) {
    m_flipGun.StartAnimation();
  } else {
    ShowDlgItem(kFlipGun, false);
  }
}

CRepetitionShotsProgress::CRepetitionShotsProgress() : CDialogCE(kProgressLayout) {
  ShowCancelButton();
  OnClick(kStop, [this] { OnCancel(); });
}

bool CRepetitionShotsProgress::OpenProgress(int orderType, int setCount, unsigned measureMask) {
  // The values are stored before the window is created, since LabelRows reads them while the
  // dialog is being initialised.
  m_orderType = orderType;
  m_setCount = setCount;
  m_measureMask = measureMask;
  return CreateModeless(kProgressLayout);
}

void CRepetitionShotsProgress::DoDataExchange(CDataExchange& dx) {
  DDX_Control(dx, kFlipGun, m_flipGun);
}

void CRepetitionShotsProgress::OnInitDialog() {
  CDialogCE::OnInitDialog();
  for (const ControlId icon : kRowIcons) ShowDlgItem(icon, false);
  LabelRows();
  for (const ControlId id : {kState, kSetLine, kStatus, kBattery, kLink}) SetDlgItemText(id, QString());
  ShowDlgItem(kAutomaticIndicator, false);
}

void CRepetitionShotsProgress::LabelRows() {
  // The order is built from the same inputs as the run's own, so the rows match the shots that
  // will be taken. Backsight, foresight, change of face, foresight, backsight gives two rows on
  // face 1 and then two on face 2.
  const auto order = BuildObservationOrder(m_orderType, RepetitionFlags::fromInt(m_measureMask),
                                           GetSettings().m_repetition.reverseDistance);
  bool onFace2 = false;
  std::size_t row = 0;
  for (const RepSetOp op : order) {
    if (op == RepSetOp::ChangeFace) onFace2 = !onFace2;
    if (op != RepSetOp::BacksightShot && op != RepSetOp::ForesightShot) continue;
    // An order with more pointings than rows shows just the first four; one with fewer has its
    // spare rows emptied below.
    if (row == kRows.size()) break;
    const TextId target = op == RepSetOp::BacksightShot ? kBacksightRow : kForesightRow;
    SetDlgItemText(kRows[row++],
                   LoadResourceString(target) + u' ' + LoadResourceString(onFace2 ? kFace2Word : kFace1Word));
  }
  for (; row < kRows.size(); ++row) SetDlgItemText(kRows[row], QString());
  for (const ControlId label : kRows) SetWindowBoldFont(Item(label), false);
}

// `step` is the number of pointings already taken in the set. With 2, the first two rows get their
// icons and the third is bold as the one under way; with 4, each row has its icon and none is
// bold. `setIndex` counts from 0 and is shown from 1.
void CRepetitionShotsProgress::ShowStep(int setIndex, int step) {
  if (HasEnded()) return;
  SetDlgItemText(kSetLine, FormatResourceStringValue(kSetLineFormat, setIndex + 1, m_setCount));
  const int done = std::min(step, static_cast<int>(kRows.size()));
  for (int row = 0; row < static_cast<int>(kRows.size()); ++row) {
    ShowDlgItem(kRowIcons[row], row < done);
    SetWindowBoldFont(Item(kRows[row]), row == done);
  }
  if (done < static_cast<int>(kRows.size()) && !m_targetName.isEmpty()) {
    SetDlgItemText(kRows[2], m_targetName);
    SetWindowBoldFont(Item(kRows[2]), true);
  }
}

void CRepetitionShotsProgress::SetState(State state) {
  // The run may still report after the surveyor has closed the window, and its controls are then
  // left alone.
  if (HasEnded()) return;
  switch (state) {
    case State::Measuring:
      SetDlgItemText(kState, kStateMeasuring);
      m_flipGun.StopAnimation();
      break;
    case State::Reducing:
      SetDlgItemText(kState, kStateReducing);
      m_flipGun.StopAnimation();
      break;
    case State::Locking:
      SetDlgItemText(kState, kStateLocking);
      m_flipGun.StopAnimation();
      break;
    case State::Turning:
    case State::Pointing:
      SetDlgItemText(kState, kStatePointing);
      m_flipGun.StartAnimation();
      break;
  }
  InstrumentHandle instrument = iGetInstrument();
  SetDlgItemText(kBattery, iGetBatteryStatus(instrument));
  ShowLinkText();
  // An empty status is the instrument's own, as while it locks on; only without an instrument is there none to read.
  SetDlgItemText(kStatus, instrument ? iGetStatus(instrument) : LoadResourceString(kNoStatus));
}

void CRepetitionShotsProgress::ShowLinkText() {
  InstrumentHandle instrument = iGetInstrument();
  const bool hasLink = iGetCaps(instrument, InstCaps::LinkStatus) != 0;
  // An instrument without a link status gets an empty text, which also removes what an earlier one
  // left there.
  SetDlgItemText(kLink, hasLink ? FormatResourceStringValue(kLinkFormat, iGetLinkStatus(instrument)) : QString());
}

void CRepetitionShotsProgress::SetAutomatic(bool on) {
  // The run calls this before each shot, so an unchanged state returns here and the blinking goes
  // on without a restart.
  if (HasEnded() || on == m_automatic) return;
  m_automatic = on;
  ShowDlgItem(kAutomaticIndicator, on);
  if (!on) {
    KillTimer(kBlinkTimer);
    return;
  }
  SetTimer(kBlinkTimer, kBlinkPeriod, [this] {
    // The indicator is toggled at each tick of 500 ms, so one blink on and off takes a second.
    ShowDlgItem(kAutomaticIndicator, !Item(kAutomaticIndicator).IsShown());
    // The link is waited for while the run asks the surveyor, as about a failed shot, not from the run's own waits on
    // the instrument: a wait begun in the middle of a shot or a turn, or once it has ended and before the run has
    // taken its outcome, would hold the screen until that operation had ended and then leave its own outcome to be
    // taken for the operation's, as a shot that failed for one measured with no angles.
    InstrumentHandle instrument = iGetInstrument();
    const bool betweenOperations = !HasEnded() && !m_runPumping && !iWaitingForAsyncOp(instrument);
    if (betweenOperations && HasLostRoboticLink(instrument) && !ReconnectRoboticInstrument()) {
      PlayFeedbackSound(FeedbackSound::Error);
      // Ending the window is how the run hears of the lost link: it takes it for closed at its
      // next check.
      EndDialog(DialogResult::Cancel);
      return;
    }
    const StatusTexts texts = iGetStatusContinuous(instrument);
    SetDlgItemText(kStatus, texts.m_status);
    SetDlgItemText(kBattery, texts.m_battery);
  });
}

bool CRepetitionShotsProgress::PumpAndCheckClosed() {
  // The previous value is put back rather than false. When a pump inside a pump returns, the flag
  // stays true for the outer one, and the timer still does not wait for the link.
  const bool nested = std::exchange(m_runPumping, true);
  const bool closed = CDialogCE::PumpAndCheckClosed();
  m_runPumping = nested;
  if (closed) return true;
  static Clock::time_point s_lastCheck;
  if (Clock::now() - s_lastCheck > kLinkRefresh) ShowLinkText();
  s_lastCheck = Clock::now();
  return false;
}

void CRepetitionShotsProgress::OnCancel() {
  // The stop button and Cancel both end up here, and any answer but Yes lets the run go on.
  if (MessageBoxByIdType(kStopSets, MessageStyle::YesNo) == DialogResult::Yes) EndDialog(DialogResult::Cancel);
}

}  // namespace corvane
