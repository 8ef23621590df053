/*
 * Turns the parts of a coordinate-system block into temporary records and matches them with a
 * database, adding a copy where no record has either name. FindOrAddRecordFromBlock opens the
 * block and builds a BlockReader; FindRecord asks it for a temporary record of the wanted kind and
 * passes that to MatchRecord, which yields the key. Parts that the wanted record refers to are
 * resolved among the database's records and are not added, so a missing ellipsoid, datum, geoid,
 * group or zone ends the search with its own result. Adding parts therefore goes from the bottom
 * up: ellipsoid, datum and geoid, zone group, zone, site.
 */
#include "cscore/records/records_from_block.h"

#include "cscore/records/csib_system.h"
#include "cscore/records/database.h"
#include "cscore/records/record_keys.h"
#include "cscore/records/zone_based_site_record.h"
#include "cscore/records/zone_kinds.h"
#include "geodesy/csib.h"
#include "platform/files/native_names.h"

namespace cscore {
namespace {

using geodesy::DatumMethod;
using geodesy::GeoidMethod;
using geodesy::Item;
using geodesy::ProjectionKind;
using Given = geodesy::CentralLine::Given;

/// The regression file that stands for no transformation on the WGS 84 ellipsoid.
constexpr char kWgs84RegressionFile[] = "wgs84.mrp";

// Marks the record as the user's, without a system id, so its identity rests on the names in the
// block: the Unicode text becomes the display name and the narrow text the export name.
tRecordIdentity IdentityOf(const geodesy::ItemTexts& texts) {
  return {QString::fromStdU16String(texts.unicodeName), QByteArray::fromStdString(texts.name), false,
          tGeolibDatabaseRecord::kNoSystemId};
}

// Both axes are compared exactly, without tolerance. The minor axis is the value rounded to four
// decimals, so a block that carries more digits does not count as WGS 84 here.
bool IsWgs84(const tEllipsoidRecord& ellipsoid) {
  return ellipsoid.GetSemiMajorAxis() == geodesy::kWgs84.a && ellipsoid.GetSemiMinorAxis() == 6356752.3142;
}

/// Turns one coordinate-system block into temporary records, and finds the records of a database that its parts
/// designate.
class BlockReader {
 public:
  // The block and the database are kept by reference and must outlive the reader; the extent is
  // copied.
  BlockReader(const geodesy::tCsibDefinition& block, const geodesy::Extent& extent, const tGeolibDatabase& database,
              bool strict)
      : m_Block(block), m_Extent(extent), m_Database(database), m_Strict(strict) {}

  tBlockMatch MakeEllipsoidFromBlock(std::unique_ptr<tEllipsoidRecord>& ellipsoid) const;
  tBlockMatch MakeDatumFromBlock(std::unique_ptr<tDatumConversionRecord>& datum) const;
  tBlockMatch MakeGeoidFromBlock(std::unique_ptr<tGeoidConversionRecord>& geoid, double& separation) const;
  std::unique_ptr<tZoneGroupRecord> MakeZoneGroupFromBlock() const;
  tBlockMatch MakeZoneFromBlock(std::unique_ptr<tZoneRecord>& zone) const;
  tBlockMatch MakeSiteFromBlock(std::unique_ptr<tSiteRecord>& site) const;

 private:
  tBlockMatch ResolveEllipsoid(tEllipsoidRecord*& ellipsoid) const;
  tBlockMatch ResolveDatum(tDatumConversionRecord*& datum) const;
  tBlockMatch ResolveGeoid(tGeoidConversionRecord*& geoid, double& separation) const;
  tBlockMatch ResolveZoneGroup(tZoneGroupRecord*& group) const;
  /// The record of the database that is the temporary one: by export name first and, unless strict, by values.
  template <class Kind>
  Kind* Resolve(const tGeolibDatabaseRecord& temporary, const std::vector<Kind*>& candidates) const;
  /// The area of use, when the block has one; false when it is out of range.
  bool ReadArea(bool& hasArea, tArea& area) const;
  tBlockMatch MakeZoneOfKind(const tZoneIdentity& identity, std::unique_ptr<tZoneRecord>& zone) const;

