#pragma once

#include <memory>
#include <optional>

#include "components/geodetic/coordinate_transformer.h"
#include "corvane/core/location.h"
#include "jobfile/records/projection_record.h"
#include "rtk/earth_centred.h"

namespace corvane {

class CHvnProjection;
class CPointRecord;
class CSettings;

/// What result lines ask of a coordinate system, in order to show ground values beside grid values, and the settings
/// that say how they show directions. It shows no messages. The base answers as a job without a scale or a projection
/// does, and follows no settings.
class GroundValues {
 public:
  virtual ~GroundValues() = default;

  [[nodiscard]] virtual ScaleMode GetScaleMode() const { return ScaleMode::None; }
  /// Of a line from `start` that rises by `heightDifference`, which may be unset.
  [[nodiscard]] virtual std::optional<double> GridToGroundDistance(double /*distance*/, const CLocation& /*start*/,
                                                                   double /*heightDifference*/) const {
    return std::nullopt;
  }
  /// Of the line between two known points, with the factor of the whole line.
  [[nodiscard]] virtual std::optional<double> GridToGroundLineDistance(double distance, const CLocation& start,
                                                                       const CLocation& end) const {
    return GridToGroundDistance(distance, start, start.HasElevation() && end.HasElevation() ? end.z - start.z : kUnset);
  }
  [[nodiscard]] virtual bool UsesGroundCoordinates() const { return false; }
  [[nodiscard]] virtual std::optional<CLocation> GridToGround(const CLocation& /*grid*/) const { return std::nullopt; }
  [[nodiscard]] virtual std::optional<components::Inverse3D> Inverse(const CPointRecord& /*from*/,
                                                                     const CPointRecord& /*to*/) const {
    return std::nullopt;
  }
  /// A receiver's position on the grid.
  [[nodiscard]] virtual std::optional<CLocation> GeodeticToGrid(const rtk::LatLngHt& /*position*/) const {
    return std::nullopt;
  }
  /// What kind of grid coordinates the job's are, as the label of the line that says so; nothing where a projected
  /// grid goes without saying.
  [[nodiscard]] virtual std::optional<QString> GetCoordinateKindPrefix() const { return QString(); }
  /// Whether the solutions of a receiver have a base point in the job.
  [[nodiscard]] virtual bool HasGnssBasePoint() const { return false; }
  /// The settings whose choices of directions and angles the lines show; null shows them as the defaults do.
  [[nodiscard]] virtual const CSettings* Settings() const { return nullptr; }
};

/// The ground values of the engine's coordinate system while its job is open, the base's answers while none is; the
/// lines follow the job's settings.
[[nodiscard]] std::unique_ptr<GroundValues> MakeEngineGroundValues(CHvnProjection& engine, const CSettings& settings);

}  // namespace corvane
