/*
 * Runs a two-page wizard that turns an instrument's continuous shots into stored points. The setup
 * page gathers description, first name, trigger and amount; the collect page keeps a reference to
 * it and reads them there. A timer drives the collect page: a tick refreshes shot, map and
 * progress, then asks whether the trigger has passed and, if so, stores a point. The held shot is
 * stored when usable; otherwise the continuous shots are cancelled, one fresh shot is taken and
 * they are started again. Each stored point sets the time and position from which the next trigger
 * is judged, and passes the next name back to the setup page.
 */
#include "corvane/routines/ui/auto_collect.h"

#include <cmath>

#include "corvane/controls/action_dialog.h"
#include "corvane/core/units.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/ui/distance_fields.h"
#include "corvane/format/ui/ensure_station_setup.h"
#include "corvane/format/ui/plain_fields.h"
#include "corvane/frame/application.h"
#include "corvane/jobdata/builders/new_trss_point.h"
#include "corvane/jobdata/description_database.h"
#include "corvane/jobdata/feature_code_info.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/map/ui/map_button.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/robotic/gnss_assist_feed.h"
#include "corvane/robotic/ui/link_recovery.h"
#include "corvane/routines/ui/station_setup_command.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/settings/ui/program_settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/results/ui/result_list.h"
#include "corvane/setup/station_readings.h"
#include "corvane/setup/ui/point_description.h"
#include "framework/angles.h"
#include "framework/run_memory.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/message_box.h"
#include "instruments/instruments.h"
#include "platform/color.h"
#include "platform/system/messages.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

constexpr DialogId kSetupLayout{2164};
constexpr DialogId kCollectLayout{2166};

// The setup page.
constexpr ControlId kTarget{2953};
constexpr ControlId kSetupText{465};
constexpr ControlId kDescription{456};
constexpr ControlId kFirstPoint{446};
constexpr ControlId kAmount{520};
constexpr ControlId kTrigger{531};
constexpr ControlId kSecondsUnit{4076};
constexpr ControlId kStationSetup{334};

// The collect page.
constexpr ControlId kHorizontalAngle{924};
constexpr ControlId kZenithAngle{880};
constexpr ControlId kSlopeDistance{925};
constexpr ControlId kStatus{662};
constexpr ControlId kBattery{663};
constexpr ControlId kLink{665};
constexpr ControlId kFirstPointText{490};
constexpr ControlId kNextPoint{1714};
constexpr ControlId kProgress{1716};
constexpr ControlId kMap{536};
constexpr ControlId kStartStop{1715};
constexpr ControlId kStoreNow{1713};

constexpr TextId kTitle{1689};
constexpr TextId kNeedsElevations{7634};
constexpr TextId kShotFailed{3253};
constexpr TextId kNoDistance{3090};
constexpr TextId kNoDistanceLive{1199};
constexpr TextId kLinkStatus{1198};
constexpr TextId kNoStatus{2474};
constexpr TextId kRemainingElevation{8924};
constexpr TextId kPointsStored{5255};
constexpr TextId kElapsed{3357};
constexpr TextId kTravelled{3212};
constexpr TextId kSpeed{1117};
constexpr TextId kDirection{3148};
constexpr TextId kNextPointText{8923};
constexpr TextId kStart{1121};
constexpr TextId kStop{1122};

// These three are event codes, compared with the code that OnInstrumentMessage receives.
constexpr int kTargetChanged = 18;
constexpr int kTargetLost = 15;
constexpr int kSearchWanted = 16;
constexpr auto kTick = 200ms;
constexpr auto kProgressEvery = 500ms;
constexpr auto kStatusEvery = 1s;
constexpr auto kBatteryEvery = 60s;
constexpr auto kShotTooOld = 5s;
constexpr auto kSearchWarning = 10s;
// Together with the number of polls this bounds the wait for a first shot: 20 polls of 100 ms make
// two seconds at most.
constexpr auto kShotPoll = 100ms;
constexpr int kShotPolls = 20;
constexpr int kNoDistanceWarning = 5;
/// Three inches: movement below it is noise in the speed, the direction and the prediction.
constexpr double kLeastMovement = 0.0762;
constexpr double kSightWithoutBacksight = 100;
constexpr int kMostSeconds = 3600;
// Both distance limits are in the user's display unit, not in metres; the setup page converts the
// metres before it compares them.
constexpr double kLeastDistance = 0.1;
constexpr double kMostDistance = 10000;
// Tested against a shot's flags: a held shot with none of these bits set is not stored, and a
// fresh one is taken in its place.
constexpr std::uint32_t kDistanceBits = 0x1C;
constexpr ColorRef kPrismColour = MakeColor(255, 0, 0);
constexpr ColorRef kPredictionColour = MakeColor(0, 0, 255);

