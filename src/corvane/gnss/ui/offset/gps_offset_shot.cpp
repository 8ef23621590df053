/*
 * Drives the GNSS offset page: it switches between three method pages and supplies them with
 * reference points. ShowStatus feeds each receiver status to the criteria monitor and the status
 * button. A reference is either occupied and stored at once by MeasureAndStoreReference, or read
 * as a single position by MeasurePosition and stored later by StoreReferencePosition. Work that
 * measures or opens a dialog is bracketed by StopUpdates and StartUpdates, so each exit from it
 * has to resume the updates. The method and the way references are measured live in the remembered
 * GNSS values, shared beyond this page.
 */
#include "corvane/gnss/ui/offset/gps_offset_shot.h"

#include "corvane/controls/map/choose_from_map.h"
#include "corvane/controls/points/selection_dialogs.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/editors/ui/edit_point_dialog.h"
#include "corvane/format/gnss_receiver_state.h"
#include "corvane/gnss/survey/gnss_start_point_name.h"
#include "corvane/gnss/survey/gps_receiver_helpers.h"
#include "corvane/gnss/survey/gps_receiver_reads.h"
#include "corvane/gnss/survey/remembered_gnss_values.h"
#include "corvane/gnss/ui/offset/gps_offset_pages.h"
#include "corvane/gnss/ui/quickstart/start_gnss_survey.h"
#include "corvane/gnss/ui/survey/gnss_measuring_link.h"
#include "corvane/gnss/ui/survey/gps_control_occupy.h"
#include "corvane/gnss/ui/survey/gps_data_occupy.h"
#include "corvane/gnss/ui/survey/gps_measurement_base.h"
#include "corvane/jobdata/description_database.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/temporary_point_record.h"
#include "corvane/routines/ui/solution_dialog.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/settings/ui/program_settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/data_exchange.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "platform/system/clock.h"
#include "platform/text/format.h"
#include "platform/ui/menu.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

constexpr DialogId kLayout{21442};
constexpr ControlId kStatus{1114};
constexpr ControlId kMethodChoice{966};
constexpr ControlId kTabs{489};
constexpr MenuId kReferenceMenu{21404};
constexpr ControlId kNewPoint{279};
constexpr ControlId kFromMap{33446};
constexpr ControlId kByDescription{33447};
constexpr ControlId kStoreReferences{33448};
constexpr ControlId kPositionOnly{33449};
constexpr ControlId kSwap{33453};

constexpr TextId kTitle{7643};
constexpr TextId kSiteIdChanged{3293};
constexpr TextId kDescriptionRefused{2778};
constexpr TextId kNewPointDescription{4325};

/// The methods in the order of the choice, with the texts of their entries.
constexpr std::array<std::pair<CGpsDataOffsetShot::Method, TextId>, 3> kMethods{{
    {CGpsDataOffsetShot::Method::DistanceAzimuth, TextId{7804}},
    {CGpsDataOffsetShot::Method::TwoPoint, TextId{7805}},
    {CGpsDataOffsetShot::Method::DistanceDistance, TextId{7806}},
}};

constexpr auto kNewPositionWait = 5000ms;
constexpr auto kPositionRetry = 50ms;
/// A measured base position this close to the job's, with the same antenna, is the job's base.
constexpr double kSameBase = 0.02;

GnssValues& Remembered() {
  return RememberedGnssValues();
}

// The index serves both as the row in the method choice and as the tab number, so TwoPoint gives
// row 1 and tab 1. A method missing from kMethods would give 3, one past the last page; a new
// method needs an entry there.
int IndexOf(CGpsDataOffsetShot::Method method) {
  const auto found = std::ranges::find(kMethods, method, &std::pair<CGpsDataOffsetShot::Method, TextId>::first);
  return static_cast<int>(found - kMethods.begin());
}

/// The position's baseline is measured against the job's base; one from another base is computed again.
void RecomputeBaselineFromOtherBase(const GnssSetup& gnss, CRtkPositionOutputData& position) {
  const CPointRecord* base = gnss.GetGnssBasePoint();
  // Without a complete setup or a base point there is nothing to compare against, and the baseline
  // is left as measured.
  if (!gnss.IsGnssSetupComplete() || !base) return;
  const LatLngHt& carried = position.m_basePosition;
  const CLocation measured(carried.latitude, carried.longitude, carried.height);
  // Both conditions must hold: a base at the same place but with a different antenna still leads
  // to a new baseline.
  const bool sameBase = measured.IsWithinTolerance(base->GetGeodeticPosition(), kSameBase) &&
                        position.m_baseAntenna == gnss.GetBaseAntenna();
  // Fails only without a receiver, which the measurement before had, or for a position that has no earth-centred
  // place, which it marks failed in its own error.
  if (!sameBase) std::ignore = rtkRecalculateBaseline(ActiveReceiver(), position);
}

}  // namespace

