#include "corvane/controls/rows/compound_exchange.h"
#include "corvane/core/units.h"
#include "corvane/document/job_document.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/distance_format.h"
#include "corvane/robotic/ui/remote_control.h"
#include "corvane/robotic/ui/remote_control_pages.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/station_readings.h"
#include "devices/inst_header.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/wait_cursor.h"
#include "instruments/instruments.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{2073};
constexpr ControlId kModeButton{2991};
constexpr ControlId kHorizontalAngle{564};
constexpr ControlId kZenith{711};
constexpr ControlId kSlopeDistance{556};
constexpr ControlId kHorizontalDistance{401};
constexpr ControlId kVerticalDistance{557};
constexpr ControlId kZenithLabel{2986};
constexpr ControlId kSlopeLabel{2987};
constexpr ControlId kHorizontalLabel{2988};
constexpr ControlId kVerticalLabel{2990};
constexpr ControlId kTarget{2953};
constexpr ControlId kInstrumentHeight{432};

constexpr TextId kZenithAndSlope{6118};
constexpr TextId kHorizontalAndVertical{6119};

/// Shows angles in the short form on the instrument's own display.
constexpr InstCaps kShortAngles = InstCaps::Face2Sexagesimal;
/// The instrument's brand whose distance-meter mode follows the target by itself.
constexpr int kBrandWithOwnMode = 7;

using DisplayMode = CRemoteControlResults::DisplayMode;

/// Shared by every remote control, as the surveyor expects the same view each time.
DisplayMode g_displayMode = DisplayMode::ZenithAndSlope;

bool Can(InstCaps capability) {
  return iGetCaps(iGetInstrument(), capability) != 0;
}

QString FormatLiveAngle(double angle) {
  return Can(kShortAngles) ? FormatAngleWholeSeconds(angle) : FormatAngleDefault(angle);
}

std::array<QString, 3> FormatDistances(const CShotData& shot) {
  return {FormatOffsetDistance(shot.m_reducedSlopeDistance), FormatDistance(shot.m_horizontalDistance),
          FormatVerticalDistance(shot.m_verticalDistance)};
}

std::array<double, 3> DistancesOf(const CShotData& shot) {
  return {shot.m_reducedSlopeDistance, shot.m_horizontalDistance, shot.m_verticalDistance};
}

}  // namespace

CRemoteControlResults::CRemoteControlResults(CRemoteControl& dialog)
    : CEasyTabPage(kLayout),
      m_dialog(dialog),
      m_distances{CDistanceReadout(kSlopeDistance), CDistanceReadout(kHorizontalDistance),
                  CDistanceReadout(kVerticalDistance)},
      m_rememberedTargetType(m_dialog.Job().Setup().GetCurrentTargetType()) {
  m_modeButton.AddItem(LoadResourceString(kHorizontalAndVertical),
                       static_cast<int>(DisplayMode::HorizontalAndVertical));
  m_modeButton.AddItem(LoadResourceString(kZenithAndSlope), static_cast<int>(DisplayMode::ZenithAndSlope));
  m_modeButton.SetSelectedId(static_cast<int>(g_displayMode));
  iSetDisplayMode(static_cast<int>(g_displayMode));
  m_storedTexts.fill(FormatDistance(kUnset));
  OnMessage(kMsgOptionChanged, [this](Param, Param) {
    ApplyDisplayMode();
    return true;
  });
  OnClick(kTarget, [this] { std::ignore = ValidateTarget(); });
}

void CRemoteControlResults::DoDataExchange(CDataExchange& dx) {
  CEasyTabPage::DoDataExchange(dx);
  DDX_SimpleScrollButton(dx, kModeButton, m_modeButton);
  for (CDistanceReadout& distance : m_distances) distance.Exchange(dx);
  DDX_CompoundControl(dx, kTarget, m_targetRow);
}

void CRemoteControlResults::OnInitDialog() {
  CEasyTabPage::OnInitDialog();
  SetAppWindow();
  ShowShot(CShotData(kShotEverything));
}

bool CRemoteControlResults::PreTranslateMessage(const KeyEvent& key) {
  return m_dialog.HandleJoystickKey(key) || CEasyTabPage::PreTranslateMessage(key);
}

bool CRemoteControlResults::ValidateTarget() {
  return m_targetRow.UpdateData();
}

