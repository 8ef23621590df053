/*
 * Runs the page on which control points are occupied for a site calibration, checked against their
 * known coordinates or logged for post-processing. The commands share the chosen point name and
 * the rover antenna. A command that pauses the page's receiver updates either starts them again
 * when it leaves or closes the routine, for instance when the connection was lost. After a
 * measurement the results list and map symbols are refreshed, and the new pair is tested against a
 * calibration solved from the other pairs. RunGpsControlCollection sees to the survey setup and an
 * open receiver port before the page appears.
 */
#include "corvane/gnss/ui/survey/gps_control_collection.h"

#include "corvane/controls/rows/compound_exchange.h"
#include "corvane/coordsys/calibration/site_calibration.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/coordsys/ui/projection_dialog.h"
#include "corvane/document/gnss_point_name.h"
#include "corvane/document/gnss_survey_state.h"
#include "corvane/document/job_calibration_pairs.h"
#include "corvane/document/job_document.h"
#include "corvane/editors/ui/coordinate_file_dialog.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/gnss_receiver_state.h"
#include "corvane/format/raw_logging_interval.h"
#include "corvane/format/ui/distance_fields.h"
#include "corvane/format/ui/ensure_point_stored.h"
#include "corvane/gnss/survey/gnss_start_point_name.h"
#include "corvane/gnss/survey/gps_receiver_helpers.h"
#include "corvane/gnss/ui/postprocess/gps_post_process_stop_go.h"
#include "corvane/gnss/ui/quickstart/start_gnss_survey.h"
#include "corvane/gnss/ui/survey/gnss_measuring_link.h"
#include "corvane/gnss/ui/survey/gps_antenna_height_dialog.h"
#include "corvane/gnss/ui/survey/gps_control_checkpoint.h"
#include "corvane/gnss/ui/survey/gps_control_occupy.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/routines/ui/solution_dialog.h"
#include "corvane/settings/settings.h"
#include "corvane/settings/ui/program_settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "corvane/setup/results/ui/result_list.h"
#include "framework/system/profile.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/data_exchange.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/gnss_records.h"
#include "platform/text/format.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{1940};
constexpr ControlId kControlPoint{538};
constexpr ControlId kMeasure{462};
constexpr ControlId kCheck{817};
constexpr ControlId kCoordinateSystem{368};
constexpr ControlId kCoordinateFiles{1308};
constexpr ControlId kStatus{1114};
constexpr ControlId kAntennaHeight{295};
constexpr ControlId kAntennaText{1457};
constexpr ControlId kAntennaButton{363};
constexpr ControlId kPostProcess{1503};

constexpr TextId kTitle{1872};
constexpr TextId kNoAntenna{3411};
constexpr TextId kAntennaName{1820};
constexpr TextId kNoBase{7002};
constexpr TextId kCannotConvert{2747};
constexpr TextId kNoCoordinates{2742};
constexpr TextId kCannotLog{5499};
constexpr TextId kNoLoggingInterval{5454};
constexpr TextId kAntennaUnreadable{2289};
constexpr TextId kFarHorizontally{6567};
constexpr TextId kFarVertically{6573};

// How far a calibration point may lie from where the others place it: the outer limits by which the site
// calibration's results judge a pair's residuals.
constexpr double kHorizontalMisfitLimit = 0.03;
constexpr double kVerticalMisfitLimit = 0.04;
constexpr TextForm kWithUnit{.withUnit = true};

constexpr IconId kGnssBaseSymbol{15065};
constexpr IconId kUsedBothWaysSymbol{1769};
constexpr IconId kUsedHorizontallySymbol{1768};
constexpr IconId kUsedVerticallySymbol{1771};
constexpr IconId kCalibrationPointSymbol{1770};

constexpr auto kProfileSection = "Control Point";
constexpr auto kLastPointKey = "Last Point";

