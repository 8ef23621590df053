/*
 * Measures zenith angle and slope distance and has an engine work out the elevation of a station
 * or an observed point. A routine page and a dialog for the station setup share the helpers at the
 * top, which fill the engine's sets, list its results and decide whether a point may take the
 * elevation. On both screens UpdateData brings benchmark and target into the engine,
 * TakeObservations adds the sets, and Compute must succeed before results are shown. The page
 * stores straight after measuring if its switch is on, whereas the dialog waits for OK. The chosen
 * method is shared between them through LastMethod.
 */
#include "corvane/routines/ui/remote_elevation.h"

#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/job_repetition_records.h"
#include "corvane/editors/ui/outside_points.h"
#include "corvane/format/ui/ensure_station_setup.h"
#include "corvane/frame/application.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/routines/ui/solution_dialog.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/results/ui/result_list.h"
#include "corvane/setup/ui/repetition_measure.h"
#include "framework/run_memory.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/observation_records.h"
#include "platform/color.h"

namespace corvane {
namespace {

constexpr DialogId kPageLayout{1991};
constexpr DialogId kSetupLayout{1986};
constexpr ControlId kBenchmark{385};
constexpr ControlId kUpdateChoice{425};
constexpr ControlId kTarget{2953};
constexpr ControlId kPoint{831};
constexpr ControlId kMethod{1020};
constexpr ControlId kMeasure{606};
constexpr ControlId kResults{1187};
constexpr ControlId kInstrumentHeight{2954};

constexpr TextId kTitle{3140};
constexpr TextId kNoSuchPoint{2162};
constexpr TextId kLevelledElevation{7329};
constexpr TextId kCannotReplace{1452};
constexpr TextId kNotAGridPoint{8921};
constexpr TextId kReplaceElevation{2300};
constexpr TextId kLoseMeasurement{4096};
constexpr TextId kNeedsElevations{1516};
constexpr TextId kSetUpWithElevation{6766};
constexpr TextId kStationElevation{2811};
constexpr TextId kNotStored{8984};
constexpr TextId kPointElevation{1253};
constexpr TextId kHorizontalDistance{2379};
constexpr TextId kGround{2383};
constexpr TextId kVerticalDistance{2803};
constexpr TextId kSlopeDistance{1418};
constexpr TextId kZenithAngle{1446};

// Code of the instrument message on which the page reloads its target row.
constexpr int kTargetChanged = 18;
// Index of the single shot in the method list; any other index goes to the repetition sets.
constexpr int kOneShot = 0;
/// Remote elevation needs no horizontal angle.
constexpr RepetitionFlags kZenithAndDistance = RepetitionFlag::ZenithAngles | RepetitionFlag::Distances;
constexpr ColorRef kInstrumentToTarget = MakeColor(192, 192, 192);
constexpr ColorRef kLegs = MakeColor(255, 0, 255);
constexpr ColorRef kGroundLine = MakeColor(255, 0, 0);
constexpr ColorRef kHeights = MakeColor(0, 0, 255);
constexpr int kLineWidth = 2;

/// Chosen on either screen, offered by both for the rest of the program's run; a new run starts with one shot.
int& LastMethod() {
  // Ties the single shot to index zero, the value the remembered method is expected to start from.
  // If the list were reordered, the build would stop here instead of a new run offering another
  // method.
  static_assert(kOneShot == 0);
  static framework::RunMemory<int> method;
  return *method;
}

/// The engine for the job's current setup, or a blank one without a setup.
RemoteElevationEngine EngineOfCurrentSetup(CCorvaneDoc& job) {
  RemoteElevationEngine engine;
  const CurrentSetup& setup = job.GetCurrentSetup();
  // The block is built even when there is no setup record; the next line then marks its refraction
  // coefficient as unset.
  engine.m_setup = StationSetupParameterBlock(job.GetPointDatabase(), setup.GetStationSetupRecord());
  if (!setup.GetStationSetupRecord()) engine.m_setup.m_refractionCoefficient = kUnset;
  return engine;
}

// Reads the list directly, so a new choice is taken up without an UpdateData, which would also
// check the other rows.
int ChosenMethod(const CDialogCEShared& dialog) {
  return dialog.Item<CCustomComboBox>(kMethod).GetCurSel();
}

/// Takes the observations into the engine: sets, or a single shot made a set of zenith angle and distance, stored in
/// the job.
bool TakeObservations(CCorvaneDoc& job, RemoteElevationEngine& engine, int method, const QString& pointName) {
  // Earlier results are dropped before anything is measured, so a cancelled measurement cannot
  // leave old sets to be computed again.
  engine.m_meanShot = CShotData(kShotEverything);
  engine.m_meanShot.Invalidate();
  engine.m_sets.clear();
  if (method != kOneShot) return MeasureRepetitionSetsMask(job, engine.m_sets, 1, kZenithAndDistance, pointName);

  CShotData shot(kShotZenithAngle | kShotDistances);
  if (!CCorvaneApp::TakeShot(shot, false, true, false, true, pointName)) return false;
  // A single shot is dressed as an accepted set so that the engine gets the same input as from
  // repetitions. With one shot the means are its own values: a zenith angle of 95 degrees and a
  // slope distance of 80 become a mean of 95 degrees and a mean of 80, and the differences are
  // zero.
  CRepSet set(job.Settings().m_repetition);
  set.m_status = RepSetStatus::Accepted;
  set.m_setNumber = 1;
  set.m_measureMask = kZenithAndDistance;
  set.m_foresightFace1 = shot;
  // The horizontal angle is not in the measure mask, so this zero is a filler and not a direction.
  set.m_meanHorizontal = 0;
  set.m_meanZenith = shot.m_zenithAngle;
  set.m_meanDistance = shot.m_slopeDistance;
  set.m_horizontalDifference = set.m_zenithDifference = 0;
  // Without a current target the observation is stored with a default one. The id it returns has
  // to be in the set before push_back, which copies the set into the engine.
  const CSmartTarget* target = job.GetCurrentSetup().GetCurrentTarget();
  set.m_observationIds.push_back(JobRepetitionRecords(job).StoreRepetitionObservation(
      shot, RepetitionShotType::ForesightFace1, target ? *target : CSmartTarget()));
  engine.m_sets.push_back(set);
  return true;
}

void AddResultLines(CResultListControl& list, const RemoteElevationEngine& engine, const CurrentSetup& setup) {
  list.AddConvertedDistanceLine(kStationElevation, engine.m_stationElevation);
  list.AddConvertedDistanceLine(kPointElevation, engine.m_observedElevation);
  list.AddBlankLine();
  const CShotData& mean = engine.m_meanShot;
  list.AddDistanceLine(kHorizontalDistance, mean.m_horizontalDistance);
  // The ground distance is listed only under grid scaling, as a second line whose caption joins
  // two resource texts.
  if (setup.GetGridScaling()) {
    list.AddDistanceLine(LoadResourceString(kGround) + u' ' + LoadResourceString(kHorizontalDistance),
                         mean.m_groundHorizontalDistance);
  }
  list.AddDistanceLine2(kVerticalDistance, mean.m_verticalDistance);
  list.AddDistanceLine3(kSlopeDistance, mean.m_reducedSlopeDistance);
  list.AddAngleLine2(kZenithAngle, mean.m_reducedZenithAngle);
  list.AutoSizeColumns();
}

/// Why the point cannot take a remote elevation, told to the surveyor; empty when it can.
bool CanTakeRemoteElevation(const CPointRecord* point, const QString& name) {
  // The missing point is dealt with first because the later tests dereference it. Callers rely on
  // this: after a true result the pointer is not null.
  if (!point) {
    MessageBoxTextType(FormatResourceStringValue(kNoSuchPoint, name), MessageStyle::Error);
    return false;
  }
  const CSurveyFileRecord* vertical = point->GetVerticalSourceRecord();
  // A levelled elevation is refused outright, while other vertical sources pass here and are left
  // to AgreesToReplaceElevation. A point with no vertical source passes as well.
  if (vertical && vertical->GetTypeId() == RecordType::LevelingReduced) {
    MessageBoxTextType(
        FormatResourceStringValue(kCannotReplace, FormatResourceStringValue(kLevelledElevation, point->GetName())),
        MessageStyle::Error);
    return false;
  }
  if (point->GetSourceCode() != CoordinateKind::Grid) {
    MessageBoxByIdType(kNotAGridPoint, MessageStyle::Error);
    return false;
  }
  return true;
}

bool AgreesToReplaceElevation(const CPointRecord& point) {
  // With no vertical source there is nothing to replace, so no question is put. Otherwise No is
  // the default button, and a hasty Enter keeps the old elevation.
  if (!point.GetVerticalSourceRecord()) return true;
  return MessageBoxTextType(FormatResourceStringValue(kReplaceElevation, point.GetName()),
                            MessageStyle::YesNo | MessageStyle::Question | MessageStyle::SecondIsDefault) ==
         DialogResult::Yes;
}

}  // namespace

// The routine page.

CRemoteElevation::CRemoteElevation(const JobHandle& job)
    : CSolutionInput(kPageLayout), m_job(job), m_engine(EngineOfCurrentSetup(job.Document())), m_method(LastMethod()) {
  m_engine.m_benchmarkElevation = 0;
  m_engine.m_mode = RemoteElevationUpdate::ObservedPoint;
  // The row names a point of the job whose elevation is to be replaced.
  m_pointRow.m_takenName = TakenName::Accept;
  // The station is proposed only if the point database finds a point by its name; otherwise the
  // row starts empty.
  const CPointRecord* station = m_job.Setup().GetOccupiedPoint();
  if (station && m_job.Document().GetPointDatabase().FindPointByName(station->GetName()))
    m_pointName = station->GetName();
  OnClick(kMeasure, [this] { OnMeasure(); });
  // The choice goes to the shared memory at once, so the other screen offers it even while this
  // page stays open.
  OnSelect(kMethod, [this] { LastMethod() = m_method = ChosenMethod(*this); });
}

CRemoteElevation::~CRemoteElevation() = default;

QString CRemoteElevation::GetTitle() const {
  return LoadResourceString(kTitle);
}

void CRemoteElevation::DoDataExchange(CDataExchange& dx) {
  CSolutionInput::DoDataExchange(dx);
  DDX_CompoundDouble(dx, kBenchmark, m_benchmarkRow, m_engine.m_benchmarkElevation);
  // The radio index and the engine's mode are translated on either side of DDX_Radio: the index is
  // set before it on loading, and the mode is taken after it on saving. Choosing index 1 thus
  // saves as Station, and any other index as ObservedPoint.
  if (dx.IsLoading()) m_updateChoice = m_engine.m_mode == RemoteElevationUpdate::Station ? 1 : 0;
  DDX_Radio(dx, kUpdateChoice, m_updateChoice);
  if (dx.IsSaving())
    m_engine.m_mode = m_updateChoice == 1 ? RemoteElevationUpdate::Station : RemoteElevationUpdate::ObservedPoint;
  DDX_CompoundControl(dx, kTarget, m_targetRow);
  // Copied on saving, so the engine has the target in use when OnMeasure begins. With no current
  // target, the engine keeps the one it had.
  if (dx.IsSaving())
    if (const CSmartTarget* target = m_job.Setup().GetCurrentTarget()) m_engine.m_target = *target;
  DDX_CompoundStorePoint(dx, kPoint, m_pointRow, m_pointName, m_store);
  DDX_ComboIndex(dx, kMethod, m_method);
}

void CRemoteElevation::OnInitDialog() {
  SetAppWindow();
  CSolutionInput::OnInitDialog();
  if (CPreviewMapCtrl* map = GetMapCtrl()) {
    map->ClearPreviewAndRedraw(true);
    map->LinkToDocumentScale(true);
  }
}

void CRemoteElevation::OnDestroy() {
  LastMethod() = m_method;
  m_engine.m_sets.clear();
  CSolutionInput::OnDestroy();
}

// Reloads just the target row, which leaves unsaved entries in the others alone, and returns false
// for every code.
bool CRemoteElevation::OnInstrumentMessage(Param code, Param /*value*/) {
  if (code.As<int>() == kTargetChanged) m_targetRow.UpdateData(false);
  return false;
}

// Does not hold the page back in either direction. On uncovering, the name is renewed in both the
// member and the row, so that the next UpdateData does not bring the old one back.
bool CRemoteElevation::CanCloseAll(bool opening) {
  if (!opening) {
    const QString next = m_job.Document().GetNextPointName(m_pointName);
    if (next != m_pointName) {
      m_pointName = next;
      m_pointRow.SetPointName(next);
    }
  }
  return true;
}

// Accepts a null point, which CanTakeRemoteElevation reports and refuses, so the dereference in
// the last line is reached only with a real one. The focus goes to the point row because that
// entry is what has to change.
bool CRemoteElevation::CheckPointToUpdate(const CPointRecord* point) {
  if (!CanTakeRemoteElevation(point, m_pointName)) {
    FocusDlgItem(kPoint);
    return false;
  }
  return AgreesToReplaceElevation(*point);
}

// Map and results are emptied first, so an attempt that stops at one of the checks shows nothing
// from the measurement before it.
void CRemoteElevation::OnMeasure() {
  CPreviewMapCtrl* map = GetMapCtrl();
  if (map) map->ClearPreviewAndRedraw(true);
  CResultListControl* results = GetResultList();
  if (results) results->DeleteAllLines();
  if (!UpdateData()) return;

  const CPointRecord* point = m_job.Document().GetPointDatabase().FindPointByName(m_pointName);
  // Settled before the instrument is used, so that no shot is spent on a point that would be
  // refused. With the store switch off, the name need not belong to a point.
  if (m_store && !CheckPointToUpdate(point)) return;
  if (!EnsureStationSetup(true)) return;
  // The setup may have changed since the page opened. Only the setup block is replaced: a whole
  // new engine would lose the benchmark, mode and target that UpdateData has just filled in.
  m_engine.m_setup = EngineOfCurrentSetup(m_job.Document()).m_setup;
  // Compute runs only after observations were taken, and a failure of either leaves the results
  // empty and stores nothing.
  if (!TakeObservations(m_job.Document(), m_engine, m_method, m_pointName) || !m_engine.Compute()) return;

  if (results) AddResultLines(*results, m_engine, m_job.Setup());
  DrawSideView();
  if (m_store && point) {
    // Storing gives the point the computed elevation in the place of the one it had.
    m_storedId = JobRepetitionRecords(m_job.Document()).StoreRemoteElevation(m_pointName, m_engine, /*withSetup=*/true);
    // The sound confirms a stored record, so it is tied to the id that came back.
    if (m_storedId) PlayFeedbackSound(FeedbackSound::PointStored);
  }
  if (map) map->ZoomToPreviewExtents(false);
  if (CSolutionDialog* dialog = GetSolutionDialog()) dialog->ShowResultsOrMap(CSolutionDialog::Forward::Results);
}

// Draws nothing without a map or a computed station elevation.
void CRemoteElevation::DrawSideView() {
  CPreviewMapCtrl* map = GetMapCtrl();
  if (!map || !IsSet(m_engine.m_stationElevation)) return;
  // A vertical section: across is the distance from the station, up the elevation.
  const CShotData& mean = m_engine.m_meanShot;
  // With a station elevation of 100, a horizontal distance of 50, a vertical distance of 3, an
  // instrument height of 1.5 and a target height of 2, ground is (0, 100), below (50, 100),
  // targetGround (50, 103), instrument (0, 101.5) and target (50, 105).
  const CLocation ground{0, m_engine.m_stationElevation, kUnset};
  const CLocation below{mean.m_horizontalDistance, ground.y, kUnset};
  const CLocation targetGround{below.x, below.y + mean.m_verticalDistance, kUnset};
  // An unset instrument height counts as zero, which puts the instrument on the ground point
  // instead of spoiling the sum.
  const CLocation instrument{0, ground.y + ZeroIfUnset(m_engine.m_setup.m_instrumentHeight.GetHeight()), kUnset};
  const CLocation target{targetGround.x, targetGround.y + m_job.Setup().GetTargetHeight(), kUnset};
  const auto line = [map](const CLocation& from, const CLocation& to, ColorRef colour, bool arrow = false) {
    map->AddPreviewLine(std::make_unique<CLineSegment>(from, to), colour, kLineWidth, arrow);
  };
  // The sight line runs from instrument to target, the two legs form the right angle under it, and
  // the heights join each ground point to what stands above it.
  line(instrument, target, kInstrumentToTarget, true);
  line(ground, below, kLegs);
  line(below, targetGround, kLegs);
  line(targetGround, ground, kGroundLine);
  line(ground, instrument, kHeights);
  line(targetGround, target, kHeights);
  map->AddPreviewLocation(ground, {});
  map->AddPreviewLocation(targetGround, {});
  map->AddPreviewLocation(instrument, IconId{});
  map->AddPreviewLocation(target, IconId{});
}

// The station setup's dialog.

CRemoteElevationForStationSetup::CRemoteElevationForStationSetup(const JobHandle& job,
                                                                 const StationSetupParameterBlock& setup, Window* owner)
    : CDialogCE(kSetupLayout, owner),
      m_job(job),
      m_method(LastMethod()),
      m_instrumentHeight(setup.m_instrumentHeight.GetHeight()),
      m_results(std::make_unique<CResultListControl>()) {
  // Works on the block handed in by the caller rather than the job's current setup. The mode is
  // fixed to the station, as this dialog has no choice to offer.
  m_engine.m_setup = setup;
  m_engine.m_benchmarkElevation = 0;
  m_engine.m_mode = RemoteElevationUpdate::Station;
  ShowOkCancelButtons();
  OnClick(kMeasure, [this] { OnMeasure(); });
  OnSelect(kMethod, [this] { LastMethod() = m_method = ChosenMethod(*this); });
}

CRemoteElevationForStationSetup::~CRemoteElevationForStationSetup() = default;

void CRemoteElevationForStationSetup::DoDataExchange(CDataExchange& dx) {
  CDialogCE::DoDataExchange(dx);
  DDX_ResultList(dx, kResults, *m_results);
  DDX_CompoundDouble(dx, kBenchmark, m_benchmarkRow, m_engine.m_benchmarkElevation);
  DDX_CompoundDouble(dx, kInstrumentHeight, m_instrumentHeightRow, m_instrumentHeight);
  // The row edits a plain number, so the height must be put back into the setup block on saving;
  // without this the engine would compute with the height the dialog was opened with.
  if (dx.IsSaving()) m_engine.m_setup.m_instrumentHeight = HeightOfInstrument(m_instrumentHeight);
  DDX_CompoundControl(dx, kTarget, m_targetRow);
  if (dx.IsSaving())
    if (const CSmartTarget* target = m_job.Setup().GetCurrentTarget()) m_engine.m_target = *target;
  DDX_ComboIndex(dx, kMethod, m_method);
}

void CRemoteElevationForStationSetup::OnInitDialog() {
  CDialogCE::OnInitDialog();
}

// The sets are emptied here, so the caller can still read the setup and the stored id after
// closing, but not the observations.
void CRemoteElevationForStationSetup::OnDestroy() {
  LastMethod() = m_method;
  m_engine.m_sets.clear();
  CDialogCE::OnDestroy();
}

// Closes without a question when no measurement is held; otherwise only a deliberate Yes gives it
// up, since No is the default.
bool CRemoteElevationForStationSetup::QueryCancel() {
  if (!m_measured) return true;
  return MessageBoxByIdType(kLoseMeasurement, MessageStyle::YesNo | MessageStyle::SecondIsDefault) == DialogResult::Yes;
}

void CRemoteElevationForStationSetup::OnMeasure() {
  m_results->DeleteAllLines();
  if (!UpdateData()) return;
  const QString& stationName = m_engine.m_setup.m_occupiedPointName;
  const CPointRecord* station = m_job.Document().GetPointDatabase().FindPointByName(stationName);
  // Also guards the pointer: the lines below dereference the station without a further test.
  if (!CanTakeRemoteElevation(station, stationName)) return;
  // Once a measurement is held the surveyor has already agreed, so measuring again does not repeat
  // the question.
  if (!m_measured && !AgreesToReplaceElevation(*station)) return;
  // Notes which elevation the surveyor agreed to replace; OnOK compares it with the source the
  // station has by then.
  m_previousElevationId = station->GetVerticalSourceId();

  // A single shot goes under the next point name of the job, whereas sets are measured under the
  // station's own name.
  const bool taken = TakeObservations(m_job.Document(), m_engine, m_method,
                                      m_method == kOneShot ? m_job.Document().GetNextPointName({}) : stationName);
  if (!taken) {
    if (m_method == kOneShot) m_measured = false;
    return;
  }
  if (!m_engine.Compute()) return;
  m_measured = true;
  AddResultLines(*m_results, m_engine, m_job.Setup());
}

// Without a measurement, or when the station is not found, this just closes with Ok and leaves
// m_storedId empty. Otherwise the station is made a point of the job if need be, its old elevation
// is removed and the new one stored; a failure on the way returns early and keeps the dialog open.
void CRemoteElevationForStationSetup::OnOK() {
  if (!UpdateData()) return;
  CCorvaneDoc& document = m_job.Document();
  QString stationName = m_engine.m_setup.m_occupiedPointName;
  CPointRecord* station = document.GetPointDatabase().FindPointByName(stationName);
  if (station && m_measured) {
    // An externally referenced point is first keyed in through a dialog. The station is then
    // looked up again by name instead of using the old pointer, and the name is written back so
    // that engine and record agree.
    if (station->IsExternalReference()) {
      if (!KeyInPointWithDialog(m_job, station, stationName)) return;
      station = document.GetPointDatabase().FindPointByName(stationName);
      if (!station) return;
      m_engine.m_setup.m_occupiedPointName = stationName;
    }
    // The earlier remote elevation gives way to this one: one that stayed would still give the station its elevation.
    const CDbId previous = station->GetVerticalSourceId();
    // Only the source noted at measuring is removed: if that was record 40 and the station still
    // has 40, it goes, but a 52 set since then is left alone. The point is detached first, and the
    // record itself is deleted only if it is a remote elevation, so a source of another kind
    // survives. Failure of either step ends in the message.
    if (previous && m_previousElevationId == previous &&
        (!JobPointStore(document).RemovePointVerticalSource(station->GetMetaDataId(), false) ||
         (document.FindRecord<CSurveyFileRecordRemoteElevation>(previous) &&
          !JobRepetitionRecords(document).DeleteRemoteElevation(previous)))) {
      MessageBoxByIdType(kNotStored, MessageStyle::Error);
      return;
    }
    // Comes after the old source is gone. Unlike the routine page, this passes false for
    // withSetup.
    m_storedId = JobRepetitionRecords(document).StoreRemoteElevation(stationName, m_engine, /*withSetup=*/false);
    if (!m_storedId) {
      MessageBoxByIdType(kNotStored, MessageStyle::Error);
      return;
    }
    PlayFeedbackSound(FeedbackSound::PointStored);
  }
  EndDialog(DialogResult::Ok);
}

// The page is made only once a setup is there and that setup is not horizontal-only; for the
// latter, two resource texts are joined into one error message.
void RunRemoteElevation(const JobHandle& job) {
  if (!EnsureStationSetup(false)) return;
  if (job.Setup().IsHorizontalOnlySetup()) {
    MessageBoxTextType(LoadResourceString(kNeedsElevations) + u' ' + LoadResourceString(kSetUpWithElevation),
                       MessageStyle::Error);
    return;
  }
  RunSolutionPage(new CRemoteElevation(job));
}

}  // namespace corvane
