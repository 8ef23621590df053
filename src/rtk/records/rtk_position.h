#pragma once

#include <array>

#include "rtk/earth_centred.h"

namespace rtk {

inline constexpr Vector3 kUnsetVector{kUnset, kUnset, kUnset};

/// One position, held both as latitude, longitude and ellipsoidal height and as earth-centred coordinates.
/// Given an unset value, each setter clears the whole position and answers false.
class CRtkPosition {
 public:
  void InitData() { *this = {}; }
  [[nodiscard]] bool IsValid() const;

  bool SetXYZ(const Vector3& earthCentred);
  bool SetLatLngHt(const LatLngHt& geodetic);
  /// Stores both forms as they are given, and says whether they agree to a millimetre.
  bool SetAll(const LatLngHt& geodetic, const Vector3& earthCentred);

  [[nodiscard]] const Vector3& GetXYZ() const { return m_earthCentred; }
  [[nodiscard]] const LatLngHt& GetLatLngHt() const { return m_geodetic; }

  /// Each recomputes one form from the other.
  void UpdateXYZ() { SetLatLngHt(m_geodetic); }
  void UpdateLatLngH() { SetXYZ(m_earthCentred); }

 private:
  LatLngHt m_geodetic;
  Vector3 m_earthCentred = kUnsetVector;
};

/// The earth-centred vector from the base to the rover, with its covariance.
struct CBaseLineRecord {
  static constexpr std::array kUnsetCovariance{kUnset, kUnset, kUnset, kUnset, kUnset, kUnset};

  void InitData() { *this = {}; }
  void InitBl() { m_delta = kUnsetVector; }
  void InitCv() { *this = {.m_delta = m_delta}; }

  /// These two are true when any one of their values is set.
  [[nodiscard]] bool IsBaselineValid() const;
  [[nodiscard]] bool IsCoVarValid() const;
  [[nodiscard]] double GetVectorLength() const;

  Vector3 m_delta = kUnsetVector;
  /// xx, yy, zz, xy, xz, yz.
  std::array<double, 6> m_covariance = kUnsetCovariance;
  double m_varianceFactor = 1.0;
};

}  // namespace rtk
