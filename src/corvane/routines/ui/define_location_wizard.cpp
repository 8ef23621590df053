/*
 * Works out a location from a job point, an azimuth, an angle and two distances, and guides the
 * surveyor to stake it. The definition page checks the input, computes the location and writes it
 * into the wizard for the stake pages; page and wizard share one LocationDefinition by reference.
 * A location handed over by the map bypasses the definition page. RunDefineLocation picks the
 * total station or the GNSS wizard by operating mode, and the helpers for first values and notes
 * serve both.
 */
#include "corvane/routines/ui/define_location_wizard.h"

#include "corvane/controls/rows/compound_exchange.h"
#include "corvane/core/units.h"
#include "corvane/document/job_document.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/ui/ensure_station_setup.h"
#include "corvane/gnss/ui/quickstart/start_gnss_survey.h"
#include "corvane/jobdata/builders/new_stakeout_point.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/map/stake_handover.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/routines/ui/define_location_gps.h"
#include "corvane/routines/ui/station_setup_command.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/station_readings.h"
#include "corvane/stakeout/ui/gnss/stake_gun_gps.h"
#include "corvane/stakeout/ui/gnss/stake_receiver_antenna.h"
#include "framework/run_memory.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/dialog_messages.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/job_records.h"
#include "platform/text/format.h"

