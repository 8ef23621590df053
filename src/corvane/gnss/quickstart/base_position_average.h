#pragma once

#include "corvane/namespace.h"
#include "rtk/earth_centred.h"

namespace corvane {

/// What one epoch did to the average of a base's own position.
enum class BaseAverageStep {
  NoPosition,        ///< The receiver gave no position; the average starts again.
  TooFewSatellites,  ///< Fewer than four satellites; the average starts again.
  Moved,             ///< The epoch lay more than 10 m from the average; it starts again.
  Averaging,         ///< The epoch joined the average.
  Complete,          ///< Ten epochs agreed; the average is final.
  Finished,          ///< The average was already final; the epoch was not used.
};

/// The autonomous position of a receiver about to become a base, averaged over ten consecutive epochs that agree
/// within 10 m of the running mean in latitude, longitude and height. Latitude and longitude in radians, heights in
/// metres above the ellipsoid.
class BasePositionAverage {
 public:
  static constexpr int kEpochs = 10;
  static constexpr double kAgreementMetres = 10.0;
  static constexpr int kLeastSatellites = 4;

  BaseAverageStep Add(bool valid, int satellitesUsed, const LatLngHt& position);
  void Reset();

  [[nodiscard]] bool IsComplete() const { return m_count > kEpochs; }
  /// Epochs still wanted, as the page counts them down: the first epoch shows all ten, as nothing has been compared
  /// yet, and the later ones 8 down to 0.
  [[nodiscard]] int GetCountdown() const { return m_count <= 1 ? kEpochs : kEpochs - m_count; }
  [[nodiscard]] const LatLngHt& GetAverage() const { return m_average; }

 private:
  [[nodiscard]] bool Agrees(const LatLngHt& position) const;

  LatLngHt m_average;
  int m_count = 0;
};

}  // namespace corvane