/// What the collection remembers for its next run while the program runs.
struct RememberedTrigger {
  int interval = 0;
  double distance = 0;
  int method = 0;
};

// Before the first run the values are zero, so the trigger starts as Time with an amount of 0,
// which the range check refuses until the user enters one.
RememberedTrigger& Remembered() {
  static framework::RunMemory<RememberedTrigger> remembered;
  return *remembered;
}

bool Can(InstCaps capability) {
  return iGetCaps(iGetInstrument(), capability) != 0;
}

double Seconds(Clock::duration duration) {
  return std::chrono::duration<double>(duration).count();
}

bool StartContinuousMeasuring() {
  return CCorvaneApp::StartContinuousShot(kShotEverything, 0, true);
}

}  // namespace

// The setup page.

CAutoCollectSetup::CAutoCollectSetup(const JobHandle& job)
    : CWizardCEPage(kSetupLayout),
      m_description(RememberedRowText(job.Document().NextNames())),
      m_pointName(job.Document().GetNextPointName(job.Document().NextNames().currentPoint)),
      m_job(job),
      m_pointRow(m_pointName),
      m_interval(Remembered().interval),
      m_distance(Remembered().distance),
      m_method(Remembered().method) {
  // A first name that is already in the job is not refused outright: the row offers to overwrite
  // that point by the measurement.
  m_pointRow.m_takenName = TakenName::OfferOverwriteByMeasurement;
  OnClick(kStationSetup, [this] { OnStationSetup(); });
  OnSelect(kTrigger, [this] { OnTriggerChosen(); });
}

// One amount field serves two members: whole seconds for the Time trigger, a distance for the
// other two. The trigger is exchanged before the amount because it decides which member the field
// is read into and which limits apply.
void CAutoCollectSetup::DoDataExchange(CDataExchange& dx) {
  CWizardCEPage::DoDataExchange(dx);
  DDX_CompoundControl(dx, kTarget, m_targetRow);
  DDX_Text(dx, kSetupText, m_setupText);
  DDX_SmartDescription(dx, kDescription, m_descriptionRow, m_description);
  DDX_CompoundText(dx, kFirstPoint, m_pointRow, m_pointName);
  DDX_ComboIndex(dx, kTrigger, m_method);
  if (GetTrigger() == AutoCollectTrigger::Time) {
    DDX_TextInt(dx, kAmount, m_interval);
    if (dx.IsSaving()) DDV_MinMaxInt(dx, m_interval, 1, kMostSeconds);
  } else {
    DDX_Distance(dx, kAmount, m_distance);
    // The member is in metres and the limits in display units, so the value is converted for the
    // check only.
    if (dx.IsSaving()) DDV_MinMaxDouble(dx, MetersToDisplayDistance(m_distance), kLeastDistance, kMostDistance);
  }
  ShowDlgItem(kSecondsUnit, GetTrigger() == AutoCollectTrigger::Time);
  // Kept on saving only, so that loading the controls does not touch what the next run starts
  // with.
  if (dx.IsSaving()) Remembered() = {m_interval, m_distance, m_method};
}

bool CAutoCollectSetup::IsPageAvailable(bool forward) {
  SetAppWindow();
  // Coming back from the collect page, the first point name may have moved on with the points
  // stored there, so the controls are loaded again from the members.
  if (!forward) LoadControls();
  RefreshSetupText();
  return true;
}

void CAutoCollectSetup::RefreshSetupText() {
  m_setupText = GetCurrentSetupText(m_job.Setup(), false);
  SetDlgItemText(kSetupText, m_setupText);
}

// The station setup is settled first, then the fields are saved and checked, and only then is the
// trigger compared with the setup, since UpdateData is what brings the chosen trigger up to date.
PageChoice CAutoCollectSetup::OnWizardNext() {
  if (!EnsureStationSetup(false)) return kStayOnPage;
  if (!UpdateData()) return kStayOnPage;
  // In a horizontal-only setup PrismPosition leaves the vertical distance out, so there would be
  // no height change to trigger on.
  if (GetTrigger() == AutoCollectTrigger::Elevation && m_job.Setup().IsHorizontalOnlySetup()) {
    MessageBoxByIdType(kNeedsElevations, MessageStyle::Error);
    return kStayOnPage;
  }
  return kAdjacentPage;
}

bool CAutoCollectSetup::CanCloseAll(bool opening) {
  // Points may have been stored while something else was open over this page. The name is asked
  // for again and the row is touched only if it differs.
  if (!opening) {
    const QString next = m_job.Document().GetNextPointName(m_pointName);
    if (next != m_pointName) {
      m_pointName = next;
      m_pointRow.SetPointName(next);
    }
  }
  return true;
}

