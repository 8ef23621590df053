#include "cscore/records/csib_builder.h"

#include "components/database/datum_records.h"
#include "cscore/records/record_keys.h"
#include "cscore/records/zone_based_site_record.h"
#include "cscore/records/zone_kinds.h"
#include "geodesy/csib.h"
#include "platform/text/code_pages.h"

namespace cscore {
namespace {

using geodesy::DatumMethod;
using geodesy::GeoidMethod;
using geodesy::Item;
using geodesy::ProjectionKind;

std::string Narrow(const QString& text) {
  return platform::EncodeText(text).toStdString();
}

void Name(geodesy::ItemTexts& texts, const tGeolibDatabaseRecord& record) {
  texts.name = record.GetExportName().toStdString();
  texts.unicodeName = record.GetName().toStdU16String();
}

/// Seven parameters towards WGS 84, as the database component inverts them.
geodesy::SevenParameters TowardsWgs84(const tSevenParameterRecord& datum) {
  geodesy::SevenParameters given{ToEngine(datum.GetTranslation()), ToEngine(datum.GetRotation()),
                                 datum.GetScaleFactor()};
  if (datum.GetDirection() != tMolodenskyRecord::kWgs84ToLocal) return given;
  components::SevenParameterDatumRecord inverter;
  inverter.SetShifts(given.translation);
  inverter.SetRotations(given.rotation);
  inverter.SetScale(given.scale);
  inverter.SetDirection(components::DatumDirection::Wgs84ToLocal);
  return inverter.GetParameters(components::DatumDirection::LocalToWgs84);
}

geodesy::ProjectionHead Head(double latitude, double longitude, double northing, double easting, double scale) {
  return {{latitude, longitude}, {northing, easting}, scale};
}

}  // namespace

tCsibBuilder::tCsibBuilder(const tGeolibDatabaseRecord* system, const tDatumConversionRecord* datum,
                           const tGeoidConversionRecord* geoid, double separation, const QString& searchDirectory)
    : m_SearchDirectory(Narrow(searchDirectory)) {
  if (!system) return;
  const auto* zone = RecordAs<tZoneRecord>(system);
  const auto* site = RecordAs<tSiteRecord>(system);
  const auto* systemDatum = RecordAs<tDatumConversionRecord>(system);
  const auto* systemGeoid = RecordAs<tGeoidConversionRecord>(system);
  if (!zone && !site && !systemDatum && !systemGeoid) return;
  m_Definition[Item::ZoneGroup].auxText = BuildSystemDescription(system, datum, geoid, separation).toStdString();
  if (systemDatum) {
    SetDatum(systemDatum);
    if (geoid || IsSet(separation)) SetGeoid(geoid, separation);
  } else if (systemGeoid) {
    SetDatum(nullptr);
    SetGeoid(systemGeoid, kUnset);
  } else if (zone) {
    SetFromZone(*zone, zone->GetDatum() ? zone->GetDatum() : datum, geoid, separation);
  } else {
    SetFromSite(*site);
  }
}

void tCsibBuilder::SetFromZone(const tZoneRecord& zone, const tDatumConversionRecord* datum,
                               const tGeoidConversionRecord* geoid, double separation) {
  if (!zone.GetZoneGroup()) return;
  Name(m_Definition[Item::ZoneGroup], *zone.GetZoneGroup());
  Name(m_Definition[Item::Zone], zone);
  SetDatum(datum);
  SetProjection(zone);
  if (!geoid && !IsSet(separation)) {
    geoid = zone.GetGeoid();
    separation = zone.GetGeoidSeparation();
  }
  SetGeoid(geoid, separation);
  const tArea& area = zone.GetArea();
  SetDisplayAndArea(zone.GetDefaultParameters(), zone.HasArea(), area.south, area.west, area.north, area.east);
}

void tCsibBuilder::SetFromSite(const tSiteRecord& site) {
  Name(m_Definition[Item::Site], site);
  const tArea& area = site.GetArea();
  SetDisplayAndArea(site.GetAziParameters(), site.HasArea(), area.south, area.west, area.north, area.east);
  const tGeoidConversionRecord* geoid = site.GetGeoid();
  const double separation = site.GetGeoidSeparation();
  const bool hasGeoid = geoid || IsSet(separation);
  geodesy::ProjectionParameters& projection = m_Definition.projection;

  if (const auto* direct = RecordAs<tDirectSiteCalibrationRecord>(&site)) {
    const tSiteTransformationParameters& values = direct->GetTransformation();
    const geodesy::SiteTransformation calibration{
        ToEngine(values.m_Origin),
        {{values.m_TranslationX, values.m_TranslationY, values.m_TranslationZ},
         {values.m_RotationX, values.m_RotationY, values.m_RotationZ},
         values.m_Scale}};
    AddCalibration(calibration, !hasGeoid);
    if (hasGeoid) SetGeoid(geoid, separation);
    return;
  }
  const auto* onDatum = RecordAs<tLatLongSiteRecord>(&site);
  if (!onDatum) return;
  SetDatum(onDatum->GetDatum());
  if (hasGeoid) SetGeoid(geoid, separation);
  if (const auto* plane = RecordAs<tPlaneSiteRecord>(&site)) {
    projection.kind = ProjectionKind::Plane;
    projection.head = Head(plane->m_CentralLatitude, plane->m_CentralLongitude, plane->m_FalseNorthing,
                           plane->m_FalseEasting, plane->m_Scale);
    projection.plane = {plane->m_Rotation, plane->m_EllipsoidHeight, plane->m_GeoidHeight};
  } else if (const auto* transverse = RecordAs<tTMSiteRecord>(&site)) {
    projection.kind = ProjectionKind::TransverseMercator;
    projection.head = Head(transverse->m_CentralLatitude, transverse->m_CentralLongitude, transverse->m_FalseNorthing,
                           transverse->m_FalseEasting, transverse->m_Scale);
  } else if (const auto* onZone = RecordAs<tZoneBasedSiteRecord>(&site); onZone && onZone->GetZone()) {
    const tZoneRecord& zone = *onZone->GetZone();
    if (zone.GetZoneGroup()) Name(m_Definition[Item::ZoneGroup], *zone.GetZoneGroup());
    Name(m_Definition[Item::Zone], zone);
    m_Definition.display = zone.GetDefaultParameters().ToDisplaySettings();
    if (RecordAs<tLatLongZoneRecord>(&zone)) return;
    SetProjection(zone);
    const tSiteAdjustmentParameters& adjustment = onZone->m_Adjustment;
    if (!adjustment.IsHorizontalIdentity()) {
      m_Definition.horizontalAdjustment =
          geodesy::HorizontalAdjustment{{adjustment.m_OriginNorth, adjustment.m_OriginEast},
                                        {adjustment.m_TranslationNorth, adjustment.m_TranslationEast},
                                        adjustment.m_Rotation,
                                        adjustment.m_Scale};
    }
    if (!adjustment.IsVerticalIdentity()) {
      m_Definition.verticalAdjustment =
          geodesy::VerticalAdjustment{{adjustment.m_VerticalOriginNorth, adjustment.m_VerticalOriginEast},
                                      adjustment.m_ConstantAdjustment,
                                      adjustment.m_SlopeNorth,
                                      adjustment.m_SlopeEast};
    }
  }
}

void tCsibBuilder::AddCalibration(const geodesy::SiteTransformation& calibration, bool asGeoid) {
  const geodesy::Vector3& origin = calibration.origin;
  if (!IsSet(origin.x) && !IsSet(origin.y) && !IsSet(origin.z)) return;
  SetDatum(nullptr);
  m_Definition.projection.kind = ProjectionKind::DirectCalibration;
  m_Definition.projection.calibration = calibration;
  if (!asGeoid) return;
  m_Definition.geoid.method = GeoidMethod::SiteCalibrated;
  m_Definition.geoid.calibration = calibration;
}

void tCsibBuilder::SetDatum(const tDatumConversionRecord* datum) {
  m_HasDatum = true;
  geodesy::DatumParameters& parameters = m_Definition.datum;
  if (!datum) {
    parameters.method = DatumMethod::None;
    m_Definition.ellipsoid = geodesy::kWgs84;
    return;
  }
  if (const tEllipsoidRecord* ellipsoid = datum->GetEllipsoid()) {
    Name(m_Definition[Item::Ellipsoid], *ellipsoid);
    m_Definition.ellipsoid = {ellipsoid->GetSemiMajorAxis(), ellipsoid->GetSemiMinorAxis()};
  }
  Name(m_Definition[Item::Datum], *datum);
  const std::type_info& kind = typeid(*datum);
  if (kind == typeid(tNoDatumConversionRecord)) {
    parameters.method = DatumMethod::None;
  } else if (kind == typeid(tMolodenskyRecord)) {
    const auto& molodensky = static_cast<const tMolodenskyRecord&>(*datum);
    const double sign = molodensky.GetDirection() == tMolodenskyRecord::kWgs84ToLocal ? -1 : 1;
    parameters.method = DatumMethod::Molodensky;
    parameters.helmert = {};
    parameters.helmert.translation = ToEngine(molodensky.GetTranslation()) * sign;
  } else if (kind == typeid(tSevenParameterRecord)) {
    parameters.method = DatumMethod::SevenParameter;
    parameters.helmert = TowardsWgs84(static_cast<const tSevenParameterRecord&>(*datum));
  } else if (kind == typeid(tMultipleRegressionRecord)) {
    parameters.method = DatumMethod::MultipleRegression;
    parameters.fileName = Narrow(static_cast<const tMultipleRegressionRecord&>(*datum).GetFileName());
  } else if (kind == typeid(tDatumGridRecord)) {
    const auto& grid = static_cast<const tDatumGridRecord&>(*datum);
    parameters.method = DatumMethod::Grid;
    parameters.latitudeGrid.fileName = Narrow(grid.GetLatitudeFile());
    parameters.longitudeGrid.fileName = Narrow(grid.GetLongitudeFile());
  }
}

void tCsibBuilder::SetGeoid(const tGeoidConversionRecord* geoid, double separation) {
  geodesy::GeoidParameters& parameters = m_Definition.geoid;
  // A record given beside a separation only names the model.
  if (geoid) Name(m_Definition[Item::GeoidModel], *geoid);
  if (IsSet(separation)) {
    parameters.method = GeoidMethod::Constant;
    parameters.separation = separation;
    return;
  }
  if (!geoid) return;
  if (RecordAs<tNoGeoidConversionRecord>(geoid)) {
    parameters.method = GeoidMethod::None;
  } else if (const auto* grid = RecordAs<tGeoidGridRecord>(geoid)) {
    parameters.method = GeoidMethod::Grid;
    parameters.grid.fileName = Narrow(grid->GetFileName());
  } else if (const auto* calibrated = RecordAs<tSiteCalibrationGeoidRecord>(geoid)) {
    if (!IsSet(calibrated->GetOrigin().x) && !IsSet(calibrated->GetOrigin().y) && !IsSet(calibrated->GetOrigin().z))
      return;
    parameters.method = GeoidMethod::SiteCalibrated;
    parameters.calibration.origin = ToEngine(calibrated->GetOrigin());
    parameters.calibration.helmert = {{0, 0, calibrated->GetTranslationZ()},
                                      {calibrated->GetRotationX(), calibrated->GetRotationY(), 0},
                                      calibrated->GetScaleFactor()};
  }
}

void tCsibBuilder::SetProjection(const tZoneRecord& zone) {
  if (RecordAs<tLatLongZoneRecord>(&zone)) return;
  geodesy::ProjectionParameters& projection = m_Definition.projection;
  projection.head = Head(0, 0, 0, 0, 1);
  if (const auto* five = RecordAs<tFiveParameterZoneRecord>(&zone)) {
    projection.head = Head(five->m_CentralLatitude, five->m_CentralLongitude, five->m_FalseNorthing,
                           five->m_FalseEasting, five->m_ScaleFactor);
    const std::type_info& kind = typeid(zone);
    if (kind == typeid(tCassiniZoneRecord)) projection.kind = ProjectionKind::Cassini;
    if (kind == typeid(tObliqueConformalCylindricalZoneRecord)) projection.kind = ProjectionKind::ObliqueCylindrical;
    if (kind == typeid(tObliqueStereographicZoneRecord)) projection.kind = ProjectionKind::ObliqueStereographic;
    if (kind == typeid(tPolarStereographicZoneRecord)) projection.kind = ProjectionKind::PolarStereographic;
    if (kind == typeid(tTransverseMercatorZoneRecord)) projection.kind = ProjectionKind::TransverseMercator;
    if (kind == typeid(tDoubleStereographicZoneRecord)) projection.kind = ProjectionKind::DoubleStereographic;
    if (kind == typeid(tMercatorZoneRecord)) {
      projection.kind = ProjectionKind::Mercator;
      projection.head.origin.latitude = 0;
    }
  } else if (const auto* albers = RecordAs<tAlbersZoneRecord>(&zone)) {
    projection.kind = ProjectionKind::Albers;
    projection.head =
        Head(albers->m_CentralLatitude, albers->m_CentralLongitude, albers->m_FalseNorthing, albers->m_FalseEasting, 1);
    projection.parallels = geodesy::StandardParallels{albers->m_NorthernParallel, albers->m_SouthernParallel};
  } else if (const auto* lambert = RecordAs<tLambertConformalConicZoneRecord>(&zone)) {
    projection.kind = ProjectionKind::Lambert;
    projection.head = Head(lambert->m_CentralLatitude, lambert->m_CentralLongitude, lambert->m_FalseNorthing,
                           lambert->m_FalseEasting, 1);
    if (const auto* one = RecordAs<tLambertOneParallelZoneRecord>(&zone))
      projection.head.scaleFactor = one->m_ScaleFactor;
    if (const auto* two = RecordAs<tLambertTwoParallelZoneRecord>(&zone))
      projection.parallels = geodesy::StandardParallels{two->m_NorthernParallel, two->m_SouthernParallel};
  } else if (const auto* oblique = RecordAs<tObliqueMercatorZoneRecord>(&zone)) {
    projection.kind = ProjectionKind::ObliqueMercator;
    projection.head =
        Head(oblique->m_CentralLatitude, 0, oblique->m_FalseNorthing, oblique->m_FalseEasting, oblique->m_ScaleFactor);
    geodesy::CentralLine& line = projection.centralLine;
    line.rectified = oblique->m_Rectified;
    line.originAtCentre = !oblique->m_OriginAtEquator;
    if (const auto* angle = RecordAs<tObliqueMercatorAngleZoneRecord>(&zone)) {
      projection.head.origin.longitude = angle->m_CentralLongitude;
      line.given = angle->m_AzimuthAtCentre ? geodesy::CentralLine::Given::AzimuthAtCentre
                                            : geodesy::CentralLine::Given::AzimuthAtEquator;
      line.azimuth = angle->m_Azimuth;
    } else if (const auto* points = RecordAs<tObliqueMercatorTwoPointsZoneRecord>(&zone)) {
      line.given = geodesy::CentralLine::Given::TwoPoints;
      line.firstPoint = {points->m_PointOneLatitude, points->m_PointOneLongitude};
      line.secondPoint = {points->m_PointTwoLatitude, points->m_PointTwoLongitude};
    }
  } else if (const auto* plane = RecordAs<tPlaneZoneRecord>(&zone)) {
    projection.kind = ProjectionKind::Plane;
    projection.head = Head(plane->m_CentralLatitude, plane->m_CentralLongitude, plane->m_FalseNorthing,
                           plane->m_FalseEasting, plane->m_ScaleFactor);
    projection.plane = {plane->m_RotationAboutOrigin, plane->m_HeightAboveEllipsoid, plane->m_HeightAboveGeoid};
  } else if (const auto* kingdom = RecordAs<tUKNationalGridZoneRecord>(&zone)) {
    projection.kind = ProjectionKind::UnitedKingdom;
    projection.northShiftGrid.fileName = Narrow(kingdom->m_NorthShiftGridFile);
    projection.eastShiftGrid.fileName = Narrow(kingdom->m_EastShiftGridFile);
  } else if (const auto* denmark = RecordAs<tDenmarkZoneRecord>(&zone)) {
    projection.kind = ProjectionKind::Denmark;
    projection.danishRegion = static_cast<geodesy::DanishRegion>(denmark->m_SystemType);
  } else if (RecordAs<tKrovakZoneRecord>(&zone)) {
    projection.kind = ProjectionKind::Krovak;
  } else if (RecordAs<tNZMapGridZoneRecord>(&zone)) {
    projection.kind = ProjectionKind::NewZealand;
  } else if (RecordAs<tRDStereographicZoneRecord>(&zone)) {
    projection.kind = ProjectionKind::RdStereographic;
  } else if (RecordAs<tHungarianZoneRecord>(&zone)) {
    projection.kind = ProjectionKind::Hungarian;
  }
}

void tCsibBuilder::SetDisplayAndArea(const tAziParameters& display, bool hasArea, double south, double west,
                                     double north, double east) {
  m_Definition.display = display.ToDisplaySettings();
  if (hasArea) m_Definition.extent = {south, west, north, east};
}

std::optional<QByteArray> tCsibBuilder::CreateSystemBlock(const tAziParameters* units) {
  if (!m_HasDatum) return std::nullopt;
  geodesy::tCsibDefinition definition = m_Definition;
  if (units) {
    const tAziParameters::DisplaySettings given = units->ToDisplaySettings();
    for (const auto setting : {geodesy::DisplaySetting::HorizontalUnit, geodesy::DisplaySetting::VerticalUnit,
                               geodesy::DisplaySetting::HeightReference}) {
      definition[setting] = given[static_cast<std::size_t>(setting)];
    }
  }
  // The files are named in the block, not copied into it.
  definition.gridsByReference = true;
  std::vector<std::filesystem::path> directories;
  if (!m_SearchDirectory.empty()) directories.emplace_back(m_SearchDirectory);
  geodesy::csibSetSearchDirectories(directories);
  const auto handle = geodesy::csibCreateFromDefinition(definition);
  if (!handle) return std::nullopt;
  const auto block = geodesy::csibWriteBlock(*handle, true);
  const geodesy::Status closed = geodesy::csibClose(*handle);
  if (!block || closed != geodesy::Status::Ok) return std::nullopt;
  return QByteArray(reinterpret_cast<const char*>(block->data()), static_cast<qsizetype>(block->size()));
}

std::optional<QByteArray> tCsibBuilder::CreateSystemBlockWithoutGeoid(const tAziParameters* units) {
  const geodesy::GeoidParameters geoid = m_Definition.geoid;
  const geodesy::ItemTexts names = m_Definition[Item::GeoidModel];
  m_Definition.geoid.method = GeoidMethod::None;
  m_Definition[Item::GeoidModel] = {};
  auto block = CreateSystemBlock(units);
  m_Definition.geoid = geoid;
  m_Definition[Item::GeoidModel] = names;
  return block;
}

}  // namespace cscore
