#pragma once

#include "cscore/base/vector3.h"
#include "geodesy/definition.h"

namespace cscore {

/// A seven-parameter transformation about an earth-centred origin, as a direct site calibration or a site-calibrated
/// geoid holds it. Metres and radians; the scale is a factor.
struct tSiteTransformationParameters {
  tVector3 m_Origin = tVector3::Unset();
  double m_TranslationX = 0;
  double m_TranslationY = 0;
  double m_TranslationZ = 0;
  double m_RotationX = 0;
  double m_RotationY = 0;
  double m_RotationZ = 0;
  double m_Scale = 1;

  tSiteTransformationParameters() = default;
  /// A leading byte other than 0 fails the stream and leaves the defaults.
  explicit tSiteTransformationParameters(tInputStream& stream);
  void Write(tOutputStream& stream) const;

  const tVector3& GetOrigin() const { return m_Origin; }
  void SetOrigin(double x, double y, double z) { m_Origin = {x, y, z}; }
  /// Exact, over the origin and the seven values.
  bool IsEqual(const tSiteTransformationParameters& other) const;
};

/// The engine's transformation of the same values, and back.
[[nodiscard]] geodesy::SiteTransformation ToEngine(const tSiteTransformationParameters& values);
[[nodiscard]] tSiteTransformationParameters FromEngine(const geodesy::SiteTransformation& transformation);

}  // namespace cscore
