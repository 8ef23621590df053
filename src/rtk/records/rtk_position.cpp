#include "rtk/records/rtk_position.h"

#include <algorithm>
#include <cmath>

namespace rtk {
namespace {

constexpr double kAgreementMetres = 0.001;

bool AllSet(const Vector3& vector) {
  return IsSet(vector.x) && IsSet(vector.y) && IsSet(vector.z);
}

bool Agree(const Vector3& a, const Vector3& b) {
  return std::max({std::abs(a.x - b.x), std::abs(a.y - b.y), std::abs(a.z - b.z)}) <= kAgreementMetres;
}

}  // namespace

bool CRtkPosition::IsValid() const {
  return m_geodetic.IsValid() && AllSet(m_earthCentred);
}

bool CRtkPosition::SetXYZ(const Vector3& earthCentred) {
  SetAll(EcefToGeodetic(earthCentred), earthCentred);
  return IsValid();
}

bool CRtkPosition::SetLatLngHt(const LatLngHt& geodetic) {
  return SetAll(geodetic, GeodeticToEcef(geodetic));
}

bool CRtkPosition::SetAll(const LatLngHt& geodetic, const Vector3& earthCentred) {
  m_geodetic = geodetic;
  m_earthCentred = earthCentred;
  if (IsValid()) return Agree(GeodeticToEcef(geodetic), earthCentred);
  InitData();
  return false;
}

bool CBaseLineRecord::IsBaselineValid() const {
  return IsSet(m_delta.x) || IsSet(m_delta.y) || IsSet(m_delta.z);
}
bool CBaseLineRecord::IsCoVarValid() const {
  return std::ranges::any_of(m_covariance, [](double term) { return IsSet(term); });
}
double CBaseLineRecord::GetVectorLength() const {
  return std::hypot(m_delta.x, m_delta.y, m_delta.z);
}

}  // namespace rtk