CGpsDataOffsetShot::CGpsDataOffsetShot(const JobHandle& job, Window* owner)
    : CGpsRoutinePage(job, kLayout, owner),
      m_distanceAzimuthPage(std::make_unique<CGpsOffsetDistAzPage>(*this)),
      m_twoPointPage(std::make_unique<CGpsOffset2PointPage>(*this)),
      m_distanceDistancePage(std::make_unique<CGpsOffsetDistDistPage>(*this)),
      m_monitor(m_position, m_measurementKind) {
  // The offset routine bears with a busy or silent receiver until it has had no status for a while.
  SetGiveUpRule(GiveUpRule::AfterSilence);
  ShowSettingsButton();
  OnSelect(kMethodChoice, [this] {
    // With nothing selected the combo box gives -1, which is raised to 0 so that the table lookup
    // stays in range and the first method is taken.
    const int chosen = std::max(0, Item<CCustomComboBox>(kMethodChoice).GetCurSel());
    ChooseMethod(kMethods[static_cast<std::size_t>(chosen)].first);
  });
  OnClick(kIdSettings, [this] { OnProgramSettings(); });
}

CGpsDataOffsetShot::~CGpsDataOffsetShot() = default;

QString CGpsDataOffsetShot::GetTitle() const {
  return LoadResourceString(kTitle);
}

// The remembered value is a plain integer, so it is matched against the table instead of being
// cast. 57329 gives TwoPoint, while a value that matches no entry, such as 0, falls back to
// DistanceAzimuth.
CGpsDataOffsetShot::Method CGpsDataOffsetShot::RememberedMethod() {
  const int remembered = Remembered().offsetType;
  for (const auto& [method, text] : kMethods) {
    if (static_cast<int>(method) == remembered) return method;
  }
  return Method::DistanceAzimuth;
}

void CGpsDataOffsetShot::DoDataExchange(CDataExchange& dx) {
  CGpsRoutinePage::DoDataExchange(dx);
  DDX_Control(dx, kStatus, m_statusButton);
  DDX_EasyTab(dx, kTabs, m_tabs);
}

void CGpsDataOffsetShot::OnInitDialog() {
  CGpsRoutinePage::OnInitDialog();
  // The pages must be added in the order of kMethods, because ChooseMethod turns to a tab by its
  // index in that table.
  m_tabs.AddPage({}, *m_distanceAzimuthPage);
  m_tabs.AddPage({}, *m_twoPointPage);
  m_tabs.AddPage({}, *m_distanceDistancePage);
  auto& choice = Item<CCustomComboBox>(kMethodChoice);
  for (const auto& [method, text] : kMethods) choice.AddString(text);
  const Method method = RememberedMethod();
  choice.SetCurSel(IndexOf(method));
  ChooseMethod(method);
  SetCriteriaModeForReferences();
  StartUpdates();
}

// The mode follows a remembered value that the reference menu and the settings dialog can affect,
// so it is set again after each of them as well as at the start.
void CGpsDataOffsetShot::SetCriteriaModeForReferences() {
  m_monitor.SetCriteriaMode(Remembered().offsetOccupySideshot ? GnssCriteriaMode::Data : GnssCriteriaMode::Topo);
}

void CGpsDataOffsetShot::ChooseMethod(Method method) {
  Remembered().offsetType = static_cast<int>(method);
  m_tabs.TurnTo(IndexOf(method));
}

bool CGpsDataOffsetShot::CanCloseAll(bool opening) {
  opening ? StopUpdates() : StartUpdates();
  return CGpsRoutinePage::CanCloseAll(opening);
}

// m_position is the object the monitor was constructed with, so it is refreshed before the monitor
// is asked for its mode.
void CGpsDataOffsetShot::ShowStatus() {
  m_position = m_status;
  m_statusButton.Update(m_status, m_monitor.GetCriteriaMode());
}

void CGpsDataOffsetShot::ShowWaiting(int count) {
  m_statusButton.ShowWaiting(count);
}

// Both the surveyor's choice and a receiver that supports surveying are needed; if either is
// missing, references come from single positions.
bool CGpsDataOffsetShot::StoresReferencePoints() const {
  return Remembered().offsetOccupySideshot && ReceiverSupportsSurvey();
}

