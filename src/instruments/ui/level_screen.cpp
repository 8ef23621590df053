/*
 * Polls the instrument for tilts while the screen is open, shows them as bubbles and text, and
 * settles the compensator on the way out. The constructor and destructor record the opening and
 * closing in the shared library settings, which MayOpen reads. OnDialogShown starts the levelling
 * data first and the timer last; from then on each tick puts its reading into m_tilts, which
 * serves both the drawing and the check before closing. The Enter keys, OK and a lost link all
 * close through OnCancel, which can refuse while the instrument is too tilted.
 */
#include "instruments/ui/level_screen.h"

#include <cmath>
#include <tuple>

#include "framework/system/main_window.h"
#include "framework/system/tick_count.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "instruments/library_settings.h"
#include "instruments/messages.h"
#include "instruments/units.h"
#include "instruments/value_format.h"
#include "platform/ui/controls.h"
#include "platform/ui/wait_cursor.h"

namespace instruments {
namespace {

constexpr DialogId kLayout{5070};
constexpr ControlId kRoundLevel{1110};
constexpr ControlId kTrunnionLevel{1111};
constexpr ControlId kSightingLevel{1116};
constexpr ControlId kTrunnionTilt{1112};
constexpr ControlId kSightingTilt{1114};
constexpr ControlId kTiltStatus{5188};
constexpr ControlId kUseCompensator{5095};
constexpr ControlId kSwitchCompensatorOn{5099};
constexpr ControlId kPlummet{5287};
constexpr TextId kCompensatorFailed{1102};
constexpr TextId kTiltOutOfRange{1355};

constexpr std::chrono::milliseconds kPollInterval{400};
constexpr std::uint32_t kReopenGuardMs = 1000;
constexpr double kCompensatorRangeGons = 0.5;
constexpr VirtualKey kFieldEnterKey{124};  // F13

/// Slider positions 0 to 3 stand for the plummet levels 4 to 1.
constexpr int kPlummetLevels = 4;

QString TiltText(double gons) {
  if (!IsSet(gons)) return "-.----";
  return FormatAngleValue(RadiansToSignedAngleUnit(gons * kRadiansPerGon), TextStyle::Display, 4, Localize::Yes);
}

}  // namespace

CLevelBubble::CLevelBubble() : CDialogCEShared(kLayout) {
  SharedLibrarySettings().Update([](LibrarySettings& settings) { settings.m_levelScreenOpen = true; });
  OnMessage(kMsgPreciseTick, &CLevelBubble::OnTick);
  OnClick(kUseCompensator, &CLevelBubble::EnableCompensatorButton);
  OnSelect(kPlummet, &CLevelBubble::ChangePlummetLevel);
  OnClick(kSwitchCompensatorOn, [this] {
    // The timer rests so that no tick polls the instrument while the compensator is being switched
    // on or the failure message is open.
    m_timer.Pause();
    SwitchCompensatorOn();
    m_timer.Resume();
  });
}

CLevelBubble::~CLevelBubble() {
  SharedLibrarySettings().Update([](LibrarySettings& settings) {
    settings.m_levelScreenOpen = false;
    settings.m_levelScreenClosedTick = GetTickCountNoWrap();
  });
}

bool CLevelBubble::MayOpen() {
  const LibrarySettings settings = GetLibrarySettings();
  // With a closing at tick 5000, this is false up to 5999 and true from 6000.
  return !settings.m_levelScreenOpen && GetTickCountNoWrap() - settings.m_levelScreenClosedTick >= kReopenGuardMs;
}

bool CLevelBubble::PreTranslateMessage(const KeyEvent& key) {
  if (!key.IsPress(VirtualKey::Enter) && !key.IsPress(kFieldEnterKey)) return CDialogCEShared::PreTranslateMessage(key);
  OnCancel();
  return true;
}

void CLevelBubble::DoDataExchange(CDataExchange& dx) {
  DDX_Control(dx, kRoundLevel, m_roundLevel);
  DDX_Control(dx, kTrunnionLevel, m_trunnionLevel);
  DDX_Control(dx, kSightingLevel, m_sightingLevel);
}

void CLevelBubble::OnInitDialog() {
  CDialogCEShared::OnInitDialog();
  CheckDlgButton(kUseCompensator, GetLibrarySettings().m_useCompensator);
  ShowDlgItem(kSwitchCompensatorOn, !iGetCaps(m_instrument, InstCaps::NoCompensatorButton));
  ShowDlgItem(kPlummet, iGetCaps(m_instrument, InstCaps::LaserPlummetLevels));
}

void CLevelBubble::OnDialogShown() {
  const CWaitCursor waitCursor;
  // Painted before the calls to the instrument, which may take a while, so that the screen is not
  // left blank meanwhile.
  PaintNow();
  // A failed detection does not close the screen here. It leaves m_levelling false, and the first
  // tick then closes the screen through OnCancel.
  m_levelling = iSmartDetect(m_instrument);
  // Whether a tilt is beyond the compensator's range depends on whether the compensator is on, which the driver knows
  // only once it has asked, and which may have changed since it last did, as across a reconnection.
  std::ignore = iIsCompensatorEnabled(m_instrument);
  if (m_levelling) {
    m_levellingStarted = true;
    iStartLevelingData(m_instrument);
    iSetLaserPlummet(m_instrument, true);
  }
  if (iGetCaps(m_instrument, InstCaps::LaserPlummetLevels)) {
    if (const auto level = iGetLaserPlummetLevel(m_instrument))
      Item<Slider>(kPlummet).setValue(kPlummetLevels - *level);
  }
  // Has to come after the detection, because the button is enabled only while m_levelling is set.
  EnableCompensatorButton();
  CancelDelayedInstrumentMessages(InstrumentEvent::Connected);
  m_timer.Start(this, kPollInterval);
}

void CLevelBubble::OnTick(Param timerId, Param) {
  // The field program answers that event by opening this screen.
  CancelDelayedInstrumentMessages(InstrumentEvent::Connected);
  if (timerId != m_timer.GetId()) return;

  // Clearing m_levelling also turns off the tilt check in IsTooTiltedToClose, so a tilted
  // instrument whose link is gone cannot hold the screen open.
  if (iGetLastError(m_instrument) == InstError::PortNotOpen) m_levelling = false;
  if (!m_levelling) return OnCancel();

  const std::optional<Tilts> reading = iGetLevelingData(m_instrument);
  // A failed reading leaves the last good tilts in place, and the check before closing goes on
  // using them.
  if (reading) m_tilts = *reading;
  // Every reading counts for closing, but digits that change at this rate could not be read.
  if (m_showNextReading) ShowTilts(reading);
  // The flag starts true, so the first, third and fifth ticks are shown: at 400 ms a tick, one
  // display about every 800 ms.
  m_showNextReading = !m_showNextReading;
}

// Without a reading the bubbles are hidden and the texts come from a default Tilts, while the
// status text keeps its last value.
void CLevelBubble::ShowTilts(const std::optional<Tilts>& reading) {
  const Tilts tilts = reading.value_or(Tilts());
  SetDlgItemText(kTrunnionTilt, TiltText(tilts.m_trunnion));
  SetDlgItemText(kSightingTilt, TiltText(tilts.m_sighting));
  if (reading) SetDlgItemText(kTiltStatus, iGetTiltStatus(m_instrument) ? LoadResourceString(kTiltOutOfRange) : "");

  m_roundLevel.SetTilts(m_tilts);
  m_trunnionLevel.SetTilt(m_tilts.m_trunnion);
  m_sightingLevel.SetTilt(m_tilts.m_sighting);
  for (auto* level : std::initializer_list<C2dBubbleCtrl*>{&m_roundLevel, &m_trunnionLevel, &m_sightingLevel}) {
    level->SetShowBubble(reading.has_value());
    level->Refresh();
  }
}

void CLevelBubble::EnableCompensatorButton() {
  EnableDlgItem(kSwitchCompensatorOn, m_levelling && IsDlgButtonChecked(kUseCompensator));
}

// A failure is sounded and explained but not returned, so it does not stop StopLevelling or the
// closing of the screen.
void CLevelBubble::SwitchCompensatorOn() {
  const bool switchedOn = iEnableCompensator(m_instrument);
  PlayFeedbackSound(switchedOn ? FeedbackSound::Success : FeedbackSound::Error);
  if (!switchedOn) MessageBoxById(kCompensatorFailed);
}

void CLevelBubble::ChangePlummetLevel() {
  iSetLaserPlummetLevel(m_instrument, kPlummetLevels - Item<Slider>(kPlummet).value());
}

// Holds the screen open only while levelling runs on an instrument that must be level and the
// compensator box is ticked. Unticking the box therefore lets a tilted instrument go.
bool CLevelBubble::IsTooTiltedToClose() const {
  if (!m_levelling || !iGetCaps(m_instrument, InstCaps::MustBeLevelToClose) || !IsDlgButtonChecked(kUseCompensator)) {
    return false;
  }
  // The worse axis decides, whatever its sign: tilts of 0.2 and -0.6 gon give 0.6, which is over
  // the limit of 0.5.
  const double largestTilt = std::max(std::abs(m_tilts.m_trunnion), std::abs(m_tilts.m_sighting));
  return largestTilt >= kCompensatorRangeGons || iGetTiltStatus(m_instrument);
}

void CLevelBubble::OnCancel() {
  // Returns before the timer is stopped, so the bubbles stay live and the surveyor can level the
  // instrument and try again.
  if (IsTooTiltedToClose()) return PlayFeedbackSound(FeedbackSound::Error);

  m_timer.Stop();
  // Stored for the next opening, when OnInitDialog sets the check box from it.
  SharedLibrarySettings().Update(
      [this](LibrarySettings& settings) { settings.m_useCompensator = IsDlgButtonChecked(kUseCompensator); });
  if (m_levelling) {
    StopLevelling();
  } else if (m_levellingStarted) {
    // Closed because the port was lost, the screen still ends the levelling data it asked for: a driver that holds
    // its other displays back while it is on would otherwise go on holding them once its link is made again.
    iStopLevelingData(m_instrument);
  }
  EndDialog(kClosed);
}

void CLevelBubble::StopLevelling() {
  iStopLevelingData(m_instrument);
  iSetLaserPlummet(m_instrument, false);
  // Unticked, the compensator is switched off without asking how it stands. Ticked, it is switched
  // on unless the instrument confirms that it already is; no answer counts as off.
  if (!IsDlgButtonChecked(kUseCompensator)) {
    iDisableCompensator(m_instrument);
  } else if (!iIsCompensatorEnabled(m_instrument).value_or(false)) {
    SwitchCompensatorOn();
  }
}

}  // namespace instruments