bool CAutoCollectSetup::OnInstrumentMessage(Param code, Param /*value*/) {
  if (code.As<int>() == kTargetChanged) m_targetRow.UpdateData(false);
  return false;
}

void CAutoCollectSetup::OnStationSetup() {
  RunStationSetupFromRoutine(m_job);
  RefreshSetupText();
}

// Takes the new trigger straight from the combo box, without saving the other fields. Loading the
// controls then puts the amount that belongs to this trigger into the shared field, so an amount
// typed but not yet saved is replaced.
void CAutoCollectSetup::OnTriggerChosen() {
  m_method = Item<CCustomComboBox>(kTrigger).GetCurSel();
  ShowDlgItem(kSecondsUnit, GetTrigger() == AutoCollectTrigger::Time);
  RefreshSetupText();
  LoadControls();
}

// The collect page.

CAutoCollectCollect::CAutoCollectCollect(CAutoCollectSetup& setup)
    : CWizardCEPage(kCollectLayout),
      m_setup(setup),
      m_map(std::make_unique<CMiniPreviewMapCtrl>()),
      m_progress(std::make_unique<CResultListControl>()),
      m_shot(kShotEverything) {
  OnClick(kStartStop, [this] { OnStartStop(); });
  OnClick(kStoreNow, [this] { StoreNow(); });
  // The timer's ticks arrive as window messages, so OnTick runs on the dialog's own message loop,
  // and also whenever a nested loop pumps messages.
  OnMessage(kMsgPreciseTick, [this] {
    OnTick();
    return true;
  });
}

// Defined here because the header only forward-declares the map and list classes, and their
// unique_ptr members need the complete types to delete them.
CAutoCollectCollect::~CAutoCollectCollect() = default;

void CAutoCollectCollect::DoDataExchange(CDataExchange& dx) {
  CWizardCEPage::DoDataExchange(dx);
  DDX_Control(dx, kMap, *m_map);
  DDX_ResultList(dx, kProgress, *m_progress);
}

void CAutoCollectCollect::OnInitDialog() {
  SetAppWindow();
  m_progress->SetTwoColumns();
  CWizardCEPage::OnInitDialog();
}

// The collection is ended before the live updates, while the buttons that StopCollecting changes
// still exist; the base class comes last.
void CAutoCollectCollect::OnDestroy() {
  StopCollecting();
  StopLiveUpdates();
  CWizardCEPage::OnDestroy();
}

// Takes over the name from the setup page, rebuilds the rows for the chosen trigger and starts the
// live display. Storing by hand stays disabled until a collection has started.
bool CAutoCollectCollect::IsPageAvailable(bool /*forward*/) {
  m_pointName = m_setup.m_pointName;
  BuildProgressRows();
  SetDlgItemText(kFirstPointText, m_pointName);
  SetDlgItemText(kStartStop, LoadResourceString(kStart));
  StartLiveUpdates();
  EnableDlgItem(kStoreNow, false);
  return true;
}

PageChoice CAutoCollectCollect::OnWizardBack() {
  StopLiveUpdates();
  return CWizardCEPage::OnWizardBack();
}

// Refuses while a collection runs, so nothing can open over it. Otherwise the instrument is
// released on opening and the live updates start again on return.
bool CAutoCollectCollect::CanCloseAll(bool opening) {
  if (opening) {
    if (m_collecting) return false;
    StopLiveUpdates();
    return true;
  }
  StartLiveUpdates();
  return true;
}

// Does nothing when the timer already runs, so callers need not check. The timer starts last,
// after the wait for a first shot, so the first tick usually has something to show.
void CAutoCollectCollect::StartLiveUpdates() {
  if (m_timer.IsRunning()) return;
  // Clearing the position keeps the stretch walked while the updates were off from being added to
  // the distance travelled as one long step.
  m_currentPosition = CLocation::InitNull();
  m_haveShot = false;
  const InstrumentHandle instrument = iGetInstrument();
  std::ignore = iSetToFastEdmMode(instrument);  // the shots come in either mode
  // Without continuous shots there is no shot held, and the store takes a fresh one, which reports its own failure.
  std::ignore = StartContinuousMeasuring();
  for (int poll = 0; poll < kShotPolls && !CCorvaneApp::GetShotDataContinuous(m_shot); ++poll) Clock::Sleep(kShotPoll);
  m_timer.Start(this, kTick);
}

// The running timer also marks that continuous shots are on, so a second call returns early and
// cancels no other operation.
void CAutoCollectCollect::StopLiveUpdates() {
  if (!m_timer.IsRunning()) return;
  m_timer.Stop();
  CCorvaneApp::CancelAsyncOperation(true);
}