bool CGpsDataOffsetShot::MeasurePosition(CRtkPositionOutputData& position) {
  StopUpdates();
  const CWaitCursor waiting;
  // The reference is where the rover stands once the surveyor pressed, so a solution taken before the press, which
  // the receiver may still be giving, does not do.
  CRtkPositionOutputData pressed;
  const bool seen = ReadGpsPosition(ActiveReceiver(), pressed) == rtkReceiverError::Ok;
  // The time stamp of the first read marks what is too old. If it was 1000, later reads stamped
  // 1000 are passed over and the first valid one with another stamp is taken. If the first read
  // failed, any valid position will do.
  const std::optional<std::uint32_t> before = seen ? std::optional(pressed.m_timeStamp) : std::nullopt;
  const Deadline deadline(kNewPositionWait);
  bool measured = false;
  // Reads repeat every 50 ms for up to 5 seconds, so at most about 100 are tried. After a timeout
  // the output may still hold the last rejected read, so callers must use it only when the result
  // is true.
  while (!deadline.HasPassed()) {
    Clock::Sleep(kPositionRetry);
    if (ReadGpsPosition(ActiveReceiver(), position) == rtkReceiverError::Ok &&
        position.m_error == rtkReceiverError::Ok && position.HasValidPosition() &&
        (!before || position.m_timeStamp != *before)) {
      measured = true;
      break;
    }
  }
  StartUpdates();
  return measured;
}

CPointRecord* CGpsDataOffsetShot::MeasureAndStoreReference(const QString& code) {
  StopUpdates();
  // Each return after this point goes through resume, which restarts the updates stopped above; a
  // plain return would leave the status display standing still.
  const auto resume = [this](CPointRecord* stored) {
    StartUpdates();
    return stored;
  };
  // The exchange empties the member, so a corrected name serves one press only, even if that press
  // stores nothing. A corrected name also skips the site check below, as it came from the receiver
  // itself.
  const std::optional<QString> corrected = std::exchange(m_correctedReferenceName, std::nullopt);
  const QString name = corrected.value_or(GetGnssStoreNameAfterLast(m_job.Document()));
  if (!corrected && rtkCheckValidSiteId(ActiveReceiver(), name) != rtkReceiverError::Ok) {
    // Nothing is measured under a name that the surveyor has not seen; the next press measures under the one that
    // the receiver takes.
    m_correctedReferenceName = rtkMakeValidSiteId(ActiveReceiver(), name);
    MessageBoxById(kSiteIdChanged);
    return resume(nullptr);
  }
  if (rtkCheckValidDescription(ActiveReceiver(), code) != rtkReceiverError::Ok) {
    MessageBoxById(kDescriptionRefused);
    return resume(nullptr);
  }
  CGpsDataOccupy occupation(m_job, false, name, code, false, nullptr, this);
  occupation.m_measurementKind = static_cast<int>(ExistingPointAction::Overwrite);
  // The occupation only measures for this method, which builds and stores the point itself from
  // the position it gives back.
  occupation.SetOccupationKind(OccupationKind::MeasureForCaller);
  CRtkInputData input;
  input.m_siteName = name;
  input.m_description = code;
  // Fails only when no receiver is active, and then the collection started with it fails too and is reported.
  std::ignore = rtkGetReceiverAntenna(ActiveReceiver(), input.m_collectionAntenna);
  if (!CheckRtkResult(occupation.StartDataCollection(input))) return resume(nullptr);
  if (occupation.DoModal() != DialogResult::Ok) return resume(nullptr);

  const CRtkPositionOutputData& position = occupation.GetPosition();
  // The point's kind follows the solution reached: an autonomous one is marked as such, any other
  // is stored as a data point.
  CNewGpsPoint point(
      m_job.Document(), name, code,
      position.m_solutionType == SolutionType::Autonomous ? GnssPointKind::Autonomous : GnssPointKind::Data);
  point.m_geodeticPosition = GeodeticOf(position);
  point.m_prompts.attributes = m_job.Document().ShouldPromptForAttributes();
  if (!JobPointStore(m_job.Document()).StoreGnssPosition(point, position, true, nullptr)) {
    point.ReportIfNotWritten();
    return resume(nullptr);
  }
  // The code enters the description database only once the point is stored, so an abandoned or
  // failed measurement adds nothing to it.
  if (m_job.Settings().m_descriptions.addNewDescription) m_job.Document().GetDescriptionDatabase().AddDescription(code);
  // Storing it made it the last GNSS point; the other screens' points go on from their own.
  return resume(m_job.Document().GetPointDatabase().FindPointByName(point.m_name));
}

