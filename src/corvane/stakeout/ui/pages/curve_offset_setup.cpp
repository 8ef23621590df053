#include "corvane/stakeout/ui/pages/curve_offset_setup.h"

#include <memory>

#include "corvane/curves/curve_figures.h"
#include "corvane/curves/ui/curve_page_support.h"
#include "corvane/document/job_document.h"
#include "corvane/format/ui/ensure_station_setup.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/segments/arc_segment.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/station_readings.h"
#include "corvane/stakeout/ui/gnss/stake_receiver_antenna.h"
#include "corvane/stakeout/wizard/stake_memory.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr ControlId kSetupText{465};
constexpr ControlId kPcPoint{631};
constexpr ControlId kArc1{484};
constexpr ControlId kArc2{645};
constexpr ControlId kDirection{523};
constexpr ControlId kTurn{633};
constexpr ControlId kStartStation{555};
constexpr ControlId kSetupButton{334};
constexpr TextId kTitle{2356};
constexpr TextId kGnssSetupText{3275};
constexpr TextId kPcWithoutPosition{7455};
constexpr TextId kNoCurve{2201};
constexpr TextId kTangentAzimuth{2224};
constexpr TextId kTangentBearing{1714};

CPointRecord* FindPoint(const CStakeWizardBaseClass& wizard, const QString& name) {
  return wizard.Job().Document().GetPointDatabase().FindPointByName(name);
}

}  // namespace

CStakeCurveSetup::CStakeCurveSetup() : CWizardCEPage(kPageId) {
  m_ctlArc1.RemoveDeltaOption();
  // A point may also be made where the map snaps to a line of the job or of a base map.
  m_ctlPcPoint.m_bMapPickBaseMaps = true;
  m_ctlDirection.SetOptionLabels({LoadResourceString(kTangentAzimuth), LoadResourceString(kTangentBearing)});
  OnClick(kSetupButton, [this] { OnStationSetup(); });
  OnMessage(kMsgRowEdited, [this] { ShowArcDirections(); });
  // A part of the curve stepped on to another of its kinds is another curve.
  OnMessage(kMsgRowCommand, [this] { ShowArcDirections(); });
}

CStakeWizardOffsetBaseClass* CStakeCurveSetup::Wizard() const {
  return dynamic_cast<CStakeWizardOffsetBaseClass*>(GetWizard());
}

void CStakeCurveSetup::DoDataExchange(CDataExchange& dx) {
  CWizardCEPage::DoDataExchange(dx);
  DDX_Text(dx, kSetupText, m_strSetupText);
  DDX_CompoundText(dx, kPcPoint, m_ctlPcPoint, m_strPcPoint);
  DDX_CompoundDouble(dx, kArc1, m_ctlArc1, m_dArc1Value);
  DDX_CompoundDouble(dx, kArc2, m_ctlArc2, m_dArc2Value);
  DDX_CompoundDouble(dx, kDirection, m_ctlDirection, m_dDirection);
  DDX_CompoundFlag(dx, kTurn, m_ctlTurn, m_bTurnLeft);
  DDX_CompoundDouble(dx, kStartStation, m_ctlStartStation, m_dStartStation);
}

void CStakeCurveSetup::StartFromRememberedCurve() {
  const CurveStakeHandover& remembered = GetCurveStakeHandover();
  // The row keeps the kind it was last given, and shows the handed curve in it: a radius is no degree of curve.
  const std::optional<ArcCurvaturePart> curvature = CurvaturePartOfKind(m_ctlArc1.GetValueKind());
  m_dArc1Value = ArcPartValue(curvature.value_or(ArcCurvaturePart::Radius), remembered.curve);
  m_dArc2Value = remembered.curve.delta;
  m_ctlArc2.SetFromCurve(remembered.curve, ArcExtentPart::Delta);
  m_ctlArc1.SetFromCurve(remembered.curve);
  if (remembered.flags & CurveStakeHandover::kTurn) m_bTurnLeft = !remembered.turnsRight;
  if (remembered.flags & CurveStakeHandover::kPcName) m_strPcPoint = remembered.pcName;
  if (!IsSet(remembered.backTangent)) return;
  // The row offers the curve's tangent and its chord, which lies half the central angle towards the turn; shown as a
  // chord, the direction handed on is still this curve's.
  m_ctlDirection.SetTurnData(remembered.curve.delta, m_bTurnLeft);
  m_ctlDirection.SetTangent(remembered.backTangent);
  if (remembered.flags & CurveStakeHandover::kBackTangent) m_dDirection = m_ctlDirection.m_dValue;
}

void CStakeCurveSetup::OnInitDialog() {
  CWizardCEPage::OnInitDialog();
  if (!CheckStakeReceiverAntenna(*this)) return;
  if (GetSettings().m_general.operatingMode == OperatingMode::Gnss)
    NameSetupButtonForTheAntenna(*this, kSetupButton, kGnssSetupText);
  StartFromRememberedCurve();
  LoadControls();
  // A curve handed on without its tangent is still the curve whose tangent or chord the row offers.
  ShowArcDirections();
  if (m_strPcPoint.isEmpty()) FocusDlgItem(kPcPoint);
}