bool CAutoCollectCollect::IsBusy() const {
  return iWaitingForAsyncOp(iGetInstrument());
}

// Refreshes the display before it judges the trigger, so the decision rests on the newest
// position. The link is checked last and only when the instrument is not busy. If reconnecting
// fails, the collection ends, an error sounds and the wizard closes as cancelled.
void CAutoCollectCollect::OnTick() {
  // Storing can pump messages while it waits for a shot, so a tick may arrive in the middle of it;
  // it must neither change the held shot nor start another store.
  if (m_storing) return;
  UpdateLiveDisplay();
  if (m_collecting && TriggerHasPassed()) StoreNow();
  const InstrumentHandle instrument = iGetInstrument();
  if (iWaitingForAsyncOp(instrument) || !HasLostRoboticLink(instrument)) return;
  // The collection goes on where it was once the link is back.
  StopLiveUpdates();
  if (ReconnectRoboticInstrument()) return StartLiveUpdates();
  StopCollecting();
  PlayFeedbackSound(FeedbackSound::Error);
  if (CWizardCE* wizard = GetWizard()) wizard->EndDialog(DialogResult::Cancel);
}

// The amount must be exceeded, not just reached. With an interval of 5 s and ticks 200 ms apart, a
// point follows on the first tick later than 5 s after the last store. The other triggers need
// both a current and a stored position, so they wait while the prism has no distance.
bool CAutoCollectCollect::TriggerHasPassed() const {
  switch (m_setup.GetTrigger()) {
    case AutoCollectTrigger::Time:
      return Clock::now() - m_lastStoreTime > std::chrono::seconds(m_setup.GetIntervalSeconds());
    case AutoCollectTrigger::Distance:
      return m_currentPosition.HasPosition() && m_lastStoredPosition.HasPosition() &&
             m_currentPosition.HorizontalDistanceTo(m_lastStoredPosition) > m_setup.GetDistance();
    case AutoCollectTrigger::Elevation:
      // The absolute value lets a descent trigger as well as a climb: with 0.5 m set, going from
      // 12.0 to 11.4 passes.
      return m_currentPosition.HasPosition3D() && m_lastStoredPosition.HasElevation() &&
             std::abs(m_currentPosition.z - m_lastStoredPosition.z) > m_setup.GetDistance();
  }
  return false;
}

// Computes the prism's grid position from the station, the backsight orientation and the reduced
// shot. Without an occupied point it gives a null location, so callers test the station or the
// result before use.
CLocation CAutoCollectCollect::PrismPosition(const CShotData& shot) const {
  const CurrentSetup& setup = m_setup.Job().Setup();
  const CPointRecord* station = setup.GetOccupiedPoint();
  if (!station) return CLocation::InitNull();
  // The reading is taken off the sum of backsight azimuth and circle, so a larger reading gives a
  // smaller direction. With azimuth 10°, circle 0° and reading 30° the sum is -20°, which mod2PI
  // brings round to 340°.
  const double direction =
      mod2PI(setup.GetBacksightAzimuth() + setup.GetBacksightCircle() - shot.m_reducedHorizontalAngle);
  const CLocation from = station->GetGridLocation();
  if (setup.IsHorizontalOnlySetup()) return from.PointAtDirectionDistance(direction, shot.m_horizontalDistance, false);
  // The height passed is relative to the station point: with the instrument at 1.600, a vertical
  // distance of 0.400 and the target at 1.800 it is 0.200.
  return from.PointAtDirectionDistanceHeight(
      direction, shot.m_horizontalDistance,
      setup.GetInstrumentHeight() + shot.m_verticalDistance - setup.GetTargetHeight());
}

