/*
 * Lets the surveyor describe a surface scan, by angles between two corners or by distance
 * intervals on a plane set out by three points, and turns the description into a PreparedScan. The
 * page owns both tabs, and the method combo decides which one Prepare and the two checks are
 * passed to. Each tab fills its own m_area from its controls and from measured shots, then has a
 * grid built from it, so an area with a fault is reported before a plan is shown or the instrument
 * turns for a check. Remembered values are read when the page is built and written back when it is
 * destroyed.
 */
#include "corvane/robotic/ui/scan/surface_scan_setup.h"

#include "corvane/controls/action_dialog.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/format_settings.h"
#include "corvane/format/ui/angle_fields.h"
#include "corvane/format/ui/ensure_station_setup.h"
#include "corvane/format/ui/plain_fields.h"
#include "corvane/format/unit_names.h"
#include "corvane/frame/application.h"
#include "corvane/jobdata/builders/new_trss_point.h"
#include "corvane/jobdata/builders/remembered_layers.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/robotic/scan/scan_checks.h"
#include "corvane/robotic/scan/scan_timing.h"
#include "corvane/robotic/scan/surface_scan_data_manager.h"
#include "corvane/robotic/scan/surface_scan_worker.h"
#include "corvane/robotic/ui/scan/surface_scan_stats.h"
#include "corvane/robotic/ui/scan/surface_scan_wizard.h"
#include "corvane/settings/globals.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/target_selection.h"
#include "corvane/surfaces/remembered_surface_scan.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/cancel_dialog.h"
#include "framework/ui/message_box.h"
#include "instruments/instruments.h"
#include "platform/text/format.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{20731};
constexpr DialogId kAngleLayout{20738};
constexpr DialogId kDistanceLayout{20740};
constexpr TextId kTitle{5194};

constexpr ControlId kTabs{3025};
constexpr ControlId kMethod{3015};
constexpr ControlId kSpacingCheck{3021};
constexpr ControlId kExtentsCheck{3022};

constexpr ControlId kTarget{2953};
constexpr ControlId kMeasure1{3016};
constexpr ControlId kMeasure2{3026};
constexpr ControlId kMeasure3{288};

constexpr ControlId kHorizontalInterval{3011};
constexpr ControlId kVerticalInterval{3012};
constexpr ControlId kHorizontalUnit{3067};
constexpr ControlId kVerticalUnit{3068};
// The corner arrays share one index, 0 or 1, which also picks the entry in m_area.corners and
// m_cornerModes, so their entries must stay in the same order.
constexpr ControlId kCornerModes[]{ControlId{3030}, ControlId{3031}};
constexpr ControlId kCornerPoints[]{ControlId{3050}, ControlId{3051}};
constexpr ControlId kCornerHorizontal[]{ControlId{3033}, ControlId{3036}};
constexpr ControlId kCornerZenith[]{ControlId{3034}, ControlId{3035}};
constexpr ControlId kCornerMeasure[]{kMeasure1, kMeasure2};

// Indexed 0 to 2 together with kPlaneMeasure, kPlanePointDescriptions, m_pointRows and the point
// names and observations in m_area; moving an entry in one of them alone would pair a button with
// another point.
constexpr ControlId kPlanePoints[]{ControlId{3047}, ControlId{3048}, ControlId{3049}};
// The first two buttons have the same ids as those of the angles tab. Each tab registers its own
// click handlers, so one id leads to MeasureCorner on one tab and to MeasurePoint on the other.
constexpr ControlId kPlaneMeasure[]{kMeasure1, kMeasure2, kMeasure3};
constexpr ControlId kPlaneHorizontalInterval{3017};
constexpr ControlId kPlaneVerticalInterval{3018};
constexpr ControlId kPlaneHorizontalUnit{3069};
constexpr ControlId kPlaneVerticalUnit{3070};

constexpr TextId kByDistances{5272};
constexpr TextId kByAngles{5405};
constexpr TextId kManualInstrument{4710};
constexpr TextId kCannotTurn{4711};
constexpr TextId kNoDistance{3253};
constexpr TextId kAreaText{5324};
constexpr TextId kCountText{5323};
constexpr TextId kPlanePointDescriptions[]{TextId{5491}, TextId{5168}, TextId{5167}};
constexpr TextId kChecking{6177};
constexpr TextId kTurning{2210};

constexpr Param kTargetChanged{18};

// The lower limits keep zero and negative intervals out of the grid calculation: an angle interval
// of 0.00005 fails the field check in DoDataExchange, while 0.0001 is still let through to it.
constexpr double kLeastAngleInterval = 0.0001;
constexpr double kLeastDistanceInterval = 0.001;
constexpr double kGreatestInterval = 1000;
// Each direction of a check is held for three seconds, in steps of kPoll, so that closing the
// progress dialog is noticed within about 10 ms of waiting and not only when the hold is over.
constexpr auto kCheckHold = std::chrono::milliseconds(3000);
constexpr auto kPoll = std::chrono::milliseconds(10);

