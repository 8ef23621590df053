/*
 * Carries the working values of a station setup from opening to closing. Each constructor fills
 * them from the setup in force or the job, remembers the targets in use, and adds the pages that
 * the mode calls for. The pages then change those values, while the flags for a chosen type, a
 * changed or stored setup and a finished backsight decide what the cancel handlers ask. The
 * destructor removes the solvers, goes back to the foresight target and frees a reserved name.
 */
#include "corvane/setup/ui/station_setup_wizard.h"

#include <QCursor>

#include "corvane/core/units.h"
#include "corvane/document/job_document.h"
#include "corvane/editors/ui/outside_points.h"
#include "corvane/frame/home/menu_map.h"
#include "corvane/frame/main_frame.h"
#include "corvane/frame/operating_modes.h"
#include "corvane/frame/preconditions.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_names.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/ui/remembered_setup.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "instruments/instruments.h"
#include "jobfile/records/point_records.h"
#include "platform/ui/icons.h"
#include "platform/ui/menu.h"

namespace corvane {
namespace {

constexpr TextId kTitle{6156};
constexpr TextId kAbandonChangedSetup{4591};
constexpr TextId kSetupLeftIncomplete{6344};
constexpr TextId kAbandonObservations{4096};
constexpr TextId kBacksightTargetChanged{7222};
constexpr IconId kMenuIcon{15087};
constexpr TextId kMenuLabel{15035};

constexpr ControlId kInstrumentMenu{57340};
/// What the instrument menu offers while the wizard is open: the calculator, the inverse and the instrument's own
/// screens among them.
constexpr ControlId kInstrumentMenuCommands[] = {ControlId{32781}, ControlId{32792}, ControlId{32822}, ControlId{32843},
                                                 ControlId{32852}, ControlId{32894}, ControlId{32945}, ControlId{32947},
                                                 ControlId{32948}, ControlId{33153}};

// Raised in AddPages and lowered in the destructor, so it counts wizard objects, not visible
// dialogs. OnInitDialog closes a wizard that finds another one alive.
int s_openWizards = 0;

const CPointRecord* FindPoint(const JobHandle& job, const QString& name) {
  return name.isEmpty() ? nullptr : job.Document().GetPointDatabase().FindPointByName(name);
}

// A missing point gives an empty name, which the working values read as no backsight point.
QString NameOf(const CPointRecord* point) {
  return point ? point->GetName() : QString();
}

bool IsKeyedIn(const CPointRecord& point) {
  return RecordCast<CSurveyFileRecordKeyinPoint>(point.GetHorizontalSourceRecord()) != nullptr;
}

}  // namespace

// Without an occupied station the first point of the database is proposed, with its own
// horizontal-only state.
CStationSetupWizard::CStationSetupWizard(const JobHandle& job, const QString& proposedName, StationSetupMode mode)
    : m_job(job), m_mode(mode) {
  CurrentSetup& setup = m_job.Setup();
  if (const CPointRecord* station = setup.GetOccupiedPoint()) {
    m_occupiedName = station->GetName();
    m_horizontalOnly = setup.IsHorizontalOnlySetup();
  } else if (const auto points = m_job.Document().GetPointDatabase().Points(); !points.empty()) {
    const CPointRecord* first = *points.begin();
    m_occupiedName = first->GetName();
    m_horizontalOnly = first->IsHorizontalOnly();
  }
  m_instrumentHeight = setup.GetInstrumentHeight();
  m_backsightName = NameOf(setup.GetBacksightPoint());
  m_backsightAzimuth = setup.GetBacksightAzimuth();
  if (!IsSet(m_backsightAzimuth)) m_backsightAzimuth = DisplayAzimuthToDirection(0);
  const double circle = setup.GetBacksightCircle();
  // An unset reading becomes 0 in both values, so the starting circle always equals the working
  // circle here.
  m_backsightCircle = m_circleAtStart = IsSet(circle) ? circle : 0.0;
  m_backsightType = m_backsightName.isEmpty() ? BacksightType::Azimuth : BacksightType::Point;
  // ProposeBacksight reads the backsight name and type, so both are set before it. AddPages comes
  // last because it hands the resulting backsight name to the check-or-start page.
  ProposeBacksight(/*whereNoneIsGiven=*/true);
  RememberTargets();
  m_stationName = proposedName;
  const SetupChoices& remembered = RememberedSetupChoices();
  m_shotsPerSet = remembered.resectionShotsPerSet;
  m_reverseOption = remembered.resectionReverseShotOption;
  AddPages();
}

CStationSetupWizard::CStationSetupWizard(const JobHandle& job, StationSetupMode mode, const QString& occupiedName,
                                         double instrumentHeight)
    : m_occupiedName(occupiedName), m_job(job), m_mode(mode) {
  CurrentSetup& setup = m_job.Setup();
  const CPointRecord* station = FindPoint(m_job, occupiedName);
  // A name that finds no point gives false here, and further down leaves the direction unset.
  m_horizontalOnly = station && station->IsHorizontalOnly();
  m_instrumentHeight = IsSet(instrumentHeight) ? instrumentHeight : setup.GetInstrumentHeight();
  // The backsight of a traverse step is the station that the instrument has left.
  const CPointRecord* previous = setup.GetOccupiedPoint();
  m_backsightName = m_stationLeft = NameOf(previous);
  const double direction =
      station && previous ? station->GetGridLocation().InverseTo(previous->GetGridLocation()).direction : kUnset;
  // The direction runs from the new station back to the one left. If the new station lies due
  // north of it, the way back is due south, and mod2PI gives 3π/2 whether the inverse returned
  // -π/2 or 3π/2.
  m_backsightAzimuth = IsSet(direction) ? mod2PI(direction) : DisplayAzimuthToDirection(0);
  // Only with the true-azimuth setting does the circle start at the backsight's azimuth;
  // otherwise, or without a direction, it starts at 0.
  m_backsightCircle = IsSet(direction) && GetSettings().m_surveying.trueAz
                          ? mod2PI(DirectionToAzimuthRadians(m_backsightAzimuth))
                          : 0.0;
  m_circleAtStart = m_backsightCircle;
  m_backsightType = BacksightType::Traverse;
  // Must come before the switch to the backsight target, since it notes the current target as the
  // foresight one.
  RememberTargets();
  [[maybe_unused]] const bool switched = setup.UseBacksightTarget();
  AddPages();
}

// Runs however the wizard ends, so solvers and reservations need no cleanup on each way out. The
// job's setup must still be reachable through `m_job`.
CStationSetupWizard::~CStationSetupWizard() {
  --s_openWizards;
  CurrentSetup& setup = m_job.Setup();
  setup.DeleteResectionEngine();
  setup.DeleteMultiBacksightEngine();
  [[maybe_unused]] const bool restored = setup.RestoreForesightTarget();
  // After a stored setup with its own backsight target, the foresight target is also selected by
  // the name noted at the start.
  if (m_setupStored && setup.HasBacksightTarget()) [[maybe_unused]]
    const bool selected = setup.GetTargetStore().SelectTargetByName(m_foresightTargetName, false);
  if (!m_reservedName.isEmpty()) m_job.Document().ReleasePointName(m_reservedName);
}

void CStationSetupWizard::ProposeBacksight(bool whereNoneIsGiven) {
  // Names are matched with ComparePointNames rather than by plain equality, so the station is
  // recognised by the job's own rule for names.
  const auto isStation = [this](const QString& name) { return ComparePointNames(name, m_occupiedName) == 0; };
  // With station A and backsight point A a new one is sought; with backsight B nothing changes. An
  // empty name leads to a search only for an azimuth backsight and when the caller passes true. A
  // Traverse backsight is left alone.
  const bool proposes = m_backsightName.isEmpty()
                            ? whereNoneIsGiven && m_backsightType == BacksightType::Azimuth
                            : m_backsightType == BacksightType::Point && isStation(m_backsightName);
  if (!proposes) return;
  const auto canBeBacksight = [&](const CPointRecord* point) {
    return point && point->HasHorizontal() && !isStation(point->GetName());
  };
  // The station in force is preferred, provided it has a horizontal position and is not the
  // station being set up. Otherwise the first keyed-in point that meets the same conditions is
  // taken.
  const CPointRecord* proposed = m_job.Setup().GetOccupiedPoint();
  if (!canBeBacksight(proposed)) {
    const auto points = m_job.Document().GetPointDatabase().Points();
    const auto keyedIn = std::ranges::find_if(
        points, [&](const CPointRecord* point) { return canBeBacksight(point) && IsKeyedIn(*point); });
    proposed = keyedIn == points.end() ? nullptr : *keyedIn;
  }
  if (proposed) {
    m_backsightName = proposed->GetName();
    // The type follows the name, so a proposal made for an azimuth backsight turns it into a point
    // backsight.
    m_backsightType = BacksightType::Point;
  } else if (!m_backsightName.isEmpty()) {
    // No other point fits, so the name is cleared rather than leaving the station as its own
    // backsight.
    m_backsightName.clear();
  }
}

void CStationSetupWizard::RememberTargets() {
  const CurrentSetup& setup = m_job.Setup();
  m_useBacksightTarget = setup.HasBacksightTarget();
  if (m_useBacksightTarget) {
    // A copy, not a pointer, because OnCancel compares it with the target that the setup holds by
    // then.
    m_savedBacksightTarget = *setup.GetBacksightTarget();
    m_backsightTargetName = m_savedBacksightTarget.m_strName;
  }
  if (const CSmartTarget* current = setup.GetCurrentTarget()) m_foresightTargetName = current->m_strName;
}

void CStationSetupWizard::AddPages() {
  ++s_openWizards;
  SetTitle(LoadResourceString(kTitle));
  ShowCancelButton();
  // Over another screen the setup in force can be checked, but not replaced.
  if (CDialogCE::IsAnyDialogModal() && m_mode != StationSetupMode::OnGivenPoint) {
    m_checkOrStartPage.m_hostedByStationCheck = true;
    m_mode = StationSetupMode::SetupExists;
  }
  // Read even when the PPM page is not added, so the working values hold the instrument's
  // corrections in every mode.
  m_ppmValues = iGetPpmValues(iGetInstrument());
  switch (m_mode) {
    case StationSetupMode::SetupExists:
      // The check-or-start page opens this sequence, so the type page shows neither its notice nor
      // its check button.
      m_typePage.m_isFirstPage = false;
      m_checkOrStartPage.m_pointName = m_backsightName;
      AddPage(m_checkOrStartPage);
      AddPpmPage();
      AddPage(m_typePage);
      AddPage(m_backsightPage);
      AddPage(m_checkPage);
      AddPage(m_observationsPage);
      AddPage(m_solutionPage);
      break;
    case StationSetupMode::Full:
      // AddPpmPage both adds the page and tells whether it did, so it has to run before the type
      // page is added. If it added one, the type page is no longer first.
      m_typePage.m_isFirstPage = !AddPpmPage();
      AddPage(m_typePage);
      AddPage(m_backsightPage);
      AddPage(m_checkPage);
      AddPage(m_observationsPage);
      AddPage(m_solutionPage);
      break;
    case StationSetupMode::OnGivenPoint:
      // The caller has named the station, so the type page and the solver pages are left out.
      AddPpmPage();
      AddPage(m_backsightPage);
      AddPage(m_checkPage);
      break;
  }
}

bool CStationSetupWizard::AddPpmPage() {
  if (!GetSettings().m_surveying.promptForPpmInStationSetupWizard) return false;
  AddPage(m_ppmPage);
  return true;
}

void CStationSetupWizard::OnInitDialog() {
  SetAppWindow();
  CInstrumentWizard::OnInitDialog();
  // The dialog base gives the button to a screen that may close with the others; the wizard has it always.
  if (!GetToolBarButton(kInstrumentMenu)) std::ignore = AddToolBarButton(kInstrumentMenu, kMenuIcon, kMenuLabel);
  OnClick(kInstrumentMenu, [this] { ShowInstrumentMenu(); });
  ForbidCover();
  // The count is tested first, so a second wizard closes without trying to connect the instrument.
  // A failed connection closes the wizard too.
  if (s_openWizards > 1 || !SmartConnectActiveInstrument()) EndDialog(DialogResult::Cancel);
}

void CStationSetupWizard::ShowInstrumentMenu() {
  // The screen that a command opens may take the wizard's place.
  SetCloseWithOthers(true);
  AllowCoverOnce();
  // Null when the main window is not a CMainFrame; the entries are then all disabled and no
  // command is sent.
  auto* frame = dynamic_cast<CMainFrame*>(Window::FromHandle(GetMainWindow()));
  Menu menu;
  for (const ControlId command : kInstrumentMenuCommands) {
    const MenuItem item = CMenuMap::Instance().GetCommand(command);
    if (item.IsEmpty()) continue;
    // A command that cannot run now stays visible but disabled. The mode check is silent because
    // it runs for each entry while the menu is being built.
    const bool runs = frame && frame->GetCommands().Has(command) && CheckOperatingMode(command, Refusal::Silent);
    menu.AppendItem(command, item.text, LoadIcon(item.icon)).setEnabled(runs);
  }
  const std::optional<ControlId> choice = menu.Choose(QCursor::pos());
  // The main window reports its own refusals.
  if (choice && frame) std::ignore = frame->SendCommand({*choice, Notification::HardwareKey});
}

// True lets the wizard close. The order matters: a finished setup leaves without questions, then
// elevations and observations are dealt with, and only then the half-made setup.
bool CStationSetupWizard::QueryCancel() {
  if (m_mode == StationSetupMode::OnGivenPoint) return true;
  if (m_setupStored && m_backsightDone) return true;
  // A setup never stored leaves no station elevation measured for it behind: No keeps the wizard open.
  if (!m_setupStored && !m_typePage.ReleaseRemoteElevations(std::nullopt)) return false;
  CurrentSetup& setup = m_job.Setup();
  if (setup.HasResectionObservations()) {
    if (MessageBoxByIdType(kAbandonObservations, MessageStyle::YesNo | MessageStyle::Warning) != DialogResult::Yes)
      return false;
    // The resection may already have stored its station, so agreeing deletes that point with a
    // note as well as the engine.
    m_typePage.DropResectionWork();
    return true;
  }
  // Nothing is deleted here after a Yes; the destructor removes the multiple-backsight engine.
  if (setup.HasMultiBacksightObservations())
    return MessageBoxByIdType(kAbandonObservations, MessageStyle::YesNo | MessageStyle::Warning) == DialogResult::Yes;
  // Both flags are needed: a type chosen without any change to the setup leaves nothing incomplete
  // to clear.
  if (m_typeChosen && m_setupChanged) {
    if (MessageBoxByIdType(kSetupLeftIncomplete, MessageStyle::YesNo | MessageStyle::Warning) != DialogResult::Yes)
      return false;
    m_job.Setup().ClearStationSetup();
  }
  return true;
}

void CStationSetupWizard::OnCancel() {
  CurrentSetup& setup = m_job.Setup();
  // Each refusal returns before the base class is called, which keeps the wizard open. Clearing
  // the flag after an OK also means that QueryCancel's question about an incomplete setup no
  // longer applies.
  if (m_setupChanged) {
    if (MessageBoxByIdType(kAbandonChangedSetup, MessageStyle::OkCancel | MessageStyle::Warning) != DialogResult::Ok)
      return;
    setup.ClearBacksightTarget();
    setup.ClearStationSetup();
    // The setup that was given up is no longer one to keep.
    m_setupChanged = false;
  } else if (!m_backsightDone && setup.HasBacksightTarget() &&
             !setup.GetBacksightTarget()->IsSameAs(m_savedBacksightTarget, false)) {
    // The backsight's target was changed for a setup that was not made.
    if (MessageBoxByIdType(kBacksightTargetChanged, MessageStyle::YesNo) != DialogResult::Yes) return;
    // The setup is cleared because its backsight target no longer matches the copy taken at the
    // start.
    setup.ClearStationSetup();
  }
  CInstrumentWizard::OnCancel();
}

// An empty or unknown name also gives true, as there is nothing to store; callers cannot take true
// as proof that the point exists.
bool StoreUnstoredPoint(const JobHandle& job, QString& name) {
  CPointRecord* point = name.isEmpty() ? nullptr : job.Document().GetPointDatabase().FindPointByName(name);
  if (!point || !(point->IsTemporary() || point->IsExternalReference())) return true;
  QString stored = name;
  // The editor works on a copy of the name, so a cancelled edit cannot alter the caller's.
  if (!KeyInPointWithDialog(job, point, stored)) return false;
  name = stored;
  return true;
}

}  // namespace corvane
