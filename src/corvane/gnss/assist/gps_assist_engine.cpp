/*
 * Learns how a GNSS receiver's positions map onto a robotic instrument's grid, and watches whether
 * the two keep agreeing. AddGpsAssistPointPair() stores an instrument position, reads the receiver
 * and pairs the previously kept GNSS sample with an instrument position. Accepted pairs feed
 * UpdateProjection(), which solves a projection into m_record and loads it into m_transformer;
 * m_ready tells that this worked. The newest pair is then converted and compared with the
 * instrument, while m_changes counts disagreement between calls. With the job's own calibration in
 * force, collecting and fitting are skipped and TransformToGrid() uses the job's engine.
 */
#include "corvane/gnss/assist/gps_assist_engine.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>

#include "corvane/coordsys/job_projection.h"
#include "corvane/core/location.h"
#include "corvane/document/job_document.h"
#include "corvane/gnss/survey/gps_receiver_reads.h"
#include "corvane/settings/receiver_prompts.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "framework/run_memory.h"
#include "instruments/instruments.h"
#include "platform/system/clock.h"
#include "rtk/rtk.h"

namespace corvane {
namespace {

using components::CoordinateKind;
using namespace std::chrono_literals;

// A position with a PDOP above this is not sampled; exactly 7.0 still is.
constexpr double kMostPdop = 7.0;
/// Pairs are fitted again for each of the first ones, then only at every tenth.
constexpr int kFitEachPairBelow = 20;
// With both constants, a fit is tried after pairs 1 to 19, then after 20, 30, 40 and so on; the
// one after the first pair ends early, as a fit needs two.
constexpr int kFitEveryNthPair = 10;
/// Samples closer than this on each axis stand at one spot; this many in a row are enough.
constexpr double kStationaryTolerance = 0.5;
constexpr int kMostPairsAtOneSpot = 3;
/// The two sensors agree while the converted position lies this close to the instrument's.
constexpr double kSyncHorizontal = 10.0;
constexpr double kSyncVertical = 20.0;
/// A change above this counts in the disagreement counter.
constexpr double kChangeTolerance = 0.5;
constexpr int kNoAutoLockCount = 10;
constexpr int kNoAutoLockResult = 100;
/// Offsets within these give no rotation: on the grid near the origin, and on the local plane.
constexpr double kRotationGridTolerance = 0.5;
constexpr double kRotationPlaneTolerance = 1.0;
constexpr auto kNewPositionLimit = 2500ms;
constexpr auto kNewPositionPoll = 50ms;

// The local plane is on a sphere of the ellipsoid's local radius; good to a few parts per million over the few
// hundred metres that an instrument tracks.
constexpr double kPlaneSemiMajorAxis = 6378136.3;
constexpr double kPlaneFlattening = 1 / 298.257;

constexpr char kDefaultProjectionName[] = "Default map projection";
constexpr char kAssistProjectionName[] = "GPS Assist Projection";

/// Solve failures.
constexpr int kNoDefaultProjection = -2;
constexpr int kTooFewControlPairs = -4;
constexpr int kCalibrationFailed = -5;
constexpr int kHorizontalNotWritten = -6;
constexpr int kVerticalNotWritten = -7;
constexpr int kNameNotWritten = -8;

// Linear in time between two samples: with ticks 1000 and 1200, tick 1050 gives f = 0.25, so
// northings 10 and 14 give 11. The two ticks must differ, or the division has a zero span;
// ChooseInstrumentPosition() ensures it by passing one sample before the tick and one after it.
CGPSAssistTrackingPoint InterpolateInstrument(const CGPSAssistTrackingPoint& before,
                                              const CGPSAssistTrackingPoint& after, std::uint32_t tick) {
  const std::uint32_t span = after.InstTime - before.InstTime;
  const double f = static_cast<double>(tick - before.InstTime) / static_cast<double>(span);
  const auto along = [f](double a, double b) { return a + f * (b - a); };
  return {"NewInst",
          kUnset,
          kUnset,
          kUnset,
          along(before.North(), after.North()),
          along(before.East(), after.East()),
          along(before.Elevation(), after.Elevation()),
          true,
          true,
          0};
}

bool IsWithin(const CGPSAssistTrackingPoint& a, const CGPSAssistTrackingPoint& b, double tolerance) {
  return std::abs(a.North() - b.North()) <= tolerance && std::abs(a.East() - b.East()) <= tolerance &&
         std::abs(a.Elevation() - b.Elevation()) <= tolerance;
}

}  // namespace

GpsAssistEngine::GpsAssistEngine() {
  // The receiver library is not asked to reset here: the program's engine is built before any receiver.
  m_pairs.reserve(kMostEntries + 1);
  m_searchWindow = GetSettings().m_gnssAssistOption;
}

GpsAssistEngine::~GpsAssistEngine() = default;

// Checks for a document first, so without an open job the answer is false and the engine relies on
// its own fit.
bool GpsAssistEngine::IsJobCalibrationInForce() const {
  CCorvaneDoc* document = GetJobDocument();
  return document && document->GetCurrentSetup().GetProjectionEngine().HasActiveTransformer();
}

bool GpsAssistEngine::IsGnssSurveyActive() const {
  return GetSettings().IsGnssSurveyActive();
}

bool GpsAssistEngine::IsInstrumentAutoLocked() const {
  const InstrumentHandle instrument = iGetInstrument();
  return instrument && iGetAutoLockStatus(instrument);
}

// The instrument sample is stored before the receiver is read, since pairing looks for the samples
// on either side of a GNSS tick. It stays in the list even when the reading fails and -1 is
// returned.
int GpsAssistEngine::AddGpsAssistPointPair(double north, double east, double elevation, std::uint32_t instrumentTick,
                                           bool isShot) {
  if (IsJobCalibrationInForce()) return 0;
  const int number = static_cast<int>(m_instrumentSamples.size());
  CGPSAssistTrackingPoint sample(QString("Inst Point #%1").arg(number), kUnset, kUnset, kUnset, north, east, elevation,
                                 true, false, number);
  sample.InstTime = instrumentTick;
  m_instrumentSamples.push_back(sample);
  if (!AddGnssSample(isShot)) return -1;
  // Takes back one step of CountGpsAssistChanges(), but not below zero. A call that skipped a
  // repeated or weak position also gets here, as AddGnssSample() returns true for those.
  if (m_changes > 0) --m_changes;
  return 0;
}

// False means that the receiver could not be read or that CheckNewestPair() failed. A position
// that is invalid, already seen or too weak is skipped with true, so that it does not count as
// disagreement.
bool GpsAssistEngine::AddGnssSample(bool isShot) {
  if (!RefreshGnssPosition()) return false;
  if (!m_position.HasValidPosition()) return true;
  if (m_position.m_timeStamp <= m_lastGnssTick) return true;
  // Stored before the PDOP test, so a weak position is used up and not looked at again on the next
  // call.
  m_lastGnssTick = m_position.m_timeStamp;
  if (m_position.m_pdop > kMostPdop) return true;

  const int number = static_cast<int>(m_gnssSamples.size());
  CGPSAssistTrackingPoint sample(QString("GPS Point #%1").arg(number), m_position.m_position.latitude,
                                 m_position.m_position.longitude, m_position.m_position.height, kUnset, kUnset, kUnset,
                                 true, false, number);
  sample.GPSTime = m_position.m_timeStamp;
  sample.GPSFix = m_position.m_satellitesUsed;
  if (m_gnssSamples.empty()) {
    m_gnssSamples.push_back(sample);
    return true;
  }
  // The pair is made from the last kept GNSS sample, not from the one just read, which is appended
  // further down. By now the instrument has usually been sampled after that older tick too, so its
  // position can be interpolated. Pushing the new sample first would change which one is paired.
  if (MakeControlPair(isShot) && (m_acceptedPairs < kFitEachPairBelow || m_acceptedPairs % kFitEveryNthPair == 0)) {
    (void)UpdateProjection();
  }
  // Runs after the fit, so the residuals that decide which pair goes come from the latest
  // projection.
  PruneLists();
  m_gnssSamples.push_back(sample);
  return CheckNewestPair();
}

bool GpsAssistEngine::ChooseInstrumentPosition(const CGPSAssistTrackingPoint& gnss, bool isShot,
                                               CGPSAssistTrackingPoint& instrument) const {
  const auto& samples = m_instrumentSamples;
  if (samples.empty()) return false;
  if (isShot) {
    // A shot pairs with the sample that came before the one of this same call.
    if (samples.size() < 2) return false;
    instrument = samples[samples.size() - 2];
    return true;
  }
  // Searches from the newest sample back. The first one older than the GNSS tick has its successor
  // on the other side of that tick, so the two can be interpolated. If the newest sample itself is
  // older, it is taken as it is.
  for (std::size_t i = samples.size(); i-- > 0;) {
    if (samples[i].InstTime == gnss.GPSTime) {
      instrument = samples[i];
      return true;
    }
    if (samples[i].InstTime < gnss.GPSTime) {
      instrument =
          i + 1 < samples.size() ? InterpolateInstrument(samples[i], samples[i + 1], gnss.GPSTime) : samples[i];
      return true;
    }
  }
  // All the samples are later than the GNSS tick, so the oldest one is the nearest in time.
  instrument = samples.front();
  return true;
}

bool GpsAssistEngine::MakeControlPair(bool isShot) {
  const CGPSAssistTrackingPoint& gnss = m_gnssSamples.back();
  CGPSAssistTrackingPoint instrument;
  if (!ChooseInstrumentPosition(gnss, isShot, instrument)) return false;

  // Heights need more satellites than horizontal positions: with 4 the pair serves as horizontal
  // control only, with 5 as vertical control too.
  const bool vertical = gnss.GPSFix >= kVerticalSatellites;
  CGPSAssistTrackingPoint pair(QString("Cntrl Point #%1").arg(m_acceptedPairs), gnss.m_calibration.latitude,
                               gnss.m_calibration.longitude, gnss.m_calibration.height, instrument.North(),
                               instrument.East(), instrument.Elevation(), true, vertical, m_acceptedPairs);
  if (vertical) ++m_goodPairs;
  double eastOffset = 0;
  double northOffset = 0;
  // The first pair to get here sets the origin, so its own offsets are zero and PairRotation()
  // leaves its rotation unset.
  LocalPlaneOffset(pair.m_calibration.latitude, pair.m_calibration.longitude, pair.North(), pair.East(), eastOffset,
                   northOffset);
  pair.m_rotation = PairRotation(eastOffset, northOffset, pair.North(), pair.East());
  pair.UseAsControl = true;
  pair.GPSFix = gnss.GPSFix;
  pair.GPSTime = gnss.GPSTime;
  // Keeps a standing prism from filling the list with copies of one spot, which would outweigh the
  // other places in the fit.
  if (IsStationary(pair)) return false;
  m_pairs.push_back(pair);
  ++m_acceptedPairs;
  return true;
}

// Counts back from the newest pair and stops at the first one that lies elsewhere. With the last
// three northings at 100.0, 100.2 and 100.4 and the other axes equal, a candidate at 100.3 is
// refused; had the newest pair been at 105, it would be accepted. Returning to an earlier spot is
// therefore allowed.
bool GpsAssistEngine::IsStationary(const CGPSAssistTrackingPoint& candidate) const {
  int atOneSpot = 0;
  for (auto pair = m_pairs.rbegin(); pair != m_pairs.rend() && IsWithin(*pair, candidate, kStationaryTolerance);
       ++pair) {
    ++atOneSpot;
  }
  return atOneSpot >= kMostPairsAtOneSpot;
}

// Takes latitudes and longitudes in radians and gives metres. The grid position is used only to
// set the origin, on the first call.
void GpsAssistEngine::LocalPlaneOffset(double latitude, double longitude, double north, double east, double& eastOffset,
                                       double& northOffset) {
  if (!IsSet(m_originLatitude) || !IsSet(m_originLongitude)) {
    m_originLatitude = latitude;
    m_originLongitude = longitude;
    m_originNorth = north;
    m_originEast = east;
  }
  const double sinLatitude = std::sin(latitude);
  const double radius = kPlaneSemiMajorAxis * (1 - kPlaneFlattening * sinLatitude * sinLatitude);
  const double dLongitude = longitude - m_originLongitude;
  eastOffset = radius * std::cos(latitude) * std::sin(dLongitude);
  // The second term allows for the curve of the parallel: a point due east on the same latitude
  // lies slightly north of the tangent plane's east axis in the northern hemisphere. It vanishes
  // when the longitudes are equal; near the equator, 0.00001 rad of latitude alone then gives
  // about 64 m.
  northOffset = radius * std::sin(latitude - m_originLatitude) +
                radius * std::cos(latitude) * (1 - std::cos(dLongitude)) * std::sin(m_originLatitude);
}

// The direction from the origin to the pair on the grid, less the same direction on the local
// plane: 1.7 on the grid and 1.2 on the plane give 0.5 rad. Close to the origin a small position
// error would swing the direction widely, so no rotation is given there.
double GpsAssistEngine::PairRotation(double eastOffset, double northOffset, double north, double east) const {
  const bool nearOriginOnGrid = std::abs(north - m_originNorth) < kRotationGridTolerance &&
                                std::abs(east - m_originEast) < kRotationGridTolerance;
  const bool nearOriginOnPlane =
      std::abs(eastOffset) < kRotationPlaneTolerance && std::abs(northOffset) < kRotationPlaneTolerance;
  if (nearOriginOnGrid || nearOriginOnPlane) return kUnset;
  const double onGrid = CLocation{m_originEast, m_originNorth}.InverseTo(CLocation{east, north}).direction;
  const double onPlane = CLocation{0, 0}.InverseTo(CLocation{eastOffset, northOffset}).direction;
  return onGrid - onPlane;
}

double GpsAssistEngine::ComputeMeanRotation() {
  double sum = 0;
  int count = 0;
  for (const auto& pair : m_pairs) {
    if (!IsSet(pair.m_rotation)) continue;
    sum += std::fmod(pair.m_rotation, std::numbers::pi);
    ++count;
  }
  // Pairs without a rotation are left out of the count as well as the sum; if none has one, the
  // mean is unset rather than a division by zero.
  m_meanRotation = count > 0 ? sum / count : kUnset;
  return m_meanRotation;
}

// Returns true without fitting when the job's calibration is in force. If solving fails,
// ApplyProjection() is not reached and m_ready keeps its earlier value.
bool GpsAssistEngine::UpdateProjection() {
  if (IsJobCalibrationInForce()) return true;
  if (m_pairs.size() < 2) return false;
  if (SolveProjection() < 0) return false;
  return ApplyProjection();
}

// Needs at least one pair, which UpdateProjection() checks. Returns 0 or a negative code, and sets
// m_solved only after both adjustments and the name are in the record, so a solve that stops
// halfway is not applied.
int GpsAssistEngine::SolveProjection() {
  m_solved = false;
  // The starting projection is centred on the oldest pair still held; the solved adjustments then
  // bring it onto the instrument's grid.
  const CCalibrationPoint& oldest = m_pairs.front().m_calibration;
  CMorwickProjectionRecord record;
  if (!record.CreateDefaultLocalizationZone({oldest.latitude, oldest.longitude, oldest.height}, kDefaultProjectionName,
                                            {}, {})) {
    return kNoDefaultProjection;
  }
  m_record = record;
  (void)m_localizer.LoadFromRecord(m_record);
  if (!FillCalibrationPoints()) return kTooFewControlPairs;
  if (!m_localizer.SolveHorizontal() || !m_localizer.SolveVertical()) return kCalibrationFailed;
  const auto horizontal = m_localizer.GetHorizontalAdjustment();
  if (!horizontal || components::Failed(m_record.SetHorizontalAdjustment(*horizontal))) return kHorizontalNotWritten;
  const auto vertical = m_localizer.GetVerticalAdjustment();
  if (!vertical || components::Failed(m_record.SetVerticalAdjustment(*vertical))) return kVerticalNotWritten;
  if (components::Failed(m_record.SetName(kAssistProjectionName))) return kNameNotWritten;
  m_solved = true;
  return 0;
}

// Hands the localizer copies of the control pairs. When EnsureVerticalControl() changes a flag in
// m_pairs, those copies are out of date, so the list is built again. False when fewer than two
// pairs give horizontal control.
bool GpsAssistEngine::FillCalibrationPoints() {
  for (;;) {
    auto& points = m_localizer.GetPairs();
    points.clear();
    int horizontal = 0;
    int vertical = 0;
    for (const auto& pair : m_pairs) {
      if (!pair.UseAsControl) continue;
      points.push_back(pair.m_calibration);
      horizontal += pair.m_calibration.useHorizontal ? 1 : 0;
      vertical += pair.m_calibration.useVertical ? 1 : 0;
    }
    if (horizontal < 2) return false;
    if (!EnsureVerticalControl(vertical)) return true;
  }
}

// Returns true when it changed a flag, which asks for another pass. Example: the only pairs so far
// have 4 satellites, so the oldest is forced to carry the vertical. When a pair with 5 arrives the
// count is 2, the forced flag is dropped, and the next pass finds one good height and ends.
bool GpsAssistEngine::EnsureVerticalControl(int verticalCount) {
  if (verticalCount == 0) {
    // Without a single good height the oldest pair carries the vertical, until better ones come in.
    m_pairs.front().m_calibration.useVertical = true;
    m_verticalForced = true;
    return true;
  }
  // The forced height is dropped only once a second vertical pair is there, so the fit is not left
  // without a height.
  if (verticalCount < 2 || !m_verticalForced) return false;
  bool changed = false;
  for (auto& pair : m_pairs) {
    if (pair.m_calibration.useHorizontal && pair.GPSFix < kVerticalSatellites && pair.m_calibration.useVertical) {
      pair.m_calibration.useVertical = false;
      changed = true;
    }
  }
  if (changed) m_verticalForced = false;
  return changed;
}

bool GpsAssistEngine::ApplyProjection() {
  // Cleared first, so a failed initialization leaves the engine not ready.
  m_ready = false;
  if (!m_solved) return false;
  if (components::Failed(m_transformer.Initialize(m_record)) || !m_transformer.HasTransformer()) return false;
  m_ready = true;
  return true;
}

// Works on its own copy of the point. When nothing can convert, the Trans values come back as they
// were passed in.
CGPSAssistTrackingPoint GpsAssistEngine::TransformToGrid(CGPSAssistTrackingPoint point) {
  const components::Coordinates geodetic{point.m_calibration.latitude, point.m_calibration.longitude,
                                         point.m_calibration.height};
  std::optional<components::Coordinates> grid;
  if (IsJobCalibrationInForce()) {
    // The document is used without a check because IsJobCalibrationInForce() has just found one;
    // an override that returns true needs an open document as well.
    grid = GetJobDocument()->GetCurrentSetup().GetProjectionEngine().Convert(CoordinateKind::Wgs84, geodetic,
                                                                             CoordinateKind::Grid);
  } else if (m_transformer.HasTransformer()) {
    grid = m_transformer.Convert(CoordinateKind::Wgs84, geodetic, CoordinateKind::Grid);
  }
  if (grid) {
    point.TransNorth = grid->first;
    point.TransEast = grid->second;
    point.TransElev = grid->third;
  }
  return point;
}

void GpsAssistEngine::CompareWithInstrument(CGPSAssistTrackingPoint& pair) {
  pair = TransformToGrid(pair);
  // An unset conversion lies far from any instrument position, and so is out of sync.
  pair.TransNorthDiff = std::abs(pair.TransNorth - pair.North());
  pair.TransEastDiff = std::abs(pair.TransEast - pair.East());
  pair.TransElevDiff = std::abs(pair.TransElev - pair.Elevation());
  // Each axis is judged by itself and the limits are included: 9 m off in both north and east is
  // in sync, though that is 12.7 m in all.
  pair.InSync = pair.TransNorthDiff <= kSyncHorizontal && pair.TransEastDiff <= kSyncHorizontal &&
                pair.TransElevDiff <= kSyncVertical;
}

// Before a projection is ready there is nothing to compare with, so an existing pair counts as
// agreeing. The newest pair may date from an earlier call, and is then compared again with the
// current projection.
bool GpsAssistEngine::CheckNewestPair() {
  if (m_pairs.empty()) return false;
  if (!m_ready) return true;
  CompareWithInstrument(m_pairs.back());
  return m_pairs.back().InSync;
}

// Pairs go by quality and samples by age: above 100 pairs, the one with the largest residual is
// erased, which may be the newest, while the sample lists lose their oldest entries. Returns the
// number of pairs removed.
int GpsAssistEngine::PruneLists() {
  int removed = 0;
  if (static_cast<int>(m_pairs.size()) >= kMostEntries) {
    for (auto& pair : m_pairs) {
      CompareWithInstrument(pair);
      pair.m_residualMagnitude =
          std::sqrt(pair.TransNorthDiff * pair.TransNorthDiff + pair.TransEastDiff * pair.TransEastDiff +
                    pair.TransElevDiff * pair.TransElevDiff);
    }
    while (static_cast<int>(m_pairs.size()) > kMostEntries) {
      auto worst = m_pairs.begin();
      double largest = 0;
      for (auto pair = m_pairs.begin(); pair != m_pairs.end(); ++pair) {
        // With equal residuals the older pair is chosen, as only a larger value replaces it.
        if (pair->m_residualMagnitude > largest) {
          largest = pair->m_residualMagnitude;
          worst = pair;
        }
      }
      m_pairs.erase(worst);
      ++removed;
    }
  }
  const auto trim = [](std::vector<CGPSAssistTrackingPoint>& list) {
    if (static_cast<int>(list.size()) > kMostEntries) list.erase(list.begin(), list.end() - kMostEntries);
  };
  trim(m_instrumentSamples);
  trim(m_gnssSamples);
  return removed;
}

GpsAssistEngine::Baseline GpsAssistEngine::BaselineOf(const CGPSAssistTrackingPoint& pair) {
  return {{pair.TransNorthDiff, pair.TransEastDiff, pair.TransElevDiff},
          {pair.TransNorth, pair.TransEast, pair.TransElev},
          {pair.North(), pair.East(), pair.Elevation()}};
}

// Compares the newest pair with the one seen at the last call. A call adds 1, another 1 if just
// one sensor moved, and another 1 if their difference grew. From 3, with the converted east up
// 0.8, the instrument's up 0.1 and the difference up 0.7, the result is 6.
int GpsAssistEngine::CountGpsAssistChanges() {
  if (m_pairs.empty()) return ++m_changes;
  if (!IsInstrumentAutoLocked()) {
    // The counter is set to 10 while the caller gets 100, so GetChangeCount() and the return value
    // differ here.
    m_changes = kNoAutoLockCount;
    return kNoAutoLockResult;
  }
  const Baseline now = BaselineOf(m_pairs.back());
  // A count that starts from zero has nothing to compare with yet, so this call only takes the
  // baseline.
  if (++m_changes == 1) {
    m_baseline = now;
    return m_changes;
  }
  // Signed changes: a value that fell has not moved away.
  const auto grew = [](const double(&from)[3], const double(&to)[3]) {
    return std::ranges::any_of(std::array{0, 1, 2}, [&](int i) { return to[i] - from[i] > kChangeTolerance; });
  };
  const bool differencesGrew = grew(m_baseline.differences, now.differences);
  const bool gnssMoved = grew(m_baseline.converted, now.converted);
  const bool instrumentMoved = grew(m_baseline.instrument, now.instrument);
  if (gnssMoved && !instrumentMoved) ++m_changes;
  if (instrumentMoved && !gnssMoved) ++m_changes;
  if (differencesGrew) ++m_changes;
  m_baseline = now;
  return m_changes;
}

// The projection objects are not released here; ReleaseProjectionObjects() does that.
bool GpsAssistEngine::ResetGpsAssist() {
  m_solved = m_ready = m_verticalForced = false;
  m_acceptedPairs = m_goodPairs = m_changes = 0;
  m_searchWindow = GetSettings().m_gnssAssistOption;
  // Zero lets the next position with a tick above 0 through, even if it is earlier than the last
  // one used.
  m_lastGnssTick = 0;
  m_meanRotation = kUnset;
  m_statusCode = -1;
  m_statusText.clear();
  m_instrumentSamples.clear();
  m_gnssSamples.clear();
  m_pairs.clear();
  m_localizer.GetPairs().clear();
  (void)rtkResetPindrelReciever();
  return true;
}

// Leaves the pairs and the m_solved and m_ready flags as they are; ResetGpsAssist() clears those.
void GpsAssistEngine::ReleaseProjectionObjects() {
  m_transformer.Reset();
  m_record.ReleaseRecord();
  m_localizer.Reset();
}

bool GpsAssistEngine::ReadGnssPosition() {
  return CheckRtkResult(ReadGpsPosition(rtkGetInstrument({}), m_position));
}

bool GpsAssistEngine::IsReceiverOpen() const {
  const ReceiverHandle receiver = rtkGetInstrument({});
  return receiver && rtkPortIsOpen(receiver);
}

bool GpsAssistEngine::RefreshGnssPosition() {
  return IsReceiverOpen() && ReadGnssPosition();
}

// Waits for a tick that differs from the one held at the start, reading about every 50 ms. The
// calling thread sleeps in between, so it can be blocked for about 2.5 s before false is returned.
bool GpsAssistEngine::WaitForNewGnssPosition() {
  if (!IsReceiverOpen()) return false;
  const std::uint32_t held = m_position.m_timeStamp;
  const platform::Deadline limit(kNewPositionLimit);
  while (!limit.HasPassed()) {
    if (RefreshGnssPosition() && m_position.m_error == rtkReceiverError::Ok && m_position.m_timeStamp != held) {
      return true;
    }
    platform::Clock::Sleep(kNewPositionPoll);
  }
  return false;
}

// Gives up to `count` waits and goes on after one that times out: a count of 3 with a silent
// receiver takes about 7.5 s.
void GpsAssistEngine::WaitForGnssPositions(int count) {
  if (!IsReceiverOpen()) return;
  for (int i = 0; i < count; ++i) (void)WaitForNewGnssPosition();
}

GpsAssistEngine& GetGpsAssist() {
  // One for the run, built on first use; its job companion starts it afresh with each job.
  static framework::RunMemory<std::unique_ptr<GpsAssistEngine>> assist;
  std::unique_ptr<GpsAssistEngine>& engine = *assist;
  if (!engine) engine = std::make_unique<GpsAssistEngine>();
  return *engine;
}

}  // namespace corvane