// Bits of what the angles tab exchanges: each corner either its angles or its point.
constexpr int kCorner1Angles = 1;
constexpr int kCorner1Point = 2;
constexpr int kCorner2Angles = 4;
constexpr int kCorner2Point = 8;
// The sum of the four bits above, 1 + 2 + 4 + 8: both the angles and the point of both corners are
// exchanged, whichever of them is on show.
constexpr int kEverything = 15;

// One row gives the text for a result under each method; ScanGridMessage picks the column by the
// method. A result without a row gets kOtherFault.
struct GridMessage {
  ScanGridResult result;
  TextId byAngles;
  TextId byDistances;
};

// Both methods number their faults alike; the tables tell them apart.
constexpr GridMessage kGridMessages[] = {
    {ScanGridResult(-1), TextId{5246}, TextId{5140}},  {ScanGridResult(-2), TextId{5371}, TextId{5860}},
    {ScanGridResult(-3), TextId{5487}, TextId{5553}},  {ScanGridResult(-4), TextId{5192}, TextId{5552}},
    {ScanGridResult(-5), TextId{5487}, TextId{5515}},  {ScanGridResult(-6), TextId{5192}, TextId{5370}},
    {ScanGridResult(-7), TextId{5290}, TextId{5370}},  {ScanGridResult(-8), TextId{5191}, TextId{5370}},
    {ScanGridResult(-9), TextId{5245}, TextId{5370}},  {ScanGridResult(-11), TextId{5220}, TextId{5220}},
    {ScanGridResult(-12), TextId{5137}, TextId{5551}}, {ScanGridResult(-13), TextId{5461}, TextId{5273}},
    {ScanGridResult(-14), TextId{5219}, TextId{5490}}, {ScanGridResult(-15), TextId{5549}, TextId{5370}},
    {ScanGridResult(-16), TextId{5271}, TextId{5353}}, {ScanGridResult(-17), TextId{5351}, TextId{5351}},
    {ScanGridResult(-18), TextId{5350}, TextId{5350}}, {ScanGridResult(-19), TextId{5136}, TextId{5136}},
};
constexpr TextId kOtherFault{5370};
constexpr TextId kNorthingFirstPlanFault{5861};

// Ok passes silently. Any other result is shown to the surveyor here, so callers that get false
// just give up and must not show a second message.
bool Report(ScanMethod method, ScanGridResult result) {
  if (result == ScanGridResult::Ok) return true;
  MessageBoxByIdType(ScanGridMessage(method, result), MessageStyle::Error);
  return false;
}

CPointDatabase& Points(const JobHandle& job) {
  return job.Document().GetPointDatabase();
}

// A job without a scan station yields a default StakeStation and no error. Prepare and RunCheck
// call this only once ReadAndPrepare has returned a grid, which was itself built from the result
// of GetScanStation.
StakeStation Station(const JobHandle& job) {
  const std::optional<ScanStation> station = GetScanStation(job.Document());
  return station ? station->station : StakeStation();
}

// Read from the remembered settings at each call, so a changed limit counts from the next corner
// shot on.
std::chrono::seconds ShotLimit() {
  return std::chrono::seconds(RememberedSurfaceScan().maxTimeOnShots);
}

/// Waits while the dialog is open and the instrument busy; false when the dialog was closed.
bool WaitWhileOpen(CDialogCEShared& dialog, std::optional<Clock::duration> limit, bool& timedOut) {
  const InstrumentHandle instrument = iGetInstrument();
  const Clock::time_point start = Clock::now();
  timedOut = false;
  // The dialog is pumped on each turn of the loop, which keeps it responsive and lets the
  // surveyor's close end the wait. A close leaves the instrument's operation running: the caller
  // has to cancel it.
  while (iWaitingForAsyncOp(instrument)) {
    if (dialog.PumpAndCheckClosed()) return false;
    // Running out of time is not a close: the wait is cancelled here, and the result is true with
    // timedOut set. Callers that pass a limit must therefore look at timedOut before they use the
    // shot. Without a limit the wait lasts as long as the instrument is busy.
    if (limit && Clock::now() - start > *limit) {
      // False only when nothing was waiting to be cancelled.
      std::ignore = iCancelWait(instrument);
      timedOut = true;
      return true;
    }
  }
  // Pumped once more, so that a close made just as the instrument finished still counts as a
  // cancel.
  return !dialog.PumpAndCheckClosed();
}

// Cancelled is kept apart from Failed because closing the dialog must not lead on to the
// angles-only shot. MeasureCorner treats both alike.
enum class CornerShot { Measured, Failed, Cancelled };