bool CStakeCurveSetup::IsPageAvailable(bool /*forward*/) {
  RefreshSetupText();
  return true;
}

void CStakeCurveSetup::RefreshSetupText() {
  m_strSetupText = GetCurrentSetupText(Wizard()->Job().Setup(), false);
  SetDlgItemText(kSetupText, m_strSetupText);
}

void CStakeCurveSetup::OnStationSetup() {
  if (RunStakeSetupButton(Wizard()->Job(), *this)) RefreshSetupText();
}

bool CStakeCurveSetup::GetReferencePoint(CLocation& location, QString& name) const {
  const CPointRecord* pc = FindPoint(*Wizard(), m_strPcPoint);
  if (!pc) return false;
  location = pc->GetGridLocation();
  name = pc->GetName();
  return true;
}

bool CStakeCurveSetup::SolveCurve(double arc1, double arc2) {
  m_curve = CurveSolver{};
  if (const std::optional<ArcCurvaturePart> curvature = CurvaturePartOfKind(m_ctlArc1.GetValueKind())) {
    GiveCurvature(m_curve, *curvature, arc1);
  }
  GiveExtent(m_curve, ExtentPartOfKind(m_ctlArc2.GetValueKind()), arc2);
  return m_curve.Solve();
}

void CStakeCurveSetup::ShowArcDirections() {
  // The curve's own rows alone: the PC may not be keyed yet.
  if (ReadRowsQuietly({&m_ctlArc1, &m_ctlArc2, &m_ctlTurn}) && SolveCurve(m_ctlArc1.m_dValue, m_ctlArc2.m_dValue))
    m_ctlDirection.SetTurnData(m_curve.delta, m_ctlTurn.m_bChoice);
}

PageChoice CStakeCurveSetup::OnWizardNext() {
  if (!UpdateData()) return kStayOnPage;
  if (GetSettings().IsConventionalMode() && !EnsureStationSetup(true)) return kStayOnPage;
  RefreshSetupText();
  const CPointRecord* pc = FindPoint(*Wizard(), m_strPcPoint);
  if (!pc) return kStayOnPage;
  const CLocation start = pc->GetGridLocation();
  if (!start.HasPosition()) {
    MessageBoxText(FormatResourceStringValue(kPcWithoutPosition, pc->GetName()));
    return kStayOnPage;
  }
  CStakeWizardOffsetBaseClass* wizard = Wizard();
  if (!wizard) return kStayOnPage;
  wizard->m_startReferenceName = m_strPcPoint;
  if (!SolveCurve(m_dArc1Value, m_dArc2Value)) {
    MessageBoxById(kNoCurve);
    return kStayOnPage;
  }
  m_ctlDirection.SetTurnData(m_curve.delta, m_bTurnLeft);
  auto arc = std::make_unique<CArcSegment>(start, m_ctlDirection.GetTangent(), m_curve.radius, m_curve.delta,
                                           m_bTurnLeft ? Turn::Left : Turn::Right);
  if (m_line.HasNoHorizontalSegments()) {
    m_line.AppendSegment(std::move(arc));
  } else {
    m_line.ReplaceSegment(0, std::move(arc));
  }
  m_line.SetStartStation(m_dStartStation);
  SaveControlStates();
  StationSteppingValues& stepping = StakeMemoryOfTheRun().stationStepping;
  if (!IsSet(stepping.nextStation)) stepping.nextStation = m_dStartStation;
  wizard->m_line.ShareData(m_line);
  wizard->m_pendingNotes = {LoadResourceString(kTitle)};
  return PageChoice{CPickStationAndOffset::kPageId};
}

CStakeCurveAndOffsetWizard::CStakeCurveAndOffsetWizard(const JobHandle& job) : CStakeWizardOffsetBaseClass(job) {
  SetTitle(LoadResourceString(kTitle));
  AddPage(m_setupPage);
  AddPage(m_stationPage);
  if (!SkipsSolutionPage()) AddPage(m_solvedPage);
  AddPage(m_gunPage);
  m_gunPage.SetPageAfterStore(CPickStationAndOffset::kPageId);
  m_stationPage.SetBackPageId(CStakeCurveSetup::kPageId);
  m_stationPage.m_bAlignmentMode = false;
}

Param CStakeCurveSetup::OnChildRequest(Param wParam, Param /*lParam*/) {
  // The curve's parts are scaled at its PC.
  CStakeWizardOffsetBaseClass* wizard = Wizard();
  if (!wizard) return 0;
  std::ignore = UpdateDataWithMode(false);  // quiet: OK or Next says which field is bad
  return AnswerScaleRequest(wParam, wizard->GetLineReferencePlace());
}

}  // namespace corvane
