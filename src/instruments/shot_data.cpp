#include "instruments/shot_data.h"

#include <cmath>

namespace instruments {
namespace {

constexpr double kShortestDistanceMetres = 0.001;

}  // namespace

void CShotData::Invalidate() {
  *this = CShotData();
}

bool CShotData::IsValid() const {
  const bool lacksAngle =
      (Wants(kShotHorizontalAngle) && !IsSet(m_horizontalAngle)) || (Wants(kShotZenithAngle) && !IsSet(m_zenithAngle));
  if (lacksAngle && !Wants(kShotAnglesOptional)) return false;

  const bool needsDistance = Wants(kShotSlopeDistance) && !Wants(kShotDistanceOptional);
  return !needsDistance || (IsSet(m_slopeDistance) && std::abs(m_slopeDistance) >= kShortestDistanceMetres);
}

}  // namespace instruments