/// Measures a corner, and falls back to its angles alone when no distance comes in time, so that a corner without a
/// reflector still gives its direction.
CornerShot MeasureCornerShot(const JobHandle& job, CShotData& shot) {
  const InstrumentHandle instrument = iGetInstrument();
  CActionDialog progress;
  if (!progress.RunAction(InstrumentAction::Measuring, true)) return CornerShot::Failed;
  shot = CShotData(kShotEverything);
  std::ignore = EnsureTargetSelected(job.Setup());
  bool timedOut = false;
  // Three outcomes lead on to the angles-only shot below: the full shot was not started, it ran
  // past ShotLimit, or it ended without usable data. A close by the surveyor returns at once.
  if (iShotAsync(instrument, kShotEverything)) {
    if (!WaitWhileOpen(progress, ShotLimit(), timedOut)) {
      // False only when nothing was waiting to be cancelled.
      std::ignore = iCancelWait(instrument);
      return CornerShot::Cancelled;
    }
    if (!timedOut && CCorvaneApp::GetShotData(shot)) {
      progress.Close();
      return CornerShot::Measured;
    }
  }
  // The shot is replaced as a whole, so nothing of the failed full shot is left in it. Its flags
  // are also the ones passed to iShotAsync, which keeps the request and the data asked for the
  // same.
  shot = CShotData(kShotAngles | kShotNewMeasurement);
  if (!iShotAsync(instrument, shot.m_flags)) return CornerShot::Failed;
  // No limit this time: there is no simpler shot left to fall back on, so the wait ends when the
  // instrument is done or the surveyor closes the dialog.
  if (!WaitWhileOpen(progress, std::nullopt, timedOut)) {
    // False only when nothing was waiting to be cancelled.
    std::ignore = iCancelWait(instrument);
    return CornerShot::Cancelled;
  }
  progress.Close();
  if (CCorvaneApp::GetShotData(shot)) return CornerShot::Measured;
  PlayFeedbackSound(FeedbackSound::Error);
  MessageBoxByIdType(kNoDistance, MessageStyle::Error);
  return CornerShot::Failed;
}

/// Turns the instrument round the directions, holding each for the surveyor to see where the laser falls.
void TurnRoundArea(const CheckDirections& directions, bool laserAfterTurn) {
  const InstrumentHandle instrument = iGetInstrument();
  CCancelDialog progress;
  const QString title = LoadResourceString(kChecking);
  if (!progress.Create(title + " (0 / 4)", LoadResourceString(kTurning), true, 0, 100)) return;
  // Called at one of two places in the loop, and only for the first direction: right after the
  // turn when laserAfterTurn is set, otherwise once the first hold is over. The pointer then stays
  // on for the remaining directions.
  const auto switchLaserOn = [&] {
    // The pointer only shows the surveyor the corners: one that stays off changes no shot.
    if (!iIsLaserPointerOn(instrument)) std::ignore = iLaserPointer(instrument, ICLaserPointer::On);
  };
  // The dialog is asked before each turn as well as during each hold, so closing it while one
  // direction is held also keeps the instrument from starting for the next.
  for (std::size_t i = 0; i < directions.size() && !progress.PumpAndCheckClosed(); ++i) {
    // Counts the direction now being turned to as done: with four directions the bar shows 25, 50,
    // 75 and 100, reaching the end when the last turn begins.
    progress.SetProgress(static_cast<int>((i + 1) * 100 / directions.size()));
    progress.SetStatusText(title + platform::Format(" (%d / 4)", static_cast<int>(i)));
    PlayFeedbackSound(FeedbackSound::SecondError);
    // A refused turn does not end the check: it waits there all the same, and the pointer shows where it stayed.
    std::ignore = TimedTurnTo(directions[i], i == 0 ? kTurnFromRest : kTurnOn, [] { return false; });
    if (i == 0 && laserAfterTurn) switchLaserOn();
    const Deadline hold(kCheckHold);
    while (!hold.HasPassed() && !progress.PumpAndCheckClosed()) Clock::Sleep(kPoll);
    if (i == 0 && !laserAfterTurn) switchLaserOn();
  }
  if (iGetCaps(instrument, InstCaps::LaserPointer)) {
    // Refused, either leaves the instrument as it was, which its live values and the pointer's spot show.
    std::ignore = iStop(instrument);
    std::ignore = iLaserPointer(instrument, ICLaserPointer::Off);  // its spot shows it left on
  }
  progress.Close();
}

}  // namespace

// Chooses the text in two steps. One fault of the distances method is worded differently when
// northings are displayed first, and that case must be tested before the table, whose own row for
// the result would otherwise win. After that the first row with the result decides.
TextId ScanGridMessage(ScanMethod method, ScanGridResult result) {
  const CoordinateDisplayOrder order = GetCoordinateDisplayOrder();
  const bool northingFirst =
      order == CoordinateDisplayOrder::NorthEast || order == CoordinateDisplayOrder::NorthEastByAxis;
  if (method == ScanMethod::ByDistances && result == ScanGridResult::FirstToSecondWithoutPlan && northingFirst) {
    return kNorthingFirstPlanFault;
  }
  for (const GridMessage& message : kGridMessages) {
    if (message.result == result) return method == ScanMethod::ByAngles ? message.byAngles : message.byDistances;
  }
  return kOtherFault;
}

// Tells the surveyor why the instrument cannot scan and returns false. The keyed-in test comes
// first, so an instrument with no measuring of its own gets that message and not the one about
// turning.
bool CheckScanningInstrument() {
  const InstrumentHandle instrument = iGetInstrument();
  if (iGetCaps(instrument, InstCaps::KeyedIn)) {
    MessageBoxByIdType(kManualInstrument, MessageStyle::Error);
    return false;
  }
  if (!iGetCaps(instrument, InstCaps::CanTurn)) {
    MessageBoxByIdType(kCannotTurn, MessageStyle::Error);
    return false;
  }
  return true;
}

