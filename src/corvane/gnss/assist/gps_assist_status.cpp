// The engine's status, its live values and the turn toward the receiver: what the robotic screens use of it.

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <numbers>

#include "corvane/document/job_document.h"
#include "corvane/gnss/assist/gps_assist_engine.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "devices/inst_header.h"
#include "framework/angles.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "instruments/instruments.h"
#include "platform/system/clock.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

constexpr TextId kNoGnssSurveyText{4646};
constexpr TextId kNoReceiverText{3593};
constexpr TextId kCollectingText{4683};
constexpr TextId kReadyText{1744};
constexpr TextId kInstrumentNotSupported{4651};
constexpr TextId kNoBacksight{1550};
constexpr TextId kNoNewPosition{1601};
constexpr TextId kTurning{1614};

/// The instrument library's brands whose robotic instruments can be turned and searched.
constexpr std::array kSupportedBrands{1, 2, 3, 4, 14, 15, 16, 19, 21, 23, 24, 25};
/// Pairs needed before the engine's own fit counts as ready.
constexpr int kPairsForReady = 5;
/// Good heights needed before the zenith toward the receiver is trusted.
constexpr int kGoodPairsForZenith = 5;
/// A position closer than this to the station gives no direction.
constexpr double kSameSpot = 0.001;
/// The vertical extent of the narrowed search window, in the instrument library's unit.
constexpr int kNarrowSearchHeight = 15;
// The wait follows the turn while the wait dialog is still up, so the search and the reading of
// the lock come at least a second after the turn call returns.
constexpr auto kAfterTurn = 1000ms;
/// A turn that ends locked on the prism starts the disagreement counter here.
constexpr int kChangesAfterTurn = 9;

// NoGnssSurvey has no case of its own and takes the default text, as would a status added without
// a case here.
TextId TextOf(AssistStatus code) {
  switch (code) {
    case AssistStatus::NoReceiver:
      return kNoReceiverText;
    case AssistStatus::Collecting:
      return kCollectingText;
    case AssistStatus::Ready:
      return kReadyText;
    default:
      return kNoGnssSurveyText;
  }
}

/// The circle reading toward a direction with the setup's backsight.
double CircleReadingToward(const CurrentSetup& setup, double direction) {
  // The reading falls as the direction value grows, and a direction equal to the backsight azimuth
  // gives back the backsight circle. With circle 10°, azimuth 90° and direction 30°, the reading
  // is 70°. All the angles are in radians.
  return mod2PI(setup.GetBacksightCircle() + setup.GetBacksightAzimuth() - direction);
}

// Only the name and the geodetic position carry information; the result is input for
// TransformToGrid, whose returned point holds the grid values in its Trans fields.
CGPSAssistTrackingPoint TemporaryPoint(const QString& name, const LatLngHt& position) {
  return {name, position.latitude, position.longitude, position.height, 0, 0, 0, false, false, -1};
}

}  // namespace

bool GpsAssistEngine::IsInstrumentSupported(const QString& instrumentName, bool showMessage) {
  // An empty name stands for the active instrument.
  const CInstHeader* header =
      iGetInstrumentHeader(instrumentName.isEmpty() ? iGetActiveInstrumentName() : instrumentName);
  // The header is tested first because an instrument without one has no brand to look up; it
  // counts as unsupported, like a brand outside the list.
  const bool supported =
      header && std::ranges::find(kSupportedBrands, header->GetInstBrand()) != kSupportedBrands.end();
  if (!supported && showMessage) MessageBoxById(kInstrumentNotSupported);
  return supported;
}

AssistState GpsAssistEngine::GetAssistStatus() {
  const bool gnss = IsGnssSurveyActive();
  AssistState state;
  // The order of the tests decides the status. A closed receiver matters only during a GNSS survey
  // and then outranks a calibration; without a survey the later branches give NoGnssSurvey.
  if (gnss && !IsReceiverOpen()) {
    state.code = AssistStatus::NoReceiver;
  } else if (IsJobCalibrationInForce()) {
    // A job calibration in force makes the count of accepted pairs irrelevant: even with none, an
    // active survey is ready.
    state.code = gnss ? AssistStatus::Ready : AssistStatus::NoGnssSurvey;
    state.ready = gnss;
  } else {
    const bool enoughPairs = m_acceptedPairs >= kPairsForReady;
    // Without a calibration, four accepted pairs are still Collecting and the fifth makes the
    // status Ready; enough pairs without a survey remain NoGnssSurvey.
    state.code = !gnss ? AssistStatus::NoGnssSurvey : enoughPairs ? AssistStatus::Ready : AssistStatus::Collecting;
    state.ready = enoughPairs && state.code == AssistStatus::Ready;
  }
  state.text = LoadResourceString(TextOf(state.code));
  m_statusCode = static_cast<int>(state.code);
  m_statusText = state.text;
  return state;
}