/// The receiver's collection for a measurement under the site name, with the rover's antenna.
CRtkInputData CollectionFor(CCorvaneDoc& document, const QString& siteName) {
  CRtkInputData input;
  input.m_siteName = GetValidSiteId(document, siteName, false);
  // Fails only when no receiver is active, and then the collection started with it fails too and is reported.
  std::ignore = rtkGetReceiverAntenna(ActiveReceiver(), input.m_collectionAntenna);
  return input;
}

/// How far the control point's known coordinates lie from where the job's other calibration pairs place its new
/// measurement; unset in a direction where those pairs are too few to place it.
struct Misfit {
  double horizontal = kUnset;
  double vertical = kUnset;
};

// Solves the calibration without the point's own pair, then converts its measurement with that
// solution and compares the outcome with the known coordinates. Were its own pair left in, it
// would pull the fit towards itself and hide part of its error. An early return gives both values
// unset, which WarnOfMisfit takes as nothing to report.
Misfit MisfitAgainstOtherPairs(const JobHandle& job, const QString& controlName) {
  CHvnProjection& engine = job.Setup().GetProjectionEngine();
  CHvnLocalizer others;
  JobCalibrationPairs(job.Document()).FillCalibrationPairs(others);
  std::vector<CCalibrationPoint>& pairs = others.GetPairs();
  const auto own = std::ranges::find_if(
      pairs, [&](const CCalibrationPoint& pair) { return pair.name.compare(controlName, Qt::CaseInsensitive) == 0; });
  if (own == pairs.end() || engine.HasNoProjection()) return {};
  // This has to be a copy, because erasing the pair from the vector invalidates the iterator to
  // it.
  const CCalibrationPoint measured = *own;
  pairs.erase(own);
  if (Failed(engine.ReadLocalizerRecord(others))) return {};

  // At least one horizontal pair is demanded even when the hint is 0. With a hint of 3 and four
  // horizontal pairs in the job, three remain after the erase and the test goes on; with three
  // pairs only two remain and no misfit is given.
  const int needHorizontal = std::max(1, engine.GetCalibrationStartHint());
  const int needVertical = engine.GetRequiredVerticalPoints();
  others.SetHorizontalEnabled(true);
  // A requirement of 0 switches the vertical part off. The count alone would not do that, since 0
  // pairs would satisfy a need of 0.
  others.SetVerticalEnabled(needVertical > 0 && others.CountVerticalPairs() >= needVertical);
  if (others.CountHorizontalPairs() < needHorizontal || !others.SolveHorizontal()) return {};
  // A vertical solution that fails costs only the vertical misfit, whereas without a horizontal
  // solution the whole test ends.
  if (others.IsVerticalEnabled() && !others.SolveVertical()) others.SetVerticalEnabled(false);
  if (Failed(others.ApplyAdjustments())) return {};

  double north = kUnset;
  double east = kUnset;
  double elevation = kUnset;
  if (!others.ConvertToGrid(measured.latitude, measured.longitude, measured.height, north, east, elevation)) return {};
  Misfit misfit;
  // The horizontal misfit is the straight-line distance: 0.02 off in northing and 0.03 in easting
  // make about 0.036, which is over the limit although neither part is.
  if (measured.useHorizontal) misfit.horizontal = std::hypot(measured.northing - north, measured.easting - east);
  // The vertical misfit needs a pair used vertically, a vertical solution and an elevation on both
  // sides. Otherwise it stays unset, and only its size is kept, not its sign.
  if (measured.useVertical && others.IsVerticalEnabled() && IsSet(measured.elevation) && IsSet(elevation)) {
    misfit.vertical = std::abs(measured.elevation - elevation);
  }
  return misfit;
}

