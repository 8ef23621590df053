/*
 * Lets the surveyor choose what the circle is oriented on, then measures it and moves the wizard
 * on. The kind of backsight is held in the wizard and picks the matching hidden tab, the form of
 * the shared row and the captions of the buttons; SelectType keeps these in step. Changes in the
 * row go to the tab that works out the azimuth. Next saves the fields and hands over to that tab,
 * which does the measuring. The backsight's target is made current on entering the page and the
 * foresight's is restored on leaving.
 */
#include "corvane/setup/ui/station_setup_backsight.h"

#include "corvane/document/job_document.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_names.h"
#include "corvane/robotic/ui/remote_control_launch.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/ui/remembered_setup.h"
#include "corvane/setup/ui/station_setup_wizard.h"
#include "framework/ui/message_box.h"
#include "instruments/instruments.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{21021};
constexpr ControlId kBacksight{334};
constexpr ControlId kTabs{3627};
constexpr ControlId kMeasureSets{1294};
constexpr ControlId kRemoteControl{459};

constexpr TextId kBacksightIsStation{1528};
constexpr TextId kNoHorizontalPosition{4773};
constexpr TextId kReadCircle{7472};
constexpr TextId kSetCircle{7473};
constexpr TextId kMeasureReadingCircle{7498};
constexpr TextId kMeasureSettingCircle{7499};
constexpr TextId kRemoteToOwnTarget{4685};
constexpr TextId kRemoteControlText{4684};

// Last used and traverse give None, as their backsight is not typed in; HasBacksightRow relies on
// this to hide the row and leave it out of the exchange.
ScrollItemType RowKindOf(BacksightType type) {
  switch (type) {
    case BacksightType::Azimuth:
      return ScrollItemType::Direction;
    case BacksightType::Point:
      return ScrollItemType::Point;
    case BacksightType::NewPoint:
      return ScrollItemType::NewPoint;
    case BacksightType::LastUsed:
    case BacksightType::Traverse:
      break;
  }
  return ScrollItemType::None;
}

bool HasBacksightRow(BacksightType type) {
  return RowKindOf(type) != ScrollItemType::None;
}

}  // namespace

CStationSetupBacksight::CStationSetupBacksight(CStationSetupWizard& wizard)
    : CWizardCEPage(kLayout),
      m_wizard(wizard),
      m_pointTab(wizard),
      m_newPointTab(wizard),
      m_azimuthTab(wizard),
      m_lastUsedTab(wizard),
      m_traverseTab(wizard) {
  m_tabs.SetValidateOnPageChange(TabValidation::SelectedPage);
  OnClick(CCompoundBacksightControl::kChooseAzimuth, [this] { ChooseType(BacksightType::Azimuth); });
  OnClick(CCompoundBacksightControl::kChoosePoint, [this] { ChooseType(BacksightType::Point); });
  OnClick(CCompoundBacksightControl::kChooseNewPoint, [this] { ChooseType(BacksightType::NewPoint); });
  OnMessage(kMsgRowPointChosen, [this] { OnBacksightPointChosen(); });
  OnMessage(kMsgRowEdited, [this] { OnAzimuthEdited(); });
  OnClick(kRemoteControl, [this] { RunBacksightRemoteControl(m_wizard.Job(), m_wizard.m_useBacksightTarget); });
  m_measureSets = RememberedSetupChoices().performBsRepSet != 0;
}

