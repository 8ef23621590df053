/*
 * Translates database records into the inherited parameter set and writes that set as a block. The
 * constructor does all the reading: it chooses a path for a zone, site, datum or geoid, and the
 * setters store names, kinds and numbers. Several setters overwrite what an earlier one stored, so
 * their order matters. Whether the result describes a whole system is decided later by
 * ToDefinition, when a block is requested; an early return here merely leaves fields unfilled.
 */
#include "cscore/records/csib_builder.h"

#include "components/database/datum_records.h"
#include "cscore/records/record_keys.h"
#include "cscore/records/zone_based_site_record.h"
#include "cscore/records/zone_kinds.h"
#include "platform/files/native_names.h"
#include "platform/text/code_pages.h"

namespace cscore {
namespace {

std::string Narrow(const QString& text) {
  return platform::EncodeText(text).toStdString();
}

// Writes the two name forms only and leaves auxText alone, which lets the constructor store the
// description before the zone group is named.
void Name(geodesy::ItemTexts& texts, const tGeolibDatabaseRecord& record) {
  texts.name = record.GetExportName().toStdString();
  texts.unicodeName = record.GetName().toStdU16String();
}

/// Seven parameters towards WGS 84, as the database component inverts them.
geodesy::SevenParameters TowardsWgs84(const tSevenParameterRecord& datum) {
  geodesy::SevenParameters given{ToEngine(datum.GetTranslation()), ToEngine(datum.GetRotation()),
                                 datum.GetScaleFactor()};
  // Parameters stored in any other direction are passed on unchanged.
  if (datum.GetDirection() != tMolodenskyRecord::kWgs84ToLocal) return given;
  // Three shifts can be reversed by changing their sign, as SetDatum does for a Molodensky datum.
  // With rotations and a scale, negated values only approximate the inverse, so the component's
  // record does the conversion.
  components::SevenParameterDatumRecord inverter;
  inverter.SetShifts(given.translation);
  inverter.SetRotations(given.rotation);
  inverter.SetScale(given.scale);
  inverter.SetDirection(components::DatumDirection::Wgs84ToLocal);
  return inverter.GetParameters(components::DatumDirection::LocalToWgs84);
}

// All three coordinates must be unset; an origin with even one value counts as given.
bool IsUnsetOrigin(const tVector3& origin) {
  return !IsSet(origin.x) && !IsSet(origin.y) && !IsSet(origin.z);
}

}  // namespace

// A search directory whose name cannot be encoded becomes an empty string instead of stopping the
// construction.
tCsibBuilder::tCsibBuilder(const tGeolibDatabaseRecord* system, const tDatumConversionRecord* datum,
                           const tGeoidConversionRecord* geoid, double separation, const QString& searchDirectory)
    : m_SearchDirectory(platform::EncodeFileName(searchDirectory).value_or(QByteArray()).toStdString()) {
  if (!system) return;
  const auto* zone = RecordAs<tZoneRecord>(system);
  const auto* site = RecordAs<tSiteRecord>(system);
  const auto* systemDatum = RecordAs<tDatumConversionRecord>(system);
  const auto* systemGeoid = RecordAs<tGeoidConversionRecord>(system);
  if (!zone && !site && !systemDatum && !systemGeoid) return;
  // The description is built from the arguments as the caller gave them, before the zone's or
  // site's own datum and geoid are chosen below.
  m_ZoneGroup.auxText = BuildSystemDescription(system, datum, geoid, separation).toStdString();
  if (systemDatum) {
    SetDatum(systemDatum);
    if (geoid || IsSet(separation)) SetGeoid(geoid, separation);
  } else if (systemGeoid) {
    // A geoid alone still needs a datum to stand on, and a null record selects WGS 84. The
    // separation is passed as unset because a set one would turn the model into a constant geoid.
    SetDatum(nullptr);
    SetGeoid(systemGeoid, kUnset);
  } else if (zone) {
    // The datum argument serves only a zone without one, whereas a geoid or separation argument
    // replaces the zone's own in SetFromZone.
    SetFromZone(*zone, zone->GetDatum() ? zone->GetDatum() : datum, geoid, separation);
  } else {
    SetFromSite(*site);
  }
}

void tCsibBuilder::SetFromZone(const tZoneRecord& zone, const tDatumConversionRecord* datum,
                               const tGeoidConversionRecord* geoid, double separation) {
  // Without a group only the description is filled, and no datum or projection is set.
  if (!zone.GetZoneGroup()) return;
  Name(m_ZoneGroup, *zone.GetZoneGroup());
  Name(m_Zone, zone);
  SetDatum(datum);
  SetProjection(zone);
  // The zone's geoid and separation are taken as a pair, and only when the caller gave neither.
  // With a separation of 30 and no geoid, the test fails, geoid stays null, and SetGeoid stores a
  // constant of 30 without naming the zone's model.
  if (!geoid && !IsSet(separation)) {
    geoid = zone.GetGeoid();
    separation = zone.GetGeoidSeparation();
  }
  SetGeoid(geoid, separation);
  const tArea& area = zone.GetArea();
  SetDisplayAndArea(zone.GetDefaultParameters(), zone.HasArea(), area.south, area.west, area.north, area.east);
}

void tCsibBuilder::SetFromSite(const tSiteRecord& site) {
  Name(m_Site, site);
  const tArea& area = site.GetArea();
  // Stored before the kind of site is examined, so the early returns below keep the display
  // settings and the extent.
  SetDisplayAndArea(site.GetAziParameters(), site.HasArea(), area.south, area.west, area.north, area.east);
  const tGeoidConversionRecord* geoid = site.GetGeoid();
  const double separation = site.GetGeoidSeparation();
  const bool hasGeoid = geoid || IsSet(separation);

  if (const auto* direct = RecordAs<tDirectSiteCalibrationRecord>(&site)) {
    const tSiteTransformationParameters& calibration = direct->GetTransformation();
    // A calibration without an origin is not used, and the site is left without datum and
    // projection.
    if (IsUnsetOrigin(calibration.m_Origin)) return;
    // A direct calibration has no datum record of its own to offer, so the datum is set to WGS 84.
    SetDatum(nullptr);
    // The calibration is the site's geoid too, unless the site has one of its own.
    AddTransformation(calibration, hasGeoid ? tTransformationUse::Projection : tTransformationUse::ProjectionAndGeoid);
    if (hasGeoid) SetGeoid(geoid, separation);
    return;
  }
  const auto* onDatum = RecordAs<tLatLongSiteRecord>(&site);
  if (!onDatum) return;
  // For the remaining kinds datum and geoid come from the site, also when it is based on a zone
  // that has its own.
  SetDatum(onDatum->GetDatum());
  if (hasGeoid) SetGeoid(geoid, separation);
  if (const auto* plane = RecordAs<tPlaneSiteRecord>(&site)) {
    m_ProjectionKind = tCsibProjectionKind::Plane;
    SetHead(plane->m_CentralLatitude, plane->m_CentralLongitude, plane->m_FalseNorthing, plane->m_FalseEasting,
            plane->m_Scale);
    m_PlaneRotation = plane->m_Rotation;
    m_HeightAboveEllipsoid = plane->m_EllipsoidHeight;
    m_HeightAboveGeoid = plane->m_GeoidHeight;
  } else if (const auto* transverse = RecordAs<tTMSiteRecord>(&site)) {
    m_ProjectionKind = tCsibProjectionKind::TransverseMercator;
    SetHead(transverse->m_CentralLatitude, transverse->m_CentralLongitude, transverse->m_FalseNorthing,
            transverse->m_FalseEasting, transverse->m_Scale);
  } else if (const auto* onZone = RecordAs<tZoneBasedSiteRecord>(&site); onZone && onZone->GetZone()) {
    // The zone contributes its names, display settings and projection. Its display settings
    // replace those of the site stored above, while the extent remains the site's.
    const tZoneRecord& zone = *onZone->GetZone();
    if (zone.GetZoneGroup()) Name(m_ZoneGroup, *zone.GetZoneGroup());
    Name(m_Zone, zone);
    m_Display = zone.GetDefaultParameters();
    // A latitude and longitude zone has no projection, so neither a projection nor the site's
    // adjustment is stored.
    if (RecordAs<tLatLongZoneRecord>(&zone)) return;
    SetProjection(zone);
    m_Adjustment = onZone->m_Adjustment;
  }
}

void tCsibBuilder::SetDatum(const tDatumConversionRecord* datum) {
  // No record means WGS 84, with the datum and ellipsoid names left as they are.
  if (!datum) {
    m_DatumKind = tCsibDatumKind::Wgs84;
    return;
  }
  // The ellipsoid is read before the kind is examined, so even a tNoDatumConversionRecord, which
  // counts as WGS 84 below, passes on its axes and name.
  if (const tEllipsoidRecord* ellipsoid = datum->GetEllipsoid()) {
    Name(m_Ellipsoid, *ellipsoid);
    m_SemiMajorAxis = ellipsoid->GetSemiMajorAxis();
    m_SemiMinorAxis = ellipsoid->GetSemiMinorAxis();
  }
  Name(m_Datum, *datum);
  // Types are compared exactly, so a class derived from one of these would leave the datum kind
  // unset.
  const std::type_info& kind = typeid(*datum);
  if (kind == typeid(tNoDatumConversionRecord)) {
    m_DatumKind = tCsibDatumKind::Wgs84;
  } else if (kind == typeid(tMolodenskyRecord)) {
    const auto& molodensky = static_cast<const tMolodenskyRecord&>(*datum);
    // The block wants shifts towards WGS 84. A record that holds the opposite direction with an x
    // shift of 100 is stored as -100; one that already points to WGS 84 keeps its sign.
    const double sign = molodensky.GetDirection() == tMolodenskyRecord::kWgs84ToLocal ? -1 : 1;
    const geodesy::Vector3 translation = ToEngine(molodensky.GetTranslation()) * sign;
    m_DatumKind = tCsibDatumKind::Molodensky;
    // The array has the layout of the seven-parameter case: three translations, three rotations,
    // then the scale. The last four are marked unset, not zero.
    m_DatumValues = {translation.x, translation.y, translation.z, kUnset, kUnset, kUnset, kUnset};
  } else if (kind == typeid(tSevenParameterRecord)) {
    const geodesy::SevenParameters helmert = TowardsWgs84(static_cast<const tSevenParameterRecord&>(*datum));
    m_DatumKind = tCsibDatumKind::SevenParameter;
    m_DatumValues = {helmert.translation.x, helmert.translation.y, helmert.translation.z, helmert.rotation.x,
                     helmert.rotation.y,    helmert.rotation.z,    helmert.scale};
  } else if (kind == typeid(tMultipleRegressionRecord)) {
    m_DatumKind = tCsibDatumKind::MultipleRegression;
    m_RegressionFile = Narrow(static_cast<const tMultipleRegressionRecord&>(*datum).GetFileName());
  } else if (kind == typeid(tDatumGridRecord)) {
    const auto& grid = static_cast<const tDatumGridRecord&>(*datum);
    m_DatumKind = tCsibDatumKind::Grid;
    m_LatitudeGridFile = Narrow(grid.GetLatitudeFile());
    m_LongitudeGridFile = Narrow(grid.GetLongitudeFile());
  }
}

void tCsibBuilder::SetGeoid(const tGeoidConversionRecord* geoid, double separation) {
  // A record given beside a separation only names the model.
  if (geoid) Name(m_GeoidModel, *geoid);
  // The number wins over the record. With a grid geoid and a separation of 12.5 the kind becomes
  // Constant, and the return keeps the grid file from being stored.
  if (IsSet(separation)) {
    m_GeoidKind = tCsibGeoidKind::Constant;
    m_GeoidSeparation = separation;
    return;
  }
  // With neither given, the geoid kind keeps the value it had.
  if (!geoid) return;
  if (RecordAs<tNoGeoidConversionRecord>(geoid)) {
    m_GeoidKind = tCsibGeoidKind::None;
  } else if (const auto* grid = RecordAs<tGeoidGridRecord>(geoid)) {
    m_GeoidKind = tCsibGeoidKind::Grid;
    m_GeoidGridFile = Narrow(grid->GetFileName());
  } else if (const auto* calibrated = RecordAs<tSiteCalibrationGeoidRecord>(geoid)) {
    // Only the values that a geoid record holds are copied; the other members keep their defaults.
    // The use is Geoid alone, so the calibration does not act as a projection.
    tSiteTransformationParameters calibration;
    calibration.m_Origin = calibrated->GetOrigin();
    calibration.m_TranslationZ = calibrated->GetTranslationZ();
    calibration.m_RotationX = calibrated->GetRotationX();
    calibration.m_RotationY = calibrated->GetRotationY();
    calibration.m_Scale = calibrated->GetScaleFactor();
    AddTransformation(calibration, tTransformationUse::Geoid);
  }
}

// Overwrites all five values at once, so a caller that needs to correct one of them must do so
// afterwards.
void tCsibBuilder::SetHead(double latitude, double longitude, double northing, double easting, double scale) {
  m_OriginLatitude = latitude;
  m_OriginLongitude = longitude;
  m_FalseNorthing = northing;
  m_FalseEasting = easting;
  m_ScaleFactor = scale;
}

void tCsibBuilder::SetProjection(const tZoneRecord& zone) {
  // The projection kind is left untouched, which is how a system in latitude and longitude is told
  // from a projected one.
  if (RecordAs<tLatLongZoneRecord>(&zone)) return;
  using Kind = tCsibProjectionKind;
  if (const auto* five = RecordAs<tFiveParameterZoneRecord>(&zone)) {
    SetHead(five->m_CentralLatitude, five->m_CentralLongitude, five->m_FalseNorthing, five->m_FalseEasting,
            five->m_ScaleFactor);
    // The table pairs exact types with kinds. A five-parameter zone that matches none of them has
    // its origin stored but gets no projection kind.
    static const std::pair<const std::type_info*, Kind> kKinds[] = {
        {&typeid(tCassiniZoneRecord), Kind::Cassini},
        {&typeid(tObliqueConformalCylindricalZoneRecord), Kind::ObliqueCylindrical},
        {&typeid(tObliqueStereographicZoneRecord), Kind::ObliqueStereographic},
        {&typeid(tPolarStereographicZoneRecord), Kind::PolarStereographic},
        {&typeid(tTransverseMercatorZoneRecord), Kind::TransverseMercator},
        {&typeid(tDoubleStereographicZoneRecord), Kind::DoubleStereographic},
        {&typeid(tMercatorZoneRecord), Kind::Mercator}};
    for (const auto& [type, kind] : kKinds) {
      if (typeid(zone) == *type) m_ProjectionKind = kind;
    }
    // The Mercator projection is about the equator, whatever the record holds.
    if (m_ProjectionKind == Kind::Mercator) m_OriginLatitude = 0;
  } else if (const auto* albers = RecordAs<tAlbersZoneRecord>(&zone)) {
    m_ProjectionKind = Kind::Albers;
    // An Albers record offers no scale factor, so the scale is marked unset and the two parallels,
    // northern first, are stored instead.
    SetHead(albers->m_CentralLatitude, albers->m_CentralLongitude, albers->m_FalseNorthing, albers->m_FalseEasting,
            kUnset);
    m_Parallel1 = albers->m_NorthernParallel;
    m_Parallel2 = albers->m_SouthernParallel;
  } else if (const auto* lambert = RecordAs<tLambertConformalConicZoneRecord>(&zone)) {
    SetHead(lambert->m_CentralLatitude, lambert->m_CentralLongitude, lambert->m_FalseNorthing, lambert->m_FalseEasting,
            kUnset);
    // The one-parallel form replaces the unset scale with its own; the two-parallel form leaves it
    // unset and gives the parallels.
    if (const auto* one = RecordAs<tLambertOneParallelZoneRecord>(&zone)) {
      m_ProjectionKind = Kind::LambertOneParallel;
      m_ScaleFactor = one->m_ScaleFactor;
    } else if (const auto* two = RecordAs<tLambertTwoParallelZoneRecord>(&zone)) {
      m_ProjectionKind = Kind::LambertTwoParallels;
      m_Parallel1 = two->m_NorthernParallel;
      m_Parallel2 = two->m_SouthernParallel;
    }
  } else if (const auto* oblique = RecordAs<tObliqueMercatorZoneRecord>(&zone)) {
    // The longitude of 0 is provisional: the angle form puts its central longitude there, while
    // the two-point form keeps the 0 and defines its line by the points.
    SetHead(oblique->m_CentralLatitude, 0, oblique->m_FalseNorthing, oblique->m_FalseEasting, oblique->m_ScaleFactor);
    m_OriginAtEquator = oblique->m_OriginAtEquator;
    const bool rectified = oblique->m_Rectified;
    if (const auto* angle = RecordAs<tObliqueMercatorAngleZoneRecord>(&zone)) {
      m_OriginLongitude = angle->m_CentralLongitude;
      // The place where the azimuth is measured chooses both the kind and the field. A rectified
      // zone with its azimuth at the centre becomes ObliqueMercatorAzimuthAtCentreRectified and
      // fills m_AzimuthAtCentre; m_AzimuthAtEquator is not touched.
      if (angle->m_AzimuthAtCentre) {
        m_ProjectionKind =
            rectified ? Kind::ObliqueMercatorAzimuthAtCentreRectified : Kind::ObliqueMercatorAzimuthAtCentre;
        m_AzimuthAtCentre = angle->m_Azimuth;
      } else {
        m_ProjectionKind =
            rectified ? Kind::ObliqueMercatorAzimuthAtEquatorRectified : Kind::ObliqueMercatorAzimuthAtEquator;
        m_AzimuthAtEquator = angle->m_Azimuth;
      }
    } else if (const auto* points = RecordAs<tObliqueMercatorTwoPointsZoneRecord>(&zone)) {
      m_ProjectionKind = rectified ? Kind::ObliqueMercatorTwoPointsRectified : Kind::ObliqueMercatorTwoPoints;
      m_Point1Latitude = points->m_PointOneLatitude;
      m_Point1Longitude = points->m_PointOneLongitude;
      m_Point2Latitude = points->m_PointTwoLatitude;
      m_Point2Longitude = points->m_PointTwoLongitude;
    }
  } else if (const auto* plane = RecordAs<tPlaneZoneRecord>(&zone)) {
    m_ProjectionKind = Kind::Plane;
    SetHead(plane->m_CentralLatitude, plane->m_CentralLongitude, plane->m_FalseNorthing, plane->m_FalseEasting,
            plane->m_ScaleFactor);
    m_PlaneRotation = plane->m_RotationAboutOrigin;
    m_HeightAboveEllipsoid = plane->m_HeightAboveEllipsoid;
    m_HeightAboveGeoid = plane->m_HeightAboveGeoid;
  } else if (const auto* kingdom = RecordAs<tUKNationalGridZoneRecord>(&zone)) {
    // From here on the kind stands for a national system. No origin or scale is read from the
    // record, only the shift grids here and the area for Denmark; the others are given by their
    // kind alone.
    m_ProjectionKind = Kind::UnitedKingdom;
    m_NorthGridFile = Narrow(kingdom->m_NorthShiftGridFile);
    m_EastGridFile = Narrow(kingdom->m_EastShiftGridFile);
  } else if (const auto* denmark = RecordAs<tDenmarkZoneRecord>(&zone)) {
    m_ProjectionKind = Kind::Denmark;
    m_DenmarkArea = denmark->m_SystemType;
  } else if (RecordAs<tKrovakZoneRecord>(&zone)) {
    m_ProjectionKind = Kind::Krovak;
  } else if (RecordAs<tNZMapGridZoneRecord>(&zone)) {
    m_ProjectionKind = Kind::NewZealand;
  } else if (RecordAs<tRDStereographicZoneRecord>(&zone)) {
    m_ProjectionKind = Kind::RdStereographic;
  } else if (RecordAs<tHungarianZoneRecord>(&zone)) {
    m_ProjectionKind = Kind::Hungarian;
  }
}

void tCsibBuilder::SetDisplayAndArea(const tAziParameters& display, bool hasArea, double south, double west,
                                     double north, double east) {
  m_Display = display;
  // The order is south, west, north, east. Without an area the extent keeps its earlier state, so
  // a missing area is not mistaken for one of zeros.
  if (hasArea) m_Extent = {south, west, north, east};
}

std::optional<QByteArray> tCsibBuilder::CreateSystemBlock(const tAziParameters* units) {
  // The definition is a local copy, so units applied below affect this block only and the next
  // request starts from the system's own settings.
  std::optional<geodesy::tCsibDefinition> definition = ToDefinition();
  if (!definition) return std::nullopt;
  if (units) {
    // The units and the height reference are the caller's; the directions stay the system's.
    const tAziParameters::DisplaySettings given = units->ToDisplaySettings();
    // The same enumerator indexes both the definition and the array from ToDisplaySettings, so
    // that array must follow the order of DisplaySetting.
    for (const auto setting : {geodesy::DisplaySetting::HorizontalUnit, geodesy::DisplaySetting::VerticalUnit,
                               geodesy::DisplaySetting::HeightReference}) {
      (*definition)[setting] = given[static_cast<std::size_t>(setting)];
    }
  }
  return WriteBlock(*definition, m_SearchDirectory);
}

std::optional<QByteArray> tCsibBuilder::CreateSystemBlockWithoutGeoid(const tAziParameters* units) {
  // The geoid kind and model name are set aside, cleared for one call and put back, so blocks with
  // and without a geoid can be requested in either order. The object changes during the call and
  // must not be used from another thread meanwhile.
  const tCsibGeoidKind geoid = m_GeoidKind;
  const geodesy::ItemTexts names = m_GeoidModel;
  m_GeoidKind = tCsibGeoidKind::None;
  m_GeoidModel = {};
  auto block = CreateSystemBlock(units);
  m_GeoidKind = geoid;
  m_GeoidModel = names;
  return block;
}

}  // namespace cscore