/// Tells the surveyor when a control point just measured lies farther from where the other control points place it
/// than a calibration point may: a wrong point, known coordinates keyed wrong, or a wrong antenna height.
void WarnOfMisfit(const JobHandle& job, const QString& controlName) {
  const Misfit misfit = MisfitAgainstOtherPairs(job, controlName);
  // Both directions are judged separately but reported in one message. A misfit equal to its limit
  // passes, and the warning changes nothing in the job, so the new pair stays as it was stored.
  QStringList warnings;
  if (IsSet(misfit.horizontal) && misfit.horizontal > kHorizontalMisfitLimit) {
    warnings << FormatResourceStringValue(kFarHorizontally, controlName, FormatDistance(misfit.horizontal, kWithUnit),
                                          FormatDistance(kHorizontalMisfitLimit, kWithUnit));
  }
  if (IsSet(misfit.vertical) && misfit.vertical > kVerticalMisfitLimit) {
    warnings << FormatResourceStringValue(kFarVertically, controlName, FormatElevation(misfit.vertical, kWithUnit),
                                          FormatElevation(kVerticalMisfitLimit, kWithUnit));
  }
  if (!warnings.isEmpty()) MessageBoxTextType(warnings.join(u"\n\n"), MessageStyle::Warning);
}

}  // namespace

CGpsControlCollection::CGpsControlCollection(const JobHandle& job, Window* owner)
    : CGpsRoutinePage(job, kLayout, owner), m_monitor(m_position, m_measurementKind) {
  ShowSettingsButton();
  m_monitor.SetCriteriaMode(GnssCriteriaMode::Topo);
  OnClick(kMeasure, [this] { OnMeasure(); });
  OnClick(kCheck, [this] { OnCheck(); });
  OnClick(kAntennaButton, [this] { OnAntennaHeight(); });
  OnClick(kCoordinateSystem, [this] { OnCoordinateSystem(); });
  OnClick(kCoordinateFiles, [this] { OnCoordinateFiles(); });
  OnClick(kIdSettings, [this] { OnProgramSettings(); });
  OnClick(kPostProcess, [this] { OnPostProcessOccupation(); });
}

CGpsControlCollection::~CGpsControlCollection() = default;

QString CGpsControlCollection::GetTitle() const {
  return LoadResourceString(kTitle);
}

// Only the name is remembered, and the job now open may not have that point, so it is looked up
// again. A point with only an elevation is accepted, since it can still serve vertically;
// otherwise the field starts empty.
QString CGpsControlCollection::LoadLastControlPoint(const CCorvaneDoc& document) {
  const QString name = GetProfileString(kProfileSection, kLastPointKey);
  const CPointRecord* point = document.GetPointDatabase().FindPointByName(name);
  return point && (point->IsValid() || point->HasElevation()) ? name : QString();
}

// Called after a measurement or check even when its screen was cancelled, but not when the lost
// connection closes the routine.
void CGpsControlCollection::SaveLastControlPoint() const {
  std::ignore = WriteProfileString(kProfileSection, kLastPointKey, m_controlPointName);  // a remembered choice only
}

void CGpsControlCollection::DoDataExchange(CDataExchange& dx) {
  CGpsRoutinePage::DoDataExchange(dx);
  DDX_Control(dx, kStatus, m_statusButton);
  // The result says only whether the field was enabled and checked: a height out of range, or an antenna without its
  // offset, fails the exchange with its message.
  std::ignore = DDX_AntennaHeight(dx, kAntennaHeight, m_antenna);
  DDX_Text(dx, kAntennaText, m_antennaText);
  DDX_CompoundText(dx, kControlPoint, m_pointRow, m_controlPointName);
}

void CGpsControlCollection::OnInitDialog() {
  CGpsRoutinePage::OnInitDialog();
  // The antenna must be read first, as the match below is made with m_antenna. An antenna that is
  // not set passes here and is caught by CheckAntennaIsSet when a command is started.
  RefreshAntenna();
  if (m_antenna.IsSet() && rtkVerifyRxAndAntennaMatch(ActiveReceiver(), m_antenna) != rtkReceiverError::Ok) {
    CloseRoutine(DialogResult::Cancel);
    return;
  }
  // These flags decide which uses CalibrationSymbolOf may show, so they are set before
  // ShowControlPoints draws the symbols.
  m_horizontalMarks = m_job.Setup().GetProjectionEngine().GetHorizontalMode() == 0;
  m_verticalMarks = m_job.Setup().GetProjectionEngine().GetVerticalMode() == 0;
  m_controlPointName = LoadLastControlPoint(m_job.Document());
  LoadControls();
  ShowControlPoints();
  StartUpdates();
  OfferMapSnapping();
}

