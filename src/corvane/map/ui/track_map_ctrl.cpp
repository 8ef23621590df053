/*
 * Tracks a live position, from a total station or a satellite receiver, on top of the job map.
 * ChooseSource picks the source at construction, StartTracking starts it, and StopTracking, also
 * run by OnDestroy, releases it. The timer only requests a repaint; DrawMap then polls the source
 * through the virtual PollSource, moves the view if it follows, draws the overlay and re-arms the
 * timer. A poll files its result in m_positions, which Follow and the drawing methods share, and
 * raw readings stay in m_currentShot or m_receiverPosition. CTrackGpsActiveMapCtrl replaces the
 * poll with one that judges receiver data already put into the shared object.
 */
#include "corvane/map/ui/track_map_ctrl.h"

#include <array>
#include <cmath>
#include <numbers>
#include <tuple>
#include <utility>

#include <QPainter>

#include "corvane/coordsys/job_projection.h"
#include "corvane/core/plan_extents.h"
#include "corvane/core/plane_geometry.h"
#include "corvane/document/job_document.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/compass_heading.h"
#include "corvane/format/distance_format.h"
#include "corvane/frame/application.h"
#include "corvane/gnss/survey/gps_criteria_monitor.h"
#include "corvane/gnss/survey/gps_receiver_reads.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/map/map_view_state.h"
#include "corvane/robotic/gnss_assist_feed.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "framework/angles.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/cancel_dialog.h"
#include "framework/ui/screen_metrics.h"
#include "framework/ui/wait_cursor.h"
#include "instruments/instruments.h"
#include "platform/text/format.h"
#include "rtk/rtk.h"

