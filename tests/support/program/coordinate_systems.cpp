/*
 * Builds job records for coordinate systems in layers: a plain UTM zone, the same zone on another
 * ellipsoid and datum, and a site on top of either. The other helpers convert a job record, write
 * a small geoid grid, reload the shared database and compute a point scale apart from the
 * program's own code. Failures in conversion or writing are reported as test expectations, and the
 * helper still returns.
 */
#include "support/program/coordinate_systems.h"

#include <cmath>

#include "corvane/coordsys/database/coordinate_system_select.h"
#include "corvane/coordsys/files/geodata_files.h"
#include "geodesy/grid_header.h"
#include "platform/files/file.h"

namespace test {

using namespace corvane;
using geodesy::ToRadians;

CCvanProjectionRecord Utm32() {
  CCvanProjectionRecord job;
  job.m_wHvnProjectionH = HorizontalProjectionMode::MapProjection;
  job.m_strZoneGroupName = "UTM";
  job.m_strRecordName = job.m_strZoneName = "Zone 32";
  job.m_wZoneType = ZoneType::TransverseMercator;
  // The record type repeats the zone type as a number, so the two must change together; WithSite
  // later replaces only the record type.
  job.m_wProjectionRecordType = static_cast<std::uint16_t>(job.m_wZoneType);
  job.m_dOriginLat = 0;
  job.m_dOriginLng = ToRadians(9);
  job.m_dOriginNorth = 0;
  job.m_dOriginEast = 500000;
  job.m_dScaleFactor = 0.9996;
  job.m_wDatumType = DatumType::NoDatum;
  job.m_strDatumName = kWgs84DatumName;
  job.m_dEllipseA = kWgs84SemiMajorAxis;
  job.m_dEllipse1F = kWgs84InverseFlattening;
  return job;
}

CCvanProjectionRecord Utm32OnBessel() {
  CCvanProjectionRecord job = Utm32();
  job.m_wDatumType = DatumType::SevenParameter;
  job.m_strDatumName = "Potsdam";
  job.m_strEllipseName = "Bessel";
  job.m_dEllipseA = 6377397.155;
  job.m_dEllipse1F = 299.1528128;
  job.m_dTranslateX = -590;
  job.m_dTranslateY = -70;
  job.m_dTranslateZ = -415;
  job.m_dRotateX = 1 * geodesy::kRadiansPerArcSecond;
  job.m_dRotateY = -0.5 * geodesy::kRadiansPerArcSecond;
  job.m_dRotateZ = 2 * geodesy::kRadiansPerArcSecond;
  // Holds a factor rather than a count of parts per million: 1 - 7e-6 is 0.999993.
  job.m_dScalePpm = 1 - 7e-6;
  return job;
}

// Works on its own copy, so the caller's record stays without a site. The record name changes
// while the zone and group names stay.
CCvanProjectionRecord WithSite(CCvanProjectionRecord job) {
  job.m_wProjectionRecordType = CSurveyFileRecordProjection::kZoneBasedSite;
  job.m_strRecordName = "Quarry";
  job.m_dGroundProjectLat = ToRadians(50);
  job.m_dGroundProjectLng = ToRadians(10);
  job.m_dGroundProjectHeight = 400;
  job.m_dGroundScale = 1.0004;
  job.m_dGroundFalseNorthOffset = 5'000'000;
  job.m_dGroundFalseEastOffset = 500'000;
  job.m_dHorizOriginNorth = job.m_dVertOriginNorth = 539'000;
  job.m_dHorizOriginEast = job.m_dVertOriginEast = 71'000;
  job.m_dHorizTranslationNorth = 2;
  job.m_dHorizTranslationEast = -3;
  job.m_dHorizRotation = 1e-4;
  job.m_dHorizScale = 1.00002;
  job.m_dVertConstant = 0.5;
  job.m_dVertSlopeNorth = 1e-5;
  job.m_dVertSlopeEast = -2e-5;
  return job;
}

CMorwickProjectionRecord RecordsOf(CCvanProjectionRecord job) {
  CMorwickProjectionRecord record;
  EXPECT_EQ(BuildFromJobRecord(job, record), ResultCode::Ok);
  EXPECT_EQ(record.SetZoneGroupName(job.m_strRecordName, job.m_strZoneGroupName), ResultCode::Ok);
  return record;
}

QString WriteGeoidFile(const QString& fileName, const char* modelName, const geodesy::Extent& area, float separation) {
  geodesy::GridHeader header{.south = area.south,
                             .north = area.north,
                             .west = area.west,
                             .east = area.east,
                             .rowSpacing = area.north - area.south,
                             .columnSpacing = area.east - area.west,
                             .rows = 2,
                             .columns = 2};
  header.SetName(modelName);
  const QString path = GetGeodataFolder() + fileName;
  EXPECT_TRUE(ReplaceFile(path, geodesy::MakeGridImage(header, std::vector(4, separation))));
  return path;
}

ResultCode OpenCurrentDatabase() {
  // The instance is shared, so the folder and file set here stay in force for whatever uses the
  // database next.
  CCoordinateSystemSelect& database = CCoordinateSystemSelect::Instance();
  database.CloseDatabase();
  database.SetFolder(GetGeodataFolder());
  database.SetDatabaseFile(GetGeodataFolder() + "current.zcf");
  return database.LoadDatabase(CCoordinateSystemSelect::Messages::Quiet);
}

double UtmPointScale(double eastingFromMeridian, double footLatitude) {
  constexpr double kK0 = 0.9996;
  constexpr double kA = 6378137;
  constexpr double kE2 = 0.00669437999014;
  const double w = 1 - kE2 * std::sin(footLatitude) * std::sin(footLatitude);
  const double rho = kA * (1 - kE2) / std::pow(w, 1.5);
  const double nu = kA / std::sqrt(w);
  // Takes the grid scale out of the easting before the series. At the equator, 180000 m becomes
  // about 180072 m, and the result is about 1.000001; on the meridian it is exactly 0.9996.
  const double x = eastingFromMeridian / kK0;
  const double r2 = rho * nu;
  return kK0 * (1 + x * x / (2 * r2) + std::pow(x, 4) / (24 * r2 * r2));
}

}  // namespace test