// Redraws the preview from nothing on each tick: station setup, points of this collection, the
// sight to the prism, then the predicted way to the next point. The zoom comes last so that it
// takes in all of them.
void CAutoCollectCollect::UpdateLiveDisplay() {
  if (IsBusy() && !m_timer.IsRunning()) return;
  m_map->ClearPreviewAndRedraw(true);
  DrawStationSetupOnMap(*m_map, true);
  for (const CPointRecord* point : m_collected) m_map->AddPreviewLocation(point->GetGridLocation(), {});

  CShotData latest(kShotEverything);
  const bool fetched = CCorvaneApp::GetShotDataContinuous(latest);
  if (fetched) {
    // The GNSS assist pairs each tracked position of the prism with the receiver's of the same moment.
    FeedGpsAssistFromTracking(m_setup.Job().Setup(), latest, /*isShot=*/false, /*countUnusable=*/true);
    m_shot = latest;
    m_haveShot = true;
    m_lastGoodShot = Clock::now();
  } else {
    // A short gap leaves the last readings on screen; after five seconds dashes replace them. The
    // warning sounds once, is held back for ten seconds after a search, and is armed again when a
    // distance arrives.
    if (Clock::now() - m_lastGoodShot > kShotTooOld) {
      for (const ControlId id : {kHorizontalAngle, kSlopeDistance, kZenithAngle}) SetDlgItemText(id, "---");
      if (!m_warned && Clock::now() - m_lastSearch > kSearchWarning) {
        PlayFeedbackSound(FeedbackSound::Warning);
        m_warned = true;
      }
    }
    // StoreNow then takes a fresh shot instead of storing the old one, even though that one is
    // still drawn.
    m_haveShot = false;
  }
  ShowShot(fetched);
  ShowInstrumentState();
  UpdateProgress();
  if (m_predictedPosition.HasPosition() && m_currentPosition.HasPosition()) {
    m_map->AddPreviewLine(std::make_unique<CLineSegment>(m_currentPosition, m_predictedPosition), kPredictionColour, 1,
                          true);
    m_map->AddPreviewLocation(m_predictedPosition, {});
  }
  m_map->ZoomToPreviewExtents(false);
}

// Without a new shot the texts stay and the held one is drawn again; the position is unchanged, so
// nothing is added to the distance travelled.
void CAutoCollectCollect::ShowShot(bool fetched) {
  const CPointRecord* station = m_setup.Job().Setup().GetOccupiedPoint();
  if (fetched) {
    SetDlgItemText(kHorizontalAngle, FormatAngle(m_shot.m_reducedHorizontalAngle, kSettingsDecimals));
    SetDlgItemText(kZenithAngle, FormatAngleDefault(m_shot.m_reducedZenithAngle));
    if (m_shot.m_reducedSlopeDistance > 0) {
      SetDlgItemText(kSlopeDistance, FormatOffsetDistance(m_shot.m_reducedSlopeDistance));
      m_warned = false;
    } else {
      SetDlgItemText(kSlopeDistance, LoadResourceString(kNoDistanceLive));
      if (++m_noDistanceTicks == kNoDistanceWarning) PlayFeedbackSound(FeedbackSound::Warning);
      if (station) {
        const CurrentSetup& setup = m_setup.Job().Setup();
        const CPointRecord* backsight = setup.BacksightRecordExists() ? setup.GetBacksightPoint() : nullptr;
        // Without a distance the prism cannot be placed, so only the line of sight is drawn, as
        // long as the backsight is away, or 100 where there is no backsight point.
        const double length = backsight ? station->GetGridLocation().HorizontalDistanceTo(backsight->GetGridLocation())
                                        : kSightWithoutBacksight;
        const double direction =
            mod2PI(setup.GetBacksightAzimuth() + setup.GetBacksightCircle() - m_shot.m_reducedHorizontalAngle);
        const CLocation from = station->GetGridLocation();
        m_map->AddPreviewLine(std::make_unique<CLineSegment>(from, from.PointAtDirectionDistance(direction, length)),
                              kPrismColour, 1, true);
      }
      // With no position the Distance and Elevation triggers cannot pass, and the next good shot
      // starts afresh instead of counting the gap as a step.
      m_currentPosition = CLocation::InitNull();
    }
  }
  if (!station || !(m_shot.m_reducedSlopeDistance > 0)) return;
  const CLocation prism = PrismPosition(m_shot);
  m_map->AddPreviewLine(std::make_unique<CLineSegment>(station->GetGridLocation(), prism), kPrismColour, 2);
  m_map->AddPreviewLocation(prism, {});
  if (m_currentPosition.HasPosition()) {
    const double step = m_currentPosition.HorizontalDistanceTo(prism);
    // Small steps are left out so that scatter between shots does not add up while the prism
    // stands still.
    if (step > kLeastMovement) m_travelled += step;
  }
  if (fetched) m_currentPosition = prism;
}

// Battery and link are queried once a minute and the status once a second, because this runs on
// every tick. The query times start an hour in the past, so the first tick fills all the fields.
void CAutoCollectCollect::ShowInstrumentState() {
  const InstrumentHandle instrument = iGetInstrument();
  const Clock::time_point now = Clock::now();
  if (now - m_lastBatteryQuery > kBatteryEvery) {
    m_lastBatteryQuery = now;
    SetDlgItemText(kBattery, iGetBatteryStatus(instrument));
    SetDlgItemText(kLink, Can(InstCaps::LinkStatus) ? FormatResourceStringValue(kLinkStatus, iGetLinkStatus(instrument))
                                                    : QString());
  }
  if (now - m_lastStatusQuery > kStatusEvery) {
    m_lastStatusQuery = now;
    // An empty status is the instrument's own, as while it locks on; only without an instrument is there none to read.
    SetDlgItemText(kStatus, instrument ? iGetStatus(instrument) : LoadResourceString(kNoStatus));
  }
}

