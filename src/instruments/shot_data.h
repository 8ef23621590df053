#pragma once

#include <cstdint>

#include "instruments/namespace.h"
#include "platform/unset.h"

namespace instruments {

/// The longest distance that the distance meter of any instrument that the library drives measures; a longer one is a
/// damaged reply.
inline constexpr double kLongestDistanceMetres = 20'000;

/// Whether a distance, in metres, is one that an instrument measures: from 0 to kLongestDistanceMetres.
[[nodiscard]] bool IsMeasurableDistance(double metres);
/// Whether an angle, in radians, is a reading within one turn of the circle: from 0 to 2π.
[[nodiscard]] bool IsCircleReading(double radians);

/// The bits of CShotData::m_flags: which values a measurement must deliver, and its options.
enum ShotFlags : std::uint32_t {
  kShotHorizontalAngle = 0x1,
  kShotZenithAngle = 0x2,
  kShotSlopeDistance = 0x4,
  kShotHorizontalDistance = 0x8,
  kShotVerticalDistance = 0x10,

  kShotAngles = kShotHorizontalAngle | kShotZenithAngle,
  kShotDistances = kShotSlopeDistance | kShotHorizontalDistance | kShotVerticalDistance,
  kShotEverything = kShotAngles | kShotDistances,

  kShotDistanceOptional = 0x10000000,  ///< Angles alone are a good result.
  kShotNewMeasurement = 0x20000000,    ///< The values must not come from a measurement made earlier.
  kShotAnglesOptional = 0x40000000,    ///< A distance alone is a good result.
};

/// One measurement, in radians and metres; a value that was not measured is unset. Drivers fill the three raw values,
/// and the field program the reduced ones, from the current station setup.
struct CShotData {
  CShotData() = default;
  explicit CShotData(std::uint32_t flags) : m_flags(flags) {}

  /// Unsets every value and asks for everything again.
  void Invalidate();

  /// Whether the record holds the raw values that its flags ask for, and no raw value that an instrument cannot give.
  /// Less than a millimetre is no distance.
  [[nodiscard]] bool IsValid() const;
  /// Whether every raw value that is set is one that an instrument gives: a circle reading and a measurable distance.
  [[nodiscard]] bool HoldsMeasurableValues() const;
  /// Whether a level's or a laser's sight distance, when set, is one that an instrument gives. A reading keyed from
  /// the wires may give a negative one, which is the surveyor's to see, so only what an instrument sends is held to it.
  [[nodiscard]] bool HoldsMeasurableSightDistance() const;

  /// Whether any of the given ShotFlags is set.
  [[nodiscard]] bool Wants(std::uint32_t flags) const { return (m_flags & flags) != 0; }

  std::uint32_t m_flags = kShotEverything;

  double m_reducedHorizontalAngle = kUnset;    ///< Reduced to face 1.
  double m_reducedZenithAngle = kUnset;        ///< Reduced to face 1.
  double m_reducedSlopeDistance = kUnset;      ///< With prism constant and ppm applied.
  double m_horizontalDistance = kUnset;        ///< On the grid. A digital level puts its distance here.
  double m_verticalDistance = kUnset;          ///< A digital level puts its staff reading here.
  double m_groundHorizontalDistance = kUnset;  ///< Before the grid scale.

  double m_horizontalAngle = kUnset;  ///< The circle reading, clockwise, 0 to 2π.
  double m_zenithAngle = kUnset;      ///< 0 at the zenith; above π on face 2.
  double m_slopeDistance = kUnset;

  std::uint32_t m_timeStamp = 0;  ///< The millisecond tick at which a continuous shot was taken.
};

}  // namespace instruments