// A call with true stops the updates and one with false starts them again. Whether closing is
// allowed is left to the base class.
bool CGpsControlCollection::CanCloseAll(bool opening) {
  opening ? StopUpdates() : StartUpdates();
  return CGpsRoutinePage::CanCloseAll(opening);
}

// The status is copied to m_position, which the monitor was built with, and the button judges it
// by the same Topo criteria as the monitor.
void CGpsControlCollection::ShowStatus() {
  m_position = m_status;
  m_statusButton.Update(m_status, GnssCriteriaMode::Topo);
}

void CGpsControlCollection::ShowWaiting(int count) {
  m_statusButton.ShowWaiting(count);
}

// Keeps the page's own updates from running while a command or its screen works with the receiver.
// A caller must end with StartUpdates or CloseRoutine on each way out, or the status would stay at
// waiting.
void CGpsControlCollection::PauseForCommand() {
  StopUpdates();
  ShowWaiting(1);
}

void CGpsControlCollection::ResumeAfterScreen() {
  if (IsConnectionLost()) return CloseRoutine(DialogResult::Cancel);
  StartUpdates();
}

// Reads the antenna back from the receiver, so the page shows what the receiver holds rather than
// what a dialog returned.
void CGpsControlCollection::RefreshAntenna() {
  m_antennaText = ReadReceiverAntenna() ? FormatResourceStringValue(kAntennaName, m_antenna.m_name)
                                        : LoadResourceString(kNoAntenna);
  // This exchange goes from the members to the controls and covers the antenna fields only, so a
  // point name that has been typed but not yet read stays in its row.
  CDataExchange dx(*this, false);
  // The result says only whether the field was enabled and checked: a height out of range, or an antenna without its
  // offset, fails the exchange with its message.
  std::ignore = DDX_AntennaHeight(dx, kAntennaHeight, m_antenna);
  DDX_Text(dx, kAntennaText, m_antennaText);
}

// Returns null when the name is not found or when the point could not be stored in the job.
// Callers treat either as the end of the command.
CPointRecord* CGpsControlCollection::ResolveControlPoint() {
  CPointRecord* point = m_job.Document().GetPointDatabase().FindPointByName(m_controlPointName);
  if (!point || !point->IsTemporary()) return point;
  // A point of a linked file becomes a point of the job before it is paired or checked.
  if (!EnsurePointStored(m_job, point, m_controlPointName)) return nullptr;
  // Storing may affect the name and point of the row, so the controls are loaded again.
  LoadControls();
  return point;
}

// A use shows only when the point has it and the matching flag is set. A point used both ways gets
// the horizontal symbol while m_verticalMarks is false, and the plain calibration symbol when
// neither use shows.
IconId CGpsControlCollection::CalibrationSymbolOf(const CPointRecord& point) const {
  const bool horizontal = point.IsCalibrationHorizontal() && m_horizontalMarks;
  const bool vertical = point.IsCalibrationVertical() && m_verticalMarks;
  if (horizontal && vertical) return kUsedBothWaysSymbol;
  if (horizontal) return kUsedHorizontallySymbol;
  if (vertical) return kUsedVerticallySymbol;
  return kCalibrationPointSymbol;
}

void CGpsControlCollection::ShowControlPoints() {
  CPreviewMapCtrl* map = GetMapCtrl();
  if (!map) return;
  map->ClearPreviewAndRedraw(true);
  CPointRecord* base = m_job.Setup().GetGnssSetup().GetGnssBasePoint();
  // The base is drawn first with its own symbol and skipped in the loop below, so it does not get
  // a second one if it is a calibration point too.
  if (base && base->HasHorizontal()) map->AddPreviewPoint(*base, kGnssBaseSymbol);
  const CPointDatabase& points = m_job.Document().GetPointDatabase();
  for (const CSurveyFileRecordGpsControl* pair :
       m_job.Document().GetRecordIndex().FindAll<CSurveyFileRecordGpsControl>()) {
    CPointRecord* grid = points.FindPointById(pair->m_GridPoint);
    // A pair record can outlast its grid point or the point's use in the calibration, so both are
    // tested before drawing.
    if (!grid || !grid->IsCalibrationPoint() || grid == base) continue;
    map->AddPreviewPoint(*grid, CalibrationSymbolOf(*grid));
  }
}

