/*
 * Builds the chain of steps between WGS84 and a site's calibrated grid, and runs it in both
 * directions. Outward it goes through datum, local adjustment, projection, shift grids, ground
 * scale and horizontal calibration, and the way back undoes the same steps in reverse, so a change
 * to one direction needs its counterpart in the other. Elevations branch off from the local
 * position, through the geoid and the vertical calibration. Create sets everything up in a fixed
 * order, as later steps use members that earlier ones fill, and the conversions then leave the
 * object unchanged.
 */
#include "components/geodetic/site_system.h"

#include <cmath>

#include <QFile>

#include "components/geodata_folder.h"
#include "components/geodetic/broadcast_datum.h"
#include "platform/files/file.h"
#include "platform/files/paths.h"
#include "platform/text/code_pages.h"

namespace components {
namespace {

using geodesy::GridPoint;
using geodesy::ProjectionKind;
using geodesy::Result;
using geodesy::Status;
using geodesy::tCsibDefinition;
using geodesy::tGeodeticPosition;

// Bounds the search in FromGridAndElevation, which returns the height reached by then.
constexpr int kMaxHeightRounds = 5;

/// Blocks come from job files, so a name never leads out of the folder.
QString GeodataPath(const std::string& name) {
  // Backslashes are turned first, since the split looks only for forward slashes: "..\jobs\a.bin"
  // leaves "a.bin".
  const QString bareName = platform::NormalizeSeparators(platform::DecodeText(name)).section('/', -1);
  return platform::ResolvePath(GeodataFolder() + platform::PlainFileName(bareName));
}

// Handed to the geodesy library as its way to find files. An empty result tells it that the folder
// lacks the name.
std::optional<std::filesystem::path> LocateInGeodata(const std::string& name) {
  const QString path = GeodataPath(name);
  if (!platform::FileExists(path)) return std::nullopt;
  return QFile::encodeName(path).toStdString();
}

// Drops the status, as Create reports no more than success or failure.
template <class Method>
std::unique_ptr<Method> OrNull(Result<std::unique_ptr<Method>> made) {
  return made ? std::move(*made) : nullptr;
}

// The parameters are taken by value so that the scale can be corrected in the copy. A broadcast
// datum is read here from its file, and a missing file ends like a damaged one, in null.
std::unique_ptr<geodesy::Datum> OpenDatum(geodesy::DatumParameters datum, const geodesy::Ellipsoid& ellipsoid) {
  if (datum.method == geodesy::DatumMethod::Broadcast) {
    const auto contents = platform::ReadWholeFile(GeodataPath(datum.fileName));
    return contents ? ReadBroadcastDatum(*contents) : nullptr;
  }
  if (datum.helmert.scale <= 0) datum.helmert.scale = 1;  // zero, or unset
  return OrNull(geodesy::Datum::Create(datum, ellipsoid, LocateInGeodata));
}

/// The field program's unset value fails all of these.
bool HasPossibleValues(const tCsibDefinition& system) {
  constexpr double kMaxLengthMetres = 9.99e7;
  // These tests ask whether a value lies inside its limits, not whether it lies outside, so that
  // NaN fails them.
  const auto isScale = [](double factor) { return factor > 0 && std::isfinite(factor); };
  const auto isPoint = [](const GridPoint& point) {
    return std::abs(point.northing) < kMaxLengthMetres && std::abs(point.easting) < kMaxLengthMetres;
  };
  const auto isLatitude = [](double angle) {
    return std::abs(angle) <= geodesy::kHalfPi + geodesy::kAngleToleranceRadians;
  };
  // Allows two full turns either way, so angles need not be reduced beforehand.
  const auto isDirection = [](double angle) { return std::abs(angle) <= 2 * geodesy::kTwoPi; };

  const geodesy::ProjectionParameters& projection = system.projection;
  const geodesy::ProjectionHead& head = projection.head;
  // Most of the definition's optional parts are tested only when present; parallels that are
  // absent are replaced by default ones.
  const auto parallels = projection.parallels.value_or(geodesy::StandardParallels{});
  return system.ellipsoid.IsValid() && isLatitude(head.origin.latitude) && isDirection(head.origin.longitude) &&
         isPoint(head.falseOrigin) && geodesy::IsUsableScaleFactor(head.scaleFactor) && isLatitude(parallels.first) &&
         isLatitude(parallels.second) && isDirection(projection.centralLine.azimuth) &&
         isDirection(projection.ferroOffset) && geodesy::IsUsableScaleFactor(system.ground.scale) &&
         isPoint(system.ground.offset) &&
         (!system.horizontalAdjustment || isScale(system.horizontalAdjustment->scale)) &&
         (!system.localHelmert ||
          (isScale(system.localHelmert->position.scale) && isScale(system.localHelmert->elevation.scale)));
}

}  // namespace

std::unique_ptr<SiteSystem> SiteSystem::Create(const tCsibDefinition& system) {
  std::unique_ptr<SiteSystem> site(new SiteSystem);
  // The values are tested before any file is opened with them.
  if (!HasPossibleValues(system) || !site->OpenMethods(system)) return nullptr;
  if (site->m_projection && !site->SetUpGrid(system)) return nullptr;
  // Comes last because it converts with the axis signs, false origin and ground setup that
  // SetUpGrid stores.
  site->SetUpCalibration(system);
  return site;
}

// A definition without a projection is accepted and leaves m_projection null. Datum conversions
// then still work, while the grid methods answer NoProjection. A geoid that is named but cannot be
// opened refuses the whole system.
bool SiteSystem::OpenMethods(const tCsibDefinition& system) {
  m_ellipsoid = system.ellipsoid;
  m_datum = OpenDatum(system.datum, system.ellipsoid);
  if (!m_datum) return false;
  m_llhAdjustment = system.localHelmert;
  if (system.geoid.method != geodesy::GeoidMethod::None) {
    m_geoid = OrNull(geodesy::Geoid::Create(system.geoid, LocateInGeodata));
    if (!m_geoid) return false;
  }
  if (system.projection.kind == ProjectionKind::None) return true;
  m_projection = OrNull(geodesy::Projection::Create(system.projection, system.ellipsoid, LocateInGeodata));
  return m_projection != nullptr;
}

bool SiteSystem::SetUpGrid(const tCsibDefinition& system) {
  const auto sign = [&system](geodesy::DisplaySetting axis) {
    return system[axis] == geodesy::kSouthOrWest ? -1.0 : 1.0;
  };
  // From here to the shift grids the order matters, because ToZoneGrid is called further down and
  // uses all that is set before it.
  m_axisSigns = {sign(geodesy::DisplaySetting::NorthingDirection), sign(geodesy::DisplaySetting::EastingDirection)};
  m_axesExchanged = system.projection.kind == ProjectionKind::Hungarian;
  if (system.projection.kind == ProjectionKind::ObliqueCylindrical)
    m_projectionScale = m_projection->Head().scaleFactor;
  m_falseOrigin = m_projection->Head().falseOrigin;
  // ToZoneGrid exchanges the projected axes before it adds the false origin, so the false origin
  // has to be exchanged as well.
  if (m_axesExchanged) std::swap(m_falseOrigin.northing, m_falseOrigin.easting);

  if (!system.shiftGridFile.empty()) {
    const auto grids =
        geodesy::GridPair::OpenBehindHeader(system.shiftGridFile, geodesy::kShiftGridHeaderSize, LocateInGeodata);
    if (!grids) return false;
    m_shiftGrids = *grids;
  }

  const geodesy::GroundSetup& ground = system.ground;
  // The origin of the ground scale is the project point on the zone grid, or the false origin when
  // there is none. ToZoneGrid stops short of the ground step, so it can be used before m_ground is
  // set.
  const Result<GridPoint> projectPoint =
      ground.projectPoint ? ToZoneGrid({ground.projectPoint->latitude, ground.projectPoint->longitude, 0.0})
                          : m_falseOrigin;
  if (!projectPoint) return false;
  // The offset is taken off the coordinates, hence the sign: an offset of 1000 m becomes a
  // translation of -1000 m.
  m_ground = {.origin = *projectPoint, .translation = ground.offset * -1, .scale = ground.scale};
  return true;
}

/// Undoes the form in which a site stores its adjustments; see ZoneBasedSiteRecord.
void SiteSystem::SetUpCalibration(const tCsibDefinition& system) {
  const GridPoint& offset = system.ground.offset;
  if (const auto& stored = system.horizontalAdjustment) {
    m_horizontal = *stored;
    // The last term is the difference between scaling about the ground origin and scaling about
    // the false origin. With false origin 0, ground origin 100 000 and scale 1.0001 it is -10: the
    // point 200 000 goes to 200 010 about the one and to 200 020 about the other. It vanishes when
    // the scale is 1 or the origins coincide.
    m_horizontal.origin = Mirrored(stored->origin) - offset + (m_falseOrigin - m_ground.origin) * (m_ground.scale - 1);
    m_horizontal.translation = Oriented(stored->translation);
  }
  if (const auto& stored = system.verticalAdjustment) {
    // Slopes are changes per axis, so they follow the signs but are not mirrored about the false
    // origin.
    const GridPoint slopes = Oriented({stored->slopeNorth, stored->slopeEast});
    m_vertical = {Mirrored(stored->origin) - offset, stored->constant, slopes.northing, slopes.easting};
  }
}

// For differences and directions. Positions go through Mirrored.
GridPoint SiteSystem::Oriented(const GridPoint& offset) const {
  return {offset.northing * m_axisSigns.northing, offset.easting * m_axisSigns.easting};
}

// Reverses the axes about the false origin: with false easting 500 000 and a westward axis, 510
// 000 becomes 490 000. As the signs are 1 or -1 it is its own inverse, and both directions of the
// conversion use it.
GridPoint SiteSystem::Mirrored(const GridPoint& point) const {
  return m_falseOrigin + Oriented(point - m_falseOrigin);
}

Result<GridPoint> SiteSystem::ToZoneGrid(const tGeodeticPosition& local) const {
  if (!m_projection) return Status::NoProjection;
  auto projected = m_projection->Forward(local);
  if (!projected) return projected.GetStatus();
  if (m_axesExchanged) std::swap(projected->northing, projected->easting);

  // The shift grids are consulted with unmirrored coordinates, so the mirroring must follow them
  // here and precede them in FromGrid.
  const GridPoint point = projected->Point() * m_projectionScale + m_falseOrigin;
  const Result<GridPoint> shifted = m_shiftGrids ? m_shiftGrids->AddShift(point) : point;
  return shifted ? Mirrored(*shifted) : shifted;
}

Result<tGeodeticPosition> SiteSystem::FromWgs84(const tGeodeticPosition& wgs84) const {
  auto local = m_datum->ToLocal(wgs84);
  if (!local || !m_llhAdjustment) return local;
  return m_llhAdjustment->Apply(m_ellipsoid, {local->latitude, local->longitude, local->height});
}

Result<tGeodeticPosition> SiteSystem::ToWgs84(const tGeodeticPosition& local) const {
  if (!m_llhAdjustment) return m_datum->ToWgs84(local);
  const auto unadjusted = m_llhAdjustment->Remove(m_ellipsoid, {local.latitude, local.longitude, local.height});
  // The adjustment was applied after the datum, so it has to be removed first.
  return unadjusted ? m_datum->ToWgs84(*unadjusted) : unadjusted;
}

Result<GridPoint> SiteSystem::ToGrid(const tGeodeticPosition& local) const {
  const auto point = ToZoneGrid(local);
  return point ? m_horizontal.Apply(m_ground.Apply(*point)) : point;
}

Result<tGeodeticPosition> SiteSystem::FromGrid(const GridPoint& point, double height) const {
  if (!m_projection) return Status::NoProjection;
  // From the inside out: calibration, ground, mirroring, the reverse of ToGrid and the end of
  // ToZoneGrid.
  const GridPoint shifted = Mirrored(m_ground.Remove(m_horizontal.Remove(point)));
  const Result<GridPoint> unshifted = m_shiftGrids ? m_shiftGrids->RemoveShift(shifted) : shifted;
  if (!unshifted) return unshifted.GetStatus();

  GridPoint projected = (*unshifted - m_falseOrigin) * (1 / m_projectionScale);
  if (m_axesExchanged) std::swap(projected.northing, projected.easting);
  const auto place = m_projection->Inverse({projected.northing, projected.easting, height, height});
  if (!place) return place;
  // Puts the given height back, whatever the inverse projection returned for it.
  return tGeodeticPosition{place->latitude, place->longitude, height};
}

// The point has to be the calibrated grid point of the same position, since the vertical
// calibration is a plane over that grid.
Result<double> SiteSystem::ElevationOf(const tGeodeticPosition& local, const GridPoint& point) const {
  const Result<double> elevation = m_llhAdjustment ? AdjustedElevation(local) : UnadjustedElevation(local);
  return elevation ? *elevation + m_vertical.CorrectionAt(point) : elevation;
}

/// Without a geoid, elevations count from the local ellipsoid.
Result<double> SiteSystem::UnadjustedElevation(const tGeodeticPosition& unadjusted) const {
  if (!m_geoid) return *unadjusted.height;
  // A geoid that is not on the local datum is entered with the WGS84 position, and then the height
  // must be the WGS84 one too. A height of 150 m over a separation of 45 m gives an elevation of
  // 105 m.
  const Result<tGeodeticPosition> onGeoidDatum = m_geoid->IsOnLocalDatum() ? unadjusted : m_datum->ToWgs84(unadjusted);
  if (!onGeoidDatum) return onGeoidDatum.GetStatus();
  const auto separation = m_geoid->Separation(onGeoidDatum->Place());
  if (!separation) return separation;
  return *onGeoidDatum->height - *separation;
}

// The geoid belongs to unadjusted positions. The adjustment is therefore taken off, the elevation
// found there, and the adjustment applied again to a position that now carries an elevation for it
// to adjust.
Result<double> SiteSystem::AdjustedElevation(const tGeodeticPosition& local) const {
  auto unadjusted = m_llhAdjustment->Remove(m_ellipsoid, {local.latitude, local.longitude, local.height});
  if (!unadjusted) return unadjusted.GetStatus();
  const Result<double> elevation = UnadjustedElevation(*unadjusted);
  if (!elevation) return elevation;
  unadjusted->elevation = *elevation;
  const auto adjusted = m_llhAdjustment->Apply(m_ellipsoid, *unadjusted);
  if (!adjusted) return adjusted.GetStatus();
  return *adjusted->elevation;
}

/// The elevation follows the height almost one for one, so the second round is within a hundredth of a millimetre.
Result<tGeodeticPosition> SiteSystem::FromGridAndElevation(const GridPoint& point, double elevation) const {
  // The elevation itself is the first guess for the height. For elevation 100 and separation 45,
  // the first round reaches 55 and raises the height to 145, and the second reaches 100 and ends
  // the loop. The correction is applied before the test, so the last small difference is not lost.
  auto local = FromGrid(point, elevation);
  for (int round = 0; local && round < kMaxHeightRounds; ++round) {
    const auto reached = ElevationOf(*local, point);
    if (!reached) return reached.GetStatus();
    *local->height += elevation - *reached;
    if (std::abs(elevation - *reached) < geodesy::kLengthToleranceMetres) break;
  }
  return local;
}

// The steps follow one another, so their scales multiply. The shift grids are not counted.
Result<double> SiteSystem::ScaleFactor(const tGeodeticPosition& local) const {
  if (!m_projection) return Status::NoProjection;
  const auto factor = m_projection->PointScaleFactor(local);
  return factor ? *factor * m_projectionScale * m_ground.scale * m_horizontal.scale : factor;
}

Result<double> SiteSystem::Convergence(const tGeodeticPosition& local) const {
  if (!m_projection) return Status::NoProjection;
  const auto azimuth = m_projection->GridNorthAzimuth(local);
  if (!azimuth) return azimuth;
  // It is -1 when exactly one axis is reversed. The grid is then a mirror image, in which the
  // calibration's rotation turns the other way.
  const double handedness = m_axisSigns.northing * m_axisSigns.easting;
  // With exchanged axes the grid's north is a quarter turn from the projection's.
  const double north = *azimuth - (m_axesExchanged ? geodesy::kHalfPi : 0) - handedness * m_horizontal.rotation;
  return std::remainder(north, geodesy::kTwoPi);
}

}  // namespace components
