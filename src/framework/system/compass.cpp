#include "framework/system/compass.h"

#include <QtMath>

#include "framework/angles.h"

namespace framework {
namespace {

constexpr int kDegreesPerTurn = 360;

}  // namespace

std::optional<double> CDataCollectorCompass::GetHeading(bool smooth) {
  const double previous = m_heading;
  if (!IsOpen() || !Read()) return std::nullopt;
  if (smooth) {
    const double change = std::remainder(m_heading - previous, 2 * kPi);  // The short way round.
    const double weight = std::abs(change) / (kPi / 2);
    m_heading = previous + change * weight / (1 + weight);
  }
  m_heading = mod2PI(m_heading);
  return m_heading;
}

void CDeviceDataCollectorCompass::Reset() {
  m_heading = 0;
  m_open = true;
}

bool CDeviceDataCollectorCompass::Open() {
  m_open = true;
  return true;
}

bool CDeviceDataCollectorCompass::Read() {
  const std::optional<double> azimuth = platform::GetCompassDevice().ReadAzimuth();
  if (!azimuth) return false;
  m_heading = mod2PI(qDegreesToRadians(*azimuth) + m_declination);
  return true;
}

bool CDeviceDataCollectorCompass::SetCorrection(double angle) {
  m_declination = angle;
  return true;
}

platform::CompassFault CDeviceDataCollectorCompass::GetFault() const {
  return platform::GetCompassDevice().Fault();
}

void CDemoDataCollectorCompass::Reset() {
  m_heading = 0;
  m_open = true;
}

bool CDemoDataCollectorCompass::Open() {
  m_open = true;
  return true;
}

bool CDemoDataCollectorCompass::Read() {
  m_degrees = (m_degrees + 1) % kDegreesPerTurn;
  m_heading = qDegreesToRadians(static_cast<double>(m_degrees));
  return true;
}

}  // namespace framework