void CGpsControlCollection::UpdateControlPointSymbol(CPointRecord* point) {
  CPreviewMapCtrl* map = GetMapCtrl();
  if (!map) return;
  // The old symbol is removed first because the new measurement may have changed the use it stands
  // for. The zoom below takes place even when there is no symbol to update.
  if (point && point->IsCalibrationPoint()) {
    std::ignore = map->RemovePreviewPoint(*point);  // the preview only
    map->AddPreviewPoint(*point, CalibrationSymbolOf(*point));
  }
  map->ZoomToPreviewExtents(true);
}

void CGpsControlCollection::OnMeasure() {
  // Tested before the pause, so this exit can return without starting the updates again.
  if (!m_job.Setup().GetGnssSetup().GetGnssBasePoint()) {
    MessageBoxByIdType(kNoBase, MessageStyle::Error);
    return;
  }
  PauseForCommand();
  // The order matters: the fields are read into the members, the antenna is checked, and then it
  // is applied. CollectionFor later takes the antenna from the receiver, so an unapplied height
  // would be missing from the measurement.
  if (!UpdateData() || !CheckAntennaIsSet() || !ApplyAntenna()) return StartUpdates();
  CPointRecord* control = ResolveControlPoint();
  if (!control) return StartUpdates();
  GnssControlPairing pairing = GnssControlPairing::New;
  if (!CheckGridPointForGnssMeasure(m_job.Document(), m_controlPointName, pairing)) return StartUpdates();
  // The measurement gets a name of its own, as the control point keeps its name for the known
  // coordinates. An empty name ends the command.
  const QString gnssName = GetGnssMeasurePointName(m_job.Document(), m_controlPointName);
  if (gnssName.isEmpty()) return StartUpdates();

  CGpsControlOccupy occupation(m_job, gnssName, this);
  // Averaging into an existing calibration point keeps the uses it already has; otherwise they
  // follow from the coordinates it has. A point with position and elevation that calibrates only
  // horizontally stays horizontal when averaged, but gets both uses as a new pair.
  const bool again = pairing == GnssControlPairing::AveragePartner && control->IsCalibrationPoint();
  occupation.SetUse(again ? control->IsCalibrationHorizontal() : control->HasHorizontal(),
                    again ? control->IsCalibrationVertical() : control->HasElevation());
  occupation.m_measurementKind = static_cast<int>(pairing);
  ShowVentrixReceiverNotice();
  // The collection is started before the screen opens, so a receiver error is reported here and no
  // screen appears.
  if (!CheckRtkResult(occupation.StartDataCollection(CollectionFor(m_job.Document(), gnssName)))) return StartUpdates();
  occupation.SetControlPoint(control);
  // Looked up before the screen runs, because storing the new measurement may give the control
  // point another partner, and the old one could then no longer be found for removal from the map.
  CPointRecord* oldPartner = m_job.Document().GetPointDatabase().FindPointByName(control->GetCalibrationPartnerText());

  if (occupation.DoModal() == DialogResult::Ok) {
    CPreviewMapCtrl* map = GetMapCtrl();
    if (map && oldPartner) std::ignore = map->RemovePreviewPoint(*oldPartner);  // the preview only
    if (CResultListControl* results = GetResultList()) {
      results->AddCalibrationPointReport(m_job.Document(), *control, occupation.GetPosition(),
                                         static_cast<int>(pairing));
      results->AutoSizeColumns();
    }
    if (CSolutionDialog* dialog = GetSolutionDialog()) dialog->ShowResultsOrMap(CSolutionDialog::Forward::Results);
    UpdateControlPointSymbol(control);
    // This comes after the screen has closed with Ok, since the test looks for the new pair among
    // those of the job.
    WarnOfMisfit(m_job, control->GetName());
  }
  if (IsConnectionLost()) return CloseRoutine(DialogResult::Cancel);
  SaveLastControlPoint();
  StartUpdates();
}