namespace corvane {
namespace {

/// The argument of the survey start that a stake routine gives.
constexpr int kStakeSurveyStart = 1;

constexpr ControlId kSetupText{465};
constexpr ControlId kTarget{2953};
constexpr ControlId kBasePoint{569};
constexpr ControlId kAzimuth{523};
constexpr ControlId kAngle{527};
constexpr ControlId kHorizontal{570};
constexpr ControlId kVertical{571};
constexpr ControlId kSetup{334};
constexpr ControlId kStoreAtDesignDistance{922};
constexpr ControlId kSkip{923};
constexpr TextId kTitle{3216};
constexpr TextId kBaseCaption{3066};
constexpr TextId kDescriptionCaption{2065};
constexpr TextId kAntenna{3275};
constexpr TextId kStakeText{2461};
constexpr TextId kBaseWithoutPosition{7455};
constexpr TextId kOnTheStation{2586};
constexpr TextId kDefinedFrom{2762};
constexpr TextId kFromPoint{6836};
constexpr TextId kHorizontalCaption{6796};
constexpr TextId kVerticalCaption{2803};
constexpr TextId kAzimuthCaption{1722};
constexpr int kTargetChanged = 18;
constexpr double kDefaultDistance = 100;
constexpr ColorRef kRed = MakeColor(255, 0, 0);

bool IsConventional() {
  return GetSettings().IsConventionalMode();
}

CPointRecord* FindPoint(const CCorvaneDoc& job, const QString& name) {
  return job.GetPointDatabase().FindPointByName(name);
}

/// The base point last used, for the next run.
QString& LastBasePoint() {
  static framework::RunMemory<QString> name;
  return *name;
}

}  // namespace

// The angle is subtracted in Direction() because it turns clockwise while directions grow
// counter-clockwise from east. With the azimuth due north, held as pi/2, and an angle of pi/2, the
// direction is 0, so the location lies due east of the base.
CLocation LocationDefinition::LocationFrom(const CLocation& base) const {
  if (base.HasElevation())
    return base.PointAtDirectionDistanceHeight(Direction(), horizontalDistance, verticalDistance);
  return base.PointAtDirectionDistance(Direction(), horizontalDistance);
}

// ---- The definition page ----

CDefLocationSetup::CDefLocationSetup(const JobHandle& job, LocationDefinition& definition)
    : CWizardCEPage(kPageId), m_job(job), m_definition(definition) {
  OnClick(kSetup, [this] { OnSetup(); });
}

// Null when the page runs in a wizard of another class; OnInitDialog and OnWizardNext both test
// for that.
CStakeWizardBaseClass* CDefLocationSetup::Wizard() const {
  return dynamic_cast<CStakeWizardBaseClass*>(GetWizard());
}

void CDefLocationSetup::DoDataExchange(CDataExchange& dx) {
  CWizardCEPage::DoDataExchange(dx);
  DDX_Text(dx, kSetupText, m_setupText);
  // The target row is bound in conventional mode only; in GNSS mode OnInitDialog hides its
  // control.
  if (IsConventional()) DDX_CompoundControl(dx, kTarget, m_targetRow);
  DDX_CompoundText(dx, kBasePoint, m_basePointRow, m_definition.basePoint);
  DDX_CompoundDouble(dx, kAzimuth, m_azimuthRow, m_definition.azimuth);
  DDX_CompoundDouble(dx, kAngle, m_angleRow, m_definition.angle);
  DDX_CompoundDouble(dx, kHorizontal, m_horizontalRow, m_definition.horizontalDistance);
  DDX_CompoundDouble(dx, kVertical, m_verticalRow, m_definition.verticalDistance);
}

void CDefLocationSetup::OnInitDialog() {
  SetAppWindow();
  // Set before the base class initialises the page, so that the definition already holds the
  // remembered name by then.
  if (!LastBasePoint().isEmpty()) m_definition.basePoint = LastBasePoint();
  CWizardCEPage::OnInitDialog();
  if (!IsConventional()) {
    if (!CheckStakeReceiverAntenna(*this)) return;
    NameSetupButtonForTheAntenna(*this, kSetup, kAntenna);
    ShowDlgItem(kTarget, false);
  }
  // Without a solution page Next leads straight to staking, so the button says so.
  if (const CStakeWizardBaseClass* wizard = Wizard(); wizard && wizard->SkipsSolutionPage()) {
    SetDlgItemText(kIdWizardNext, LoadResourceString(kStakeText));
  }
}

bool CDefLocationSetup::OnInstrumentMessage(Param code, Param /*value*/) {
  if (code.As<int>() == kTargetChanged && IsConventional()) m_targetRow.UpdateData(false);
  return false;
}

void CDefLocationSetup::RefreshSetupText() {
  m_setupText = GetCurrentSetupText(m_job.Setup(), false);
  SetDlgItemText(kSetupText, m_setupText);
}

// The page can always be shown; the call serves to bring the setup text up to date first.
bool CDefLocationSetup::IsPageAvailable(bool /*forward*/) {
  RefreshSetupText();
  return true;
}

void CDefLocationSetup::OnSetup() {
  if (RunStakeSetupButton(m_job, *this)) RefreshSetupText();
}

// Nothing is written to the wizard until all checks have passed, so a refusal leaves its previous
// target as it was. The rows are read into m_definition first, because the checks after that work
// on the definition and not on the controls.
PageChoice CDefLocationSetup::OnWizardNext() {
  CStakeWizardBaseClass* wizard = Wizard();
  if (!wizard || !UpdateData()) return kStayOnPage;
  if (IsConventional() && !EnsureStationSetup(false)) return kStayOnPage;
  RefreshSetupText();
  const CPointRecord* base = FindPoint(m_job.Document(), m_definition.basePoint);
  if (!base) return kStayOnPage;
  const CLocation from = base->GetGridLocation();
  if (!from.HasPosition()) {
    MessageBoxText(FormatResourceStringValue(kBaseWithoutPosition, base->GetName()));
    FocusDlgItem(kBasePoint);
    return kStayOnPage;
  }
  const CLocation location = m_definition.LocationFrom(from);
  if (IsConventional()) {
    const CPointRecord* station = m_job.Setup().GetOccupiedPoint();
    // A location on the station gives no horizontal direction to turn to. Heights do not count:
    // with the station as base point, a horizontal distance of 0 and a vertical distance of 5, the
    // location is still refused.
    if (station && station->GetGridLocation().HorizontalEquals(location)) {
      MessageBoxById(kOnTheStation);
      FocusDlgItem(kBasePoint);
      return kStayOnPage;
    }
  }
  // The location is no point of the job, so the design point is cleared. The target is reset as
  // well, because the wizard comes back to this page after a stored point and would otherwise
  // carry values of the last definition.
  wizard->m_designPoint = nullptr;
  wizard->m_designLocation = location;
  wizard->m_description = FormatResourceStringValue(kDefinedFrom, base->GetName());
  wizard->m_target = {};
  wizard->m_target.m_kind = StakeTargetKind::Point;
  wizard->m_target.m_designElevation = location.z;
  wizard->m_textLine1 = base->GetName();
  wizard->m_textLine2 = base->GetDescription();
  if (IsConventional()) {
    double distance = kUnset;
    double height = kUnset;
    // Always true: it only fills the turn values, which are empty without a station setup.
    std::ignore = wizard->ComputeTurnValues(location, wizard->m_turnAngle, wizard->m_turnZenith, distance, height);
    wizard->TurnToDesign(false);
  }
  // Remembered only once a definition is accepted, so a name that was refused does not come back
  // in the next run.
  LastBasePoint() = m_definition.basePoint;
  SaveControlStates();
  wizard->m_pendingNotes = {LoadResourceString(kTitle)};
  // This choice has to agree with the pages the wizard added: the GNSS wizard has no solution
  // page, and CDefineLocationWizard adds one only when SkipsSolutionPage is false.
  if (!IsConventional()) return PageChoice{CStakeGunGps::kPageId};
  return wizard->SkipsSolutionPage() ? PageChoice{CStakeGun::kPageId} : PageChoice{CStakeSolved::kPageId};
}

// ---- The turning-data page ----

CDefineLocationSolved::CDefineLocationSolved(const LocationDefinition& definition) : m_definition(definition) {
  SetHelpId(kHelpId);
}

bool CDefineLocationSolved::IsPageAvailable(bool forward) {
  if (m_singleShot) ShowDlgItem(kIdWizardBack, false);
  // A handed-over location has no base point, so the lookup applies to defined locations only.
  // There the page is unavailable once the base point can no longer be found by name.
  if (!m_singleShot && !FindPoint(Job().Document(), m_definition.basePoint)) return false;
  return CStakeSolved::IsPageAvailable(forward);
}

// Adds the base point and a line from it to the location on top of what the base class draws. With
// a handed-over location, a missing base point or a location without position, the base class map
// stays as it is.
void CDefineLocationSolved::RefreshMap() {
  CStakeSolved::RefreshMap();
  const CPointRecord* base = m_singleShot ? nullptr : FindPoint(Job().Document(), m_definition.basePoint);
  if (!base || !m_designLocation.HasPosition()) return;
  CMiniPreviewMapCtrl& map = GetMap();
  const CLocation from = base->GetGridLocation();
  // With a horizontal distance of 0 the line would have no length in plan, so nothing is added.
  if (from.HorizontalEquals(m_designLocation)) return;
  map.AddPreviewPoint(*const_cast<CPointRecord*>(base));
  map.AddPreviewLine(std::make_unique<CLineSegment>(from, m_designLocation), kRed, 1, true);
  map.ZoomToPreviewExtents(true);
}

// ---- The staking page ----

void CStakeGunForDefineLocation::OnInitDialog() {
  CStakeGun::OnInitDialog();
  ShowDlgItem(kStoreAtDesignDistance, false);
  if (!m_singleShot) return;
  ShowDlgItem(kSkip, false);
  // Back is hidden only when staking is the first page shown; otherwise it still leads to the
  // turning data.
  if (Wizard().SkipsSolutionPage()) ShowDlgItem(kIdWizardBack, false);
}

// ---- The wizard ----

void SetUpDefinitionWizard(CStakeWizardBaseClass& wizard, LocationDefinition& definition) {
  wizard.SetTitle(LoadResourceString(kTitle));
  wizard.m_captionLine1 = LoadResourceString(kBaseCaption);
  wizard.m_captionLine2 = LoadResourceString(kDescriptionCaption);
  // A defined location is staked by measuring to it, never stored as a point without a shot.
  wizard.m_allowStoreWithoutShot = false;
  // The first values are given as the surveyor sees them and converted to the internal form. A
  // distance of 100 shown in feet is held as 30.48 m. The angle is not set here and keeps its
  // initial 0.
  definition.azimuth = DisplayAzimuthToDirection(0);
  definition.horizontalDistance = DisplayDistanceToMeters(kDefaultDistance);
  definition.verticalDistance = DisplayDistanceToMeters(0);
}

void NoteDefinition(CCorvaneDoc& job, const LocationDefinition& d, const CDbId& storedPoint) {
  // The note gives the resulting direction, not azimuth and angle apart: an azimuth of 10 degrees
  // with an angle of 30 degrees reads as 40 degrees.
  const QString note =
      Format("%s %s: %s, %s: %s, %s: %s, %s: %s", LoadResourceString(kTitle), LoadResourceString(kFromPoint),
             d.basePoint, LoadResourceString(kHorizontalCaption), FormatDistance(d.horizontalDistance),
             LoadResourceString(kVerticalCaption), FormatDistance(d.verticalDistance),
             LoadResourceString(kAzimuthCaption), FormatAzimuth(d.Direction()));
  // The point is stored; the note only explains how it was found.
  std::ignore = job.AddNote(NoteType::Program, note, storedPoint);
}

CDefineLocationWizard::CDefineLocationWizard(const JobHandle& job) : CStakeWizardBaseClass(job) {
  SetUpDefinitionWizard(*this, m_definition);
  AddPage(m_setupPage);
  if (!SkipsSolutionPage()) AddPage(m_solvedPage);
  AddPage(m_gunPage);
  // After a stored point the surveyor is back at the definition, ready for the next location.
  m_gunPage.SetPageAfterStore(CDefLocationSetup::kPageId);
}

// Does the work of the definition page for a location that is already known, so it has to run
// before the wizard is shown. The single-shot flag is set on the wizard and on both pages, as each
// reads its own copy: the wizard for the note, the pages for their buttons and checks.
void CDefineLocationWizard::StakeLocation(const CLocation& location) {
  m_singleShot = true;
  m_designLocation = location;
  m_designPoint = nullptr;
  m_target = {};
  m_target.m_designElevation = location.z;
  m_solvedPage.m_singleShot = true;
  m_gunPage.m_singleShot = m_gunPage.m_closeAfterStore = true;
  double distance = kUnset;
  double height = kUnset;
  // Always true: it only fills the turn values, which are empty without a station setup.
  std::ignore = ComputeTurnValues(location, m_turnAngle, m_turnZenith, distance, height);
  if (SkipsSolutionPage()) {
    SetStartPage(m_gunPage);
  } else {
    SetStartPage(m_solvedPage);
  }
}

void CDefineLocationWizard::OnPointStored(CNewStakeoutPoint& measured) {
  // In a single shot m_definition still holds its first values, which say nothing about the staked
  // location, so no note is written.
  if (!m_singleShot) NoteDefinition(Job().Document(), m_definition, measured.m_storedRecordId);
}

namespace {

/// Runs the wizard, on the location that the map handed over when it did.
template <class Wizard>
void RunWithHandedLocation(const JobHandle& job) {
  Wizard wizard(job);
  CLocation& handed = GetStakeHandover().location;
  if (handed.HasPosition()) wizard.StakeLocation(handed);
  // Cleared through the reference before the wizard opens, so that a later start of the command
  // does not stake the same location again. StakeLocation has taken it over by then.
  handed = CLocation::InitNull();
  std::ignore = wizard.DoModal();  // the screen keeps or drops its own work either way
}

}  // namespace

void RunDefineLocation() {
  const JobHandle job = JobHandle::OpenJob();
  if (IsConventional()) {
    RunWithHandedLocation<CDefineLocationWizard>(job);
  } else if (StartGnssSurvey(job, kStakeSurveyStart)) {
    RunWithHandedLocation<CStakeGpsDefineLocationWizard>(job);
  }
}

}  // namespace corvane
