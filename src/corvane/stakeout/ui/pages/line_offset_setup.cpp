#include "corvane/stakeout/ui/pages/line_offset_setup.h"

#include <cmath>
#include <memory>

#include "corvane/document/job_document.h"
#include "corvane/format/ui/ensure_station_setup.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/remembered_line.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/station_readings.h"
#include "corvane/stakeout/ui/gnss/stake_receiver_antenna.h"
#include "corvane/stakeout/wizard/stake_memory.h"
#include "framework/angles.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/dialog_messages.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr ControlId kSetupText{465};
constexpr ControlId kMethod{1118};
constexpr ControlId kStartPoint{983};
constexpr ControlId kLine{1255};
constexpr ControlId kSecondPoint{348};
constexpr ControlId kStartStation{555};
constexpr ControlId kSetupButton{334};
constexpr TextId kExistingLine{4249};
constexpr TextId kFromPoints{4250};
constexpr TextId kNextText{1595};
constexpr TextId kSecondOnStart{1141};
constexpr TextId kLineTooShort{1778};
constexpr TextId kProfileStartsElsewhere{7825};
constexpr TextId kTitle{2500};
constexpr TextId kGnssSetupText{3275};
constexpr TextId kLineNote{6196};
/// A line built along a direction is this long; stations beyond it extend it.
constexpr double kDirectionLineLength = 100.0;
constexpr double kShortest = 0.001;
constexpr unsigned kSolutionHelp = 33334;

using Method = CStakeToLineAndOffsetSetup::Method;

CPointRecord* FindPoint(const CStakeWizardBaseClass& wizard, const QString& name) {
  return wizard.Job().Document().GetPointDatabase().FindPointByName(name);
}

}  // namespace

CStakeToLineAndOffsetSetup::CStakeToLineAndOffsetSetup() : CWizardCEPage(kPageId) {
  const StakeLineValues& remembered = StakeMemoryOfTheRun().stakeLine;
  m_strStartPoint = remembered.startPointName;
  m_strSecondPoint = remembered.secondPointName;
  m_dStartStation = remembered.startStation;
  m_dDirection = remembered.direction;
  m_bSecondIsPoint = remembered.secondPointGiven;
  m_btnMethod.AddItem(LoadResourceString(kExistingLine), static_cast<int>(Method::ExistingLine));
  m_btnMethod.AddItem(LoadResourceString(kFromPoints), static_cast<int>(Method::FromPoints));
  m_ctlLine.m_bCheckLinePoints = false;
  // The points of a line to stake may be taken from a line of the job or of a base map, as the map snaps to it.
  m_ctlStartPoint.m_bMapPickBaseMaps = true;
  m_ctlSecondPointOrDirection.m_bMapPickBaseMaps = true;
  OnClick(kSetupButton, [this] { OnStationSetup(); });
  OnMessage(kMsgOptionChanged, [this](Param item, Param control) {
    if (control.As<ControlId>() != kMethod || !m_bInitialised) return false;
    m_nMethod = static_cast<Method>(item.As<int>());
    ShowMethodControls();
    return true;
  });
  OnMessage(kMsgRowLineChanged, [this](Param row, Param line) {
    if (row.As<ControlId>() == kLine && line.As<const CPolyRecord*>()) OnLineChosen(*line.As<const CPolyRecord*>());
    return true;
  });
}

CStakeWizardOffsetBaseClass* CStakeToLineAndOffsetSetup::Wizard() const {
  return dynamic_cast<CStakeWizardOffsetBaseClass*>(GetWizard());
}

