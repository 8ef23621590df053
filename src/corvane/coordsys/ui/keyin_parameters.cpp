/*
 * Turns the choices and values keyed in the wizard into the form the projection record holds: list
 * positions into zone and datum types, an ellipsoid's second parameter into an inverse flattening,
 * arc-seconds into radians. It also picks the label texts of the false origin. The functions keep
 * no state and read constant tables whose order is the order of the lists on the pages. BoundsOf
 * gives the range of a second parameter, and InverseFlatteningFrom applies that range before it
 * converts.
 */
#include "corvane/coordsys/ui/keyin_parameters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace corvane {
namespace {

constexpr std::array kProjections{
    KeyInProjection{ZoneType::TransverseMercator, TextId{3727}},
    KeyInProjection{ZoneType::Lambert1Parallel, TextId{3728}},
    KeyInProjection{ZoneType::Lambert2Parallel, TextId{3729}},
    KeyInProjection{ZoneType::ObliqueStereographic, TextId{3730}},
    KeyInProjection{ZoneType::ObliqueMercatorAngle, TextId{3731}},
};

constexpr std::array kDatumTypes{DatumType::None, DatumType::ThreeParameter, DatumType::SevenParameter};

// Follows the numbering of EllipsoidParameter, so an entry moved here must move in the enumeration
// too.
constexpr std::array kEllipsoidParameterTexts{TextId{3367}, TextId{1960}, TextId{1765}, TextId{1482},
                                              TextId{1959}, TextId{2905}, TextId{1607}};

/// How close to its bounds a keyed second parameter may come.
constexpr double kMargin = 0.001;
constexpr double kSecondsPerDegree = 3600;

constexpr TextId kNorthing{5950};
constexpr TextId kEasting{5951};
constexpr TextId kNorthingSouth{6045};
constexpr TextId kEastingWest{6046};
constexpr TextId kFirstAxis{5952};   // X
constexpr TextId kSecondAxis{5953};  // Y

// The flattening is (a - b) / a and this is its reciprocal: a = 10 and b = 8 give 5. The caller
// must keep b apart from a, since a sphere would divide by zero.
double InverseFlatteningFromMinorAxis(double a, double b) {
  return a / (a - b);
}

}  // namespace

std::span<const KeyInProjection> KeyInProjections() {
  return kProjections;
}

int KeyInProjectionIndex(ZoneType type) {
  // The polar kind has no entry of its own and shares that of the oblique one. The way back
  // through KeyInProjectionType therefore gives ObliqueStereographic.
  if (type == ZoneType::PolarStereographic) type = ZoneType::ObliqueStereographic;
  const auto found = std::ranges::find(kProjections, type, &KeyInProjection::type);
  return found == kProjections.end() ? 0 : static_cast<int>(found - kProjections.begin());
}

ZoneType KeyInProjectionType(int index) {
  return index >= 0 && index < static_cast<int>(kProjections.size()) ? kProjections[index].type
                                                                     : ZoneType::TransverseMercator;
}

DatumType KeyInDatumType(int index) {
  return index >= 0 && index < static_cast<int>(kDatumTypes.size()) ? kDatumTypes[index] : DatumType::None;
}

std::span<const TextId> EllipsoidParameterTexts() {
  return kEllipsoidParameterTexts;
}

EllipsoidParameterBounds BoundsOf(EllipsoidParameter kind, double semiMajorAxis) {
  switch (kind) {
    case EllipsoidParameter::SemiMinorAxis:
      // The upper bound depends on the other axis: with a semi-major axis of 100 the semi-minor
      // one may run from 0.001 to 99.999.
      return {kMargin, semiMajorAxis - kMargin};
    case EllipsoidParameter::Flattening:
    case EllipsoidParameter::Eccentricity:
    case EllipsoidParameter::EccentricitySquared:
      return {kMargin, 1 - kMargin};
    case EllipsoidParameter::InverseFlattening:
      return {1 + kMargin, std::nullopt};
    case EllipsoidParameter::SecondEccentricity:
    case EllipsoidParameter::SecondEccentricitySquared:
      return {kMargin, std::nullopt};
  }
  return {kMargin, std::nullopt};
}

std::optional<double> InverseFlatteningFrom(EllipsoidParameter kind, double a, double value) {
  const EllipsoidParameterBounds bounds = BoundsOf(kind, a);
  // A closed range accepts its end values, while a lone lower bound must be exceeded: a flattening
  // of 0.001 passes, an inverse flattening of 1.001 does not. NaN fails each comparison and so is
  // refused.
  const bool inside = bounds.upper ? value >= bounds.lower && value <= *bounds.upper : value > bounds.lower;
  if (!inside || !(a > 0)) return std::nullopt;
  switch (kind) {
    case EllipsoidParameter::SemiMinorAxis:
      return InverseFlatteningFromMinorAxis(a, value);
    case EllipsoidParameter::Flattening:
      return 1 / value;
    case EllipsoidParameter::InverseFlattening:
      return value;
    case EllipsoidParameter::Eccentricity:
      // The eccentric kinds are first turned into a semi-minor axis. An eccentricity of 0.6 gives
      // b = 0.8a and so an inverse flattening of 5.
      return InverseFlatteningFromMinorAxis(a, a * std::sqrt(1 - value * value));
    case EllipsoidParameter::EccentricitySquared:
      return InverseFlatteningFromMinorAxis(a, a * std::sqrt(1 - value));
    case EllipsoidParameter::SecondEccentricity:
      // The second eccentricity relates to the minor axis, hence the division: 0.75 gives a / 1.25
      // = 0.8a, again 5.
      return InverseFlatteningFromMinorAxis(a, a / std::sqrt(1 + value * value));
    case EllipsoidParameter::SecondEccentricitySquared:
      return InverseFlatteningFromMinorAxis(a, a / std::sqrt(1 + value));
  }
  return std::nullopt;
}

double RadiansToArcSeconds(double radians) {
  return radians * 180 / std::numbers::pi * kSecondsPerDegree;
}

double ArcSecondsToRadians(double seconds) {
  return seconds / kSecondsPerDegree * std::numbers::pi / 180;
}

FalseOriginLabels FalseOriginLabelsFor(CoordinateDisplayOrder order, bool southWestGrid, bool southAzimuth) {
  // The axis labels swap only when grid and azimuths are both turned; the compass labels depend on
  // the grid alone.
  const bool reversedAxes = southWestGrid && southAzimuth;
  switch (order) {
    case CoordinateDisplayOrder::EastNorth:
      return {southWestGrid ? kEastingWest : kEasting, southWestGrid ? kNorthingSouth : kNorthing};
    case CoordinateDisplayOrder::EastNorthByAxis:
      return {reversedAxes ? kFirstAxis : kSecondAxis, reversedAxes ? kSecondAxis : kFirstAxis};
    case CoordinateDisplayOrder::NorthEastByAxis:
      return {reversedAxes ? kSecondAxis : kFirstAxis, reversedAxes ? kFirstAxis : kSecondAxis};
    case CoordinateDisplayOrder::NorthEast:
      break;
  }
  return {southWestGrid ? kNorthingSouth : kNorthing, southWestGrid ? kEastingWest : kEasting};
}

}  // namespace corvane
