#pragma once

#include <array>
#include <cstdint>

#include <QString>

#include "rtk/records/rtk_position.h"

// The transformation to a local datum that a network broadcasts, as in RTCM 10403. Radians and metres.
namespace rtk {

/// Messages 1021 (Helmert) and 1022 (Molodenski-Badekas, with a rotation point).
struct CDatumRTCMParameters {
  void InitData() { *this = {}; }
  [[nodiscard]] bool IsValid() const { return m_receiptTick != 0; }
  /// Leaves out the time of receipt, and of the two names compares only the lengths.
  [[nodiscard]] bool operator==(const CDatumRTCMParameters& other) const;

  /// 0 until a message has been decoded.
  std::uint32_t m_receiptTick = 0;
  int m_messageNumber = 0;
  QString m_sourceName;
  QString m_targetName;
  int m_systemIdentification = 0;
  int m_transformationMessages = 0;
  int m_plateNumber = 0;
  int m_computationIndicator = 0;
  int m_heightIndicator = 0;

  // The area of validity.
  double m_originLatitude = kUnset;
  double m_originLongitude = kUnset;
  double m_latitudeExtension = kUnset;
  double m_longitudeExtension = kUnset;

  Vector3 m_translation = kUnsetVector;
  Vector3 m_rotation = kUnsetVector;
  /// The factor, not parts per million.
  double m_scale = kUnset;
  Vector3 m_rotationPoint = kUnsetVector;

  double m_sourceSemiMajorAxis = 6378137.0;
  double m_sourceSemiMinorAxis = 6356752.3142;
  double m_targetSemiMajorAxis = kUnset;
  double m_targetSemiMinorAxis = kUnset;

  std::uint8_t m_horizontalQuality = 0;
  std::uint8_t m_verticalQuality = 0;
};

/// Message 1023: the residuals of that transformation on a grid of four by four points.
struct CDatumRTCMResGrid {
  using Residuals = std::array<double, 16>;

  void InitData() { *this = {}; }
  [[nodiscard]] bool IsValid() const { return m_receiptTick != 0; }
  bool operator==(const CDatumRTCMResGrid&) const = default;
  /// Whether both are windows on one model, wherever they lie in it.
  [[nodiscard]] bool EqualExceptPayload(const CDatumRTCMResGrid& other) const;

  /// 0 until a message has been decoded.
  std::uint32_t m_receiptTick = 0;
  int m_messageNumber = 0;
  std::uint8_t m_systemIdentification = 0;
  bool m_horizontalShift = false;
  bool m_verticalShift = false;

  double m_originLatitude = 0;
  double m_originLongitude = 0;
  double m_latitudeSpacing = 0;
  double m_longitudeSpacing = 0;

  double m_meanLatitudeOffset = 0;
  double m_meanLongitudeOffset = 0;
  double m_meanHeightOffset = 0;
  /// Each with its mean offset added.
  Residuals m_latitudeResiduals{};
  Residuals m_longitudeResiduals{};
  Residuals m_heightResiduals{};

  std::uint8_t m_horizontalInterpolation = 0;
  std::uint8_t m_verticalInterpolation = 0;
  std::uint8_t m_horizontalQuality = 0;
  std::uint8_t m_verticalQuality = 0;
  std::uint16_t m_modifiedJulianDay = 0;
};

}  // namespace rtk