void CStakeToLineAndOffsetSetup::DoDataExchange(CDataExchange& dx) {
  CWizardCEPage::DoDataExchange(dx);
  DDX_Text(dx, kSetupText, m_strSetupText);
  if (dx.IsLoading()) m_btnMethod.SetSelectedId(static_cast<int>(m_nMethod));
  DDX_SimpleScrollButton(dx, kMethod, m_btnMethod);
  // A hidden row is never read, so that it cannot refuse.
  const bool all = dx.IsLoading();
  if (all || m_nMethod == Method::FromPoints) DDX_CompoundText(dx, kStartPoint, m_ctlStartPoint, m_strStartPoint);
  if (all || m_nMethod == Method::ExistingLine) DDX_CompoundLine(dx, kLine, m_ctlLine, m_lineChosen);
  if (all || m_nMethod == Method::FromPoints) {
    DDX_CompoundTextValue(dx, kSecondPoint, m_ctlSecondPointOrDirection, m_strSecondPoint, m_dDirection,
                          m_bSecondIsPoint);
  }
  DDX_CompoundDouble(dx, kStartStation, m_ctlStartStation, m_dStartStation);
}

void CStakeToLineAndOffsetSetup::OnInitDialog() {
  m_nMethod = StakeMemoryOfTheRun().stakeLine.kind == 0 ? Method::ExistingLine : Method::FromPoints;
  if (!RememberedLine().IsEmpty()) m_lineChosen.ShareData(RememberedLine());
  CWizardCEPage::OnInitDialog();
  SetWindowText(LoadResourceString(m_title));
  m_bInitialised = true;
  if (GetSettings().m_general.operatingMode == OperatingMode::Gnss)
    NameSetupButtonForTheAntenna(*this, kSetupButton, kGnssSetupText);
  SetDlgItemText(kIdWizardNext, LoadResourceString(kNextText));
  ShowMethodControls();
}

void CStakeToLineAndOffsetSetup::ShowMethodControls() {
  ShowDlgItem(kLine, m_nMethod == Method::ExistingLine);
  ShowDlgItems({kStartPoint, kSecondPoint}, m_nMethod == Method::FromPoints);
}

bool CStakeToLineAndOffsetSetup::IsPageAvailable(bool forward) {
  if (!forward) LoadControls();
  RefreshSetupText();
  ShowMethodControls();
  return true;
}

void CStakeToLineAndOffsetSetup::RefreshSetupText() {
  m_strSetupText = GetCurrentSetupText(Wizard()->Job().Setup(), false);
  SetDlgItemText(kSetupText, m_strSetupText);
}

void CStakeToLineAndOffsetSetup::OnStationSetup() {
  if (RunStakeSetupButton(Wizard()->Job(), *this)) RefreshSetupText();
}

void CStakeToLineAndOffsetSetup::OnLineChosen(const CPolyRecord& line) {
  m_dStartStation = line.GetStartStation();
  m_ctlStartStation.SetStation(m_dStartStation);
}

bool CStakeToLineAndOffsetSetup::GetReferencePoint(CLocation& location, QString& name) const {
  const CPointRecord* point = FindPoint(*Wizard(), m_strStartPoint);
  if (!point) return false;
  location = point->GetGridLocation();
  name = point->GetName();
  return true;
}

bool CStakeToLineAndOffsetSetup::BuildLineFromPoints() {
  CStakeWizardOffsetBaseClass& wizard = *Wizard();
  const CPointRecord* start = FindPoint(*Wizard(), m_strStartPoint);
  if (!start) return false;
  wizard.m_startReferenceName = m_strStartPoint;
  wizard.m_endReferenceName.clear();
  const CLocation from = start->GetGridLocation();
  CLocation to;
  if (m_bSecondIsPoint) {
    const CPointRecord* second = FindPoint(*Wizard(), m_strSecondPoint);
    if (!second) return false;
    if (second->GetGridLocation().HorizontalEquals(from)) {
      MessageBoxById(kSecondOnStart);
      FocusDlgItem(kSecondPoint);
      return false;
    }
    to = second->GetGridLocation();
    m_dDirection = mod2PI(from.InverseTo(to).direction);
    wizard.m_endReferenceName = m_strSecondPoint;
  } else {
    to = from.PointAtDirectionDistance(m_dDirection, kDirectionLineLength);
  }
  auto segment = std::make_unique<CLineSegment>(from, to);
  if (m_line.HasNoHorizontalSegments()) {
    m_line.AppendSegment(std::move(segment));
  } else {
    m_line.ReplaceSegment(0, std::move(segment));
  }
  m_line.SetStartStation(m_dStartStation);
  if (m_stationPage) m_stationPage->m_bAlignmentMode = false;
  return true;
}