// The order of these rows is the order in which UpdateProgress writes its values; a row added or
// moved here must be added or moved there too.
void CAutoCollectCollect::BuildProgressRows() {
  m_progress->DeleteAllLines();
  if (m_setup.GetTrigger() == AutoCollectTrigger::Elevation) m_progress->AddLine(kRemainingElevation);
  for (const TextId label : {kPointsStored, kElapsed, kTravelled, kSpeed, kDirection}) m_progress->AddLine(label);
  m_progress->AutoSizeColumns();
}

// Works out speed, direction and the rest of the way to the next trigger from the last stored
// point and the current position. It runs only during a collection and at most twice a second.
void CAutoCollectCollect::UpdateProgress() {
  const Clock::time_point now = Clock::now();
  if (!m_collecting || now - m_lastProgressUpdate < kProgressEvery) return;
  m_lastProgressUpdate = now;
  // Measured to the last good shot and not to now, because the current position dates from that
  // shot. With 6 m covered in 4 s the speed is 1.5 m/s. Right after a store the difference can be
  // negative, and then nothing timed is shown.
  const double seconds = Seconds(m_lastGoodShot - m_lastStoreTime);
  const bool timed = seconds > Seconds(kProgressEvery);
  double moved = 0;
  double direction = kUnset;
  double speed = -1;
  double rise = 0;
  double verticalSpeed = 0;
  const bool positions = m_lastStoredPosition.HasPosition() && m_currentPosition.HasPosition();
  if (positions) {
    const Inverse leg = m_lastStoredPosition.InverseTo(m_currentPosition);
    moved = leg.distance;
    direction = leg.direction;
    if (timed && moved > kLeastMovement) speed = moved / seconds;
    if (m_lastStoredPosition.HasElevation() && m_currentPosition.HasElevation()) {
      rise = m_currentPosition.z - m_lastStoredPosition.z;
      if (timed && std::abs(rise) > kLeastMovement) verticalSpeed = rise / seconds;
    }
  }

  QString next;
  double predictedDistance = kUnset;
  switch (m_setup.GetTrigger()) {
    case AutoCollectTrigger::Time:
      if (timed) {
        // With an interval of 10 s and 4 s gone, 6 s remain; at 1.5 m/s the next point is expected
        // 9 m ahead. The seconds are rounded up for the text only.
        const double remaining = std::max(0.0, m_setup.GetIntervalSeconds() - seconds);
        next = FormatResourceStringValue(kNextPointText, QString::number(static_cast<int>(std::ceil(remaining))));
        if (speed > 0) predictedDistance = remaining * speed;
      }
      break;
    case AutoCollectTrigger::Distance:
      if (moved > kLeastMovement) {
        const double remaining = std::max(0.0, m_setup.GetDistance() - moved);
        next = FormatResourceStringValue(kNextPointText, FormatDistance(remaining));
        predictedDistance = remaining;
      }
      break;
    case AutoCollectTrigger::Elevation:
      if (std::abs(rise) > kLeastMovement) {
        // The remainder takes the sign of the movement, so a descent shows a negative value.
        const double remaining = std::copysign(m_setup.GetDistance() - std::abs(rise), rise);
        next = FormatResourceStringValue(kNextPointText, FormatVerticalDistance(remaining));
        // Assumes the slope stays as it has been: after 6 m with a rise of -0.5 and -1.5 still to
        // go, the distance is 6 / -0.5 * -1.5 = 18 m. The test above keeps the divisor away from
        // zero.
        predictedDistance = moved / rise * remaining;
      }
      break;
  }
  SetDlgItemText(kNextPoint, next);

  int row = 0;
  // Each call fills the next row, so a value that is not known is written as an empty string and
  // never skipped; otherwise the values below would move up a row.
  const auto set = [&](const QString& value) { m_progress->SetItemText(row++, 1, value); };
  if (m_setup.GetTrigger() == AutoCollectTrigger::Elevation)
    set(std::abs(rise) > kLeastMovement ? FormatVerticalDistance(m_setup.GetDistance() - std::abs(rise)) : QString());
  set(QString::number(m_collectionCount));
  set(QString::number(static_cast<long>(Seconds(now - m_collectionStart))));
  set(FormatDistance(m_travelled));
  set(speed >= 0 ? FormatDistance(speed) : QString());
  set(moved > kLeastMovement ? FormatAzimuth(direction) : QString());
  m_progress->AutoSizeColumns();
  std::ignore = verticalSpeed;

  // The prediction goes straight on along the line from the last stored point. If any part is
  // missing it is null, and the live display draws no prediction.
  m_predictedPosition = positions && timed && moved > kLeastMovement && IsSet(predictedDistance)
                            ? m_currentPosition.PointAtDirectionDistance(direction, predictedDistance)
                            : CLocation::InitNull();
}

