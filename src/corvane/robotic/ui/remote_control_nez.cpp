/*
 * Shows the target's coordinates on a page of the remote control, as texts that are worked out
 * first and written to the controls afterwards. Live shots come in through ShowShot, which chooses
 * between coordinates from a current distance, unset ones, and the texts that SetStoredShot
 * remembered from a stored measurement. Both end in Refresh, which does nothing until OnInitDialog
 * has set m_created. The description goes another way: it is taken from the caller's row at the
 * start and handed back when the page's data are saved.
 */
#include "corvane/document/job_document.h"
#include "corvane/format/axis_labels.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/format_settings.h"
#include "corvane/robotic/remote_control_cycle.h"
#include "corvane/robotic/remote_target_location.h"
#include "corvane/robotic/ui/remote_control.h"
#include "corvane/robotic/ui/remote_control_pages.h"
#include "corvane/setup/current_setup.h"
#include "framework/system/tick_count.h"
#include "framework/text/resource_strings.h"
#include "platform/ui/controls.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{20726};
constexpr ControlId kCaption{2982};
constexpr ControlId kName{2932};
// An index means the same coordinate here, in kLabels and in the text arrays: 0 and 1 are the
// horizontal pair in display order, 2 is the elevation.
constexpr std::array kCoordinates{ControlId{380}, ControlId{512}, ControlId{385}};
constexpr std::array kLabels{ControlId{2992}, ControlId{2993}, ControlId{2994}};
constexpr ControlId kTargetText{3007};
constexpr ControlId kDescription{456};

constexpr TextId kForesightCaption{4666};
constexpr TextId kBacksightCaption{4667};
constexpr TextId kLiveBacksightCaption{5379};
constexpr TextId kElevationLabel{5805};
constexpr TextId kZLabel{5799};

/// The point last named by any remote control.
QString g_lastStoredName;

// Must agree with ShowsEastingFirst, which places the values: both put the easting first for the
// two EastNorth orders and second otherwise.
std::array<QString, 3> LabelsByOrder() {
  switch (GetCoordinateDisplayOrder()) {
    case CoordinateDisplayOrder::EastNorth:
      return {GetEastingLabel(true), GetNorthingLabel(true), LoadResourceString(kElevationLabel)};
    case CoordinateDisplayOrder::EastNorthByAxis:
      return {GetSecondCoordinateName(true), GetFirstCoordinateName(true), LoadResourceString(kZLabel)};
    case CoordinateDisplayOrder::NorthEastByAxis:
      return {GetFirstCoordinateName(true), GetSecondCoordinateName(true), LoadResourceString(kZLabel)};
    default:
      return {GetNorthingLabel(true), GetEastingLabel(true), LoadResourceString(kElevationLabel)};
  }
}

bool ShowsEastingFirst() {
  const CoordinateDisplayOrder order = GetCoordinateDisplayOrder();
  return order == CoordinateDisplayOrder::EastNorth || order == CoordinateDisplayOrder::EastNorthByAxis;
}

// Zero counts as no distance, like an unset one, so a shot with angles alone takes ShowShot to the
// remembered point.
bool HasDistance(const CShotData& shot) {
  return IsSet(shot.m_slopeDistance) && shot.m_slopeDistance > 0;
}

}  // namespace

CRemoteControlNEZ::CRemoteControlNEZ(CRemoteControl& dialog)
    : CEasyTabPage(kLayout), m_dialog(dialog), m_name(dialog.m_pointName), m_descriptionRow(dialog.m_pointName) {
  m_caption = LoadResourceString(kForesightCaption);
  const QString unset = FormatCoordinate(kUnset);
  m_coordinates.fill(unset);
  m_rememberedCoordinates.fill(unset);
}