void CGpsControlCollection::OnCheck() {
  PauseForCommand();
  // A check compares on the grid, so one of the two ways to convert must be available. Measuring
  // has no such test, as the first control point may itself define the coordinate system.
  if (!m_job.Setup().GetProjectionEngine().IsTransformerReady() &&
      !m_job.Setup().GetProjectionEngine().HasActiveTransformer()) {
    MessageBoxByIdType(kCannotConvert, MessageStyle::Error);
    return StartUpdates();
  }
  if (!UpdateData() || !CheckAntennaIsSet() || !ApplyAntenna()) return StartUpdates();
  CPointRecord* control = ResolveControlPoint();
  if (!control) return StartUpdates();
  // One kind of coordinate is enough. With only an elevation the horizontal differences stay unset
  // and the check is vertical.
  if (!control->HasHorizontal() && !control->HasElevation()) {
    MessageBoxById(kNoCoordinates);
    return StartUpdates();
  }
  // No transformer is set, so the check uses the job's own coordinate system and the screen itself
  // stores the check and its note.
  CGpsControlCheckpoint check(m_job, control->GetName(), control->GetDescription(), this);
  ShowVentrixReceiverNotice();
  if (!CheckRtkResult(check.StartDataCollection(CollectionFor(m_job.Document(), control->GetName()))))
    return StartUpdates();
  // Must be set before the screen runs. The known coordinates start out null, and each difference
  // would then be unset.
  check.SetKnownCoordinates(control->GetGridLocation());

  if (check.DoModal() == DialogResult::Ok) {
    if (CResultListControl* results = GetResultList()) {
      // A check replaces the lines in the results list, whereas a measurement adds its report to
      // those already there.
      results->DeleteAllLines();
      results->AddGnssPointReport(*control, check.GetPosition(), static_cast<int>(ExistingPointAction::CheckShot),
                                  false);
      results->AutoSizeColumns();
    }
    if (CSolutionDialog* dialog = GetSolutionDialog()) dialog->ShowResultsOrMap(CSolutionDialog::Forward::Results);
  }
  if (IsConnectionLost()) return CloseRoutine(DialogResult::Cancel);
  SaveLastControlPoint();
  StartUpdates();
}

void CGpsControlCollection::OnPostProcessOccupation() {
  if (rtkGetCaps(ActiveReceiver(), rtkReceiverCaps::ExtendedCapabilities) == 0) {
    MessageBoxByIdType(kCannotLog, MessageStyle::Error);
    return;
  }
  PauseForCommand();
  UpdateDataWithMode(true);
  const CPointRecord* control = nullptr;
  // The control point is optional here. A name not in the job leaves control null and the
  // occupation gets a generated start name, but a point that is found and cannot be stored ends
  // the command.
  if (m_job.Document().GetPointDatabase().FindPointByName(m_controlPointName)) {
    control = ResolveControlPoint();
    if (!control) return StartUpdates();
  }
  if (!CheckAntennaIsSet() || !ApplyAntenna()) return StartUpdates();
  CRtkReceiverInfo info;
  // Only the outcome of this call matters: a receiver that does not answer ends the command with
  // its error before the occupation screen opens.
  if (!CheckRtkResult(rtkGetReceiverInfo(ActiveReceiver(), info))) return StartUpdates();
  // Without an interval the receiver would log no raw data, and an occupation for post-processing
  // would have nothing to work with.
  if (RawLoggingInterval::Get() == RawLoggingInterval::kNoLogging) {
    MessageBoxById(kNoLoggingInterval);
    return StartUpdates();
  }
  CGpsPostProcessRover occupation(m_job, control ? control->GetName() : GetGnssCollectionStartName(m_job.Document()),
                                  this);
  if (control) occupation.SetDescription(control->GetDescription());
  (void)occupation.DoModal();  // the screen keeps or drops its own work either way
  // The notes are listed whichever way the screen was closed, because its result is not looked at.
  if (CResultListControl* results = GetResultList()) {
    results->DeleteAllLines();
    for (const QString& note : occupation.GetOccupationNotes()) results->AddLine(note);
    results->AutoSizeColumns();
  }
  if (IsConnectionLost()) return CloseRoutine(DialogResult::Cancel);
  // The occupation may have changed the antenna, so it is read again from the receiver. If that
  // fails the routine closes rather than go on with a height that may no longer hold.
  if (!ReadReceiverAntenna()) {
    MessageBoxById(kAntennaUnreadable);
    return CloseRoutine(DialogResult::Cancel);
  }
  RefreshAntenna();
  StartUpdates();
}

