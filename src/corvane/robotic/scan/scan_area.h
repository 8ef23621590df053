#pragma once

#include <array>
#include <optional>
#include <variant>

#include <QString>

#include "corvane/robotic/scan/scan_grid.h"
#include "corvane/setup/stake_guidance.h"
#include "instruments/shot_data.h"

// The area of a surface scan as the surveyor defines it, resolved against the job's points and the station setup in
// force into a grid. Intervals are in the job's units, as typed; everything else is radians and metres.
namespace corvane {

class CCorvaneDoc;
class CPointDatabase;

/// The occupied point as the scan needs it.
struct ScanStation {
  StakeStation station;
  QString name;
};

/// The job's station; empty without an occupied point with a position, or without a backsight.
[[nodiscard]] std::optional<ScanStation> GetScanStation(const CCorvaneDoc& job);

/// How a corner of a window of angles is given.
enum class CornerMode { Point = 0, Angles = 1 };

struct ScanCorner {
  CornerMode mode = CornerMode::Angles;
  QString pointName;
  double horizontal = kUnset;  ///< Keyed, or filled from a measurement.
  double zenith = kUnset;
  CShotData observation;  ///< Measured, or computed to the point; its distances tell where the corner lies.
  CLocation location = CLocation::InitNull();

  ScanCorner() { observation.Invalidate(); }
};

/// A window of angles between two corners.
struct AngleScanArea {
  std::array<ScanCorner, 2> corners;
  double horizontalInterval = 1.0;
  double verticalInterval = 1.0;
  /// Cleared for good once a corner is found without its distance, which the face view then does without.
  bool cornerDistancesKnown = true;
};

/// A plane rectangle through three of the job's points.
struct PlaneScanArea {
  std::array<QString, 3> pointNames;
  std::array<CShotData, 3> observations;
  double horizontalInterval = 0.1;
  double verticalInterval = 0.1;

  PlaneScanArea() {
    for (CShotData& observation : observations) observation.Invalidate();
  }
};

/// Where a measured corner lies, from its reduced circle reading and its distances.
[[nodiscard]] CLocation LocationFromCornerShot(const CShotData& shot, const StakeStation& station);

/// Gives each corner its direction and, where known, its location.
[[nodiscard]] ScanGridResult ResolveAngleCorners(AngleScanArea& area, const std::optional<ScanStation>& station,
                                                 const CPointDatabase& points);
[[nodiscard]] ScanGridResult PrepareAngleGrid(AngleScanArea& area, const std::optional<ScanStation>& station,
                                              const CPointDatabase& points, AngleGrid& grid);
[[nodiscard]] ScanGridResult PrepareDistanceGrid(PlaneScanArea& area, const std::optional<ScanStation>& station,
                                                 const CPointDatabase& points, DistanceGrid& grid);

}  // namespace corvane
