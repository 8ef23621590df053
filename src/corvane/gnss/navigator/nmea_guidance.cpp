/*
 * Works through a receiver's positions one at a time: a stateless filter, a guide towards a target
 * and an average over a control point. The guide measures each step from the position before, so
 * its calls must follow the order of reading. The average takes its first position unchecked and a
 * later one only if it agrees with the mean so far.
 */
#include "corvane/gnss/navigator/nmea_guidance.h"

#include <cmath>
#include <numbers>

#include "framework/angles.h"

namespace corvane {
namespace {

/// Receivers report an unset latitude or longitude as a large negative number.
constexpr double kLeastSetAngle = -9.99e7;
/// About 0.15 mm on the earth.
constexpr double kZeroAngle = 2.42e-11;
constexpr double kZeroHeight = 0.001;
/// The sphere on which the agreement of positions is judged.
constexpr double kEarthRadius = 6378000.0;

[[nodiscard]] bool IsSetAngle(double angle) {
  return angle > kLeastSetAngle;
}

[[nodiscard]] bool IsZeroPosition(const LatLngHt& position) {
  // All three must be near zero, so latitude 0, longitude 0 with a height of 20 m still counts as
  // real.
  return std::abs(position.latitude) < kZeroAngle && std::abs(position.longitude) < kZeroAngle &&
         std::abs(position.height) < kZeroHeight;
}

// East, direction 0, becomes pi/2; west, direction pi, gives -pi/2, which wraps to 3 pi/2.
[[nodiscard]] double AzimuthOf(double direction) {
  return mod2PI(std::numbers::pi / 2 - direction);
}

}  // namespace

bool IsUsableNavigatorPosition(const CRtkPositionOutputData& position) {
  const LatLngHt& at = position.m_position;
  return position.m_error == rtkReceiverError::Ok && position.m_solutionType != SolutionType::Other &&
         position.m_solutionType != SolutionType::NoPosition && IsSetAngle(at.latitude) && IsSetAngle(at.longitude) &&
         !IsZeroPosition(at);
}

TargetGuidance TargetGuide::Update(const CLocation& current, const CLocation& target) {
  const Inverse toTarget = current.InverseTo(target);
  TargetGuidance guidance;
  guidance.moved = true;
  // The first position has no step before it: it counts as a move in direction 0, so the travel
  // azimuth starts at pi/2, east.
  double travel = 0;
  if (m_previous.HasPosition()) {
    const Inverse step = m_previous.InverseTo(current);
    guidance.moved = step.distance > kLeastMove;
    travel = step.direction;
  }
  if (guidance.moved) {
    m_travelDirection = travel;
    m_targetDirection = toTarget.direction;
  }
  guidance.targetAzimuth = AzimuthOf(m_targetDirection);
  guidance.travelAzimuth = AzimuthOf(m_travelDirection);
  guidance.distance = toTarget.distance;
  guidance.northOffset = target.y - current.y;
  guidance.eastOffset = target.x - current.x;
  m_previous = current;
  return guidance;
}

bool ControlPositionAverage::Add(const LatLngHt& position) {
  if (m_count >= kPositions) return false;
  if (m_count == 0) {
    m_sum = position;
    m_count = 1;
    m_heightCount = IsSet(position.height) ? 1 : 0;
    return true;
  }
  if (!Agrees(position)) return false;
  m_sum.latitude += position.latitude;
  m_sum.longitude += position.longitude;
  if (IsSet(position.height)) {
    // The sum holds a real height here, as Agrees refuses a height while none has been counted.
    m_sum.height += position.height;
    ++m_heightCount;
  }
  ++m_count;
  return true;
}

bool ControlPositionAverage::Agrees(const LatLngHt& position) const {
  const double height = IsSet(position.height) ? position.height : 0.0;
  // At height 0 this is 10 / 6378000, about 1.57e-6 radians; at latitude 60 degrees the cosine of
  // 0.5 doubles it for the longitude, as meridians draw together.
  const double tolerance = kAgreement / (height + kEarthRadius);
  const double count = m_count;
  if (std::abs(m_sum.latitude / count - position.latitude) > tolerance) return false;
  if (std::abs(m_sum.longitude / count - position.longitude) > tolerance / std::cos(position.latitude)) return false;
  if (!IsSet(position.height)) return true;
  return m_heightCount > 0 && std::abs(m_sum.height / m_heightCount - position.height) <= kAgreement;
}

LatLngHt ControlPositionAverage::GetMean() const {
  if (m_count == 0) return {};
  const double count = m_count;
  // The height has its own divisor: of ten positions with four heights, the height sum is divided
  // by 4.
  return {m_sum.latitude / count, m_sum.longitude / count, m_heightCount > 0 ? m_sum.height / m_heightCount : kUnset};
}

}  // namespace corvane