void CRemoteControlNEZ::DoDataExchange(CDataExchange& dx) {
  CEasyTabPage::DoDataExchange(dx);
  // The row is loaded from the caller while m_created is still false; later loads pass it by and
  // leave what the surveyor has typed. Saving carries the text and the code values back to the
  // caller.
  if (CCompoundSmartDescCtrl* caller = m_dialog.m_callerDescription; caller && (dx.IsSaving() || !m_created)) {
    if (!m_created) TakeCallersDescription();
    DDX_SmartDescription(dx, kDescription, m_descriptionRow, m_description);
    if (dx.IsSaving()) {
      caller->SetDescriptionText(m_description);
      caller->m_featureCodeInfos = m_descriptionRow.m_featureCodeInfos;
    }
  }
  DDX_Text(dx, kCaption, m_caption);
  DDX_Text(dx, kName, m_name);
  for (std::size_t index = 0; index < kCoordinates.size(); ++index) {
    DDX_Text(dx, kCoordinates[index], m_coordinates[index]);
    DDX_Text(dx, kLabels[index], m_labels[index]);
  }
  DDX_Text(dx, kTargetText, m_targetText);
}

void CRemoteControlNEZ::OnInitDialog() {
  m_caption = LoadResourceString(m_dialog.IsBacksightMode() ? kBacksightCaption : kForesightCaption);
  m_labels = LabelsByOrder();
  CEasyTabPage::OnInitDialog();
  ShowDlgItem(kDescription, m_dialog.m_callerDescription != nullptr);
  // Set after the base class's initialisation, so that a data exchange made during it still takes
  // the caller's description.
  m_created = true;
}

void CRemoteControlNEZ::OnDialogShown() {
  m_labels = LabelsByOrder();
  Refresh();
}

bool CRemoteControlNEZ::PreTranslateMessage(const KeyEvent& key) {
  return m_dialog.HandleJoystickKey(key) || CEasyTabPage::PreTranslateMessage(key);
}

// In backsight mode this differs from the caption that OnInitDialog sets, so the caption changes
// with the first live shot.
TextId CRemoteControlNEZ::LiveCaption() const {
  return m_dialog.IsBacksightMode() ? kLiveBacksightCaption : kForesightCaption;
}

void CRemoteControlNEZ::SetTargetText(const QString& text) {
  m_targetText = text;
  if (m_created) SetDlgItemText(kTargetText, text);
}

// Without a position the name becomes pointName; with one, m_name stays as the calling method left
// it.
void CRemoteControlNEZ::ComputeTargetCoordinates(const QString& pointName, const CShotData& shot) {
  const CLocation target = ComputeRemoteTargetLocation(m_dialog.Job().Setup(), shot, m_dialog.IsBacksightMode());
  if (!target.HasPosition()) {
    m_coordinates.fill(FormatCoordinate(kUnset));
    m_name = pointName;
    return;
  }
  const bool eastingFirst = ShowsEastingFirst();
  // With x = 500 and y = 1000, an easting-first order gives 500, 1000 and a northing-first one
  // 1000, 500.
  m_coordinates = {FormatCoordinate(eastingFirst ? target.x : target.y),
                   FormatCoordinate(eastingFirst ? target.y : target.x), FormatElevation(target.z)};
}

void CRemoteControlNEZ::SetCoordinatesBold(bool bold) {
  if (!m_created) return;
  for (const ControlId coordinate : kCoordinates) {
    if (auto* readout = dynamic_cast<CTextCtrl*>(GetDlgItem(coordinate))) readout->SetBold(bold);
  }
}

void CRemoteControlNEZ::SetNameBold(bool bold) {
  if (auto* readout = m_created ? dynamic_cast<CTextCtrl*>(GetDlgItem(kName)) : nullptr) readout->SetBold(bold);
}

bool CRemoteControlNEZ::IsShownNameBold() const {
  const auto* readout = dynamic_cast<const CTextCtrl*>(GetDlgItem(kName));
  return readout && readout->IsBold();
}