// The angles tab.

CSurfaceScanSetupAngle::CSurfaceScanSetupAngle(CSurfaceScanSetup& setup) : CEasyTabPage(kAngleLayout), m_setup(setup) {
  // Runs while the page that owns this tab is still being constructed. It therefore takes its
  // values from RememberedSurfaceScan and only keeps the reference to the page, without calling
  // anything on it.
  const SurfaceScanValues& values = RememberedSurfaceScan();
  m_area.horizontalInterval = values.horizontalAngleInterval;
  m_area.verticalInterval = values.verticalAngleInterval;
  m_area.corners[0].pointName = values.cornerPoint1;
  m_area.corners[1].pointName = values.cornerPoint2;
  m_area.corners[0].horizontal = values.horizontalAngle1;
  m_area.corners[0].zenith = values.zenithAngle1;
  m_area.corners[1].horizontal = values.horizontalAngle2;
  m_area.corners[1].zenith = values.zenithAngle2;
  const char* pointItems[] = {"Point 1", "Point 2"};
  const char* angleItems[] = {"HA/ZA 1", "HA/ZA 2"};
  for (int corner = 0; corner < 2; ++corner) {
    m_cornerModes[corner].AddItem(QString::fromUtf8(pointItems[corner]), static_cast<int>(CornerMode::Point));
    m_cornerModes[corner].AddItem(QString::fromUtf8(angleItems[corner]), static_cast<int>(CornerMode::Angles));
    // Both corners start out given by angles, even where a point name is remembered. The name is
    // loaded all the same and appears when the surveyor switches the corner to its point.
    m_cornerModes[corner].SetSelectedId(static_cast<int>(CornerMode::Angles));
    // The corner number is captured by value, since the handler runs long after the loop variable
    // is gone.
    OnClick(kCornerMeasure[corner], [this, corner] { MeasureCorner(corner); });
  }
  OnMessage(kMsgOptionChanged, [this](Param, Param control) {
    SetFlagsFromModes();
    ShowCornerControls();
    return control.As<ControlId>() == kCornerModes[0] || control.As<ControlId>() == kCornerModes[1];
  });
}

void CSurfaceScanSetupAngle::DoDataExchange(CDataExchange& dx) {
  CEasyTabPage::DoDataExchange(dx);
  // Only what is shown is read: a corner given by its angles needs no point, and one given by a point no angles.
  if (dx.IsSaving()) SetFlagsFromModes();
  DDX_CompoundControl(dx, kTarget, m_targetRow);
  DDX_TextDouble(dx, kHorizontalInterval, m_area.horizontalInterval);
  DDV_MinMaxDouble(dx, m_area.horizontalInterval, kLeastAngleInterval, kGreatestInterval);
  DDX_TextDouble(dx, kVerticalInterval, m_area.verticalInterval);
  DDV_MinMaxDouble(dx, m_area.verticalInterval, kLeastAngleInterval, kGreatestInterval);
  const int angleBits[] = {kCorner1Angles, kCorner2Angles};
  const int pointBits[] = {kCorner1Point, kCorner2Point};
  for (int corner = 0; corner < 2; ++corner) {
    ScanCorner& scanCorner = m_area.corners[corner];
    // With corner 1 given by its point and corner 2 by its angles the flags are 2 + 4 = 6: the
    // point of the first and the angles of the second are read, and an empty hidden field cannot
    // fail the exchange.
    if (m_exchangeFlags & angleBits[corner]) {
      DDX_Angle(dx, kCornerHorizontal[corner], scanCorner.horizontal);
      DDX_Angle(dx, kCornerZenith[corner], scanCorner.zenith);
    }
    if (m_exchangeFlags & pointBits[corner]) {
      DDX_CompoundText(dx, kCornerPoints[corner], m_cornerPoints[corner], scanCorner.pointName);
    }
  }
  // The narrowing holds for one exchange only. Left in place, it would make a later load skip the
  // hidden fields, which would then show old values once the mode is switched.
  m_exchangeFlags = kEverything;
  if (dx.IsSaving()) {
    // The target row has an exchange of its own. Its failure has to be passed on to dx, or
    // UpdateData would report success with an unread target.
    if (!m_targetRow.UpdateData()) dx.Fail();
    for (int corner = 0; corner < 2; ++corner) {
      m_area.corners[corner].mode = static_cast<CornerMode>(m_cornerModes[corner].GetCurrentItemId());
    }
  }
  // Last: a button that is loaded announces its mode, which narrows the next exchange to what that mode shows.
  for (int corner = 0; corner < 2; ++corner) DDX_SimpleScrollButton(dx, kCornerModes[corner], m_cornerModes[corner]);
}

void CSurfaceScanSetupAngle::OnInitDialog() {
  CEasyTabPage::OnInitDialog();
  SetAppWindow();
  SetDlgItemText(kHorizontalUnit, GetAngleUnitName());
  SetDlgItemText(kVerticalUnit, GetAngleUnitName());
  ShowCornerControls();
}

