#pragma once

#include <optional>

#include "cscore/base/vector3.h"

namespace cscore {

/// The seven values of a seven-parameter datum transformation: metres, radians and a scale factor.
struct tSevenValues {
  tVector3 m_Translation;
  tVector3 m_Rotation;
  double m_Scale = 1;

  bool operator==(const tSevenValues&) const = default;
};

/// The values of the reverse transformation, as the outside database's seven-parameter record works them out for
/// values held in the direction `fromWgs84`; none when that record cannot be created.
std::optional<tSevenValues> InvertSevenParameters(const tSevenValues& values, bool fromWgs84);

}  // namespace cscore
