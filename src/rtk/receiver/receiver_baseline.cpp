// The base that a rover works against, the vectors from it, and the averaging of a static position.

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "framework/system/tick_count.h"
#include "rtk/library/receiver_library.h"
#include "rtk/receiver/rtk_receiver.h"

namespace rtk {
namespace {

/// A fixed solution is averaged only when it is at least this precise.
constexpr double kAveragedHorizontalPrecision = 0.05;
constexpr double kAveragedVerticalPrecision = 0.075;
constexpr std::uint32_t kSampleIntervalMs = 1000;
/// Below this many solutions the confidence is the worst precision itself.
constexpr int kLeastCountForStatistics = 7;
/// A mean is put into a solution only once more solutions than this are averaged.
constexpr int kLeastCountApplied = 3;
constexpr double kLeastConfidence = 0.001;

/// Two-sided 95 % quantiles of Student's t distribution by degrees of freedom, rounded to three decimals (any table
/// of the distribution); index 0 is not used and the last entry is the normal distribution's 1.96.
constexpr std::array<double, 31> kConfidenceFactor{
    0.0,   12.706, 4.303, 3.182, 2.776, 2.571, 2.447, 2.365, 2.306, 2.262, 2.228, 2.201, 2.179, 2.160, 2.145, 2.131,
    2.120, 2.110,  2.101, 2.093, 2.086, 2.080, 2.074, 2.069, 2.064, 2.060, 2.056, 2.052, 2.048, 2.045, 1.96};

Vector3 Plus(const Vector3& a, const Vector3& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}

Vector3 Minus(const Vector3& a, const Vector3& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}

bool IsFinite(const Vector3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

/// Earth-centred coordinates of a position; nothing for one that is not set.
std::optional<Vector3> ToEcef(const LatLngHt& position) {
  if (!position.IsValid()) return std::nullopt;
  const Vector3 ecef = GeodeticToEcef(position);
  return IsFinite(ecef) ? std::optional(ecef) : std::nullopt;
}

std::optional<LatLngHt> ToGeodetic(const Vector3& ecef) {
  if (!IsFinite(ecef)) return std::nullopt;
  const LatLngHt position = EcefToGeodetic(ecef);
  const bool finite =
      std::isfinite(position.latitude) && std::isfinite(position.longitude) && std::isfinite(position.height);
  return finite ? std::optional(position) : std::nullopt;
}

LatLngHt Lowered(LatLngHt position, double by) {
  if (IsSet(by)) position.height -= by;
  return position;
}

constexpr double kFullTurn = 2 * std::numbers::pi;

/// A longitude carried across the 180th meridian to lie within half a turn of another, so that a mean of
/// solutions on both sides of it stays there.
double AlongsideLongitude(double longitude, double reference) {
  return reference + std::remainder(longitude - reference, kFullTurn);
}

/// Back into -180° to 180°.
double WrappedLongitude(double longitude) {
  return std::remainder(longitude, kFullTurn);
}

double Confidence(double worstPrecision, int count) {
  if (count < kLeastCountForStatistics) return worstPrecision;
  const double factor = kConfidenceFactor[static_cast<std::size_t>(std::min(count - 1, 30))];
  return std::max(worstPrecision / std::sqrt(count) * factor, kLeastConfidence);
}

}  // namespace

std::optional<double> CRtkReceiver::ReceiverAntennaHeight() const {
  const double height = AntennaHeightApc(m_antenna);
  if (!IsSet(height) || m_antenna.m_name.isEmpty()) return std::nullopt;
  return height;
}

void CRtkReceiver::SetBaseFromInput(const CRtkInputData& input) {
  ClearBasePosition();
  const CAntenna& antenna = input.m_baseAntenna;
  const double roverUsed = AntennaHeightRoverUsedPc(antenna);
  const double broadcast = AntennaHeightBroadcastPc(antenna);
  const double phaseCentre = AntennaHeightApc(antenna);
  LatLngHt base = input.m_basePosition;
  base.height += phaseCentre;

  const std::scoped_lock lock(m_baseLock);
  m_baseHeightCorrection = IsSet(roverUsed) && IsSet(broadcast) ? roverUsed - broadcast : 0;
  m_baseAntenna = antenna;
  // An antenna whose height cannot be reduced leaves no base.
  if (IsSet(base.height) && IsSet(phaseCentre)) std::ignore = m_basePosition.SetLatLngHt(base);
}

void CRtkReceiver::ClearBasePosition() {
  const std::scoped_lock lock(m_baseLock);
  m_baseHeightCorrection = 0;
  m_basePosition.InitData();
}

CRtkPosition CRtkReceiver::GetBasePosition() const {
  const std::scoped_lock lock(m_baseLock);
  return m_basePosition;
}

double CRtkReceiver::GetBaseHeightCorrection() const {
  const std::scoped_lock lock(m_baseLock);
  return m_baseHeightCorrection;
}

rtkReceiverError CRtkReceiver::ComputeBaseline(CRtkPositionOutputData& data) const {
  if (!data.HasValidPosition()) return rtkReceiverError::Ok;
  const std::optional<double> antennaHeight = ReceiverAntennaHeight();
  const CRtkPosition base = GetBasePosition();
  if (data.m_solutionType == SolutionType::Autonomous || !base.IsValid() || !data.HasValidBasePosition()) {
    data.m_baseline.InitData();
    if (antennaHeight) data.m_position.height -= *antennaHeight;
    data.m_error = rtkReceiverError::Ok;
    return rtkReceiverError::Ok;
  }

  // The solution's vector from the base as broadcast, laid off from the base as the surveyor knows it.
  LatLngHt broadcast = data.m_basePosition;
  broadcast.height += GetBaseHeightCorrection();
  const std::optional<Vector3> from = ToEcef(broadcast);
  const std::optional<Vector3> to = ToEcef(data.m_position);
  const std::optional<LatLngHt> moved = from && to ? ToGeodetic(Plus(base.GetXYZ(), Minus(*to, *from))) : std::nullopt;
  if (moved) data.m_position = *moved;
  if (!moved || ComputeBaselineVector(data) != rtkReceiverError::Ok) {
    data.m_error = rtkReceiverError::Failed;
    return rtkReceiverError::Failed;
  }
  if (antennaHeight) data.m_position.height -= *antennaHeight;
  data.m_error = rtkReceiverError::Ok;
  return rtkReceiverError::Ok;
}

rtkReceiverError CRtkReceiver::ComputeBaselineVector(CRtkPositionOutputData& data) const {
  LatLngHt base;
  CAntenna baseAntenna;
  {
    const std::scoped_lock lock(m_baseLock);
    base = m_basePosition.GetLatLngHt();
    baseAntenna = m_baseAntenna;
  }
  // Without the maker's own reckoning the base position stands at the antenna's reference, not its phase centre.
  if (!IsMorwick() && IsSet(baseAntenna.m_phaseCentreOffset)) {
    base = Lowered(base, baseAntenna.m_phaseCentreOffset);
  } else {
    base = Lowered(base, baseAntenna.m_fileOffset);
  }
  const LatLngHt rover = Lowered(data.m_position, m_antenna.m_fileOffset);
  const std::optional<Vector3> from = ToEcef(base);
  const std::optional<Vector3> to = ToEcef(rover);
  if (!from || !to) {
    data.m_error = rtkReceiverError::Failed;
    return rtkReceiverError::Failed;
  }
  data.m_baseline.m_delta = Minus(*to, *from);
  return rtkReceiverError::Ok;
}

rtkReceiverError CRtkReceiver::RecalculateBaseline(CRtkPositionOutputData& data) const {
  if (const std::optional<double> antennaHeight = ReceiverAntennaHeight()) data.m_position.height += *antennaHeight;
  data.m_basePosition = GetBasePosition().GetLatLngHt();
  return ComputeBaseline(data);
}

void CRtkReceiver::StartAveraging() {
  {
    const std::scoped_lock lock(m_averagingLock);
    m_positionAverage = {};
  }
  m_averaging = true;
}

rtkReceiverError CRtkReceiver::ResetAverages() {
  const std::scoped_lock lock(m_averagingLock);
  const std::uint32_t sampleTick = m_positionAverage.sampleTick;
  m_positionAverage = {.sampleTick = sampleTick,
                       .average = {0, 0, 0},
                       .maxHorizontalPrecision = 0,
                       .maxVerticalPrecision = 0,
                       .horizontalConfidence = 0,
                       .verticalConfidence = 0,
                       .sum = {0, 0, 0}};
  return rtkReceiverError::Ok;
}

PositionAverage CRtkReceiver::GetPositionAverage() const {
  const std::scoped_lock lock(m_averagingLock);
  return m_positionAverage;
}

rtkReceiverError CRtkReceiver::UpdatePositionAverage() {
  {
    const std::scoped_lock lock(m_averagingLock);
    const std::uint32_t last = m_positionAverage.sampleTick;
    if (last != 0 && framework::GetTickCountNoWrap() - last < kSampleIntervalMs) return rtkReceiverError::Ok;
  }
  // The receiver is asked outside the averaging lock, so that starting or stopping never waits for it, and under the
  // library's, as every exchange with a receiver is, so that no other caller talks on the port meanwhile.
  CRtkPositionOutputData sample;
  rtkReceiverError read = rtkReceiverError::Failed;
  {
    const std::scoped_lock library(ReceiverLibrary().LibraryLock());
    read = ReturnGpsPosition(sample);
  }
  if (read != rtkReceiverError::Ok) return rtkReceiverError::Ok;
  AddAverageSample(sample);
  return rtkReceiverError::Ok;
}

void CRtkReceiver::AddAverageSample(const CRtkPositionOutputData& sample) {
  const std::scoped_lock lock(m_averagingLock);
  PositionAverage& a = m_positionAverage;
  // A precision that the receiver does not know (-1) says nothing of the solution.
  const auto precise = [](double precision, double limit) { return precision >= 0 && precision < limit; };
  const bool accepted = IsFixedSolution(sample.m_solutionType) && sample.m_position.IsValid() &&
                        precise(sample.m_horizontalPrecision, kAveragedHorizontalPrecision) &&
                        precise(sample.m_verticalPrecision, kAveragedVerticalPrecision);
  if (!accepted) {
    a = {.average = {0, 0, 0},
         .maxHorizontalPrecision = 0,
         .maxVerticalPrecision = 0,
         .horizontalConfidence = 0,
         .verticalConfidence = 0,
         .sum = {0, 0, 0}};
  } else if (a.count == 0) {
    a.average = a.sum = sample.m_position;
    a.count = 1;
    a.maxHorizontalPrecision = sample.m_horizontalPrecision;
    a.maxVerticalPrecision = sample.m_verticalPrecision;
  } else {
    a.sum.latitude += sample.m_position.latitude;
    // The sum runs on across the meridian; only the mean is wrapped.
    a.sum.longitude += AlongsideLongitude(sample.m_position.longitude, a.sum.longitude / a.count);
    a.sum.height += sample.m_position.height;
    ++a.count;
    a.average = {a.sum.latitude / a.count, WrappedLongitude(a.sum.longitude / a.count), a.sum.height / a.count};
    a.maxHorizontalPrecision = std::max(a.maxHorizontalPrecision, sample.m_horizontalPrecision);
    a.maxVerticalPrecision = std::max(a.maxVerticalPrecision, sample.m_verticalPrecision);
  }
  a.horizontalConfidence = Confidence(a.maxHorizontalPrecision, a.count);
  a.verticalConfidence = Confidence(a.maxVerticalPrecision, a.count);
  a.sampleTick = framework::GetTickCountNoWrap();
}

rtkReceiverError CRtkReceiver::ApplyPositionAverage(CRtkPositionOutputData& data) {
  if (!m_averaging || !GetBasePosition().IsValid()) return rtkReceiverError::Ok;
  const PositionAverage average = GetPositionAverage();
  if (!IsFixedSolution(data.m_solutionType) || average.count <= kLeastCountApplied) return rtkReceiverError::Ok;
  data.m_position = average.average;
  data.m_horizontalPrecision = average.horizontalConfidence;
  data.m_verticalPrecision = average.verticalConfidence;
  // The vector runs between the phase centres.
  const double antennaHeight = ReceiverAntennaHeight().value_or(0);
  data.m_position.height += antennaHeight;
  if (ComputeBaselineVector(data) != rtkReceiverError::Ok) return rtkReceiverError::Failed;
  data.m_position.height -= antennaHeight;
  return rtkReceiverError::Ok;
}

}  // namespace rtk