bool CStakeToLineAndOffsetSetup::TakeExistingLine() {
  const CPolyRecord line(m_ctlLine.GetLine());
  if (std::abs(line.GetLength()) < kShortest) {
    MessageBoxById(kLineTooShort);
    FocusDlgItem(kLine);
    return false;
  }
  const CSegment* horizontal = line.GetFirstSegment();
  const CSegment* vertical = line.GetFirstVerticalSegment();
  if (line.IsAlignmentRecord() && horizontal && vertical &&
      std::abs(horizontal->GetStartStation() - vertical->GetStartStation()) >= kShortest) {
    MessageBoxText(LoadResourceString(kProfileStartsElsewhere));
    FocusDlgItem(kLine);
    return false;
  }
  m_line.ShareData(m_ctlLine.GetLine());
  m_line.SetStartStation(m_dStartStation);
  if (m_stationPage) m_stationPage->m_bAlignmentMode = true;
  return true;
}

bool CStakeToLineAndOffsetSetup::HandLineOn() {
  if (!UpdateData()) return false;
  if (GetSettings().IsConventionalMode() && !EnsureStationSetup(true)) return false;
  RefreshSetupText();
  m_line.CreateNewData();
  m_nMethod = static_cast<Method>(m_btnMethod.GetCurrentItemId());
  if (!Wizard()) return false;
  switch (m_nMethod) {
    case Method::FromPoints:
      if (!BuildLineFromPoints()) return false;
      break;
    case Method::ExistingLine:
      if (!TakeExistingLine()) return false;
      break;
    default:
      return false;
  }
  StakeLineValues& remembered = StakeMemoryOfTheRun().stakeLine;
  remembered.startPointName = m_strStartPoint;
  remembered.secondPointName = m_strSecondPoint;
  remembered.startStation = m_dStartStation;
  remembered.direction = m_dDirection;
  remembered.secondPointGiven = m_bSecondIsPoint;
  remembered.kind = static_cast<int>(m_nMethod);
  Wizard()->m_line.ShareData(m_line);
  if (m_nMethod == Method::ExistingLine) RememberedLine().ShareData(m_line);
  StationSteppingValues& stepping = StakeMemoryOfTheRun().stationStepping;
  if (!IsSet(stepping.nextStation)) stepping.nextStation = m_dStartStation;
  return true;
}

PageChoice CStakeToLineAndOffsetSetup::OnWizardNext() {
  if (!HandLineOn()) return kStayOnPage;
  CStakeWizardOffsetBaseClass& wizard = *Wizard();
  wizard.m_pendingNotes = {LoadResourceString(kTitle), FormatResourceStringValue(kLineNote, wizard.m_line.GetName())};
  SaveControlStates();
  return m_nNextPageId ? PageChoice{m_nNextPageId} : kStayOnPage;
}

CStakeLineAndOffsetWizard::CStakeLineAndOffsetWizard(const JobHandle& job) : CStakeWizardOffsetBaseClass(job) {
  SetTitle(LoadResourceString(kTitle));
  AddPage(m_setupPage);
  AddPage(m_stationPage);
  if (!SkipsSolutionPage()) AddPage(m_solvedPage);
  AddPage(m_gunPage);
  m_setupPage.SetNextPageId(CPickStationAndOffset::kPageId);
  m_setupPage.SetStationPage(m_stationPage);
  m_stationPage.SetBackPageId(CStakeToLineAndOffsetSetup::kPageId);
  m_stationPage.m_bAlignmentMode = false;
  m_gunPage.SetPageAfterStore(CPickStationAndOffset::kPageId);
  m_solvedPage.SetHelpId(kSolutionHelp);
}

}  // namespace corvane
