#pragma once

#include <memory>
#include <optional>

#include "components/geodetic/coordinate_transformer.h"
#include "corvane/coordsys/coordinate_system_error.h"
#include "corvane/coordsys/records/record_wrapper.h"

namespace corvane {

using components::Coordinates;

/// Whether a conversion may move the record to another grid file of its geoid model.
enum class GeoidSwitch { Forbidden, Allowed };

struct ScaleAndConvergence {
  double scale = 1;
  double convergence = 0;
};

/// The conversions and factors of one coordinate system. An operation that fails gives nothing and leaves the reason in
/// GetError(). Places are on the local datum unless a kind says otherwise. Radians and metres.
class CProjectionTransformer {
 public:
  /// A geoid whose file is missing is given another file of its model, which changes the shared record. When the model
  /// has no file at all the result is Ok, but there is no transformer: ask HasTransformer().
  [[nodiscard]] ResultCode Initialize(CMorwickProjectionRecord record);
  void Reset();
  [[nodiscard]] bool HasTransformer() const { return m_pTransformer != nullptr; }

  [[nodiscard]] std::optional<Coordinates> Convert(components::CoordinateKind from, const Coordinates& position,
                                                   components::CoordinateKind to,
                                                   GeoidSwitch geoidSwitch = GeoidSwitch::Allowed);

  /// The geodetic azimuth of grid north.
  [[nodiscard]] std::optional<double> GetConvergence(double latitude, double longitude);
  [[nodiscard]] std::optional<double> GetGridScaleFactor(double latitude, double longitude);
  [[nodiscard]] std::optional<ScaleAndConvergence> GetGridScaleAndConvergence(double latitude, double longitude);
  [[nodiscard]] std::optional<double> GetCombinedScaleFactor(double latitude, double longitude, double height);
  [[nodiscard]] std::optional<double> GetElevationFactor(double latitude, double longitude, double height);
  /// The local ellipsoid's radius in a geodetic azimuth, or without one the mean radius that the combined factor uses.
  [[nodiscard]] std::optional<double> GetRadiusOfCurvature(double latitude,
                                                           std::optional<double> azimuth = std::nullopt);

  [[nodiscard]] std::optional<components::Inverse3D> ComputeInverse3D(const Coordinates& from, const Coordinates& to);
  /// The component's line, with its forward angle taken from 3π/2.
  [[nodiscard]] std::optional<components::GeodesicLine> ComputeGeodesicAzimuth(const geodesy::LatLon& from,
                                                                               const geodesy::LatLon& to,
                                                                               double height);

  /// The block that the component holds.
  [[nodiscard]] std::optional<QByteArray> GetCoordinateSystemBlock() const;
  [[nodiscard]] RecordPtr GetRecordObject() const { return m_record.GetRecord(); }
  /// Whether a conversion has changed the record's geoid file since this was last asked.
  [[nodiscard]] bool TakeGeoidFileSwitched() { return std::exchange(m_bGeoidFileSwitched, false); }

  [[nodiscard]] ProjectionError GetError() const { return m_error; }
  [[nodiscard]] QString GetErrorText() const { return FormatCoordinateSystemError(m_error.kind, m_error.result); }

 private:
  ResultCode FailToInitialize(ProjectionErrorKind kind);
  /// Runs a computation of the component, which delivers into its argument, and records its failure.
  template <class Value, class Computation>
  std::optional<Value> Compute(Computation computation);
  std::optional<Coordinates> ConvertOnce(components::CoordinateKind from, const Coordinates& position,
                                         components::CoordinateKind to);
  std::optional<geodesy::LatLon> ConvertToWgs84WithoutGeoid(components::CoordinateKind from,
                                                            const Coordinates& position) const;
  bool IsInsideRtdArea(const geodesy::LatLon& wgs84) const;
  bool SwitchToCoveringGeoidFile(const geodesy::LatLon& wgs84);

  bool m_bGeoidFileSwitched = false;
  ProjectionError m_error;
  std::shared_ptr<components::CoordinateTransformer> m_pTransformer;
  components::CoordinateGeometry m_geometry;
  CMorwickProjectionRecord m_record;
};

}  // namespace corvane