bool CSurfaceScanSetupAngle::OnInstrumentMessage(Param code, Param) {
  // The other tab, and any screen beneath, show the target too: the event goes on to them.
  if (code == kTargetChanged) m_targetRow.UpdateData(false);
  return false;
}

// Translates the two mode buttons into exchange bits, one per corner. For each corner exactly one
// of the pair is set, so a corner is read by its angles or by its point, never by both.
void CSurfaceScanSetupAngle::SetFlagsFromModes() {
  const auto pointMode = [this](int corner) {
    return m_cornerModes[corner].GetCurrentItemId() == static_cast<int>(CornerMode::Point);
  };
  m_exchangeFlags = (pointMode(0) ? kCorner1Point : kCorner1Angles) | (pointMode(1) ? kCorner2Point : kCorner2Angles);
}

// Only visibility changes here; what was typed into a hidden field stays there. The measure button
// goes with the angles, since its shot fills those and does not name a point.
void CSurfaceScanSetupAngle::ShowCornerControls() {
  for (int corner = 0; corner < 2; ++corner) {
    const bool byPoint = m_cornerModes[corner].GetCurrentItemId() == static_cast<int>(CornerMode::Point);
    ShowDlgItem(kCornerPoints[corner], byPoint);
    for (const ControlId angles : {kCornerHorizontal[corner], kCornerZenith[corner], kCornerMeasure[corner]}) {
      ShowDlgItem(angles, !byPoint);
    }
  }
}

// The common way into Prepare and RunCheck: reads the tab, then builds the grid from m_area. An
// empty result means that the scan or check must not go on; a grid fault has by then been shown
// through Report.
std::optional<AngleGrid> CSurfaceScanSetupAngle::ReadAndPrepare() {
  SetFlagsFromModes();
  if (!UpdateData()) return std::nullopt;
  AngleGrid grid;
  const ScanGridResult result =
      PrepareAngleGrid(m_area, GetScanStation(m_setup.Job().Document()), Points(m_setup.Job()), grid);
  // The shared flag is only ever cleared here, not set, and this happens before the result is
  // judged, so it is cleared even when the grid is refused.
  if (!m_area.cornerDistancesKnown) m_setup.GetState().m_cornerDistancesKnown = false;
  if (!Report(ScanMethod::ByAngles, result)) return std::nullopt;
  return grid;
}

// Besides the sequence and the area text, chooses how the face view is laid out. Corners with
// known distances and positions span the view themselves; otherwise it is laid out around the
// station, turned to the first corner.
std::optional<PreparedScan> CSurfaceScanSetupAngle::Prepare() {
  const std::optional<AngleGrid> grid = ReadAndPrepare();
  if (!grid) return std::nullopt;
  const QString area =
      FormatResourceStringValue(kAreaText, FormatAngle(grid->horizontalSpan, 0), FormatAngle(grid->verticalSpan, 0));
  PreparedScan prepared{ScanSequence(*grid), area, ScanMethod::ByAngles};
  const auto& [first, second] = m_area.corners;
  const StakeStation station = Station(m_setup.Job());
  if (m_setup.GetState().m_cornerDistancesKnown && first.location.HasPosition() && second.location.HasPosition()) {
    prepared.faceView = ScanFaceView::BetweenCorners(first.location, second.location);
  } else {
    // The first corner's circle reading less the backsight's: a reading of 120 with the backsight
    // at 30 gives 90.
    const double rotation = first.observation.m_horizontalAngle - station.backsightCircle;
    const bool measured = IsSet(first.observation.m_horizontalDistance) &&
                          IsSet(second.observation.m_horizontalDistance) && first.location.HasPosition() &&
                          second.location.HasPosition();
    // A scale can be worked out only when both corners have a horizontal distance and a position.
    // With one of these lacking, 1.0 leaves the view unscaled.
    const double scale =
        measured ? ScanFaceView::ComputeFaceViewScale(station.occupied, rotation, first.location, second.location,
                                                      first.observation.m_reducedHorizontalAngle)
                 : 1.0;
    prepared.faceView = ScanFaceView::AroundStation(station.occupied, rotation, scale);
  }
  const double nearer = first.observation.m_reducedSlopeDistance;
  // Both corners must have a distance; if one was measured by angles alone, previewDistance keeps
  // its initial value.
  if (IsSet(nearer) && IsSet(second.observation.m_reducedSlopeDistance)) prepared.previewDistance = nearer;
  return prepared;
}

