#include "corvane/coordsys/projection_transformer.h"

#include <cmath>

#include "corvane/coordsys/database/coordinate_system_select.h"
#include "corvane/coordsys/files/geodata_files.h"
#include "corvane/coordsys/files/grid_files.h"
#include "corvane/coordsys/files/rtd_file.h"
#include "platform/system/components.h"

namespace corvane {

using components::CoordinateKind;
namespace {

const QString& Folder() {
  return CCoordinateSystemSelect::Instance().GetFolder();
}

/// False when the geoid's model has no file at all.
bool EnsureGeoidFile(CMorwickProjectionRecord& record) {
  if (record.CheckGeoidFile(Folder())) return true;
  const auto files = CCoordinateSystemSelect::FindGeoidFiles(Folder(), record.GetGeoidName());
  return !files.empty() && Succeeded(record.SetGeoid(record.GetGeoidName(), files.front().fileName));
}

std::optional<QString> FindCoveringGeoidFile(const QString& model, const geodesy::LatLon& place) {
  for (const GeoidFile& file : CCoordinateSystemSelect::FindGeoidFiles(Folder(), model)) {
    CMorwickGridFile grid;
    if (grid.Open(Folder() + file.fileName) && grid.Contains(place.latitude, place.longitude)) return file.fileName;
  }
  return std::nullopt;
}

ProjectionErrorKind KindOfFailure(ResultCode result) {
  if (result == ResultCode::OutsideGrid) return ProjectionErrorKind::OutsideGrid;
  if (result == ResultCode::GridFileUnreadable) return ProjectionErrorKind::GridUnreadable;
  return ProjectionErrorKind::ConversionFailed;
}

}  // namespace

ResultCode CProjectionTransformer::Initialize(CMorwickProjectionRecord record) {
  Reset();
  m_error.result = ResultCode::Fail;
  if (!record.HasRecord()) return ResultCode::Fail;
  if (!EnsureGeoidFile(record)) {
    m_error.kind = ProjectionErrorKind::GeoidFileMissing;
    return ResultCode::Ok;
  }

  auto transformer = CreateComponent<components::CoordinateTransformer>(components::kCoordinateTransformerId);
  const auto block = record.BuildCsib();
  if (!transformer || !block) return FailToInitialize(ProjectionErrorKind::TransformerNotSetUp);
  if (transformer->SetCoordinateSystemBlock(*block) != components::BlockStatus::Accepted) {
    return FailToInitialize(ProjectionErrorKind::BlockRefused);
  }

  m_geometry.SetTransformer(transformer);
  m_pTransformer = std::move(transformer);
  m_record = record;
  m_error.result = ResultCode::Ok;
  return ResultCode::Ok;
}

ResultCode CProjectionTransformer::FailToInitialize(ProjectionErrorKind kind) {
  m_error = {kind, ResultCode::Fail};
  return ResultCode::Fail;
}

void CProjectionTransformer::Reset() {
  m_pTransformer.reset();
  m_geometry = {};
  m_record.ReleaseRecord();
}

template <class Value, class Computation>
std::optional<Value> CProjectionTransformer::Compute(Computation computation) {
  // Without a transformer the kind still tells why there is none.
  m_error.result = ResultCode::Fail;
  if (!m_pTransformer) return std::nullopt;

  Value value{};
  m_error.result = computation(value);
  if (Succeeded(m_error.result)) return value;
  m_error.kind = KindOfFailure(m_error.result);
  return std::nullopt;
}

std::optional<Coordinates> CProjectionTransformer::Convert(CoordinateKind from, const Coordinates& position,
                                                           CoordinateKind to, GeoidSwitch geoidSwitch) {
  const auto converted = ConvertOnce(from, position, to);
  if (converted || m_error.result != ResultCode::OutsideGrid || geoidSwitch == GeoidSwitch::Forbidden) return converted;

  const ProjectionError outside = m_error;
  const auto place = ConvertToWgs84WithoutGeoid(from, position);
  if (place && IsInsideRtdArea(*place) && SwitchToCoveringGeoidFile(*place)) return ConvertOnce(from, position, to);
  m_error = outside;
  return std::nullopt;
}

std::optional<Coordinates> CProjectionTransformer::ConvertOnce(CoordinateKind from, const Coordinates& position,
                                                               CoordinateKind to) {
  return Compute<Coordinates>(
      [&](Coordinates& output) { return m_pTransformer->ConvertCoordinates(from, position, to, output); });
}

std::optional<geodesy::LatLon> CProjectionTransformer::ConvertToWgs84WithoutGeoid(CoordinateKind from,
                                                                                  const Coordinates& position) const {
  if (from == CoordinateKind::Wgs84) return geodesy::LatLon{position.first, position.second};

  CMorwickProjectionRecord copy = m_record.GetZoneRecord();
  CProjectionTransformer plain;
  if (Failed(copy.SetGeoidObject(nullptr)) || Failed(plain.Initialize(copy))) return std::nullopt;
  const auto wgs84 = plain.ConvertOnce(from, position, CoordinateKind::Wgs84);
  if (!wgs84) return std::nullopt;
  return geodesy::LatLon{wgs84->first, wgs84->second};
}

bool CProjectionTransformer::IsInsideRtdArea(const geodesy::LatLon& wgs84) const {
  const auto file = m_record.LoadRtdFile();
  return !file || file->Contains(wgs84);
}

bool CProjectionTransformer::SwitchToCoveringGeoidFile(const geodesy::LatLon& wgs84) {
  CMorwickProjectionRecord record = m_record;
  const auto formerGeoid = record.GetGeoid();
  const auto fileName = FindCoveringGeoidFile(record.GetGeoidName(), wgs84);
  if (!fileName || Failed(record.SetGeoid(record.GetGeoidName(), *fileName))) return false;

  // Tried aside, so that a damaged neighbour does not cost the transformer that works.
  CProjectionTransformer switched;
  if (Failed(switched.Initialize(record)) || !switched.HasTransformer()) {
    record.GetGeoidProjection()->SetGeoid(formerGeoid);
    return false;
  }
  *this = switched;
  m_bGeoidFileSwitched = true;
  return true;
}

std::optional<double> CProjectionTransformer::GetConvergence(double latitude, double longitude) {
  return Compute<double>([&](double& angle) { return m_pTransformer->GetConvergence(latitude, longitude, angle); });
}

std::optional<double> CProjectionTransformer::GetGridScaleFactor(double latitude, double longitude) {
  return Compute<double>(
      [&](double& factor) { return m_pTransformer->GetGridScaleFactor(latitude, longitude, factor); });
}

std::optional<ScaleAndConvergence> CProjectionTransformer::GetGridScaleAndConvergence(double latitude,
                                                                                      double longitude) {
  const auto convergence = GetConvergence(latitude, longitude);
  const auto scale = convergence ? GetGridScaleFactor(latitude, longitude) : std::nullopt;
  if (!scale) return std::nullopt;
  return ScaleAndConvergence{*scale, *convergence};
}

std::optional<double> CProjectionTransformer::GetCombinedScaleFactor(double latitude, double longitude, double height) {
  return Compute<double>(
      [&](double& factor) { return m_pTransformer->GetCombinedScaleFactor(latitude, longitude, height, factor); });
}

std::optional<double> CProjectionTransformer::GetElevationFactor(double latitude, double longitude, double height) {
  const auto grid = GetGridScaleFactor(latitude, longitude);
  const auto combined = grid ? GetCombinedScaleFactor(latitude, longitude, height) : std::nullopt;
  if (!combined) return std::nullopt;
  return *combined / *grid;
}

std::optional<double> CProjectionTransformer::GetRadiusOfCurvature(double latitude, std::optional<double> azimuth) {
  return Compute<double>([&](double& radius) {
    return m_pTransformer->GetRadiusOfCurvature(latitude, azimuth.value_or(std::nan("")), radius);
  });
}

std::optional<components::Inverse3D> CProjectionTransformer::ComputeInverse3D(const Coordinates& from,
                                                                              const Coordinates& to) {
  return Compute<components::Inverse3D>([&](auto& inverse) { return m_geometry.ComputeInverse3D(from, to, inverse); });
}

std::optional<components::GeodesicLine> CProjectionTransformer::ComputeGeodesicAzimuth(const geodesy::LatLon& from,
                                                                                       const geodesy::LatLon& to,
                                                                                       double height) {
  m_geometry.SetComputationHeight(height);
  auto line = Compute<components::GeodesicLine>([&](auto& result) {
    return m_geometry.ComputeAzimuth(from.latitude, from.longitude, to.latitude, to.longitude, result);
  });
  if (line) line->angle = geodesy::kHalfPi - line->angle + geodesy::kPi;
  return line;
}

std::optional<QByteArray> CProjectionTransformer::GetCoordinateSystemBlock() const {
  if (!m_pTransformer) return std::nullopt;
  return m_pTransformer->GetCoordinateSystemBlock();
}

}  // namespace corvane
