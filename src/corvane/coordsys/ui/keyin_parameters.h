#pragma once

#include <optional>
#include <span>

#include "corvane/format/format_settings.h"
#include "corvane/namespace.h"
#include "jobfile/records/projection_record.h"
#include "platform/resource_ids.h"

namespace corvane {

/// The projections that a zone can be keyed in with, in the order of the type list, with the text of each entry.
struct KeyInProjection {
  ZoneType type;
  TextId text;
};
[[nodiscard]] std::span<const KeyInProjection> KeyInProjections();

/// The entry of the type list that shows a zone type. A stereographic zone shows as the oblique stereographic, and
/// any type that cannot be keyed in as the transverse Mercator.
[[nodiscard]] int KeyInProjectionIndex(ZoneType type);
[[nodiscard]] ZoneType KeyInProjectionType(int index);

/// The datum kinds of the kind list: from the database (its own kind is set once it is chosen), three parameters or
/// seven parameters.
[[nodiscard]] DatumType KeyInDatumType(int index);

/// What the keyed second parameter of an ellipsoid is, in the order of its list.
enum class EllipsoidParameter {
  SemiMinorAxis = 0,
  Flattening = 1,
  InverseFlattening = 2,
  Eccentricity = 3,
  EccentricitySquared = 4,
  SecondEccentricity = 5,
  SecondEccentricitySquared = 6,
};
[[nodiscard]] std::span<const TextId> EllipsoidParameterTexts();

/// The bounds within which a keyed second parameter is sound: a closed range, or only a lower bound that it must
/// exceed.
struct EllipsoidParameterBounds {
  double lower;
  std::optional<double> upper;
};
[[nodiscard]] EllipsoidParameterBounds BoundsOf(EllipsoidParameter kind, double semiMajorAxis);

/// The inverse flattening of the ellipsoid with this semi-major axis and second parameter, or nothing when the value
/// lies outside its bounds.
[[nodiscard]] std::optional<double> InverseFlatteningFrom(EllipsoidParameter kind, double semiMajorAxis, double value);

/// A datum rotation, held in radians, as keyed in arc-seconds, and back.
[[nodiscard]] double RadiansToArcSeconds(double radians);
[[nodiscard]] double ArcSecondsToRadians(double seconds);

/// The labels of the two false-origin rows, top row first, for the coordinate display order and the grid's
/// orientation. The edits change places with the display order; the labels stay and change their texts.
struct FalseOriginLabels {
  TextId first;
  TextId second;
};
[[nodiscard]] FalseOriginLabels FalseOriginLabelsFor(CoordinateDisplayOrder order, bool southWestGrid,
                                                     bool southAzimuth);

}  // namespace corvane