// Shoots one corner and puts its angles into m_area and the two fields, leaving the other corner
// alone. A target row that cannot be read stops it before the instrument is used.
void CSurfaceScanSetupAngle::MeasureCorner(int corner) {
  // Only the target is read: the other corner may be a point that is not named yet.
  if (!m_targetRow.UpdateData()) return;
  ScanCorner& scanCorner = m_area.corners[corner];
  if (MeasureCornerShot(m_setup.Job(), scanCorner.observation) == CornerShot::Measured) {
    scanCorner.horizontal = scanCorner.observation.m_horizontalAngle;
    scanCorner.zenith = scanCorner.observation.m_zenithAngle;
    PlayFeedbackSound(FeedbackSound::SecondError);
    // A shot that fell back to angles alone counts as measured too, but a location can be worked
    // out only with a slope distance.
    if (scanCorner.observation.m_slopeDistance >= 0) {
      scanCorner.location = LocationFromCornerShot(scanCorner.observation, Station(m_setup.Job()));
    }
  } else {
    // A cancelled shot is treated like a failed one: angles typed or measured earlier for this
    // corner are wiped too, so the corner has to be given again before the grid can use it.
    scanCorner.horizontal = scanCorner.zenith = kUnset;
    scanCorner.observation.Invalidate();
  }
  // The rest of the tab keeps what is typed in it.
  CDataExchange dx(*this, false);
  DDX_Angle(dx, kCornerHorizontal[corner], scanCorner.horizontal);
  DDX_Angle(dx, kCornerZenith[corner], scanCorner.zenith);
}

// Reads and prepares the tab anew for each check, so the directions follow what is in the fields
// now and not an earlier plan.
void CSurfaceScanSetupAngle::RunCheck(bool extents) {
  const std::optional<AngleGrid> grid = ReadAndPrepare();
  if (!grid) return;
  TurnRoundArea(extents ? AngleExtentsCheck(*grid) : AngleSpacingCheck(*grid), true);
}

void CSurfaceScanSetupAngle::CheckScanExtents() {
  RunCheck(true);
}

void CSurfaceScanSetupAngle::CheckScanSpacing() {
  RunCheck(false);
}

// The distances tab.

CSurfaceScanSetupDis::CSurfaceScanSetupDis(CSurfaceScanSetup& setup) : CEasyTabPage(kDistanceLayout), m_setup(setup) {
  const SurfaceScanValues& values = RememberedSurfaceScan();
  m_area.horizontalInterval = values.horizontalDistanceInterval;
  m_area.verticalInterval = values.verticalDistanceInterval;
  m_area.pointNames = {values.planePoint1, values.planePoint2, values.planePoint3};
  for (int index = 0; index < 3; ++index) {
    // A point may be named before it is measured and stored.
    m_pointRows[index].SetNameValidation(true, true);
    OnClick(kPlaneMeasure[index], [this, index] { MeasurePoint(index); });
  }
}

void CSurfaceScanSetupDis::DoDataExchange(CDataExchange& dx) {
  CEasyTabPage::DoDataExchange(dx);
  for (int index = 0; index < 3; ++index) {
    DDX_Dialog(dx, kPlanePoints[index], m_pointRows[index]);
    DDX_CompoundText(dx, kPlanePoints[index], m_pointRows[index], m_area.pointNames[index]);
  }
  DDX_CompoundControl(dx, kTarget, m_targetRow);
  DDX_TextDouble(dx, kPlaneHorizontalInterval, m_area.horizontalInterval);
  DDV_MinMaxDouble(dx, m_area.horizontalInterval, kLeastDistanceInterval, kGreatestInterval);
  DDX_TextDouble(dx, kPlaneVerticalInterval, m_area.verticalInterval);
  DDV_MinMaxDouble(dx, m_area.verticalInterval, kLeastDistanceInterval, kGreatestInterval);
  if (dx.IsSaving() && !m_targetRow.UpdateData()) dx.Fail();
}

void CSurfaceScanSetupDis::OnInitDialog() {
  CEasyTabPage::OnInitDialog();
  SetAppWindow();
  SetDlgItemText(kPlaneHorizontalUnit, GetDistanceUnitName());
  SetDlgItemText(kPlaneVerticalUnit, GetDistanceUnitName());
}

bool CSurfaceScanSetupDis::OnInstrumentMessage(Param code, Param) {
  // The other tab, and any screen beneath, show the target too: the event goes on to them.
  if (code == kTargetChanged) m_targetRow.UpdateData(false);
  return false;
}

// As on the angles tab, an empty result tells the caller to stop. All three point rows are read
// here, unlike in MeasurePoint, because the plane needs each of them.
std::optional<DistanceGrid> CSurfaceScanSetupDis::ReadAndPrepare() {
  if (!UpdateData()) return std::nullopt;
  DistanceGrid grid;
  if (!Report(ScanMethod::ByDistances,
              PrepareDistanceGrid(m_area, GetScanStation(m_setup.Job().Document()), Points(m_setup.Job()), grid))) {
    return std::nullopt;
  }
  return grid;
}

std::optional<PreparedScan> CSurfaceScanSetupDis::Prepare() {
  const std::optional<DistanceGrid> grid = ReadAndPrepare();
  if (!grid) return std::nullopt;
  // The size is taken from two neighbouring sides, corner 0 to 1 and corner 1 to 2. Only the
  // second figure carries the unit, so the text names it once.
  const QString area =
      FormatResourceStringValue(kAreaText, FormatOffsetDistance(grid->corners[0].SlopeDistanceTo(grid->corners[1])),
                                FormatOffsetDistance(grid->corners[1].SlopeDistanceTo(grid->corners[2]), kWithUnit));
  PreparedScan prepared{ScanSequence(*grid, Station(m_setup.Job())), area, ScanMethod::ByDistances};
  prepared.faceView = ScanFaceView::BetweenCorners(grid->corners[0], grid->corners[1]);
  return prepared;
}