  const geodesy::tCsibDefinition& m_Block;
  geodesy::Extent m_Extent;
  const tGeolibDatabase& m_Database;
  bool m_Strict;
};

// Two passes, so that a record with the right name wins over an earlier one that merely has the
// same values. Suppose A and B both equal the temporary record: if it carries B's export name, B
// is returned although A comes first; if it carries neither name, A is returned, or null when
// strict. A matching name with different values is never enough.
template <class Kind>
Kind* BlockReader::Resolve(const tGeolibDatabaseRecord& temporary, const std::vector<Kind*>& candidates) const {
  if (!temporary.GetExportName().isEmpty()) {
    for (Kind* candidate : candidates) {
      if (candidate->GetExportName() == temporary.GetExportName() && candidate->IsEqual(temporary, true, true))
        return candidate;
    }
  }
  if (m_Strict) return nullptr;
  for (Kind* candidate : candidates) {
    if (candidate->IsEqual(temporary, true, true)) return candidate;
  }
  return nullptr;
}

// Range-checks the axes before building the record, so on Unsupported the caller's pointer is left
// as it was.
tBlockMatch BlockReader::MakeEllipsoidFromBlock(std::unique_ptr<tEllipsoidRecord>& ellipsoid) const {
  const geodesy::Ellipsoid& axes = m_Block.ellipsoid;
  if (!CheckEllipsoidAxes(axes.a, axes.b).IsValid()) return tBlockMatch::Unsupported;
  ellipsoid = std::make_unique<tEllipsoidRecord>(IdentityOf(m_Block[Item::Ellipsoid]), axes.a, axes.b);
  return tBlockMatch::Found;
}

// The temporary record serves only for the comparison and is destroyed on return; what the caller
// gets belongs to the database.
tBlockMatch BlockReader::ResolveEllipsoid(tEllipsoidRecord*& ellipsoid) const {
  std::unique_ptr<tEllipsoidRecord> temporary;
  if (const tBlockMatch made = MakeEllipsoidFromBlock(temporary); made != tBlockMatch::Found) return made;
  ellipsoid = Resolve(*temporary, m_Database.GetEllipsoids());
  return ellipsoid ? tBlockMatch::Found : tBlockMatch::NoEllipsoid;
}

// The datum points at an ellipsoid of the database, so that ellipsoid has to be there already; if
// not, the result is NoEllipsoid whatever the method. Several methods come down to a no-datum
// record when they change nothing on the WGS 84 ellipsoid.
tBlockMatch BlockReader::MakeDatumFromBlock(std::unique_ptr<tDatumConversionRecord>& datum) const {
  tEllipsoidRecord* ellipsoid = nullptr;
  if (const tBlockMatch resolved = ResolveEllipsoid(ellipsoid); resolved != tBlockMatch::Found) return resolved;
  const tDatumIdentity identity{IdentityOf(m_Block[Item::Datum]), false, ellipsoid};
  const geodesy::DatumParameters& parameters = m_Block.datum;
  const geodesy::SevenParameters& helmert = parameters.helmert;
  const bool onWgs84 = IsWgs84(*ellipsoid);
  switch (parameters.method) {
    case DatumMethod::None:
      datum = std::make_unique<tNoDatumConversionRecord>(identity);
      return tBlockMatch::Found;
    case DatumMethod::Molodensky: {
      const geodesy::Vector3& shift = helmert.translation;
      // Zero shifts alone are not enough. On another ellipsoid the change of ellipsoid still moves
      // coordinates, so such a block stays a Molodensky record with zero shifts.
      if (onWgs84 && shift.x == 0 && shift.y == 0 && shift.z == 0) {
        datum = std::make_unique<tNoDatumConversionRecord>(identity);
        return tBlockMatch::Found;
      }
      if (!CheckMolodenskyParameters(shift.x, shift.y, shift.z).IsValid()) return tBlockMatch::Unsupported;
      datum = std::make_unique<tMolodenskyRecord>(identity, tMolodenskyRecord::kLocalToWgs84, FromEngine(shift));
      return tBlockMatch::Found;
    }
    case DatumMethod::MultipleRegression: {
      const QString file = QString::fromStdString(parameters.fileName);
      // The file name is compared without regard to letter case, but the record built otherwise
      // keeps the spelling of the block.
      if (onWgs84 && file.toLower() == kWgs84RegressionFile)
        datum = std::make_unique<tNoDatumConversionRecord>(identity);
      else
        datum = std::make_unique<tMultipleRegressionRecord>(identity, file);
      return tBlockMatch::Found;
    }
    case DatumMethod::SevenParameter: {
      const geodesy::Vector3& shift = helmert.translation;
      const geodesy::Vector3& rotation = helmert.rotation;
      // The whole parameter set is compared with a default-constructed one, so one differing
      // shift, rotation or scale makes this a real seven-parameter datum.
      if (onWgs84 && helmert == geodesy::SevenParameters{}) {
        datum = std::make_unique<tNoDatumConversionRecord>(identity);
        return tBlockMatch::Found;
      }
      if (!CheckSevenParameters(shift.x, shift.y, shift.z, rotation.x, rotation.y, rotation.z, helmert.scale).IsValid())
        return tBlockMatch::Unsupported;
      datum = std::make_unique<tSevenParameterRecord>(identity, tMolodenskyRecord::kLocalToWgs84, FromEngine(shift),
                                                      FromEngine(rotation), helmert.scale);
      return tBlockMatch::Found;
    }
    // Only the two file names are taken over; the grids are not opened or checked here.
    case DatumMethod::Grid:
      datum = std::make_unique<tDatumGridRecord>(identity, QString::fromStdString(parameters.latitudeGrid.fileName),
                                                 QString::fromStdString(parameters.longitudeGrid.fileName));
      return tBlockMatch::Found;
    default:
      return tBlockMatch::Unsupported;
  }
}

// Passes on the reason when the block's datum cannot be built, so NoDatum means that a datum was
// built but no record of the database equals it.
tBlockMatch BlockReader::ResolveDatum(tDatumConversionRecord*& datum) const {
  std::unique_ptr<tDatumConversionRecord> temporary;
  if (const tBlockMatch made = MakeDatumFromBlock(temporary); made != tBlockMatch::Found) return made;
  datum = Resolve(*temporary, m_Database.GetDatumConversions());
  return datum ? tBlockMatch::Found : tBlockMatch::NoDatum;
}

// Both outputs are cleared first, and together they tell three successes apart: no record and no
// separation for a block without a geoid, a record alone for a grid or calibrated geoid, and a
// separation alone for a constant one.
tBlockMatch BlockReader::MakeGeoidFromBlock(std::unique_ptr<tGeoidConversionRecord>& geoid, double& separation) const {
  geoid.reset();
  separation = kUnset;
  const geodesy::GeoidParameters& parameters = m_Block.geoid;
  const tRecordIdentity identity = IdentityOf(m_Block[Item::GeoidModel]);
  switch (parameters.method) {
    case GeoidMethod::None:
      return tBlockMatch::Found;
    case GeoidMethod::Grid:
      geoid = std::make_unique<tGeoidGridRecord>(identity, QString::fromStdString(parameters.grid.fileName));
      return tBlockMatch::Found;
    case GeoidMethod::SiteCalibrated: {
      const geodesy::SiteTransformation& calibration = parameters.calibration;
      const geodesy::SevenParameters& helmert = calibration.helmert;
      // Checks just the seven values that the record takes: the origin, the vertical translation,
      // the rotations about x and y, and the scale. The remaining calibration values are not
      // carried over.
      if (!CheckSiteCalibratedGeoid(calibration.origin.x, calibration.origin.y, calibration.origin.z,
                                    helmert.translation.z, helmert.rotation.x, helmert.rotation.y, helmert.scale)
               .IsValid())
        return tBlockMatch::Unsupported;
      geoid =
          std::make_unique<tSiteCalibrationGeoidRecord>(identity, FromEngine(calibration.origin), helmert.translation.z,
                                                        helmert.rotation.x, helmert.rotation.y, helmert.scale);
      return tBlockMatch::Found;
    }
    case GeoidMethod::Constant:
      separation = parameters.separation;
      return tBlockMatch::Found;
  }
  // Reached for a method value that none of the cases names.
  return tBlockMatch::Unsupported;
}

tBlockMatch BlockReader::ResolveGeoid(tGeoidConversionRecord*& geoid, double& separation) const {
  std::unique_ptr<tGeoidConversionRecord> temporary;
  geoid = nullptr;
  if (const tBlockMatch made = MakeGeoidFromBlock(temporary, separation); made != tBlockMatch::Found) return made;
  // No geoid, or a constant separation, is a valid outcome with nothing to look up. The caller
  // then gets a null geoid and reads `separation` to tell which of the two it was.
  if (!temporary) return tBlockMatch::Found;
  geoid = Resolve(*temporary, m_Database.GetGeoidModels());
  return geoid ? tBlockMatch::Found : tBlockMatch::NoGeoid;
}

std::unique_ptr<tZoneGroupRecord> BlockReader::MakeZoneGroupFromBlock() const {
  return std::make_unique<tZoneGroupRecord>(IdentityOf(m_Block[Item::ZoneGroup]),
                                            tAziParameters::FromDisplaySettings(m_Block.display));
}

// Groups are matched by export name alone: neither the display settings nor the strict flag plays
// a part, and the first group of that name wins. A block without a group name cannot lead to a
// zone.
tBlockMatch BlockReader::ResolveZoneGroup(tZoneGroupRecord*& group) const {
  const QByteArray name = QByteArray::fromStdString(m_Block[Item::ZoneGroup].name);
  group = nullptr;
  if (name.isEmpty()) return tBlockMatch::NoZoneGroup;
  for (tZoneGroupRecord* candidate : m_Database.GetZoneGroups()) {
    if (candidate->GetExportName() == name) {
      group = candidate;
      break;
    }
  }
  return group ? tBlockMatch::Found : tBlockMatch::NoZoneGroup;
}

bool BlockReader::ReadArea(bool& hasArea, tArea& area) const {
  const geodesy::Extent& extent = m_Extent;
  // Four zeros mean that the block has no area. One non-zero bound is enough for an area: south 0,
  // west 0, north 10, east 20 counts and goes on to the range check.
  hasArea = extent.south != 0 || extent.west != 0 || extent.north != 0 || extent.east != 0;
  if (!hasArea) return true;
  area = {extent.south, extent.north, extent.west, extent.east};
  return CheckArea(area.south, area.north, area.west, area.east).IsValid();
}

// Resolves datum, geoid and group in that order and stops at the first that fails, so the result
// names the first missing part and not all of them. The pointers in `identity` then refer to
// records of the database, which is what lets a copy of the zone be added there later.
tBlockMatch BlockReader::MakeZoneFromBlock(std::unique_ptr<tZoneRecord>& zone) const {
  tZoneIdentity identity{.m_Identity = IdentityOf(m_Block[Item::Zone])};
  if (const tBlockMatch datum = ResolveDatum(identity.m_Datum); datum != tBlockMatch::Found) return datum;
  if (const tBlockMatch geoid = ResolveGeoid(identity.m_Geoid, identity.m_GeoidSeparation); geoid != tBlockMatch::Found)
    return geoid;
  if (const tBlockMatch group = ResolveZoneGroup(identity.m_ZoneGroup); group != tBlockMatch::Found) return group;
  identity.m_DefaultParameters = tAziParameters::FromDisplaySettings(m_Block.display);
  tArea area;
  if (!ReadArea(identity.m_HasArea, area)) return tBlockMatch::Unsupported;
  identity.m_AreaSouth = area.south;
  identity.m_AreaNorth = area.north;
  identity.m_AreaWest = area.west;
  identity.m_AreaEast = area.east;
  return MakeZoneOfKind(identity, zone);
}

// Maps the projection of the block to the zone class that stands for it. Where a class takes
// numeric parameters, they pass the range check for that class before it is built; on failure
// `zone` keeps its old value.
tBlockMatch BlockReader::MakeZoneOfKind(const tZoneIdentity& identity, std::unique_ptr<tZoneRecord>& zone) const {
  const geodesy::ProjectionParameters& projection = m_Block.projection;
  const double latitude = projection.head.origin.latitude;
  const double longitude = projection.head.origin.longitude;
  const double northing = projection.head.falseOrigin.northing;
  const double easting = projection.head.falseOrigin.easting;
  const double scale = projection.head.scaleFactor;
  // `make` runs only after the check has passed, so no constructor sees values that are out of
  // range.
  const auto checked = [&zone](const tRangeResult& check, auto make) {
    if (!check.IsValid()) return tBlockMatch::Unsupported;
    zone = make();
    return tBlockMatch::Found;
  };
  // Shared by the kinds that take latitude, longitude, northing, easting and scale. The
  // type_identity argument carries no data; it only tells the lambda which class to build.
  const auto fiveParameters = [&]<class Kind>(std::type_identity<Kind>) {
    return checked(CheckFiveParameters(latitude, longitude, northing, easting, scale),
                   [&] { return std::make_unique<Kind>(identity, latitude, longitude, northing, easting, scale); });
  };
  switch (projection.kind) {
    case ProjectionKind::None:
      zone = std::make_unique<tLatLongZoneRecord>(identity);
      return tBlockMatch::Found;
    case ProjectionKind::Albers: {
      // A block without parallels gets default ones, which still have to pass the range check
      // below.
      const geodesy::StandardParallels parallels = projection.parallels.value_or(geodesy::StandardParallels{});
      return checked(
          CheckTwoParallelParameters(latitude, longitude, parallels.first, parallels.second, northing, easting), [&] {
            return std::make_unique<tAlbersZoneRecord>(identity, latitude, longitude, parallels.first, parallels.second,
                                                       northing, easting);
          });
    }
    case ProjectionKind::Cassini:
      return fiveParameters(std::type_identity<tCassiniZoneRecord>());
    // This kind takes no numbers from the block; the identity alone defines the record, so there
    // is nothing to check.
    case ProjectionKind::Krovak:
      zone = std::make_unique<tKrovakZoneRecord>(identity);
      return tBlockMatch::Found;
    case ProjectionKind::Lambert:
      // The presence of standard parallels decides between the two Lambert classes. With one
      // parallel the latitude and scale define the cone; with two, the parallels do and the scale
      // factor of the block is not passed on.
      if (!projection.parallels) {
        return checked(CheckOneParallelParameters(latitude, longitude, northing, easting, scale), [&] {
          return std::make_unique<tLambertOneParallelZoneRecord>(identity, latitude, longitude, northing, easting,
                                                                 scale);
        });
      }
      return checked(CheckTwoParallelParameters(latitude, longitude, projection.parallels->first,
                                                projection.parallels->second, northing, easting),
                     [&] {
                       return std::make_unique<tLambertTwoParallelZoneRecord>(
                           identity, latitude, longitude, projection.parallels->first, projection.parallels->second,
                           northing, easting);
                     });
    case ProjectionKind::Mercator:
      // The record has no latitude of origin, so 0 stands in for it to satisfy the shared
      // five-value check.
      return checked(CheckFiveParameters(0, longitude, northing, easting, scale), [&] {
        return std::make_unique<tMercatorZoneRecord>(identity, longitude, northing, easting, scale);
      });
    case ProjectionKind::NewZealand:
      zone = std::make_unique<tNZMapGridZoneRecord>(identity);
      return tBlockMatch::Found;
    case ProjectionKind::ObliqueCylindrical:
      return fiveParameters(std::type_identity<tObliqueConformalCylindricalZoneRecord>());
    case ProjectionKind::ObliqueMercator: {
      const geodesy::CentralLine& line = projection.centralLine;
      // The record states the opposite of the block: true when the origin is not at the centre.
      const bool originAtEquator = !line.originAtCentre;
      // The central line is given either by two points or by an azimuth. With two points the
      // longitude of origin is not used; otherwise the record also keeps whether the azimuth
      // applies at the centre.
      if (line.given == Given::TwoPoints) {
        const geodesy::LatLon& first = line.firstPoint;
        const geodesy::LatLon& second = line.secondPoint;
        return checked(
            CheckObliqueMercatorTwoPointsParameters(latitude, first.latitude, first.longitude, second.latitude,
                                                    second.longitude, northing, easting, scale),
            [&] {
              return std::make_unique<tObliqueMercatorTwoPointsZoneRecord>(
                  identity, latitude, first.latitude, first.longitude, second.latitude, second.longitude, northing,
                  easting, scale, line.rectified, originAtEquator);
            });
      }
      return checked(CheckObliqueMercatorAngleParameters(latitude, longitude, line.azimuth, northing, easting, scale),
                     [&] {
                       return std::make_unique<tObliqueMercatorAngleZoneRecord>(
                           identity, latitude, longitude, line.given == Given::AzimuthAtCentre, line.azimuth, northing,
                           easting, scale, line.rectified, originAtEquator);
                     });
    }
    case ProjectionKind::ObliqueStereographic:
      return fiveParameters(std::type_identity<tObliqueStereographicZoneRecord>());
    case ProjectionKind::Plane: {
      const geodesy::TangentPlane& plane = projection.plane;
      return checked(CheckPlaneParameters(latitude, longitude, plane.originHeight, plane.originElevation,
                                          plane.rotation, northing, easting, scale),
                     [&] {
                       return std::make_unique<tPlaneZoneRecord>(identity, latitude, longitude, plane.originHeight,
                                                                 plane.originElevation, plane.rotation, northing,
                                                                 easting, scale);
                     });
    }
    case ProjectionKind::PolarStereographic:
      return fiveParameters(std::type_identity<tPolarStereographicZoneRecord>());
    case ProjectionKind::RdStereographic:
      zone = std::make_unique<tRDStereographicZoneRecord>(identity);
      return tBlockMatch::Found;
    case ProjectionKind::TransverseMercator:
      return fiveParameters(std::type_identity<tTransverseMercatorZoneRecord>());
    case ProjectionKind::UnitedKingdom:
      zone = std::make_unique<tUKNationalGridZoneRecord>(identity,
                                                         QString::fromStdString(projection.northShiftGrid.fileName),
                                                         QString::fromStdString(projection.eastShiftGrid.fileName));
      return tBlockMatch::Found;
    case ProjectionKind::Denmark:
      // The region is narrowed to one byte as it stands, without a range check.
      zone = std::make_unique<tDenmarkZoneRecord>(identity, static_cast<std::uint8_t>(projection.danishRegion));
      return tBlockMatch::Found;
    case ProjectionKind::Hungarian:
      zone = std::make_unique<tHungarianZoneRecord>(identity);
      return tBlockMatch::Found;
    case ProjectionKind::DoubleStereographic:
      return checked(CheckDoubleStereographicParameters(latitude, longitude, northing, easting, scale), [&] {
        return std::make_unique<tDoubleStereographicZoneRecord>(identity, latitude, longitude, northing, easting,
                                                                scale);
      });
    // Catches, among others, a direct calibration, which is a site and not a zone;
    // MakeSiteFromBlock handles it before it would get here.
    default:
      return tBlockMatch::Unsupported;
  }
}

// Builds one of three sites: a direct calibration, a site on a datum alone, or a site based on a
// zone. The order matters: a direct calibration is settled first because it needs no datum, and
// the zone is looked up only once the datum and geoid are known.
tBlockMatch BlockReader::MakeSiteFromBlock(std::unique_ptr<tSiteRecord>& site) const {
  tSiteRecordData data{.m_Identity = IdentityOf(m_Block[Item::Site]),
                       .m_AziParameters = tAziParameters::FromDisplaySettings(m_Block.display)};
  if (!ReadArea(data.m_HasArea, data.m_Area)) return tBlockMatch::Unsupported;
  const geodesy::ProjectionParameters& projection = m_Block.projection;

  if (projection.kind == ProjectionKind::DirectCalibration) {
    const geodesy::SiteTransformation& calibration = projection.calibration;
    const geodesy::SiteTransformation& geoid = m_Block.geoid.calibration;
    // The calibration may be the geoid as well.
    const bool ownGeoid =
        m_Block.geoid.method == GeoidMethod::SiteCalibrated && geoid.origin.x == calibration.origin.x &&
        geoid.origin.y == calibration.origin.y && geoid.origin.z == calibration.origin.z &&
        geoid.helmert.translation.z == calibration.helmert.translation.z &&
        geoid.helmert.rotation.x == calibration.helmert.rotation.x &&
        geoid.helmert.rotation.y == calibration.helmert.rotation.y && geoid.helmert.scale == calibration.helmert.scale;
    // When the calibration is also the geoid, no geoid record is looked up and the site refers to
    // none; demanding one would fail with NoGeoid for a block that describes itself completely. A
    // different geoid has to be in the database.
    if (!ownGeoid) {
      if (const tBlockMatch resolved = ResolveGeoid(data.m_Geoid, data.m_GeoidSeparation);
          resolved != tBlockMatch::Found)
        return resolved;
    }
    site = std::make_unique<tDirectSiteCalibrationRecord>(data, FromEngine(calibration));
    return tBlockMatch::Found;
  }

  // From here on the datum must exist in the database, for sites with and without a zone.
  if (const tBlockMatch datum = ResolveDatum(data.m_Datum); datum != tBlockMatch::Found) return datum;
  if (const tBlockMatch geoid = ResolveGeoid(data.m_Geoid, data.m_GeoidSeparation); geoid != tBlockMatch::Found)
    return geoid;
  if (projection.kind == ProjectionKind::None) {
    site = std::make_unique<tLatLongSiteRecord>(data);
    return tBlockMatch::Found;
  }

  std::unique_ptr<tZoneRecord> temporary;
  if (const tBlockMatch made = MakeZoneFromBlock(temporary); made != tBlockMatch::Found) return made;
  tZoneRecord* zone = nullptr;
  // The zone has to agree in group, export name and values, whether or not the search is strict.
  // Geoids are left out of the comparison because a site may use another geoid than its zone,
  // which is sorted out below.
  for (tZoneRecord* candidate : m_Database.GetZonesOfGroup(temporary->GetZoneGroup())) {
    if (candidate->GetExportName() == temporary->GetExportName() && candidate->IsEqual(*temporary, true, false)) {
      zone = candidate;
      break;
    }
  }
  if (!zone) return tBlockMatch::NoZone;
  // A datum that is the zone's own is not repeated in the site; the site keeps a datum only when
  // it differs from the zone's.
  if (zone->GetDatum() == data.m_Datum) data.m_Datum = nullptr;
  // The geoid record and the constant separation must both agree before the site takes them from
  // its zone. If so, they are cleared from the site's own data and the flag carries the
  // information instead.
  const bool geoidFromZone = zone->GetGeoid() == data.m_Geoid && zone->GetGeoidSeparation() == data.m_GeoidSeparation;
  if (geoidFromZone) {
    data.m_Geoid = nullptr;
    data.m_GeoidSeparation = kUnset;
  }
  tSiteAdjustmentParameters adjustment;
  // Horizontal and vertical adjustments are independent and optional; a part that the block lacks
  // leaves the default values of `adjustment`.
  if (const auto& horizontal = m_Block.horizontalAdjustment) {
    adjustment.m_OriginNorth = horizontal->origin.northing;
    adjustment.m_OriginEast = horizontal->origin.easting;
    adjustment.m_TranslationNorth = horizontal->translation.northing;
    adjustment.m_TranslationEast = horizontal->translation.easting;
    adjustment.m_Rotation = horizontal->rotation;
    adjustment.m_Scale = horizontal->scale;
  }
  if (const auto& vertical = m_Block.verticalAdjustment) {
    adjustment.m_VerticalOriginNorth = vertical->origin.northing;
    adjustment.m_VerticalOriginEast = vertical->origin.easting;
    adjustment.m_ConstantAdjustment = vertical->constant;
    adjustment.m_SlopeNorth = vertical->slopeNorth;
    adjustment.m_SlopeEast = vertical->slopeEast;
  }
  site = std::make_unique<tZoneBasedSiteRecord>(data, zone, geoidFromZone, adjustment);
  return tBlockMatch::Found;
}

std::vector<tNoDatumConversionRecord*> ListNoDatumRecords(const tGeolibDatabase& database) {
  return database.GetRecordsOf<tNoDatumConversionRecord>();
}

/// The last candidate of each name; a clash unless both are one record with the same values. No candidate of
/// either name adds a copy of the temporary record.
template <class Kind>
tBlockMatch MatchRecord(const tGeolibDatabaseRecord& temporary, const std::vector<Kind*>& candidates,
                        tGeolibDatabase& database, QByteArray& key) {
  // Both names are needed, since the search below goes by each of them and the key of a new record
  // depends on the export name.
  if (temporary.GetExportName().isEmpty() || temporary.GetName().isEmpty()) return tBlockMatch::Unnamed;
  Kind* byExportName = nullptr;
  Kind* byName = nullptr;
  // There is no early exit, so the last candidate of a name counts. If "N1" is the export name of
  // record A while B has the display name sought, the two pointers differ and the result is
  // Conflict.
  for (Kind* candidate : candidates) {
    if (candidate->GetExportName() == temporary.GetExportName()) byExportName = candidate;
    if (candidate->GetName() == temporary.GetName()) byName = candidate;
  }
  if (byExportName) {
    // Adding is no way out here: it would put a second record with a name already in use into the
    // database. The comparison ignores defaults and the geoids of zones.
    if (byExportName != byName || !byExportName->IsEqual(temporary, true, false)) return tBlockMatch::Conflict;
    // Makes the found record visible again, and with it the records that it refers to, so that a
    // visible record does not depend on hidden ones. Those that are not in this database have a
    // negative index and are passed over.
    std::vector<const tGeolibDatabaseRecord*> shown{byExportName};
    byExportName->CollectReferences(shown);
    for (const tGeolibDatabaseRecord* record : shown) {
      const int index = database.IndexOf(record);
      if (index >= 0) database.GetRecord(index)->SetHidden(false);
    }
    key = byExportName->GetKey();
    return tBlockMatch::Found;
  }
  // Only the display name is taken, by a record with another export name, so the block's record
  // can neither be matched nor be added.
  if (byName) return tBlockMatch::Conflict;
  key = temporary.GetKey();
  // The caller still owns the temporary record, so the database gets a clone. The clone's
  // references point where the original's do, which is at records that this database already
  // holds.
  database.AddRecord(temporary.Clone());
  return tBlockMatch::Found;
}

// Builds the temporary record of the wanted kind and picks the candidates to compare it with. The
// strict flag affects only how the reader resolves the parts; the record itself always goes
// through the name rules of MatchRecord.
tBlockMatch FindRecord(const BlockReader& reader, tGeolibDatabase& database, tBlockRecordKind kind, QByteArray& key) {
  switch (kind) {
    case tBlockRecordKind::Ellipsoid: {
      std::unique_ptr<tEllipsoidRecord> ellipsoid;
      if (const tBlockMatch made = reader.MakeEllipsoidFromBlock(ellipsoid); made != tBlockMatch::Found) return made;
      return MatchRecord(*ellipsoid, database.GetEllipsoids(), database, key);
    }
    case tBlockRecordKind::Datum: {
      std::unique_ptr<tDatumConversionRecord> datum;
      if (const tBlockMatch made = reader.MakeDatumFromBlock(datum); made != tBlockMatch::Found) return made;
      const tDatumConversionRecord& made = *datum;
      const std::type_info& type = typeid(made);
      // typeid gives the exact class, unlike a cast, which would also accept a derived one. A
      // no-datum record skips name matching: the first one in the database answers for them all,
      // and none is added when there is none.
      if (type == typeid(tNoDatumConversionRecord)) {
        const auto wgs84 = ListNoDatumRecords(database);
        if (wgs84.empty()) return tBlockMatch::NoDatum;
        key = wgs84.front()->GetKey();
        return tBlockMatch::Found;
      }
      if (type == typeid(tSevenParameterRecord))
        return MatchRecord(*datum, database.GetSevenParameterRecords(), database, key);
      if (type == typeid(tMolodenskyRecord)) {
        auto molodensky = database.GetMolodenskyRecords();
        // The list may also hold seven-parameter records. They have a branch of their own above,
        // and left in they could cause a name conflict with a plain Molodensky datum.
        std::erase_if(molodensky,
                      [](const tMolodenskyRecord* record) { return RecordAs<tSevenParameterRecord>(record); });
        return MatchRecord(*datum, molodensky, database, key);
      }
      if (type == typeid(tMultipleRegressionRecord))
        return MatchRecord(*datum, database.GetMultipleRegressionRecords(), database, key);
      if (type == typeid(tDatumGridRecord)) return MatchRecord(*datum, database.GetDatumGrids(), database, key);
      return tBlockMatch::Unsupported;
    }
    case tBlockRecordKind::Geoid: {
      std::unique_ptr<tGeoidConversionRecord> geoid;
      double separation = kUnset;
      if (const tBlockMatch made = reader.MakeGeoidFromBlock(geoid, separation); made != tBlockMatch::Found)
        return made;
      // A constant separation has no record to find or add; the number itself becomes the key.
      if (IsSet(separation)) {
        key = SeparationKey(separation);
        return tBlockMatch::Found;
      }
      if (!geoid) {
        // Success with an empty key means that the block has no geoid, so callers have to read the
        // result before the key.
        key.clear();
        return tBlockMatch::Found;
      }
      return MatchRecord(*geoid, database.GetGeoidModels(), database, key);
    }
    case tBlockRecordKind::ZoneGroup:
      return MatchRecord(*reader.MakeZoneGroupFromBlock(), database.GetZoneGroups(), database, key);
    case tBlockRecordKind::Zone: {
      std::unique_ptr<tZoneRecord> zone;
      if (const tBlockMatch made = reader.MakeZoneFromBlock(zone); made != tBlockMatch::Found) return made;
      // Candidates come from the zone's own group only, so zones of different groups may share a
      // name without a conflict.
      return MatchRecord(*zone, database.GetZonesOfGroup(zone->GetZoneGroup()), database, key);
    }
    case tBlockRecordKind::Site: {
      std::unique_ptr<tSiteRecord> site;
      if (const tBlockMatch made = reader.MakeSiteFromBlock(site); made != tBlockMatch::Found) return made;
      return MatchRecord(*site, database.GetSites(), database, key);
    }
  }
  return tBlockMatch::Found;
}

}  // namespace

// Found covers both a record that was there and one just added, so the database may have changed
// on success. On the other results no record has been added, and `key` is left as the caller
// passed it.
tBlockMatch FindOrAddRecordFromBlock(QByteArrayView block, const QString& searchDirectory, tGeolibDatabase& database,
                                     tBlockRecordKind kind, bool strict, QByteArray& key) {
  // A directory that is empty or cannot be encoded as a native file name is refused before the
  // block is opened.
  const std::optional<QByteArray> directory = platform::EncodeFileName(searchDirectory);
  if (!directory || directory->isEmpty()) return tBlockMatch::Unsupported;
  const tCsibSystem system(block, searchDirectory);
  const geodesy::tCsibDefinition* definition = system.GetDefinition();
  if (!definition) return tBlockMatch::CannotOpen;
  const auto extent = geodesy::csibGetExtent(*system.GetHandle());
  if (!extent) return tBlockMatch::CannotOpen;
  // The reader refers to the definition obtained from `system`, so `system` has to stay in scope
  // until FindRecord has returned.
  const BlockReader reader(*definition, *extent, database, strict);
  return FindRecord(reader, database, kind, key);
}

}  // namespace cscore