void CStationSetupBacksight::DoDataExchange(CDataExchange& dx) {
  DDX_EasyTab(dx, kTabs, m_tabs);
  DDX_Check(dx, kMeasureSets, m_measureSets);
  // Saved ahead of the checks below, so the choice is remembered even when the name is then
  // refused.
  if (dx.IsSaving()) RememberedSetupChoices().performBsRepSet = m_measureSets ? 1 : 0;
  if (!HasBacksightRow(m_wizard.m_backsightType)) return;
  // A new point starts with an empty row, so the name of an earlier backsight is not offered for
  // it.
  QString name = m_wizard.m_backsightType == BacksightType::Point ? m_wizard.m_backsightName : QString();
  double azimuth = m_wizard.m_backsightAzimuth;
  DDX_BacksightControl(dx, kBacksight, m_backsightRow, name, azimuth);
  if (!dx.IsSaving()) return;
  // The row works on local copies, and only the one that belongs to the kind goes back to the
  // wizard: an azimuth leaves the name alone, and a point leaves the azimuth alone.
  if (m_wizard.m_backsightType == BacksightType::Azimuth) {
    m_wizard.m_backsightAzimuth = azimuth;
    return;
  }
  m_wizard.m_backsightName = name;
  if (ComparePointNames(name, m_wizard.m_occupiedName) == 0) {
    MessageBoxById(kBacksightIsStation);
    dx.Fail();
  }
  // A name that is not in the job passes here, since the point may still be keyed in when
  // measuring starts. Only a point that exists without a horizontal position is refused.
  const CPointRecord* point = m_wizard.Job().Document().GetPointDatabase().FindPointByName(name);
  if (point && !point->HasHorizontal()) {
    MessageBoxByIdType(kNoHorizontalPosition, MessageStyle::Error);
    dx.Fail();
  }
}

void CStationSetupBacksight::OnInitDialog() {
  CWizardCEPage::OnInitDialog();
  m_tabs.AddPage({}, m_pointTab);
  m_tabs.AddPage({}, m_newPointTab);
  m_tabs.AddPage({}, m_azimuthTab);
  m_tabs.AddPage({}, m_lastUsedTab);
  m_tabs.AddPage({}, m_traverseTab);
}

bool CStationSetupBacksight::IsPageAvailable(bool /*forward*/) {
  // On a given point the backsight is set to the traverse kind at every entry, whatever was chosen
  // before.
  if (m_wizard.GetMode() == StationSetupMode::OnGivenPoint) m_wizard.m_backsightType = BacksightType::Traverse;
  // Paired with RestoreForesightTarget in OnLeave.
  [[maybe_unused]] const bool switched = m_wizard.Job().Setup().UseBacksightTarget();
  const bool solved =
      m_wizard.m_setupType == SetupType::Resection || m_wizard.m_setupType == SetupType::MultipleBacksights;
  // Back is hidden after a resection or multiple backsights, and for a traverse.
  ShowDlgItem(kIdWizardBack, !solved && m_wizard.m_backsightType != BacksightType::Traverse);
  SelectType(m_wizard.m_backsightType);
  ShowDlgItem(kRemoteControl, iGetCaps(iGetInstrument(), InstCaps::RemoteControl) != 0);
  SetDlgItemText(kRemoteControl, m_wizard.m_useBacksightTarget ? kRemoteToOwnTarget : kRemoteControlText);
  // The backsight may be the last setup's, seen from another station.
  if (m_wizard.m_backsightType == BacksightType::Point) m_pointTab.Recompute(m_wizard.m_backsightName);
  // The targets' rows follow the setup being made, not the one in force.
  m_pointTab.ShowTargetHeight(m_wizard.m_horizontalOnly);
  m_newPointTab.ShowTargetHeight(m_wizard.m_horizontalOnly);
  return true;
}

void CStationSetupBacksight::OnLeave() {
  [[maybe_unused]] const bool restored = m_wizard.Job().Setup().RestoreForesightTarget();
  UpdateDataWithMode(false);
  CWizardCEPage::OnLeave();
}

// Point is also the answer for a value outside the enumeration, so a caller gets a valid tab in
// every case.
BacksightTab& CStationSetupBacksight::TabOf(BacksightType type) {
  switch (type) {
    case BacksightType::Azimuth:
      return m_azimuthTab;
    case BacksightType::LastUsed:
      return m_lastUsedTab;
    case BacksightType::Traverse:
      return m_traverseTab;
    case BacksightType::NewPoint:
      return m_newPointTab;
    case BacksightType::Point:
      break;
  }
  return m_pointTab;
}