namespace corvane {
namespace {

constexpr int kTrackTimer = 2;
/// Reported by a receiver that gives positions and nothing else, such as a plain NMEA receiver.
constexpr rtkReceiverCaps kGivesOnlyPositions = rtkReceiverCaps::AsksBeforeRover;
// DrawMap stops the timer while it polls and sets it again afterwards, so a slow poll lengthens
// the cycle beyond this interval.
constexpr auto kTrackInterval = std::chrono::milliseconds(1000);
// The continuous shot is requested and read with the same flags. With the distance optional, a
// shot of angles alone still counts as read, and UpdateFromInstrument then places it at an assumed
// distance.
constexpr std::uint32_t kTrackingShot = kShotEverything | kShotDistanceOptional;
constexpr int kArrowSize = 12;
// In the units of the job's grid. Follow leaves the stored position alone for a displacement up to
// this size.
constexpr double kSamePosition = 0.001;
constexpr int kOverlayInset = 4;
constexpr int kVectorHeadLength = 4;
constexpr int kVectorHeadHalfWidth = 2;
constexpr int kShortestVector = 8;
constexpr TextId kNoPosition{4505};
constexpr TextId kNoReceiverPosition{2286};
constexpr TextId kSolutionLine{7632};
constexpr TextId kPrecisionLine{7633};
constexpr TextId kSolutionSummary{6969};
/// Between the baselines of the guidance text's two lines, in pixels of the reference screen.
constexpr int kLineStep = 10;
constexpr TextId kStanding{4507};
constexpr TextId kToTarget{6972};
constexpr TextId kCompassHeading{7452};
constexpr TextId kPleaseWait{15031};
constexpr TextId kWaitingForInstrument{4374};
constexpr TextId kTurningTo{5485};
// With a pause of 50 ms between polls, this allows about sixty attempts at most before
// WaitForMeasuredAngle gives up.
constexpr auto kLongestWaitForAngle = std::chrono::milliseconds(3000);
constexpr auto kAnglePoll = std::chrono::milliseconds(50);
constexpr int kFullProgress = 100;
/// What the receiver's update thread keeps fresh while the map tracks it: the position.
constexpr int kPositionUpdates = 1;
constexpr QRgb kBlue = qRgb(0, 0, 255);
constexpr QRgb kYellow = qRgb(255, 255, 0);
constexpr QRgb kDarkGreen = qRgb(0, 65, 0);
constexpr QRgb kGreen = qRgb(0, 255, 0);
constexpr QRgb kRed = qRgb(255, 0, 0);
constexpr QRgb kGrey = qRgb(128, 128, 128);

// One set of symbols per kind of source; the lowest bit of m_blink picks the phase.
struct SymbolIcons {
  // Alternate with each other while the position is fresh but not moving.
  IconId fresh[2];
  // Alternates with nothing at all, so an outdated position flashes on and off.
  IconId stale;
};

constexpr SymbolIcons kInstrumentIcons{{IconId{20688}, IconId{20687}}, IconId{20656}};
constexpr SymbolIcons kReceiverIcons{{IconId{20689}, IconId{20690}}, IconId{20654}};
constexpr SymbolIcons kPositionReceiverIcons{{IconId{20877}, IconId{20878}}, IconId{20879}};
/// A total station that measures without a reflector: blinking the same whether its position is fresh or not.
constexpr IconId kReflectorlessIcons[2]{IconId{20980}, IconId{20955}};

int RoundHalfDown(double value) {
  return static_cast<int>(std::ceil(value - 0.5));
}

// Null when no job is open, so callers test the result before using it.
CurrentSetup* Setup() {
  CCorvaneDoc* job = GetJobDocument();
  return job ? &job->GetCurrentSetup() : nullptr;
}

/// The solutions that place a rover against a base: every one with a position, but the unusable.
bool IsTrackedSolution(SolutionType type) {
  // Compares numeric codes against two closed ranges, so the answer depends on the order of the
  // SolutionType enumerators. A value inserted between the ends of a range becomes tracked without
  // any change here.
  const int code = static_cast<int>(type);
  const auto within = [code](SolutionType low, SolutionType high) {
    return code >= static_cast<int>(low) && code <= static_cast<int>(high);
  };
  return within(SolutionType::Autonomous, SolutionType::WideLaneFixed) ||
         within(SolutionType::CodeDifferential, SolutionType::CorrectionService);
}

// False when there is no receiver too, so in GNSS mode ChooseSource then settles on
// TrackSource::Receiver.
bool ReceiverGivesOnlyPositions() {
  const ReceiverHandle receiver = rtkGetInstrument({});
  return receiver && rtkGetCaps(receiver, kGivesOnlyPositions) != 0;
}

}  // namespace

// A map on a screen tracks what the survey mode offers from the start; a screen may name another source afterwards.
CTrackMapCtrl::CTrackMapCtrl(Window* owner)
    : CMapCtrl(owner), m_receiverPosition(std::make_unique<CRtkPositionOutputData>()) {
  ChooseSource();
}

CTrackMapCtrl::~CTrackMapCtrl() = default;

// Gives nothing until the view is set, and nothing for a pixel outside the map rectangle, so a tap
// on a border never becomes a location.
std::optional<CLocation> CTrackMapCtrl::PixelToWorldInView(QPoint pixel) const {
  if (!m_view.IsSet() || !m_mapRect.contains(pixel)) return std::nullopt;
  const auto [east, north] = m_view.DeviceToWorld(pixel);
  return CLocation(east, north);
}

// Turns by an angle difference: the circle reading of the last shot plus the clockwise angle at
// the station from the reference to the tapped point. With a reading of 350 degrees and a tap 30
// degrees clockwise, 380 wraps to 20. False means no turn was attempted; once one is, the result
// is true and the sound alone tells whether it succeeded.
bool CTrackMapCtrl::TurnToTappedPoint(QPoint pixel) {
  constexpr double kReferenceDistance = 30.48;
  const InstrumentHandle instrument = iGetInstrument();
  CurrentSetup* setup = Setup();
  if (m_source != TrackSource::Instrument || !instrument || !setup || !setup->IsBacksightKnown()) return false;
  if (!WaitForMeasuredAngle()) return false;
  // The wait above also ends with true when its time runs out, so the angle itself has to be
  // tested before it is used.
  if (!IsSet(m_currentShot.m_horizontalAngle)) {
    PlayFeedbackSound(FeedbackSound::Error);
    return false;
  }
  const auto tapped = PixelToWorldInView(pixel);
  const CPointRecord* station = setup->GetOccupiedPoint();
  if (!tapped || !station) return false;
  CLocation reference = m_positions.current;
  // Without a measured distance or a current position, a point on the line of sight stands in as
  // reference. Its distance from the station does not affect the angle; only its direction does.
  if (!IsSet(m_currentShot.m_slopeDistance) || !reference.HasPosition()) {
    const double direction = setup->GetDirectionOfCircle(m_currentShot.m_reducedHorizontalAngle);
    reference = station->GetGridLocation().PointAtDirectionDistance(direction, kReferenceDistance);
  }
  const auto angles = ComputeAnglesBetweenLines(reference, station->GetGridLocation(), *tapped);
  if (!angles) return false;
  const double circle = mod2PI(m_currentShot.m_horizontalAngle + angles->clockwise);
  const double zenith = m_currentShot.m_zenithAngle;
  // The stored angles belong to the pointing before the turn. Clearing them makes the next tap
  // wait for a new reading, and the zenith angle has to be copied out first.
  m_currentShot = CShotData();
  {
    const CWaitDialog turning(platform::Format(LoadResourceString(kTurningTo), FormatAngleDefault(circle)));
    // Ends the continuous shots before the turn is sent. This stops only the instrument, so
    // m_tracking keeps its value and decides below whether the shots are resumed.
    StopInstrumentTracking();
    bool turned = iTurnTo(instrument, circle, zenith);
    while (turned && iWaitingForAsyncOp(instrument)) {
    }
    // The instrument took the turn; whether it got there is what it answered once it stood still.
    CShotData outcome;
    turned = turned && iGetShotData(instrument, outcome);
    PlayFeedbackSound(turned ? FeedbackSound::Success : FeedbackSound::Error);
  }
  if (m_tracking) std::ignore = StartInstrumentTracking();
  return true;
}

// Waits in two stages: first for a running operation to end, then for UpdateFromInstrument to
// deliver a horizontal angle. False means the surveyor cancelled. True does not promise an angle,
// because running out of time returns true as well.
bool CTrackMapCtrl::WaitForMeasuredAngle() {
  const InstrumentHandle instrument = iGetInstrument();
  CCancelDialog progress(this);
  // The dialog is created only if an operation was already running. Without it there is nothing to
  // close, and the wait for the angle ends by success or by the deadline.
  const auto cancelled = [&] { return progress.IsWindow() && progress.PumpAndCheckClosed(); };
  if (iWaitingForAsyncOp(instrument)) {
    progress.Create(LoadResourceString(kPleaseWait), LoadResourceString(kWaitingForInstrument), true, 0, kFullProgress);
    while (iWaitingForAsyncOp(instrument)) {
      if (cancelled()) return false;
    }
  }
  const platform::Deadline deadline(kLongestWaitForAngle);
  const auto started = platform::Clock::now();
  while (!IsSet(m_currentShot.m_horizontalAngle) && !deadline.HasPassed()) {
    // The result is ignored because a shot with angles but no distance reports false, although it
    // stores the angle that is wanted here.
    std::ignore = UpdateFromInstrument();
    if (IsSet(m_currentShot.m_horizontalAngle)) break;
    if (progress.IsWindow()) {
      const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(platform::Clock::now() - started);
      // The quotient of two durations is a plain number: after 1500 of 3000 ms the bar stands at
      // 100 * 1500 / 3000 = 50.
      progress.SetProgress(static_cast<int>(kFullProgress * waited / kLongestWaitForAngle));
    }
    if (cancelled()) return false;
    platform::Clock::Sleep(kAnglePoll);
  }
  return true;
}

// In GNSS mode the receiver is the source and the select tool is left as it was. Otherwise an
// instrument must track and also either lock on to a target or measure without a reflector;
// failing that, a receiver that gives only positions serves, or there is no source.
void CTrackMapCtrl::ChooseSource() {
  const OperatingMode mode = GetSettings().m_general.operatingMode;
  if (mode == OperatingMode::Gnss) {
    m_source = ReceiverGivesOnlyPositions() ? TrackSource::PositionReceiver : TrackSource::Receiver;
    return;
  }
  const InstrumentHandle instrument = iGetInstrument();
  if (instrument && iGetCaps(instrument, InstCaps::Tracks) &&
      (iGetCaps(instrument, InstCaps::AutoLock) || iGetCaps(instrument, InstCaps::Reflectorless))) {
    m_source = TrackSource::Instrument;
  } else {
    // Without an instrument that tracks, a receiver that gives positions shows where the surveyor stands.
    m_source = ReceiverGivesOnlyPositions() ? TrackSource::PositionReceiver : TrackSource::None;
  }
  // A servo instrument turns to where the surveyor taps with the select tool.
  const bool turns = instrument && iGetCaps(instrument, InstCaps::CanTurn) &&
                     (mode == OperatingMode::Conventional || mode == OperatingMode::ConventionalOnly);
  if (turns != m_bShowSelectTool) SetShowSelectTool(turns);
}

// Returns whether a position source runs, not whether the map is tracking. With the compass
// enabled and no source, m_tracking is set and the timer runs, yet the result is false. A repeated
// call starts nothing and gives the same answer.
bool CTrackMapCtrl::StartTracking() {
  if (m_tracking) return !m_compassOnly;
  const bool started = StartSource();
  const bool compass = GetSettings().m_compass.enabled;
  m_compassOnly = !started && compass;
  if (!started && !compass) return false;
  m_tracking = true;
  // Without a window no timer is set here. The first DrawMap sets one, since m_tracking is already
  // true.
  if (IsWindow())
    SetTimer(kTrackTimer, kTrackInterval, [this] {
      // A tick that falls into a rendering in progress is dropped instead of requesting another
      // repaint on top of it.
      if (!IsRendering()) update();
    });
  return started;
}

// Does nothing if tracking is off, so OnDestroy can call it unconditionally.
void CTrackMapCtrl::StopTracking() {
  if (!m_tracking) return;
  KillTimer(kTrackTimer);
  m_tracking = false;
  // In compass-only tracking no source was started, so none is stopped. The flag is therefore read
  // before it is reset.
  if (!m_compassOnly) StopSource();
  m_compassOnly = false;
}

// May change m_source: when the instrument cannot start but the receiver can, the source becomes
// the receiver. StopSource goes by m_source, so it stops the one that was really started.
bool CTrackMapCtrl::StartSource() {
  switch (m_source) {
    case TrackSource::Instrument:
      if (StartInstrumentTracking()) return true;
      // An instrument that cannot track leaves the receiver, where there is one.
      if (!StartReceiverUpdates()) return false;
      m_source = ReceiverGivesOnlyPositions() ? TrackSource::PositionReceiver : TrackSource::Receiver;
      return true;
    case TrackSource::Receiver:
    case TrackSource::PositionReceiver:
      return StartReceiverUpdates();
    case TrackSource::None:
      break;
  }
  return false;
}

void CTrackMapCtrl::StopSource() {
  if (m_source == TrackSource::Instrument) StopInstrumentTracking();
  if (m_source == TrackSource::Receiver || m_source == TrackSource::PositionReceiver) StopReceiverUpdates();
}

void CTrackMapCtrl::ClearReceiverPosition() {
  m_receiverPosition->InitData();
}

// Checks in turn for a job, a receiver, a projection, an open port and a running update thread.
// The port is opened here if need be, but the thread is not started: if it is not running already,
// the call fails.
bool CTrackMapCtrl::StartReceiverUpdates() {
  const ReceiverHandle receiver = rtkGetInstrument({});
  CCorvaneDoc* job = GetJob();
  if (!job || !receiver) return false;
  CHvnProjection& engine = job->GetCurrentSetup().GetProjectionEngine();
  // The receiver delivers latitude and longitude. Without a transformer TakeReceiverGrid could not
  // turn them into grid coordinates, so the updates would be of no use to the map.
  if (!engine.IsTransformerReady() && !engine.HasActiveTransformer()) return false;
  if (!rtkPortIsOpen(receiver) && rtkOpenCom(receiver) != rtkReceiverError::Ok) return false;
  if (!rtkIsAsyncUpdateThreadRunning(receiver)) return false;
  rtkChangeAsyncUpdateDataToUpdate(receiver, kPositionUpdates);
  return true;
}

// Neither closes the port nor ends the update thread.
void CTrackMapCtrl::StopReceiverUpdates() {
  const ReceiverHandle receiver = rtkGetInstrument({});
  if (!receiver || !rtkIsAsyncUpdateThreadRunning(receiver)) return;
  rtkChangeAsyncUpdateDataToUpdate(receiver, kPositionUpdates);
}

// Reads the receiver's latest position and accepts it if it converts to the grid and its solution
// qualifies. Each false counts as one failed update in DrawMap.
bool CTrackMapCtrl::UpdatePosition() {
  const ReceiverHandle receiver = rtkGetInstrument({});
  CCorvaneDoc* job = GetJob();
  if (!receiver || !job) return false;
  BeginUpdate();
  // A read that fails before the conversion leaves the last accepted position as the fallback;
  // from the conversion on, TakeReceiverGrid decides what it holds.
  m_positions.fallback = m_positions.current;
  CRtkPositionOutputData& position = *m_receiverPosition;
  if (ReadGpsPosition(receiver, position) != rtkReceiverError::Ok || position.m_error != rtkReceiverError::Ok)
    return false;
  GnssSetup& gnss = job->GetCurrentSetup().GetGnssSetup();
  // Compares the addresses of the records, not their contents: another base record redraws the
  // whole map, while the same record seen again does not.
  if (const CPointRecord* base = gnss.GetGnssBasePoint(); base != m_basePoint) {
    m_basePoint = base;
    RedrawAll();
  }
  if (rtkNeedToShowRTKRangeWarning(receiver)) rtkShowRTKRangeWarning(receiver);
  CLocation location;
  // Runs before the solution is judged, so a position refused below can still remain in the
  // fallback without becoming the current one.
  if (!TakeReceiverGrid(position, location)) return false;
  // Against a base that is set up, only a solution that the criteria could take is a position.
  if (m_source == TrackSource::Receiver && gnss.IsGnssSetupComplete() && !IsTrackedSolution(position.m_solutionType)) {
    return false;
  }
  AcceptPosition(location);
  return true;
}

// Converts the receiver's position to the grid and sets the fallback from it. True says only that
// the conversion worked, whatever the solution is; each caller applies its own test of the
// solution before accepting the position.
bool CTrackMapCtrl::TakeReceiverGrid(const CRtkPositionOutputData& position, CLocation& grid) {
  CCorvaneDoc* job = GetJob();
  if (!job) return false;
  const LatLngHt& mark = position.m_position;
  const std::optional<Coordinates> converted = job->GetCurrentSetup().GetProjectionEngine().Convert(
      components::CoordinateKind::Wgs84, {mark.latitude, mark.longitude, mark.height},
      components::CoordinateKind::Grid);
  if (!converted) return false;
  // The conversion yields northing, then easting, while CLocation takes the easting first, hence
  // the exchange of first and second.
  grid = CLocation(converted->second, converted->first, converted->third);
  const SolutionType solution = position.m_solutionType;
  const bool none =
      solution == SolutionType::Other || solution == SolutionType::NoPosition || solution == SolutionType::Unusable;
  // A solution that gives no usable place clears the fallback, even though the converted
  // coordinates are still handed to the caller.
  m_positions.fallback = none ? CLocation::InitNull() : grid;
  return true;
}

// Packs solution and precisions into a single line, where ReceiverReadingsText spreads them over
// two. Any receiver error replaces both with the text for a missing position.
QString ReceiverSummaryText(const CRtkPositionOutputData& position) {
  if (position.m_error != rtkReceiverError::Ok) return framework::LoadResourceString(kNoReceiverPosition);
  return framework::FormatResourceToString(kSolutionSummary, GetSolutionTypeText(position.m_solutionType),
                                           FormatDistance(position.m_horizontalPrecision, kWithUnit),
                                           FormatDistance(position.m_verticalPrecision, kWithUnit));
}

CTrackGpsActiveMapCtrl::CTrackGpsActiveMapCtrl(Window* owner) : CTrackMapCtrl(owner) {
  // The base constructor has already chosen a source from the survey mode. A receiver that gives
  // only positions is kept; anything else, an instrument or no source included, becomes the full
  // receiver.
  if (GetSourceKind() != TrackSource::PositionReceiver) SetSourceKind(TrackSource::Receiver);
  // Nothing is known until the screen hands the map its first solution.
  ReceiverPosition().m_error = rtkReceiverError::Failed;
}

// Reads nothing from the receiver itself but judges what ReceiverPosition() holds at the time of
// the repaint. With a full receiver, Other and NoPosition are refused; a receiver that gives only
// positions has its solution type ignored.
bool CTrackGpsActiveMapCtrl::PollSource() {
  BeginUpdate();
  const CRtkPositionOutputData& position = ReceiverPosition();
  if (position.m_error != rtkReceiverError::Ok) return false;
  CLocation location;
  if (!TakeReceiverGrid(position, location)) return false;
  const SolutionType solution = position.m_solutionType;
  if (GetSourceKind() == TrackSource::Receiver &&
      (solution == SolutionType::Other || solution == SolutionType::NoPosition)) {
    return false;
  }
  AcceptPosition(location);
  // The exchange comes first in the condition, so the flag is set by the first accepted position
  // even if that lies in view. The map thus jumps to the rover for the first position only, and
  // later ones do not move the view here.
  if (!std::exchange(m_roverSeen, true) && !m_view.GetVisibleWindow().Contains(location.x, location.y)) {
    CentreViewOn(location);
  }
  return true;
}

// The receiver summary takes the place of target, motion and standing texts, also when the
// position is stale.
QString CTrackGpsActiveMapCtrl::GetGuidanceText(const Motion& /*motion*/) const {
  return GetReceiverSummaryText();
}

QString CTrackMapCtrl::GetReceiverSummaryText() const {
  return ReceiverSummaryText(*m_receiverPosition);
}

QString CTrackMapCtrl::GetReceiverReadingsText() const {
  return ReceiverReadingsText(*m_receiverPosition);
}

// The line break matters to DrawGuidanceText, which splits the text there and stacks the parts.
QString ReceiverReadingsText(const CRtkPositionOutputData& position) {
  if (position.m_error != rtkReceiverError::Ok) return framework::LoadResourceString(kNoReceiverPosition);
  return framework::FormatResourceToString(kSolutionLine, GetSolutionTypeText(position.m_solutionType)) + u'\n' +
         framework::FormatResourceToString(kPrecisionLine, FormatDistance(position.m_horizontalPrecision, kWithUnit),
                                           FormatDistance(position.m_verticalPrecision, kWithUnit));
}

// Tracking stops before the base class handles the destruction, so timer and source are released
// first.
void CTrackMapCtrl::OnDestroy() {
  StopTracking();
  CMapCtrl::OnDestroy();
}

// Needs a known backsight, because shots are reduced to directions and locations through the
// setup. Then it prepares target and distance mode, and starts the continuous shots that
// UpdateFromInstrument reads one at a time.
bool CTrackMapCtrl::StartInstrumentTracking() {
  const InstrumentHandle instrument = iGetInstrument();
  CurrentSetup* setup = Setup();
  if (!instrument || !setup || !setup->IsBacksightKnown()) return false;
  // An instrument with a laser pointer tracks the prism, whatever the surveyor was shooting.
  if (iGetCaps(instrument, InstCaps::LaserPointer) && setup->GetCurrentTargetType() != TargetTypes::Prism) {
    // A prism that the instrument refuses is current all the same: nothing sends it again before the next shot,
    // only a later choice of target.
    std::ignore = setup->SelectStoredTarget(TargetTypes::Prism);
  }
  // Has to be read before the switch to the fast mode, otherwise StopInstrumentTracking would
  // restore the fast mode instead of the surveyor's own.
  m_savedEdmMode = iGetEdmMode(instrument);
  // Tracking runs in the mode the instrument has when it cannot switch; the shot that follows says why it fails.
  std::ignore = iSetToFastEdmMode(instrument);
  return iTakeAsyncShotContinuous(instrument, kTrackingShot);
}

// Cancels the shots, waits up to five seconds for the instrument to come to rest, then restores
// the distance mode. The saved mode is emptied as it is used, so a second call does not set it
// again.
void CTrackMapCtrl::StopInstrumentTracking() {
  const InstrumentHandle instrument = iGetInstrument();
  if (!instrument) return;
  constexpr auto kLongestStop = std::chrono::seconds(5);
  const CWaitCursor wait;
  iCancelWait(instrument);
  const platform::Deadline deadline(kLongestStop);
  while (iWaitingForAsyncOp(instrument) && !deadline.HasPassed()) {
  }
  // Reached both when the operation has ended and when the deadline has passed with it still
  // running.
  iAsyncOpStopped(instrument);
  // The mode in force shows on the next measuring screen, which sets its own.
  if (m_savedEdmMode) std::ignore = iSetEdmMode(instrument, *std::exchange(m_savedEdmMode, std::nullopt));
}

bool CTrackMapCtrl::PollSource() {
  switch (m_source) {
    case TrackSource::Instrument:
      return UpdateFromInstrument();
    case TrackSource::Receiver:
    case TrackSource::PositionReceiver:
      return UpdatePosition();
    case TrackSource::None:
      // Having no source is not a failure, so failedUpdates stays at 0.
      return true;
  }
  return false;
}

// The position is stamped with the time of the poll, not with a time of measurement from the
// source.
void CTrackMapCtrl::AcceptPosition(const CLocation& location) {
  m_positions.Accept(location, platform::Clock::now());
}

// Reads one continuous shot and turns it into a location. Only a shot with a measured distance
// becomes the current position and returns true. Angles alone still update m_currentShot, which
// TurnToTappedPoint relies on, but the location goes into the fallback and the update counts as
// failed.
bool CTrackMapCtrl::UpdateFromInstrument() {
  const InstrumentHandle instrument = iGetInstrument();
  CurrentSetup* setup = Setup();
  // The continuous shots are not counted as an operation that runs; they are read as they come.
  if (!instrument || !setup || iWaitingForAsyncOp(instrument)) return false;
  BeginUpdate();
  // m_currentShot is replaced only after a successful read and reduction, so a failed read leaves
  // both shots the same.
  m_previousShot = m_currentShot;
  CShotData shot(kTrackingShot);
  if (!iGetShotDataContinuous(instrument, shot) || !setup->ReduceShot(shot)) return false;
  FeedGpsAssistFromTracking(*setup, shot);
  m_currentShot = shot;

  // An instrument that tracks the angles alone is drawn at an assumed distance, on a copy: the shot keeps what was
  // measured.
  const bool measured = IsSet(shot.m_slopeDistance) && shot.m_slopeDistance > 0.0;
  CShotData located = shot;
  if (!measured) {
    const CPointRecord* station = setup->GetOccupiedPoint();
    const CPointRecord* backsight = setup->GetBacksightPoint();
    // Picks the distance for a shot of angles alone. If the shot before measured 52.3, that is
    // used; if none was ever measured, a backsight 120 away gives 120, and without both points it
    // is 1.0. Once set, the value stays until a positive measured distance replaces it.
    if (!IsSet(m_assumedDistance)) {
      m_assumedDistance =
          station && backsight ? station->GetGridLocation().HorizontalDistanceTo(backsight->GetGridLocation()) : 1.0;
    }
    if (IsSet(m_previousShot.m_slopeDistance) && m_previousShot.m_slopeDistance > 0.0) {
      m_assumedDistance = m_previousShot.m_slopeDistance;
    }
    located.m_slopeDistance = m_assumedDistance;
    // The copy now carries a distance, so the flag that makes it optional is dropped. The second
    // reduction is needed because the first ran without that distance.
    located.m_flags = kShotEverything;
    if (!setup->ReduceShot(located)) return false;
  } else {
    m_assumedDistance = shot.m_slopeDistance;
  }
  if (!setup->GetOccupiedPoint()) return false;
  const CLocation location = setup->GetShotLocation(located);
  if (!measured) {
    // An assumed distance gives only a likely place on the line of sight, so it must not enter the
    // accepted positions.
    m_positions.fallback = location;
    return false;
  }
  AcceptPosition(location);
  return true;
}

// Counts the shown position as map data, so the extents take it in even when it lies beyond the
// drawn records.
void CTrackMapCtrl::GetDataExtents(PlanExtents& extents) const {
  CMapCtrl::GetDataExtents(extents);
  ExtendExtentsByLocation(extents, m_positions.Shown());
}

// Either recentres the view or just moves the crosshair. In both cases the crosshair is switched
// off while lastTrackedPosition still holds the old place and updated once the new one is stored;
// that order must be kept.
void CTrackMapCtrl::Follow() {
  MapViewState& state = GetMapViewState();
  const CLocation& position = m_positions.current;
  if (!position.HasPosition()) return;
  // Measured from the last stored position, not from the last poll, so slow drift adds up: three
  // steps of 0.0004 in one direction make 0.0012 and count as a move.
  const bool moved = !state.lastTrackedPosition.HasPosition() ||
                     state.lastTrackedPosition.HorizontalDistanceTo(position) > kSamePosition;
  if (state.following) {
    const WorldWindow window = m_view.GetVisibleWindow();
    // A pending request is used up here, but only while following; otherwise it stays set until
    // following is on again.
    if (state.recentreRequested || NeedsRecentring(position, window.west, window.east, window.north, window.south)) {
      state.recentreRequested = false;
      UpdateFollowCrosshair(false);
      state.lastTrackedPosition = position;
      CentreViewOn(position);
      UpdateFollowCrosshair(true);
      return;
    }
  }
  if (moved) {
    UpdateFollowCrosshair(false);
    state.lastTrackedPosition = position;
    UpdateFollowCrosshair(state.following);
  }
}

// Asks for extents of the window's present size around the location. For a window 200 wide and 100
// high and a location at 1000, 500 that is west 900, east 1100, north 550 and south 450.
void CTrackMapCtrl::CentreViewOn(const CLocation& location) {
  const double halfWidth = m_view.GetWindow().Width() / 2.0;
  const double halfHeight = m_view.GetWindow().Height() / 2.0;
  ZoomToExtents({location.x - halfWidth, location.x + halfWidth, location.y + halfHeight, location.y - halfHeight});
}

void CTrackMapCtrl::DrawMap(QPainter& painter) {
  if (m_tracking) {
    // No tick can arrive during the poll and the overlay; the timer is set again after them,
    // whether the poll succeeded or not.
    KillTimer(kTrackTimer);
    if (m_compassOnly) {
      DrawCompassHeading(painter);
    } else {
      // Counts failures in a row: three failed polls give 3, and the next success returns it to 0.
      m_positions.failedUpdates = PollSource() ? 0 : m_positions.failedUpdates + 1;
      // Comes before the overlay because it may shift the view, and the overlay converts positions
      // to pixels through that view.
      Follow();
      DrawTrackingOverlay(painter);
    }
    SetTimer(kTrackTimer, kTrackInterval, [this] {
      if (!IsRendering()) update();
    });
  }
  CMapCtrl::DrawMap(painter);
}

namespace {

/// A blue head at the far end of a line on the screen, in the painter's pen, when the line is long enough to carry one.
void DrawArrowHead(QPainter& painter, QPoint from, QPoint to) {
  const QPointF along = QPointF(to - from);
  const double length = std::hypot(along.x(), along.y());
  // The head takes up 4 pixels of the line, so a line of 8 or less would be nearly all head and
  // stays plain.
  if (length <= kShortestVector) return;
  const QPointF unit = along / length;
  // Perpendicular to the line. From (0, 0) to (20, 0) the unit vector is (1, 0) and the normal (0,
  // 1), so the head has its tip at (20, 0) and its corners at (16, 2) and (16, -2).
  const QPointF normal(-unit.y(), unit.x());
  const QPointF base = QPointF(to) - unit * kVectorHeadLength;
  painter.setBrush(QColor(kBlue));
  painter.drawPolygon(
      QPolygonF({QPointF(to), base + normal * kVectorHeadHalfWidth, base - normal * kVectorHeadHalfWidth}));
  painter.setBrush(Qt::NoBrush);
}

}  // namespace

void CTrackMapCtrl::DrawCompassHeading(QPainter& painter) {
  const std::optional<double> heading = GetCompassHeading(GetSettings().m_compass, true);
  if (!heading) return;
  // The subtraction exchanges an angle counted clockwise from north with one counted
  // counterclockwise from east: 0 becomes a quarter turn, and a quarter turn becomes 0.
  QString degrees = FormatAzimuthDegrees(std::numbers::pi / 2 - *heading);
  // Cuts everything after the degree sign, so a text like 45°30' would show as 45°. A text without
  // the sign is left whole.
  if (const qsizetype sign = degrees.indexOf(QChar(0xB0)); sign >= 0) degrees = degrees.left(sign + 1);
  const QString text = framework::FormatResourceToString(kCompassHeading, degrees);
  painter.setFont(framework::CreateFontByName("Tahoma", QFont::Normal, framework::FontSize::Standard).value_or(font()));
  const QSize size = painter.fontMetrics().size(Qt::TextSingleLine, text);
  // Right-aligned in the top corner: with a map from 0 and 240 wide, a text of 50 starts at 240 -
  // 4 - 50 = 186.
  const QRect place(m_mapRect.left() + m_mapRect.width() - kOverlayInset - size.width(),
                    m_mapRect.top() + kOverlayInset, size.width(), size.height());
  painter.fillRect(place, Qt::white);
  painter.setPen(Qt::black);
  painter.drawText(place, Qt::TextSingleLine, text);
}

// Draws the heading, motion vector, position symbol, target line, edge marker and guidance text,
// in that order. The heading appears even without a position; the rest needs a source and a
// previous or fallback position.
void CTrackMapCtrl::DrawTrackingOverlay(QPainter& painter) {
  DrawCompassHeading(painter);
  if (m_source == TrackSource::None) return;
  if (!m_positions.previous.HasPosition() && !m_positions.fallback.HasPosition()) return;
  const bool stale = m_positions.IsStale();
  Motion motion = ComputeMotion(m_positions, m_source);
  // Where the computer points says more than a stride between two updates.
  const std::optional<double> compass = GetCompassDirection(GetSettings().m_compass, true);
  // Replaces only the direction. The predicted point of the vector below still comes from the
  // positions, so arrow and vector may point different ways.
  if (compass) motion.direction = *compass;

  if (motion.IsMoving() && m_positions.current.HasPosition()) {
    if (const auto vector = m_view.ClipSegmentToDevice(m_positions.current.x, m_positions.current.y, motion.predicted.x,
                                                       motion.predicted.y)) {
      painter.setPen(QPen(QColor(kBlue), 1));
      painter.drawLine(vector->first, vector->second);
      DrawArrowHead(painter, vector->first, vector->second);
    }
  }

  const SymbolIcons& icons = m_source == TrackSource::Instrument ? kInstrumentIcons
                             : m_source == TrackSource::Receiver ? kReceiverIcons
                                                                 : kPositionReceiverIcons;
  // Stays empty while the position is fresh and moving, which selects the arrow below. An icon
  // with number 0 is something else: the dark phase of a stale symbol, where nothing is drawn.
  std::optional<IconId> icon;
  const bool darkPhase = stale && (m_blink & 1) == 0;
  if (!motion.IsMoving() || stale) {
    // A reflectorless target takes precedence over staleness. For others, a stale position with
    // m_blink at 0 shows nothing, at 1 the stale icon, at 2 nothing again.
    icon = IsReflectorless() ? kReflectorlessIcons[m_blink & 1]
           : stale           ? (darkPhase ? IconId{} : icons.stale)
                             : icons.fresh[m_blink & 1];
    ++m_blink;
  }
  m_positionIcon = icon;
  const CLocation& shown = m_positions.Shown();
  if (!shown.HasPosition()) return;
  const QPoint at = m_view.WorldToDevice(shown.x, shown.y);
  const bool receiverColours = m_source == TrackSource::PositionReceiver;
  // A compass direction brings the arrow in every state, in place of an icon as well.
  if ((!icon && !stale) || compass) {
    DrawPositionArrow(painter, at, kArrowSize, motion.direction, receiverColours ? kDarkGreen : kBlue,
                      receiverColours ? kGreen : kYellow);
  } else if (icon && icon->number != 0) {
    const QPixmap picture = framework::LoadSmallIcon(*icon);
    // The size in logical pixels keeps the icon centred on screens with a device pixel ratio above
    // 1.
    const QSizeF size = picture.deviceIndependentSize();
    painter.drawPixmap(QPointF(at.x() - size.width() / 2.0, at.y() - size.height() / 2.0), picture);
  }
  if (m_target.HasPosition()) DrawLineToTarget(painter);
  if (!m_mapRect.contains(at)) DrawOffScreenMarker(painter, at);
  DrawGuidanceText(painter, motion);
}

// Direction runs counterclockwise from east, and dy is negated because screen y grows downwards.
// For direction 0 and size 12, dx is 12 and ex is 4; after the shift by -6 the corners lie at (6,
// 0), (-6, 4) and (-6, -4) around the position.
void CTrackMapCtrl::DrawPositionArrow(QPainter& painter, QPoint at, int size, double direction, QRgb outline,
                                      QRgb fill) {
  const int dx = RoundHalfDown(std::cos(direction) * size);
  const int dy = RoundHalfDown(std::sin(direction) * size);
  const int ex = RoundHalfDown(dx * 0.333);
  const int ey = RoundHalfDown(dy * 0.333);
  // Moves the triangle back by half its length, so that its middle and not its base lies on the
  // position.
  const QPoint centre(-(dx / 2), dy / 2);
  const QPolygon triangle(
      {at + QPoint(dx, -dy) + centre, at + QPoint(ey, ex) + centre, at + QPoint(-ey, -ex) + centre});
  // Width 0 is Qt's cosmetic pen, one pixel wide under any scaling.
  painter.setPen(QPen(QColor(outline), 0));
  painter.setBrush(QColor(fill));
  painter.drawPolygon(triangle);
  painter.setBrush(Qt::NoBrush);
}

// Starts from the current position only, so a fallback place gets no line. The head sits at the
// end of the clipped segment and takes this red pen for its outline around the blue fill.
void CTrackMapCtrl::DrawLineToTarget(QPainter& painter) {
  const CLocation& from = m_positions.current;
  if (!from.HasPosition()) return;
  const auto line = m_view.ClipSegmentToDevice(from.x, from.y, m_target.x, m_target.y);
  if (!line) return;
  painter.setPen(QPen(QColor(kRed), 2));
  painter.drawLine(line->first, line->second);
  DrawArrowHead(painter, line->first, line->second);
}

// Expects a point outside the map rectangle, which the caller has checked. Beyond a corner it
// draws an open bracket there; beyond one side, a chevron whose tip points at that side.
void CTrackMapCtrl::DrawOffScreenMarker(QPainter& painter, QPoint at) {
  if ((m_blink & 1) == 0) return;
  constexpr int kNear = 2;
  constexpr int kFar = 12;
  constexpr int kChevronDepth = 9;
  constexpr int kChevronHalf = 7;
  const int left = m_mapRect.left();
  const int top = m_mapRect.top();
  // Left plus width is one more than QRect::right(). On a map from 0 and 240 wide, x = 239 is
  // still inside and 240 already lies east, which agrees with the caller's contains().
  const int right = m_mapRect.left() + m_mapRect.width();
  const int bottom = m_mapRect.top() + m_mapRect.height();
  // Holds the chevron level with the position along the edge. For a point west of a map that
  // starts at 0, with y at 100, it runs (9, 93), (2, 100), (9, 107).
  const int x = std::clamp(at.x(), left, right);
  const int y = std::clamp(at.y(), top, bottom);
  const bool west = at.x() < left;
  const bool east = at.x() >= right;
  const bool north = at.y() < top;
  const bool south = at.y() >= bottom;
  QPolygon marker;
  if (west && north) {
    marker = QPolygon({{left + kFar, top + kNear}, {left + kNear, top + kNear}, {left + kNear, top + kFar}});
  } else if (west && south) {
    marker = QPolygon({{left + kFar, bottom - kNear}, {left + kNear, bottom - kNear}, {left + kNear, bottom - kFar}});
  } else if (east && north) {
    marker = QPolygon({{right - kFar, top + kNear}, {right - kNear, top + kNear}, {right - kNear, top + kFar}});
  } else if (east && south) {
    marker =
        QPolygon({{right - kFar, bottom - kNear}, {right - kNear, bottom - kNear}, {right - kNear, bottom - kFar}});
  } else if (west) {
    marker = QPolygon(
        {{left + kChevronDepth, y - kChevronHalf}, {left + kNear, y}, {left + kChevronDepth, y + kChevronHalf}});
  } else if (east) {
    marker = QPolygon(
        {{right - kChevronDepth, y - kChevronHalf}, {right - kNear, y}, {right - kChevronDepth, y + kChevronHalf}});
  } else if (north) {
    marker =
        QPolygon({{x - kChevronHalf, top + kChevronDepth}, {x, top + kNear}, {x + kChevronHalf, top + kChevronDepth}});
  } else {
    // Only south is left here, given that the point is outside and the other cases are ruled out.
    marker = QPolygon(
        {{x - kChevronHalf, bottom - kChevronDepth}, {x, bottom - kNear}, {x + kChevronHalf, bottom - kChevronDepth}});
  }
  painter.setPen(QPen(QColor(kGrey), 2));
  // A polyline is not closed, which makes the three points a bracket or chevron and not a
  // triangle.
  painter.drawPolyline(marker);
}

// Works from the shot as measured, so the distance assumed for drawing never appears as a reading.
// An invalid shot gives an empty text, and one without a distance shows the angles alone.
QString CTrackMapCtrl::GetInstrumentReadingsText() const {
  const InstrumentHandle instrument = iGetInstrument();
  if (!instrument || !iGetCaps(instrument, InstCaps::Tracks)) return framework::LoadResourceString(kNoPosition);
  if (!m_currentShot.IsValid()) return {};
  QString text = Format("%1 %2 ", FormatAngleDefault(m_currentShot.m_reducedHorizontalAngle),
                        FormatAngleDefault(m_currentShot.m_reducedZenithAngle));
  if (IsSet(m_currentShot.m_reducedSlopeDistance))
    text += FormatDistance(m_currentShot.m_reducedSlopeDistance, {.withUnit = true});
  return text;
}

// The first case that applies wins: readings on a screen with survey buttons, then a missing
// position, then the way to the target, then motion, then standing.
QString CTrackMapCtrl::GetGuidanceText(const Motion& motion) const {
  if (HasSurveyButtons()) {
    return GetSettings().m_general.operatingMode == OperatingMode::Gnss ? GetReceiverReadingsText()
                                                                        : GetInstrumentReadingsText();
  }
  // Tested before the target, so no distance or direction is reported from an outdated position.
  if (m_positions.IsStale()) return framework::LoadResourceString(kNoPosition);
  if (m_target.HasPosition() && m_positions.current.HasPosition()) {
    const Inverse toTarget = m_positions.current.InverseTo(m_target);
    return framework::FormatResourceToString(kToTarget, FormatLongDistance(toTarget.distance, {.withUnit = true}),
                                             FormatDirection(toTarget.direction, GetSettings().m_units.direction));
  }
  if (motion.IsMoving()) {
    const auto [direction, speed] = ReportedMotion(motion);
    return Format("%1 @ %2", FormatDirection(direction, GetSettings().m_units.direction),
                  FormatSpeed(speed, {.withUnit = true}));
  }
  return framework::LoadResourceString(kStanding);
}

// Serves the text alone; the drawn vector and arrow keep the motion computed from the positions.
// The receiver's values are used only if both speed and heading are set, so the pair never mixes
// two origins.
std::pair<double, double> CTrackMapCtrl::ReportedMotion(const Motion& motion) const {
  // A receiver's own course and speed over ground say more than two positions an update apart.
  const CRtkPositionOutputData& receiver = *m_receiverPosition;
  if (GetSettings().m_general.operatingMode == OperatingMode::Gnss && receiver.m_error == rtkReceiverError::Ok &&
      IsSet(receiver.m_speed) && IsSet(receiver.m_heading)) {
    return {receiver.m_heading, receiver.m_speed};
  }
  return {motion.direction, motion.speed};
}

bool CTrackMapCtrl::IsReflectorless() const {
  const CurrentSetup* setup = Setup();
  return m_source == TrackSource::Instrument && setup && setup->GetCurrentTargetType() == TargetTypes::Reflectorless;
}

void CTrackMapCtrl::DrawGuidanceText(QPainter& painter, const Motion& motion) {
  // The prompt of a map command lies at the same foot of the map, and is what the surveyor reads while it lasts.
  if (!m_messageLines.isEmpty()) return;
  const CJobFileDoc* job = GetJob();
  // An empty job reserves no room for the scale bar, even with the bar switched on.
  const bool scaleBar = m_bShowScaleBar && job && job->GetRecordDatabase().GetRecordCount() > 0;
  constexpr int kAboveScaleBar = 16;
  // For a map from 0 and 300 high the text ends at 296, or at 280 when the scale bar needs its
  // room.
  int bottom = m_mapRect.top() + m_mapRect.height() - kOverlayInset - (scaleBar ? kAboveScaleBar : 0);
  painter.setFont(framework::CreateFontByName("Tahoma", QFont::Normal, framework::FontSize::Standard).value_or(font()));
  painter.setPen(Qt::black);
  // The last line lies lowest; a line above it keeps clear of it however large the type.
  const QStringList lines = GetGuidanceText(motion).split(u'\n');
  // With a font 14 high and the foot at 296, the last line fills 282 to 296 and the one above it
  // 268 to 282. A fixed step of 10 would make them overlap.
  const int step = std::max(kLineStep, painter.fontMetrics().height());
  for (auto line = lines.crbegin(); line != lines.crend(); ++line, bottom -= step) {
    const QSize size = painter.fontMetrics().size(Qt::TextSingleLine, *line);
    const QRect place(m_mapRect.left() + kOverlayInset, bottom - size.height(), size.width(), size.height());
    painter.fillRect(place, Qt::white);
    painter.drawText(place, Qt::TextSingleLine, *line);
  }
}

}  // namespace corvane