void CGpsControlCollection::OnAntennaHeight() {
  PauseForCommand();
  UpdateDataWithMode(true);
  CGpsAntennaHtDlg dialog(AntennaHeightMode::Rover, this);
  dialog.SetAntenna(m_antenna);
  // A cancelled dialog leaves the antenna fields as they were; only Ok makes the page read the
  // receiver again.
  if (dialog.DoModal() == DialogResult::Ok) RefreshAntenna();
  StartUpdates();
}

void CGpsControlCollection::OnCoordinateSystem() {
  PauseForCommand();
  UpdateDataWithMode(true);
  CProjectionDlg(m_job, this).DoModal();
  if (IsConnectionLost()) return CloseRoutine(DialogResult::Cancel);
  // The dialog can change both modes, so the flags are read again before the symbols that depend
  // on them are redrawn.
  m_horizontalMarks = m_job.Setup().GetProjectionEngine().GetHorizontalMode() == 0;
  m_verticalMarks = m_job.Setup().GetProjectionEngine().GetVerticalMode() == 0;
  ShowControlPoints();
  if (CPreviewMapCtrl* map = GetMapCtrl()) map->ZoomToPreviewExtents(true);
  RefreshAntenna();
  StartUpdates();
}

void CGpsControlCollection::OnCoordinateFiles() {
  PauseForCommand();
  UpdateDataWithMode(true);
  // The files are opened for viewing only, so the page has nothing to load again afterwards.
  CEditCoordinateFileDlg(m_job, /*viewOnly=*/true, this).DoModal();
  StartUpdates();
}

void CGpsControlCollection::OnProgramSettings() {
  PauseForCommand();
  // The settings may change what is shown, but a cancelled dialog has changed nothing to read again.
  CProgramSettings(m_job, settings_pages::kGpsMode | settings_pages::kSurveying | settings_pages::kCompass).DoModal();
  StartUpdates();
}

void RunGpsControlCollection(const JobHandle& job) {
  // With the job's base and rover set up the control points are measured at once: the job needs no coordinate system
  // yet, as the first control point occupied defines one. Otherwise the survey is started first.
  const GnssSetup& gnss = job.Setup().GetGnssSetup();
  // Both conditions are needed: a finished setup does not help if the receiver now connected is
  // not the job's rover, and then the survey is started anew.
  const bool isRoverOfTheJob =
      gnss.IsGnssSetupComplete() &&
      gnss.CompareWithGnssBaseReceiver(rtkGetActiveInstrumentName()) == GnssReceiverRole::Rover;
  if (!isRoverOfTheJob && !StartGnssSurvey(job, 0)) return;
  // Starting the survey may already have opened the port, so it is opened only when still closed.
  // If that fails no page is created.
  if (!rtkPortIsOpen(ActiveReceiver()) && !OpenReceiverPort(GetSettings(), true)) return;
  std::ignore = RunSolutionPage(new CGpsControlCollection(job));
}

}  // namespace corvane