// Measures one plane point and stores it in the job under the name in its row. The name and
// observation are references into m_area, so each outcome below changes what the next
// ReadAndPrepare works with.
void CSurfaceScanSetupDis::MeasurePoint(int index) {
  // Only this point's row and the target are read: the other points may not be named yet.
  CCompoundExistingPointControlSmall& row = m_pointRows[index];
  // Evaluated from left to right: the station set-up is asked for only when the row and the target
  // could both be read.
  if (!row.UpdateData() || !m_targetRow.UpdateData() || !EnsureStationSetup(true)) return;
  QString& name = m_area.pointNames[index];
  name = row.m_strText;
  CShotData& observation = m_area.observations[index];
  CActionDialog progress;
  bool measured = false;
  if (progress.RunAction(InstrumentAction::Measuring, true)) {
    std::ignore = EnsureTargetSelected(m_setup.Job().Setup());
    observation = CShotData(kShotEverything);
    const Clock::time_point start = Clock::now();
    bool timedOut = false;
    if (iShotAsync(iGetInstrument(), kShotEverything)) {
      if (!WaitWhileOpen(progress, std::nullopt, timedOut)) {
        // False only when nothing was waiting to be cancelled.
        std::ignore = iCancelWait(iGetInstrument());
      } else {
        progress.Close();
        measured = CCorvaneApp::GetShotData(observation);
        if (measured) {
          // Only shots that gave data are recorded. OnWizardNext draws its time estimate from the
          // same ScanTimings, so failed or cancelled shots do not enter it.
          ScanTimings::Program().Record(ScanTimings::Kind::Shot, start, Clock::now());
        } else {
          PlayFeedbackSound(FeedbackSound::Error);
          MessageBoxByIdType(kNoDistance, MessageStyle::Error);
        }
      }
    }
  }
  if (measured) {
    // The point is stored before the scan uses it, so that the plane is made of the job's own points.
    CNewTrssPoint builder(m_setup.Job().Document(), name, LoadResourceString(kPlanePointDescriptions[index]),
                          observation);
    builder.m_target = m_setup.Job().Setup().GetCurrentTarget();
    builder.m_layerId =
        m_setup.Job().Document().GetLayerDatabase().GetLayerIdByName(RememberedLayerNames().surfaceScan);
    // The prompts are cleared first, then name and description alone are switched on, so the
    // surveyor is asked for these two whatever the builder's defaults are.
    builder.m_prompts = {};
    builder.m_prompts.name = builder.m_prompts.description = true;
    const Clock::time_point start = Clock::now();
    const CPointRecord* point = JobPointStore(m_setup.Job().Document()).PromptForPointData(builder)
                                    ? JobPointStore(m_setup.Job().Document()).StorePoint(builder)
                                    : nullptr;
    // Null when the surveyor turned down the prompt or the point could not be stored. The
    // observation is then dropped, as no stored point stands behind it, but the typed name stays
    // for another try.
    if (point) {
      ScanTimings::Program().Record(ScanTimings::Kind::Store, start, Clock::now());
      // Taken back from the stored record, because the name may have been changed in the prompt;
      // the row and the grid must refer to the point as it is in the job.
      name = point->GetName();
    } else {
      observation.Invalidate();
      PlayFeedbackSound(FeedbackSound::Warning);
    }
  } else {
    // Reached when the shot could not be started, failed or was cancelled. The row is emptied as
    // well, so that a name is not left there as though its point had just been measured.
    name.clear();
    observation.Invalidate();
  }
  // The rest of the tab keeps what is typed in it.
  row.SetPointName(name);
}

void CSurfaceScanSetupDis::RunCheck(bool extents) {
  const std::optional<DistanceGrid> grid = ReadAndPrepare();
  if (!grid) return;
  const StakeStation station = Station(m_setup.Job());
  // The laser comes on after the first hold here, whereas the angles tab has it on as soon as the
  // first turn ends.
  TurnRoundArea(extents ? PlaneExtentsCheck(*grid, station) : PlaneSpacingCheck(*grid, station), false);
}

void CSurfaceScanSetupDis::CheckScanExtents() {
  RunCheck(true);
}

void CSurfaceScanSetupDis::CheckScanSpacing() {
  RunCheck(false);
}

// The page.

CSurfaceScanSetup::CSurfaceScanSetup(CSurfaceScanWizard& wizard, CSurfaceScanDataManager& state)
    : CWizardCEPage(kLayout), m_wizard(wizard), m_state(state), m_angleTab(*this), m_distanceTab(*this) {
  ShowSettingsButton();
  // The index follows the order of the combo's items: 0 for distances, 1 for angles. A remembered
  // number other than that of ByAngles selects distances.
  m_methodIndex = RememberedSurfaceScan().method == static_cast<int>(ScanMethod::ByAngles) ? 1 : 0;
  OnSelect(kMethod, [this] { OnMethodChosen(); });
  OnClick(kSpacingCheck, [this] { RunCheck(false); });
  OnClick(kExtentsCheck, [this] { RunCheck(true); });
}

