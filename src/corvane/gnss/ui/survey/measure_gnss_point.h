#pragma once

#include <QString>

#include "corvane/document/job_handle.h"
#include "corvane/namespace.h"

namespace corvane {

/// Measures a new point with the rover for a point row: starts the GNSS survey when needed, asks for the point's
/// details, occupies it and stores it. An empty name takes the next free name after the last GNSS point, or after 1
/// where that would be a base's name. The stored point's name, or empty when nothing was stored.
[[nodiscard]] QString MeasureGnssPointForControl(const JobHandle& job, const QString& name, const QString& description);

}  // namespace corvane