// Notes the time first, so the lost-shot warning stays quiet while the instrument looks for the
// prism. Instruments that lock on by tracking and need no search beforehand are told to track, the
// others to search.
void CAutoCollectCollect::SearchOrTrack() {
  m_lastSearch = Clock::now();
  const InstrumentHandle instrument = iGetInstrument();
  if (Can(InstCaps::LocksOnByTracking) && !Can(InstCaps::SearchesFirst)) {
    std::ignore = iTrack(instrument);  // tried again on a later tick
  } else {
    std::ignore = iSearch(instrument, 0);  // tried again on a later tick
  }
}

void CAutoCollectCollect::OnStartStop() {
  if (m_collecting) return StopCollecting();
  // Only an instrument that can lock on, with a prism as its target, is sent looking before the
  // first point.
  if (Can(InstCaps::AutoLock) && m_setup.Job().Setup().GetCurrentTargetType() == TargetTypes::Prism) SearchOrTrack();
  StartCollecting();
}

// Resets the counts and positions of the previous collection, then stores the first point at once,
// so that the trigger has a time and place to count from. The point name is not reset and carries
// on.
void CAutoCollectCollect::StartCollecting() {
  m_collectionStart = m_lastStoreTime = Clock::now();
  m_collectionCount = 0;
  m_travelled = 0;
  m_lastStoredPosition = CLocation::InitNull();
  m_collected.clear();
  // Set before the first store, because a store that fails ends the collection through
  // StopCollecting, which does nothing unless this flag is set.
  m_collecting = true;
  SetDlgItemText(kStartStop, LoadResourceString(kStop));
  EnableDlgItem(kIdWizardBack, false);
  EnableDlgItem(kStoreNow, true);
  StoreNow();
}

// Ends the storing only. The live display keeps running, and the count stays readable until the
// next start.
void CAutoCollectCollect::StopCollecting() {
  if (!m_collecting) return;
  m_collecting = false;
  SetDlgItemText(kStartStop, LoadResourceString(kStart));
  EnableDlgItem(kIdWizardBack, true);
  EnableDlgItem(kStoreNow, false);
}

// Takes one single shot behind a progress window and gives true only if it has a distance. A
// failed shot or a missing distance shows a message and leaves the collection running, so the
// trigger can pass again; Cancel ends it. Continuous measuring is off afterwards, and the caller
// has to start it again.
bool CAutoCollectCollect::TakeFreshShot(CShotData& shot) {
  const InstrumentHandle instrument = iGetInstrument();
  // The fresh shot follows at once and needs the distance meter.
  CCorvaneApp::CancelAsyncOperation(false);
  CActionDialog progress;
  // Only the progress window: without one, for want of a window or of a current target, the action goes on to its end
  // unwatched, and its outcome is checked as ever.
  std::ignore = progress.RunAction(InstrumentAction::Measuring, true);
  if (!iShotAsync(instrument, kShotEverything)) {
    progress.DestroyWindow();
    MessageBoxById(kShotFailed);
    return false;
  }
  // The surveyor's taps reach the progress window, whose Cancel stops the collection.
  while (progress.IsWindowVisible() && IsBusy()) progress.PumpDialogMessages();
  if (!progress.IsWindowVisible()) {
    CCorvaneApp::CancelAsyncOperation(true);
    StopCollecting();
    return false;
  }
  progress.DestroyWindow();
  shot = CShotData(kShotEverything);
  if (!CCorvaneApp::GetShotData(shot)) {
    MessageBoxById(kShotFailed);
    return false;
  }
  if (!(shot.m_reducedSlopeDistance > 0)) {
    MessageBoxById(kNoDistance);
    return false;
  }
  return true;
}

// Reached from the trigger, the button and the start of a collection. The flag and the paused
// timer keep a second store from starting while this one waits for a shot or a prompt.
void CAutoCollectCollect::StoreNow() {
  if (m_storing) return;
  m_storing = true;
  m_timer.Pause();
  // The held shot is good enough only if the last tick fetched it and it carries a distance of at
  // least a millimetre.
  if ((m_shot.m_flags & kDistanceBits) && std::abs(m_shot.m_slopeDistance) >= 0.001 && m_haveShot) {
    StorePoint(m_shot);
  } else {
    CShotData fresh;
    if (TakeFreshShot(fresh)) StorePoint(fresh);
    // Without continuous shots there is no shot held, and the store takes a fresh one, which reports its own failure.
    std::ignore = StartContinuousMeasuring();
  }
  m_timer.Resume();
  m_storing = false;
}