const JobHandle& CSurfaceScanSetup::Job() const {
  return m_wizard.Job();
}

// Saves the settings however the wizard ends, since it runs whenever the page goes. The tabs are
// members and still alive in this body. What is saved is m_area as last exchanged or measured;
// text typed but never read is not included. Corner modes and observations are not kept.
CSurfaceScanSetup::~CSurfaceScanSetup() {
  SurfaceScanValues& values = RememberedSurfaceScan();
  values.method = m_methodIndex;
  values.horizontalAngleInterval = m_angleTab.m_area.horizontalInterval;
  values.verticalAngleInterval = m_angleTab.m_area.verticalInterval;
  values.horizontalDistanceInterval = m_distanceTab.m_area.horizontalInterval;
  values.verticalDistanceInterval = m_distanceTab.m_area.verticalInterval;
  values.planePoint1 = m_distanceTab.m_area.pointNames[0];
  values.planePoint2 = m_distanceTab.m_area.pointNames[1];
  values.planePoint3 = m_distanceTab.m_area.pointNames[2];
  const auto& corners = m_angleTab.m_area.corners;
  values.cornerPoint1 = corners[0].pointName;
  values.cornerPoint2 = corners[1].pointName;
  values.horizontalAngle1 = corners[0].horizontal;
  values.zenithAngle1 = corners[0].zenith;
  values.horizontalAngle2 = corners[1].horizontal;
  values.zenithAngle2 = corners[1].zenith;
}

void CSurfaceScanSetup::DoDataExchange(CDataExchange& dx) {
  CWizardCEPage::DoDataExchange(dx);
  DDX_EasyTab(dx, kTabs, m_tabs);
  DDX_ComboIndex(dx, kMethod, m_methodIndex);
}

void CSurfaceScanSetup::OnInitDialog() {
  SetWindowText(LoadResourceString(kTitle));
  // The two items have to be in the list before an index can select one of them, and their order
  // must match the 0 and 1 set in the constructor.
  auto& methods = Item<CCustomComboBox>(kMethod);
  methods.ResetContent();
  methods.AddString(LoadResourceString(kByDistances));
  methods.AddString(LoadResourceString(kByAngles));
  CWizardCEPage::OnInitDialog();
  m_tabs.SetValidateOnPageChange(TabValidation::SelectedPage);
  m_tabs.AddPage({}, m_distanceTab);
  m_tabs.AddPage({}, m_angleTab);
  SelectMethodTab();
}

void CSurfaceScanSetup::OnMethodChosen() {
  // The tab that is left keeps what was typed in it, read or not.
  m_methodIndex = std::max(0, Item<CCustomComboBox>(kMethod).GetCurSel());
  SelectMethodTab();
}

void CSurfaceScanSetup::SelectMethodTab() {
  if (GetMethod() == ScanMethod::ByAngles) {
    m_tabs.SelectPage(m_angleTab);
  } else {
    m_tabs.SelectPage(m_distanceTab);
  }
}

// The page's own fields are read first, then the instrument is tested, so one that cannot turn is
// refused before the chosen tab builds its grid.
void CSurfaceScanSetup::RunCheck(bool extents) {
  if (!UpdateData() || !CheckScanningInstrument()) return;
  if (GetMethod() == ScanMethod::ByAngles) {
    extents ? m_angleTab.CheckScanExtents() : m_angleTab.CheckScanSpacing();
  } else {
    extents ? m_distanceTab.CheckScanExtents() : m_distanceTab.CheckScanSpacing();
  }
}

std::optional<PreparedScan> CSurfaceScanSetup::Prepare() {
  return GetMethod() == ScanMethod::ByAngles ? m_angleTab.Prepare() : m_distanceTab.Prepare();
}

PageChoice CSurfaceScanSetup::OnWizardNext() {
  CSurfaceScanStats& stats = m_wizard.GetStatsPage();
  // Cleared before anything is read, so that an attempt which fails below does not leave the
  // figures of an earlier plan on the stats page.
  stats.ClearPlan();
  stats.SetStorePointName(
      m_wizard.Job().Document().GetNextPointName(m_wizard.Job().Document().NextNames().currentPoint));
  // A field that cannot be read has said so itself.
  if (!UpdateData()) return kStayOnPage;
  // Used here only for its figures: the prepared scan is dropped when this method returns, and the
  // stats page gets texts and an estimate, not the sequence.
  const std::optional<PreparedScan> prepared = Prepare();
  if (!prepared) return kStayOnPage;
  const int points = prepared->sequence.Count();
  const QString count =
      FormatResourceStringValue(kCountText, points, prepared->sequence.Rows(), prepared->sequence.Columns());
  // Storing is passed to the estimate along with the number of points, so the time shown depends
  // on whether points are to be stored.
  const bool storing = RememberedSurfaceScan().storePoints;
  stats.ShowPlan(prepared->areaText, count,
                 FormatScanDuration(ScanTimings::Program().EstimateSeconds(points, storing)));
  return kAdjacentPage;
}

}  // namespace corvane
