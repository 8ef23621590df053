#pragma once

#include <optional>

#include <QStringList>

#include "corvane/namespace.h"
#include "rtk/earth_centred.h"

namespace corvane {

class CPointDatabase;

/// The job points whose geodetic positions lie within `horizontal` metres of the position, nearest first; with
/// `vertical`, only those less than that many metres above or below it. Points without a geodetic position are left
/// out.
[[nodiscard]] QStringList FindJobPointsNearPosition(const CPointDatabase& points, const LatLngHt& position,
                                                    double horizontal, std::optional<double> vertical = {});

/// The horizontal distance in metres between two geodetic positions a few hundred metres apart at most.
[[nodiscard]] double HorizontalDistance(const LatLngHt& first, const LatLngHt& second);

}  // namespace corvane