void CStationSetupBacksight::SelectType(BacksightType type) {
  // The kind is stored before LoadControls runs, because DoDataExchange reads it to decide whether
  // the row takes part and what goes into it.
  m_wizard.m_backsightType = type;
  m_backsightRow.SetKind(RowKindOf(type));
  ShowDlgItem(kBacksight, HasBacksightRow(type));
  // The caption says what Next will do with the circle: read it where the instrument cannot set
  // it, otherwise set it. A new point has captions of its own because it is measured as well.
  const bool circleIsRead = iGetCaps(iGetInstrument(), InstCaps::CircleCannotBeSet) != 0;
  if (type == BacksightType::NewPoint) {
    SetDlgItemText(kIdWizardNext, circleIsRead ? kMeasureReadingCircle : kMeasureSettingCircle);
  } else {
    SetDlgItemText(kIdWizardNext, circleIsRead ? kReadCircle : kSetCircle);
  }
  BacksightTab& tab = TabOf(type);
  LoadControls();
  m_tabs.SelectPage(tab);
  tab.Refresh();
}

void CStationSetupBacksight::ChooseType(BacksightType type) {
  // Choosing the current kind again must not discard an orientation already done.
  if (type == m_wizard.m_backsightType) return;
  UpdateDataWithMode(false);
  // The orientation belonged to the previous kind, so it no longer counts.
  m_wizard.m_backsightDone = false;
  if (type == BacksightType::Azimuth) {
    // An azimuth has no point behind it; the old name would otherwise stay in the wizard beside
    // it. The azimuth given last is offered again.
    m_wizard.m_backsightName.clear();
    m_wizard.m_backsightAzimuth = CBacksightAzimuthTab::LastAzimuth();
  }
  SelectType(type);
  // The name comes from the row, which may hold one that the wizard has not taken over.
  if (type == BacksightType::Point) m_pointTab.Recompute(m_backsightRow.GetPointName());
  if (type == BacksightType::NewPoint) m_newPointTab.Refresh();
  // The tab took the focus to its first field as it opened, but a point or an azimuth is typed into the row.
  if (type == BacksightType::Point || type == BacksightType::Azimuth) {
    if (CEasyEdit* edit = m_backsightRow.GetEdit()) edit->SetFocus();
  }
}

void CStationSetupBacksight::OnBacksightPointChosen() {
  if (m_wizard.m_backsightType != BacksightType::Point) return;
  m_wizard.m_backsightDone = false;
  m_pointTab.Recompute(m_backsightRow.GetPointName());
}

void CStationSetupBacksight::OnAzimuthEdited() {
  // Typing in the row sends the same message for a name as for an azimuth, so with a point it is
  // treated as a new choice of point.
  if (m_wizard.m_backsightType == BacksightType::Point) {
    OnBacksightPointChosen();
    return;
  }
  if (m_wizard.m_backsightType != BacksightType::Azimuth) return;
  // The tab follows only an azimuth that could be saved; an entry that fails leaves the circle
  // value alone.
  if (UpdateDataWithMode(false)) m_azimuthTab.FollowAzimuth(m_wizard.m_backsightAzimuth);
}

PageChoice CStationSetupBacksight::OnWizardNext() {
  // The tab measures from the wizard's values, so the fields have to be saved first. A refused
  // field or a failed measurement keeps the page open.
  if (!UpdateData()) return kStayOnPage;
  BacksightTab& tab = TabOf(m_wizard.m_backsightType);
  const bool measured = m_measureSets ? tab.MeasureSets() : tab.Measure();
  // A backsight keyed in on the way is shown under the name it was stored with.
  if (m_wizard.m_backsightType == BacksightType::Point) m_backsightRow.SetPointName(m_wizard.m_backsightName);
  return measured ? kAdjacentPage : kStayOnPage;
}

}  // namespace corvane
