#pragma once

#include "cscore/base/stream.h"

namespace cscore {

/// The adjustments of a site on a zone: a two-dimensional similarity about an origin, and an inclined plane added to
/// elevations. Origins are absolute grid values in metres, the rotation is radians and slopes are metres per metre.
struct tSiteAdjustmentParameters {
  double m_OriginNorth = 0;
  double m_OriginEast = 0;
  double m_Rotation = 0;
  double m_TranslationNorth = 0;
  double m_TranslationEast = 0;
  double m_Scale = 1;
  double m_VerticalOriginNorth = 0;
  double m_VerticalOriginEast = 0;
  double m_ConstantAdjustment = 0;
  double m_SlopeNorth = 0;
  double m_SlopeEast = 0;

  tSiteAdjustmentParameters() = default;
  /// A leading byte other than 0 fails the stream and leaves the defaults.
  explicit tSiteAdjustmentParameters(tInputStream& stream);
  void Write(tOutputStream& stream) const;

  bool IsHorizontalIdentity() const;
  bool IsVerticalIdentity() const;
  /// Exact, over all eleven values.
  bool IsEqual(const tSiteAdjustmentParameters& other) const;
};

}  // namespace cscore
