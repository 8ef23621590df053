#pragma once

#include <optional>

#include <QStringList>

#include "corvane/namespace.h"
#include "rtk/antennas/antenna.h"
#include "rtk/earth_centred.h"

namespace corvane {

class CCorvaneDoc;
class CPointDatabase;

/// The job points whose geodetic positions lie within `horizontal` metres of the position, nearest first (in 3D where
/// both have heights); with `vertical`, only those less than that many metres above or below it. Points without a
/// geodetic position, the GNSS routines' own points and ordinary calibration points are left out, and so is a grid
/// point where a GNSS point lies at the same distance. A point that a base of the job stood on comes first.
[[nodiscard]] QStringList FindJobPointsNearPosition(const CCorvaneDoc& document, const LatLngHt& position,
                                                    double horizontal, std::optional<double> vertical = {});

/// The job point on which a base at the position stands: within 3 mm of it in north, east and height once the
/// antenna's height to its broadcast phase centre is added to the point's, or, without a known antenna, within 3 mm
/// horizontally. Of several, the one that a base of the job stood on, else the first. Empty when none stands there.
/// A point found without a known antenna gives the antenna: one of no known type, as high as the base above the point.
[[nodiscard]] QString FindBasePointAtPosition(const CCorvaneDoc& document, const LatLngHt& base, CAntenna& antenna);

/// The job can only mean its one grid point for the base: it holds that point alone, with full grid coordinates, in a
/// local system without a projection yet, and the rover is not on a network.
[[nodiscard]] bool IsSingleGridPointJob(const CCorvaneDoc& document);

/// The horizontal distance in metres between two geodetic positions a few hundred metres apart at most.
[[nodiscard]] double HorizontalDistance(const LatLngHt& first, const LatLngHt& second);

}  // namespace corvane