CPointRecord* CGpsDataOffsetShot::StoreReferencePosition(const QString& name, const QString& description,
                                                         CRtkPositionOutputData position) {
  // A taken name is refused before anything is computed or written, so an existing point is not
  // overwritten. The position is a by-value copy, and a baseline computed again below does not
  // change the caller's.
  if (m_job.Document().GetPointDatabase().FindPointByName(name)) return nullptr;
  RecomputeBaselineFromOtherBase(m_job.Setup().GetGnssSetup(), position);
  CNewGpsPoint point(m_job.Document(), name, description);
  point.m_geodeticPosition = GeodeticOf(position);
  point.m_prompts = PointPrompts{};
  // A reference stored with its offset joins no series: the GNSS points go on from the offset point once it is
  // stored, and from where they were when it is not.
  QString& lastGnssPoint = m_job.Document().NextNames().lastGnssPoint;
  // This has to be a copy, since lastGnssPoint refers to the live value that storing can change.
  // If it was G7 before reference R1 is stored, it is G7 again afterwards; the restore comes
  // before the check of the result, so it also covers a failure.
  const QString seriesLast = lastGnssPoint;
  const bool stored = JobPointStore(m_job.Document()).StoreGnssPosition(point, position, false, nullptr);
  lastGnssPoint = seriesLast;
  if (!stored) {
    point.ReportIfNotWritten();
    return nullptr;
  }
  return m_job.Document().GetPointDatabase().FindPointByName(name);
}

CPointRecord* CGpsDataOffsetShot::KeyInNewPoint() {
  // The new point starts from the last point stored, where the surveyor is likely to be.
  const CPointRecord* last =
      m_job.Document().GetPointDatabase().FindPointByName(m_job.Document().NextNames().currentPoint);
  // Without a last point the proposal takes the next free name from 1, a standard description and
  // a location of zeros. Nothing is stored until the editor is confirmed, and cancelling it gives
  // null.
  CTemporaryPointRecord proposal(
      last ? GetGnssCollectionNameAfter(m_job.Document(), last->GetName()) : m_job.Document().GetNextPointName("1"),
      last ? last->GetDescription() : LoadResourceString(kNewPointDescription),
      last ? last->GetGridLocation() : CLocation(0, 0, 0));
  CEditPointDlg editor(m_job, proposal, /*existing=*/false, /*locationLocked=*/false, this);
  return editor.DoModal() == DialogResult::Ok ? editor.GetStoredPoint() : nullptr;
}

ControlId CGpsDataOffsetShot::ShowReferencePointMenu(const Window* button, bool offerSwap, CPointRecord*& chosen) {
  // Cleared first, so that a dismissed menu, a cancelled picker or a mere change of the measuring
  // choice leaves the caller with null.
  chosen = nullptr;
  Menu menu(kReferenceMenu);
  menu.CheckItem(kStoreReferences, Remembered().offsetOccupySideshot);
  menu.CheckItem(kPositionOnly, !Remembered().offsetOccupySideshot);
  if (!offerSwap) menu.RemoveItem(kSwap);
  const QPoint corner = button ? button->Widget().mapToGlobal(button->Widget().rect().bottomLeft()) : QPoint();
  // The updates rest while the menu and any dialog opened from it are up; resume restarts them on
  // every way out.
  StopUpdates();
  const std::optional<ControlId> command = menu.Choose(corner);
  const auto resume = [this](ControlId result) {
    StartUpdates();
    return result;
  };
  if (!command) return resume({});
  if (*command == kNewPoint) {
    chosen = KeyInNewPoint();
  } else if (*command == kFromMap) {
    CChooseFromMap picker(choose_mode::kOnePoint, /*withOkCancel=*/false, this);
    if (picker.DoModal() == DialogResult::Ok) chosen = picker.m_pPickedPoint;
  } else if (*command == kByDescription) {
    CSelectPointByDescription picker(this);
    if (picker.DoModal() == DialogResult::Ok)
      chosen = m_job.Document().GetPointDatabase().FindPointByName(picker.m_chosenName);
  } else if (*command == kStoreReferences || *command == kPositionOnly) {
    // The two entries are the two states of one flag, so choosing either sets it outright, and the
    // monitor's criteria are brought into line at once.
    Remembered().offsetOccupySideshot = *command == kStoreReferences;
    SetCriteriaModeForReferences();
  } else {
    // Commands not handled here, such as the swap, are returned to the calling page; the handled
    // ones return an empty id, just as a dismissed menu does.
    return resume(*command);
  }
  return resume({});
}

void CGpsDataOffsetShot::OnProgramSettings() {
  StopUpdates();
  ShowWaiting(1);
  CProgramSettings(m_job, settings_pages::kGpsMode | settings_pages::kSurveying | settings_pages::kCompass).DoModal();
  // The settings may have changed how references are measured, so the criteria are renewed before
  // status updates resume.
  SetCriteriaModeForReferences();
  StartUpdates();
}

void RunGpsDataOffsetShot(const JobHandle& job) {
  if (!StartGnssSurvey(job, 0)) return;
  // An open port is left alone, and opening is tried only for a closed one. The page is created
  // only when the survey has started and the port is open.
  if (!rtkPortIsOpen(ActiveReceiver()) && !OpenReceiverPort(GetSettings(), true)) return;
  std::ignore = RunSolutionPage(new CGpsDataOffsetShot(job));
}

}  // namespace corvane