void CRemoteControlResults::ApplyDisplayMode() {
  const int chosen = m_modeButton.GetCurrentItemId();
  if (chosen != CSimpleScrollButton::kNoItem) g_displayMode = static_cast<DisplayMode>(chosen);
  const bool horizontal = g_displayMode == DisplayMode::HorizontalAndVertical;
  ShowDlgItems({kHorizontalDistance, kVerticalDistance, kHorizontalLabel, kVerticalLabel}, horizontal);
  ShowDlgItems({kZenith, kSlopeDistance, kZenithLabel, kSlopeLabel}, !horizontal);
  iSetDisplayMode(static_cast<int>(g_displayMode));
}

void CRemoteControlResults::ShowDistances(const std::array<double, 3>& values, const std::array<QString, 3>& texts,
                                          bool bold) {
  for (std::size_t index = 0; index < m_distances.size(); ++index) {
    m_distances[index].Show(*this, values[index], texts[index]);
    m_distances[index].SetBold(bold);
  }
}

void CRemoteControlResults::ShowShot(const CShotData& shot) {
  if (!IsWindow()) return;
  ApplyDisplayMode();
  const QString unset = FormatAngle(kUnset, 0);
  if (!IsSet(shot.m_horizontalAngle)) {
    SetDlgItemText(kHorizontalAngle, unset);
    SetDlgItemText(kZenith, unset);
    ShowDistances({kUnset, kUnset, kUnset}, {unset, unset, unset}, true);
  } else {
    SetDlgItemText(kHorizontalAngle, FormatLiveAngle(shot.m_horizontalAngle));
    SetDlgItemText(kZenith, FormatLiveAngle(shot.m_zenithAngle));
    const bool hasDistance = IsSet(shot.m_reducedSlopeDistance) && shot.m_reducedSlopeDistance > 0;
    if (m_dialog.GetEdmMode().m_fast && hasDistance) {
      // The instrument's own display only: a shot that the grid cannot scale leaves it showing what it showed, and the
      // page shows the distances below.
      std::ignore = ReduceShotForDisplay(m_dialog.Job().Setup(), shot);
    } else {
      iSetDisplayMode_Shotdata(shot.m_horizontalAngle, shot.m_zenithAngle, m_lastValues[1], m_lastValues[2],
                               m_lastValues[0]);
    }
    if (hasDistance) {
      m_lastValues = DistancesOf(shot);
      ShowDistances(m_lastValues, FormatDistances(shot), true);
    } else if (Clock::now() - m_storedTime < kStoredDistancesShown) {
      // Just measured: the stored distances stay in sight, in normal weight, while the prism is sought again.
      ShowDistances(m_storedValues, m_storedTexts, false);
    } else {
      m_lastValues = {kUnset, kUnset, kUnset};
      ShowDistances(m_lastValues, {unset, unset, unset}, true);
    }
  }
  SetDlgItemText(kInstrumentHeight, FormatDistance3Decimals(m_dialog.Job().Setup().GetInstrumentHeight()));
}

void CRemoteControlResults::SetMeasuredDistances(const CShotData& shot) {
  m_storedTime = Clock::now();
  m_storedTexts = FormatDistances(shot);
  m_storedValues = DistancesOf(shot);
  m_lastValues = m_storedValues;
}

bool CRemoteControlResults::OnInstrumentMessage(Param code, Param lParam) {
  if (code.As<InstrumentEvent>() == InstrumentEvent::TargetChanged) OnTargetChanged(lParam.As<TargetTypes>());
  return false;
}

void CRemoteControlResults::OnTargetChanged(TargetTypes type) {
  m_targetRow.LoadControls();
  const InstrumentHandle instrument = iGetInstrument();
  CEdmModeButton& button = m_dialog.GetEdmModeButton();
  button.RefreshModes();
  // An instrument that changes its mode with the target, as a Leica does for a prism, no longer measures in the mode
  // the button showed: the rule for a prism starts from the one it measures in, or it would sound an error for a mode
  // left.
  if (const std::optional<CEdmMode> own = iGetEdmMode(instrument)) button.SetMode(*own);
  std::ignore = TakeStandardModeForPrism(button, m_dialog.Job().Setup().GetCurrentTargetType(), m_dialog.GetEdmMode());
  const CInstHeader* header = iGetInstrumentHeader();
  if (header && header->GetInstBrand() == kBrandWithOwnMode) {
    if (const std::optional<CEdmMode> own = iGetEdmMode(instrument)) button.SetMode(*own);
  }
  // The mode shown is the one the instrument measures in now: continuous measuring asks for what it delivers.
  m_dialog.TakeEdmModeOfButton();
  if (Can(InstCaps::ExchangesSettings) && type != m_rememberedTargetType) {
    const CWaitCursor wait;
    iSendSettingsToInstrument(instrument);
  }
  m_rememberedTargetType = type;
}

}  // namespace corvane
