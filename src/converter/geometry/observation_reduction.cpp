#include "converter/geometry/observation_reduction.h"

#include <cmath>

#include "converter/geometry/earth_centred.h"
#include "framework/angles.h"

namespace converter {
namespace {

constexpr double kPartsPerMillion = 1e6;
/// sin 30°: the earth's radius of the correction is taken at 30° of latitude.
constexpr double kSinOfReferenceLatitude = 0.5;

// The 360° prism's offsets from its nominal centre as polynomials of the zenith angle, from the maker's calibration.
constexpr double kPrism360A2 = -0.00544364081387558;
constexpr double kPrism360A1 = 0.0171017019896531;
constexpr double kPrism360A0 = -0.013424821050095;
constexpr double kPrism360B1 = -0.0182449143622567;
constexpr double kPrism360B0 = 0.0286590444629203;

struct TrackingPrismConstants {
  double k1, k2, k3, k4;  ///< The distance correction K1 z² + K2 z − K3 in mm, and the zenith correction K4 in m.
};
constexpr TrackingPrismConstants kPassiveTracking{-15.4818768605492, 48.6568492020542, 38.228, 0.022};
constexpr TrackingPrismConstants kActiveTracking{-12.0774850901667, 37.9298060376605, 29.799, 0.015};
constexpr double kMillimetresPerMetre = 1000;

}  // namespace

double CObservationReduction::CurvatureAndRefraction() const {
  // (1 − k) D / 2R: the curvature raises and the refraction lowers the line of sight.
  // An unset coefficient leaves the curvature alone.
  const double twiceRadius = 2 * PrimeVerticalRadius(kSinOfReferenceLatitude);
  const double k = IsSet(m_refractionCoefficient) ? m_refractionCoefficient : 0;
  return (m_slopeDistance - k * m_slopeDistance) / twiceRadius;
}

double CObservationReduction::PrismConstant() const {
  return IsSet(m_prismConstant) ? m_prismConstant : 0;
}

void CObservationReduction::TurnToFaceOne() {
  // Unset stays unset: adding π to "no value" would make an arbitrary angle of it.
  if (IsSet(m_horizontalAngle)) m_horizontalAngle = mod2PI(m_horizontalAngle + kPi);
  m_zenithAngle = mod2PI(kTwoPi - m_zenithAngle);
}

bool CObservationReduction::Reduce() {
  m_horizontalAngle = m_rawHorizontalAngle;
  m_zenithAngle = m_rawZenithAngle;
  m_slopeDistance = m_rawSlopeDistance;
  m_horizontalDistance = kUnset;
  m_verticalDistance = kUnset;

  if (IsSet(m_ppm) && IsSet(m_rawSlopeDistance)) m_slopeDistance = m_rawSlopeDistance * (m_ppm / kPartsPerMillion + 1);
  if (IsSet(m_slopeDistance)) m_slopeDistance += PrismConstant();

  const bool zenithSet = IsSet(m_zenithAngle);
  if (zenithSet && m_slopeDistance >= 0 && m_curvatureAndRefraction) {
    const double correction = CurvatureAndRefraction();
    m_zenithAngle += m_zenithAngle <= kPi ? -correction : correction;
  }
  if (zenithSet && m_zenithAngle > kPi) TurnToFaceOne();
  if (!zenithSet || m_slopeDistance < 0) return true;

  switch (m_targetKind) {
    case PrismType::Prism360:
      CorrectPrism360();
      break;
    case PrismType::TrackingPassive:
    case PrismType::TrackingActive:
      CorrectTrackingPrism();
      break;
    default:
      break;
  }

  const double elevationAngle = kHalfPi - m_zenithAngle;
  m_horizontalDistance = std::cos(elevationAngle) * m_slopeDistance;
  m_verticalDistance = std::sin(elevationAngle) * m_slopeDistance;
  m_horizontalDistanceCopy = m_horizontalDistance;
  return true;
}

void CObservationReduction::CorrectPrism360() {
  if (!(m_rawSlopeDistance > 0)) return;
  const double z = m_zenithAngle;
  const double d = m_slopeDistance;
  const double p = PrismConstant();
  const double a = std::sin(z) * (d - p) - (kPrism360A2 * z * z + kPrism360A1 * z + kPrism360A0 - p);
  const double b = std::cos(z) * d - (kPrism360B1 * z + kPrism360B0);
  m_zenithAngle = kHalfPi - std::atan2(b, a);
  m_slopeDistance = std::hypot(a, b);
  if (m_zenithAngle > kPi) {
    m_horizontalAngle = m_rawHorizontalAngle;
    TurnToFaceOne();
  }
}

void CObservationReduction::CorrectTrackingPrism() {
  if (!(m_slopeDistance > 0)) return;
  const TrackingPrismConstants& k = m_targetKind == PrismType::TrackingPassive ? kPassiveTracking : kActiveTracking;
  const double z = m_zenithAngle;
  m_slopeDistance += (k.k1 * z * z + k.k2 * z - k.k3) / kMillimetresPerMetre;
  m_zenithAngle = z + std::cos(z) * k.k4 / m_slopeDistance;
  if (m_zenithAngle > kPi) {
    m_horizontalAngle = m_rawHorizontalAngle;
    TurnToFaceOne();
  }
}

void CObservationReduction::Unreduce() {
  m_rawHorizontalAngle = m_horizontalAngle;
  const double correction = m_curvatureAndRefraction ? CurvatureAndRefraction() : 0;
  m_rawZenithAngle = m_zenithAngle + (m_zenithAngle <= kPi ? correction : -correction);
  const double ppm = IsSet(m_ppm) ? m_ppm : 0;
  m_rawSlopeDistance = (m_slopeDistance - PrismConstant()) / (ppm / kPartsPerMillion + 1);
}

}  // namespace converter
