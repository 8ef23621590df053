/*
 * Keeps a definition in step with the datum, projection and geoid objects made from it, and chains
 * those objects into conversions. The setters for these three build the new object first and store
 * it with its parameters once that has succeeded. From WGS84 a position passes through the geoid,
 * the datum and then the local Helmert; the way back undoes the Helmert before the datum.
 * Projection and grid adjustments are separate calls that the caller puts in order. The first step
 * to fail ends a conversion, and its status is returned.
 */
#include "geodesy/context.h"

#include <cmath>

namespace geodesy {
namespace {

// Limits for the search in ElevationToWgs84. Running out of rounds is not an error: the last value
// reached is returned.
constexpr int kMaxHeightRounds = 5;
constexpr double kHeightToleranceMetres = 1e-5;

/// In the order of the display settings. All begin at 1.
constexpr std::array<std::uint8_t, kDisplaySettingCount> kHighestDisplayValues{13, 13, 4, 2, 2, 2, 3};

// The pointers lead into `system` itself, so they must not outlive it. Methods that use no grid
// files add nothing.
std::vector<GridReference*> GridsOf(tCsibDefinition& system) {
  std::vector<GridReference*> grids;
  if (system.datum.method == DatumMethod::Grid) grids = {&system.datum.latitudeGrid, &system.datum.longitudeGrid};
  if (system.projection.kind == ProjectionKind::UnitedKingdom) {
    grids.insert(grids.end(), {&system.projection.northShiftGrid, &system.projection.eastShiftGrid});
  }
  if (system.geoid.method == GeoidMethod::Grid) grids.push_back(&system.geoid.grid);
  return grids;
}

// Fills in the images one by one, so a failure can leave some already set. WriteBlock therefore
// hands in a copy of the definition.
Status EmbedFiles(tCsibDefinition& system, const FileLocator& locate) {
  for (GridReference* reference : GridsOf(system)) {
    const auto grid = tGridFile::Open(*reference, locate);
    if (!grid) return grid.GetStatus();
    auto image = (*grid)->Image();
    if (!image) return image.GetStatus();
    reference->image = std::move(*image);
  }
  return Status::Ok;
}

}  // namespace

Result<tCsibContext> tCsibContext::Create(const tCsibDefinition& definition, const FileLocator& locate) {
  if (!definition.ellipsoid.IsValid()) return Status::ValueOutOfRange;
  tCsibContext context;
  // The whole definition goes in before the setters run, because SetDatum and SetProjection read
  // the ellipsoid from it and SetProjection looks at the adjustments.
  context.m_definition = definition;
  context.m_locate = locate;
  context.SetExtent(definition.extent);
  // SetExtent has just switched enforcement on, and a new context must start without it.
  context.EnforceExtent(false);

  Status status = context.SetDatum(definition.datum);
  if (status == Status::Ok) status = context.SetProjection(definition.projection);
  if (status == Status::Ok) status = context.SetGeoid(definition.geoid);
  if (status != Status::Ok) return status;
  return context;
}

Result<tCsibContext> tCsibContext::Open(std::span<const std::uint8_t> block, const FileLocator& locate) {
  const auto decoded = ReadBlock(block);
  if (!decoded) return decoded.GetStatus();
  // ReadBlock accepts field blocks as well, so they have to be turned away here.
  if (decoded->version == kFieldBlockVersion) return Status::UnsupportedVersion;
  auto context = Create(decoded->definition, locate);
  if (context) {
    context->m_version = decoded->version;
    context->m_swapped = decoded->swapped;
  }
  return context;
}

Result<Bytes> tCsibContext::WriteBlock(bool gridsByReference) const {
  tCsibDefinition system = m_definition;
  system.gridsByReference = gridsByReference;
  // Uses the argument rather than the flag stored in the definition. Images are fetched just when
  // the grids are to travel inside the block.
  const Status embedded = gridsByReference ? Status::Ok : EmbedFiles(system, m_locate);
  if (embedded != Status::Ok) return embedded;
  // Qualified because the member of the same name hides the free function. The version written is
  // the engine's, whatever version was opened.
  return geodesy::WriteBlock(system, kEngineBlockVersion);
}

Status tCsibContext::SetDisplaySetting(DisplaySetting setting, std::uint8_t value) {
  // The setting is the index into the table: the third one has a highest value of 4, so 1 to 4
  // pass while 0 and 5 are refused.
  if (value < 1 || value > kHighestDisplayValues[static_cast<std::size_t>(setting)]) return Status::ValueOutOfRange;
  m_definition[setting] = value;
  return Status::Ok;
}

void tCsibContext::SetExtent(const Extent& extent) {
  // A west limit of -π/2 is stored as 3π/2. The extent must be stored before EnforceExtent runs,
  // since that compares it with four zeros.
  m_definition.extent = {extent.south, PositiveAngle(extent.west), extent.north, PositiveAngle(extent.east)};
  EnforceExtent(true);
}

Status tCsibContext::SetDatum(const DatumParameters& given) {
  DatumParameters parameters = given;
  if (parameters.method == DatumMethod::MultipleRegression) {
    const auto polynomials = LoadRegression(given, m_locate);
    if (!polynomials) return polynomials.GetStatus();
    // The loaded polynomials become part of the stored definition, so they are there when it is
    // listed or written.
    parameters.regression = *polynomials;
  }
  auto datum = Datum::Create(parameters, m_definition.ellipsoid, m_locate);
  if (!datum) return datum.GetStatus();
  m_datum = std::move(*datum);
  m_definition.datum = std::move(parameters);
  return Status::Ok;
}

Status tCsibContext::SetProjection(const ProjectionParameters& given) {
  ProjectionParameters parameters = given;
  // Compares by enumerator order, so a kind added after DoubleStereographic is refused until this
  // bound moves.
  if (parameters.kind > ProjectionKind::DoubleStereographic) return Status::UnknownProjectionKind;
  // Cleared before the projection is made, so that the object and the stored parameters agree on
  // the origin.
  if (parameters.kind == ProjectionKind::Mercator) parameters.head.origin.latitude = 0;
  if (parameters.kind == ProjectionKind::None) {
    // Adjustments work on grid coordinates, so the projection cannot be taken away while one is
    // set.
    if (m_definition.horizontalAdjustment || m_definition.verticalAdjustment) return Status::NoProjection;
    m_projection.reset();
  } else {
    auto projection = Projection::Create(parameters, m_definition.ellipsoid, m_locate);
    if (!projection) return projection.GetStatus();
    m_projection = std::move(*projection);
    // Takes back the head that the projection settled on; FalseOrigin and the adjustments read it
    // from the definition.
    parameters.head = m_projection->Head();
  }
  m_definition.projection = std::move(parameters);
  return Status::Ok;
}

Status tCsibContext::SetGeoid(const GeoidParameters& parameters) {
  auto geoid = Geoid::Create(parameters, m_locate);
  if (!geoid) return geoid.GetStatus();
  m_geoid = std::move(*geoid);
  m_definition.geoid = parameters;
  return Status::Ok;
}

Status tCsibContext::SetHorizontalAdjustment(const HorizontalAdjustment& adjustment) {
  if (!m_projection) return Status::NoProjection;
  m_definition.horizontalAdjustment = adjustment;
  return Status::Ok;
}

Status tCsibContext::SetVerticalAdjustment(const VerticalAdjustment& adjustment) {
  if (!m_projection) return Status::NoProjection;
  m_definition.verticalAdjustment = adjustment;
  return Status::Ok;
}

Result<tGeodeticPosition> tCsibContext::Wgs84ToLocal(const tGeodeticPosition& wgs84) const {
  if (!IsInsideExtent(wgs84.Place())) return Status::OutsideExtent;
  // The separation is looked up at the WGS84 place, so a missing elevation has to be worked out
  // before the datum shift moves the position.
  const bool lacksElevation = HasGeoid() && wgs84.height && !wgs84.elevation;
  const Result<tGeodeticPosition> start = lacksElevation ? HeightToElevation(wgs84) : wgs84;
  if (!start) return start;

  auto local = m_datum->ToLocal(*start);
  if (!local) return local;
  // Without a geoid the local ellipsoidal height doubles as the elevation, replacing any that was
  // passed in.
  if (local->height && !HasGeoid()) local->elevation = local->height;
  return m_definition.localHelmert ? ApplyLocalHelmert(*local) : local;
}

Result<tGeodeticPosition> tCsibContext::LocalToWgs84(const tGeodeticPosition& local) const {
  // The extent is tested against the local place here, but against the WGS84 place in
  // Wgs84ToLocal.
  if (!IsInsideExtent(local.Place())) return Status::OutsideExtent;
  if (local.height) return HeightToWgs84(local);
  if (local.elevation) return ElevationToWgs84(local);
  return Status::ConversionNeedsHeight;
}

Result<tGeodeticPosition> tCsibContext::HeightToWgs84(const tGeodeticPosition& local) const {
  const Result<tGeodeticPosition> unadjusted = m_definition.localHelmert ? RemoveLocalHelmert(local) : local;
  if (!unadjusted) return unadjusted;
  auto wgs84 = m_datum->ToWgs84(*unadjusted);
  if (wgs84) wgs84->elevation.reset();
  return wgs84;
}

/// Finds the local height that goes with the elevation.
Result<tGeodeticPosition> tCsibContext::ElevationToWgs84(tGeodeticPosition local) const {
  // Starts from the elevation as a first guess at the height. Suppose the datum adds 3 m, the
  // separation is 45 m and the elevation stays 100 m: round one reaches 103 but wants 145, so the
  // height grows by 42 to 142. Round two reaches 145, misses by nothing and stops.
  local.height = local.elevation;
  for (int round = 1;; ++round) {
    const Result<tGeodeticPosition> unadjusted = m_definition.localHelmert ? RemoveLocalHelmert(local) : local;
    if (!unadjusted) return unadjusted;
    // Without a geoid, elevations count from the local ellipsoid.
    const auto reached = HasGeoid() ? m_datum->ToWgs84(*unadjusted) : unadjusted;
    if (!reached) return reached;
    const auto wanted = ElevationToHeight(*reached);
    if (!wanted) return wanted;

    const double miss = *wanted->height - *reached->height;
    *local.height += miss;
    if (std::abs(miss) < kHeightToleranceMetres || round == kMaxHeightRounds) {
      // With a geoid, `wanted` is already a WGS84 position and keeps its elevation. Without one it
      // is still local, so the corrected height goes through the datum now.
      return HasGeoid() ? wanted : HeightToWgs84(local);
    }
  }
}

Result<tGridPosition> tCsibContext::GeodeticToGrid(const tGeodeticPosition& local) const {
  if (!m_projection) return Status::NoProjection;
  if (!IsInsideExtent(local.Place())) return Status::OutsideExtent;
  return m_projection->Forward(local);
}

// Unlike GeodeticToGrid, this does not test the extent.
Result<tGeodeticPosition> tCsibContext::GridToGeodetic(const tGridPosition& grid) const {
  return m_projection ? m_projection->Inverse(grid) : Status::NoProjection;
}

Result<tGeodeticPosition> tCsibContext::ElevationToHeight(tGeodeticPosition position) const {
  if (!position.elevation) return Status::ConversionNeedsHeight;
  const auto separation = m_geoid->Separation(position.Place());
  if (!separation) return separation.GetStatus();
  // Height is elevation plus separation: 100 m above a geoid lying 45 m above the ellipsoid gives
  // 145 m. HeightToElevation subtracts the same separation.
  position.height = *position.elevation + *separation;
  return position;
}

Result<tGeodeticPosition> tCsibContext::HeightToElevation(tGeodeticPosition position) const {
  if (!position.height) return Status::ConversionNeedsHeight;
  const auto separation = m_geoid->Separation(position.Place());
  if (!separation) return separation.GetStatus();
  position.elevation = *position.height - *separation;
  return position;
}

Result<GridPoint> tCsibContext::ApplyHorizontalAdjustment(const GridPoint& point) const {
  if (!m_definition.horizontalAdjustment) return Status::NoHorizontalAdjustment;
  // Adjustments are defined on coordinates that include the false origin, while points here leave
  // it out. With a false easting of 500000, an easting of 1000 is adjusted as 501000, and 500000
  // is then taken off the result.
  return m_definition.horizontalAdjustment->Apply(point + FalseOrigin()) - FalseOrigin();
}

Result<GridPoint> tCsibContext::RemoveHorizontalAdjustment(const GridPoint& point) const {
  if (!m_definition.horizontalAdjustment) return Status::NoHorizontalAdjustment;
  return m_definition.horizontalAdjustment->Remove(point + FalseOrigin()) - FalseOrigin();
}

Result<tGridPosition> tCsibContext::Tilted(tGridPosition grid, double sign) const {
  if (!m_definition.verticalAdjustment) return Status::NoVerticalAdjustment;
  // A position without an elevation comes back unchanged. The correction depends on northing and
  // easting alone, which stay as they are, so applying and then removing it cancels out.
  if (grid.elevation)
    *grid.elevation += sign * m_definition.verticalAdjustment->CorrectionAt(grid.Point() + FalseOrigin());
  return grid;
}

Result<tGeodeticPosition> tCsibContext::ApplyLocalHelmert(const tGeodeticPosition& local) const {
  if (!m_definition.localHelmert) return Status::NoLocalHelmert;
  return m_definition.localHelmert->Apply(m_definition.ellipsoid, local);
}

Result<tGeodeticPosition> tCsibContext::RemoveLocalHelmert(const tGeodeticPosition& local) const {
  if (!m_definition.localHelmert) return Status::NoLocalHelmert;
  return m_definition.localHelmert->Remove(m_definition.ellipsoid, local);
}

Result<double> tCsibContext::GetPointScaleFactor(const tGeodeticPosition& local) const {
  return m_projection ? m_projection->PointScaleFactor(local) : Status::NoProjection;
}

Result<double> tCsibContext::MeasureScaleFactor(const tGeodeticPosition& local) const {
  return m_projection ? m_projection->MeasureScaleFactor(local) : Status::NoProjection;
}

Result<double> tCsibContext::GetCombinedScaleFactor(const tGeodeticPosition& local) const {
  const auto scale = GetPointScaleFactor(local);
  if (!scale) return scale;
  const std::optional<double> height = local.height ? local.height : local.elevation;
  if (!height) return Status::CombinedFactorNeedsHeight;
  // A fixed radius in the projection takes precedence over the mean radius at this latitude. With
  // a scale of 0.9996, a radius of 6371000 m and a height of 1000 m, the result is about 0.999443.
  const double radius = m_definition.projection.fixedRadius.value_or(m_definition.ellipsoid.MeanRadius(local.latitude));
  return *scale * radius / (radius + *height);
}

Result<double> tCsibContext::GetGridNorthAzimuth(const tGeodeticPosition& local) const {
  return m_projection ? m_projection->GridNorthAzimuth(local) : Status::NoProjection;
}

}  // namespace geodesy