void CRemoteControlNEZ::ShowShot(const QString& pointName, const CShotData& live) {
  if (!m_created) return;
  m_caption = LoadResourceString(LiveCaption());
  m_name = pointName;
  CShotData shot = live;
  bool bold = HasDistance(shot);
  // Fixed before the age check, so a shot that expires there still goes to
  // ComputeTargetCoordinates, as an invalid one, and does not bring back the remembered point.
  const bool withoutDistance = !bold;
  const auto lifetime = static_cast<std::uint32_t>(RemoteControlCycle::kShotLifetime.count());
  if (!withoutDistance && GetTickCountNoWrap() - shot.m_timeStamp > lifetime) {
    // A distance this old no longer says where the prism is.
    bold = false;
    shot.Invalidate();
    m_rememberedName = pointName;
  }
  SetCoordinatesBold(bold);

  // The live point's name stands out; the point last stored, kept while the distance is lost, does not.
  bool nameBold = true;
  if (withoutDistance) {
    // With the limit at 10 seconds, a shot without distance 4 seconds after storing shows the
    // stored point; one after 11 seconds overwrites the remembered texts with unset ones, which
    // are then shown.
    if (Clock::now() - m_lastRefresh > kStoredPointShown) {
      m_caption = LoadResourceString(LiveCaption());
      m_name = m_rememberedName = pointName;
      m_rememberedCoordinates.fill(FormatCoordinate(kUnset));
    } else {
      m_caption = m_rememberedCaption;
      m_name = m_rememberedName;
      nameBold = false;
    }
    m_coordinates = m_rememberedCoordinates;
  } else {
    ComputeTargetCoordinates(pointName, shot);
  }
  SetNameBold(nameBold);
  Refresh();
}

// The name shown is the one given before, not pointName: after a nameOnly call with 101, a
// measurement passed with 102 is shown as 101, and 102 is kept for the next one.
void CRemoteControlNEZ::SetStoredShot(bool nameOnly, const QString& pointName, const CShotData& shot) {
  if (nameOnly) {
    g_lastStoredName = pointName;
    return;
  }
  m_lastRefresh = Clock::now();
  // Has to come before the lines below, which copy the coordinates it fills and may use the name
  // it sets.
  ComputeTargetCoordinates(pointName, shot);
  m_rememberedCaption = m_caption;
  m_rememberedName = !g_lastStoredName.isEmpty() ? g_lastStoredName : !m_name.isEmpty() ? m_name : pointName;
  g_lastStoredName = pointName;
  m_rememberedCoordinates = m_coordinates;
  m_name = m_rememberedName;
  Refresh();
}

// UpdateData runs DoDataExchange in the saving direction, which writes the row back to the caller.
void CRemoteControlNEZ::SaveDescription() {
  // A bad field is told by its own message and keeps the focus, and OK or Next saves again.
  if (m_created && m_dialog.m_callerDescription) std::ignore = UpdateData();
}

void CRemoteControlNEZ::RestoreDescription() {
  if (!m_created || !m_dialog.m_callerDescription) return;
  // The caller's row is not given back the text it had as the dialog suspended: a point stored meanwhile has moved it
  // on to the next point's text, and a code's linework command given again would start a new line at every shot.
  TakeCallersDescription();
  // DoDataExchange no longer loads the row once the page is created, so the text is set directly.
  m_descriptionRow.SetDescriptionText(m_description);
}

// Needs a caller's row: both methods that call this test the pointer first.
void CRemoteControlNEZ::TakeCallersDescription() {
  const CCompoundSmartDescCtrl& caller = *m_dialog.m_callerDescription;
  ScrollItemType mode{};
  m_description = caller.GetDescriptionText(mode);
  m_descriptionRow.m_featureCodeInfos = caller.m_featureCodeInfos;
}

// Leaves the description row alone, so live shots do not disturb text being typed. Texts set
// before creation wait in the members.
void CRemoteControlNEZ::Refresh() {
  if (!m_created) return;
  SetDlgItemText(kCaption, m_caption);
  SetDlgItemText(kName, m_name);
  for (std::size_t index = 0; index < kCoordinates.size(); ++index) {
    SetDlgItemText(kCoordinates[index], m_coordinates[index]);
    SetDlgItemText(kLabels[index], m_labels[index]);
  }
  SetDlgItemText(kTargetText, m_targetText);
}

}  // namespace corvane