// Stores one shot as the next point and moves the collection on. The counts, the last position and
// the last time change only after the job has taken the point; a refused prompt or a failed store
// ends the collection.
void CAutoCollectCollect::StorePoint(const CShotData& shot) {
  // The first point on this page takes the name exactly as the setup page gave it, which may be
  // one chosen for overwriting. Later names are asked of the job again in case they have been used
  // since.
  if (m_pageCount > 0) m_pointName = m_setup.Job().Document().GetNextPointName(m_pointName);
  const bool first = m_collectionCount == 0;
  CCompoundSmartDescCtrl& descriptionRow = m_setup.GetDescriptionRow();
  CNewTrssPoint point(m_setup.Job().Document(), m_pointName, m_setup.m_description, shot);
  point.m_target = m_setup.Job().Setup().GetCurrentTarget();
  point.m_prompts = {};
  if (first) {
    // The codes are readied at the first point only: the line's attributes are asked once for the collection.
    descriptionRow.SetPointName(m_pointName);
    TakeDescriptionRow(point, descriptionRow, PromptGroup::Surveying);
  } else {
    TakeRowCodes(point, descriptionRow);
  }
  // The shot stored, which may be a fresh one taken because tracking had gone quiet, not the last tracked one.
  FeedGpsAssistFromTracking(m_setup.Job().Setup(), shot, /*isShot=*/false, /*countUnusable=*/true);
  if (!first) {
    point.m_attributes = m_attributes;
  } else if (point.m_prompts.NeedsPrompt()) {
    if (!JobPointStore(m_setup.Job().Document()).PromptForPointData(point)) return StopCollecting();
    // The prompt may have changed the description, and the points that follow take theirs from the
    // setup page.
    m_setup.m_description = point.m_description;
  }
  const CPointRecord* stored = JobPointStore(m_setup.Job().Document()).StorePoint(point);
  if (!stored) {
    PlayFeedbackSound(FeedbackSound::Error);
    point.ReportIfNotWritten();
    return StopCollecting();
  }
  if (m_setup.Job().Settings().m_descriptions.addNewDescription && !stored->GetDescription().isEmpty())
    m_setup.Job().Document().GetDescriptionDatabase().AddDescription(stored->GetDescription());
  // Steps past names already in the job. The setup page gets the same name, so that going back
  // shows where the numbering stands.
  m_pointName = m_setup.Job().Document().IncrementPointName(stored->GetName(), /*untilFree=*/true);
  m_setup.m_pointName = m_pointName;
  if (first) {
    // Later points carry the codes on, not the values the surveyor gave the first.
    m_attributes.clear();
    CopyKdlAttributeNames(m_attributes, point.m_attributes);
    BlankRowAttributes(descriptionRow);
  }
  m_collected.push_back(stored);
  // Distances to the next point count from the position as stored, not from the last live one.
  m_lastStoredPosition = stored->GetGridLocation();
  // Read after the store, so time spent on a shot or a prompt does not shorten the next interval.
  m_lastStoreTime = Clock::now();
  ++m_collectionCount;
  ++m_pageCount;
}

// Live updates are stopped around a search, because continuous shots and the search both need the
// instrument, and started again afterwards. Both events count as handled even when no search is
// begun.
bool CAutoCollectCollect::OnInstrumentMessage(Param code, Param /*value*/) {
  const int event = code.As<int>();
  if (event == kTargetLost) {
    if (Can(InstCaps::AutoLock) && m_setup.Job().Setup().GetCurrentTargetType() == TargetTypes::Prism) {
      StopLiveUpdates();
      SearchOrTrack();
      StartLiveUpdates();
    }
    return true;
  }
  if (event == kSearchWanted) {
    if (!IsBusy()) {
      StopLiveUpdates();
      CCorvaneApp::SearchTarget();
      StartLiveUpdates();
    }
    return true;
  }
  return false;
}

// The wizard.

CAutoCollectWizard::CAutoCollectWizard(const JobHandle& job) : m_setupPage(job) {
  SetTitle(LoadResourceString(kTitle));
  ShowCancelButton();
  ShowSettingsButton();
  OnClick(kIdSettings, [] { OpenProgramSettings(settings_pages::kSurveying); });
  // The order of the pages is the order of the steps: the collect page reads what the setup page
  // has saved.
  AddPage(m_setupPage);
  AddPage(m_collectPage);
}

}  // namespace corvane