AssistStatusValues GpsAssistEngine::GetAssistStatusValues() {
  (void)RefreshGnssPosition();
  // This has to run before m_ready and m_meanRotation are read below.
  ComputeMeanRotation();
  AssistStatusValues values;
  values.latitude = m_position.m_position.latitude;
  values.longitude = m_position.m_position.longitude;
  // Until the engine is ready only latitude and longitude are filled in; the other values keep
  // their defaults.
  if (!m_ready) return values;

  const CGPSAssistTrackingPoint converted =
      TransformToGrid(TemporaryPoint("Temp GPS Point for Status", m_position.m_position));
  values.north = converted.TransNorth;
  values.east = converted.TransEast;
  values.meanRotation = m_meanRotation;

  const CCorvaneDoc* document = GetJobDocument();
  const CurrentSetup* setup = document ? &document->GetCurrentSetup() : nullptr;
  // Document, setup and station can each be missing in turn; without a station the reading by
  // projection is left at its default.
  const CPointRecord* station = setup ? setup->GetOccupiedPoint() : nullptr;
  if (station) {
    const Inverse3D toGnss = station->GetGridLocation().InverseTo3D(CLocation{values.east, values.north});
    const double distance = std::hypot(toGnss.dEast, toGnss.dNorth);
    values.readingByProjection = distance < kSameSpot ? 0 : CircleReadingToward(*setup, toGnss.direction);
  }
  double eastOffset = 0;
  double northOffset = 0;
  LocalPlaneOffset(m_position.m_position.latitude, m_position.m_position.longitude, 0, 0, eastOffset, northOffset);
  // This second reading works from the local plane and the mean rotation instead of the projected
  // position, so it needs the setup's backsight but no occupied point.
  if (setup && IsSet(m_meanRotation)) {
    const double local = CLocation{0, 0}.InverseTo(CLocation{eastOffset, northOffset}).direction;
    // Taking off the mean rotation turns the local direction into a grid one: 100° local with a
    // rotation of 3° becomes 97° before the circle reading is formed.
    values.readingByRotation = CircleReadingToward(*setup, local - m_meanRotation);
  }
  return values;
}

// The caller must have checked that a job document exists, and must pass both locations with the
// instrument and target heights already added. m_searchWindow must hold the current setting.
AssistTurn GpsAssistEngine::ComputeTurn(const CLocation& station, const CLocation& target,
                                        double fallbackZenith) const {
  const Inverse3D toTarget = station.InverseTo3D(target);
  const double distance = std::hypot(toTarget.dEast, toTarget.dNorth);
  AssistTurn turn{.horizontalAngle = 0, .zenith = fallbackZenith, .narrowSearchWindow = false};
  if (distance < kSameSpot) return turn;
  const CurrentSetup& setup = GetJobDocument()->GetCurrentSetup();
  turn.horizontalAngle = CircleReadingToward(setup, toTarget.direction);
  const bool heightsTrusted = m_goodPairs >= kGoodPairsForZenith || IsJobCalibrationInForce();
  // When any of these conditions fails, the fallback zenith and the full search window stay, while
  // the horizontal angle is still the computed one.
  if (m_searchWindow && heightsTrusted && IsSet(toTarget.dElevation)) {
    // A target 10 above the station at a distance of 100 lies about 5.7° above the horizon, which
    // gives a zenith angle of about 84.3°.
    turn.zenith = std::numbers::pi / 2 - std::atan2(toTarget.dElevation, distance);
    turn.narrowSearchWindow = true;
  }
  return turn;
}

// Converts a new GNSS position to the grid, turns the instrument there and then runs the caller's
// search. The search window is changed only after the last early return, so no exit leaves it
// narrowed.
void GpsAssistEngine::TurnToGnssPosition(double fallbackZenith, const std::function<void()>& searchTarget) {
  CCorvaneDoc* document = GetJobDocument();
  if (!document || !document->GetCurrentSetup().IsBacksightKnown() || !document->GetCurrentSetup().GetOccupiedPoint()) {
    MessageBoxById(kNoBacksight);
    return;
  }
  const CurrentSetup& setup = document->GetCurrentSetup();
  // This is a copy, so adding the instrument height below does not alter the stored point.
  CLocation station = setup.GetOccupiedPoint()->GetGridLocation();

  (void)UpdateProjection();
  WaitForGnssPositions(2);
  if (!WaitForNewGnssPosition()) {
    MessageBoxById(kNoNewPosition);
    return;
  }
  m_searchWindow = GetSettings().m_gnssAssistOption;
  const InstrumentHandle instrument = iGetInstrument();
  const SearchWindow savedWindow = iGetSearchWindow(instrument);

  const CGPSAssistTrackingPoint converted =
      TransformToGrid(TemporaryPoint("Temp GPS Point for turning", m_position.m_position));
  // Without a fit there is nowhere to turn to: the surveyor is told that the assist is still collecting.
  if (!IsSet(converted.TransNorth) || !IsSet(converted.TransEast)) {
    MessageBoxById(kCollectingText);
    return;
  }
  // With both heights added, the vertical angle runs from instrument to target: ground heights 100
  // and 110 with an instrument at 1.5 and a target at 2 differ by 10.5, not 10.
  const CLocation target{converted.TransEast, converted.TransNorth, converted.TransElev + setup.GetTargetHeight()};
  station.z += setup.GetInstrumentHeight();
  const AssistTurn turn = ComputeTurn(station, target, fallbackZenith);
  if (turn.narrowSearchWindow) {
    SearchWindow narrow = iGetSearchWindow(instrument);
    narrow.m_height = kNarrowSearchHeight;
    iSetSearchWindow(instrument, narrow);
  }
  {
    const framework::CWaitDialog wait(kTurning);
    // The result selects only the sound; the pause, the search and the restoring of the window
    // follow either way.
    const bool turned = iTurnTo(instrument, turn.horizontalAngle, turn.zenith, 0);
    PlayFeedbackSound(turned ? FeedbackSound::Success : FeedbackSound::Error);
    platform::Clock::Sleep(kAfterTurn);
  }
  // Calling an empty std::function would throw, so a caller may pass none to turn without
  // searching.
  if (searchTarget) searchTarget();
  if (iGetAutoLockStatus(instrument)) m_changes = kChangesAfterTurn;
  // The saved window goes back only after the search, which has to run with the narrowed one.
  iSetSearchWindow(instrument, savedWindow);
}

}  // namespace corvane
