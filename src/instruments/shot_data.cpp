#include "instruments/shot_data.h"

#include <cmath>
#include <numbers>

namespace instruments {
namespace {

constexpr double kShortestDistanceMetres = 0.001;

}  // namespace

bool IsMeasurableDistance(double metres) {
  return std::isfinite(metres) && metres >= 0 && metres <= kLongestDistanceMetres;
}

bool IsCircleReading(double radians) {
  return std::isfinite(radians) && radians >= 0 && radians <= 2 * std::numbers::pi;
}

void CShotData::Invalidate() {
  *this = CShotData();
}

bool CShotData::IsValid() const {
  const bool lacksAngle =
      (Wants(kShotHorizontalAngle) && !IsSet(m_horizontalAngle)) || (Wants(kShotZenithAngle) && !IsSet(m_zenithAngle));
  if (lacksAngle && !Wants(kShotAnglesOptional)) return false;

  const bool needsDistance = Wants(kShotSlopeDistance) && !Wants(kShotDistanceOptional);
  if (needsDistance && (!IsSet(m_slopeDistance) || m_slopeDistance < kShortestDistanceMetres)) return false;
  return HoldsMeasurableValues();
}

bool CShotData::HoldsMeasurableValues() const {
  // Not a number is no value at all, and not the unset one either.
  const auto isUnsetOr = [](double value, bool (*isGood)(double)) {
    return !std::isnan(value) && (!IsSet(value) || isGood(value));
  };
  return isUnsetOr(m_horizontalAngle, IsCircleReading) && isUnsetOr(m_zenithAngle, IsCircleReading) &&
         isUnsetOr(m_slopeDistance, IsMeasurableDistance);
}

bool CShotData::HoldsMeasurableSightDistance() const {
  // A level's or a laser's sight distance lies on the ground ahead, never behind the instrument.
  return !std::isnan(m_horizontalDistance) &&
         (!IsSet(m_horizontalDistance) || IsMeasurableDistance(m_horizontalDistance));
}

}  // namespace instruments
