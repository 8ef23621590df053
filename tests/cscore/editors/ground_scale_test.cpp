/*
 * Checks ComputeGroundScaleFactor against PROJ for seven conformal zone kinds. A small database
 * supplies the ellipsoid, datum and group that the zones point to, and each case pairs a zone
 * record with the PROJ definition of the same projection and a test point in degrees. The record
 * goes through the function under test, the definition through ProjPointScale, and the first
 * result must be the reciprocal of the second.
 */
#include "cscore/editors/ground_scale.h"

#include <proj.h>

#include <numbers>

#include "cscore/records/datum_records.h"
#include "cscore/records/records_kit.h"
#include "support/test_kit.h"

namespace cscore {
namespace {

constexpr double kDegree = std::numbers::pi / 180;

/// The point scale of a conformal projection as PROJ gives it, at a latitude and longitude in degrees on WGS 84.
double ProjPointScale(const char* definition, double latitude, double longitude) {
  PJ_CONTEXT* context = proj_context_create();
  PJ* projection = proj_create(context, definition);
  EXPECT_NE(projection, nullptr) << definition;
  // PROJ takes radians here, and longitude before latitude, the reverse of this function's
  // arguments. On a conformal projection the scale at a point is the same in every direction, so
  // the meridional one is enough.
  const PJ_FACTORS factors = proj_factors(projection, proj_coord(proj_torad(longitude), proj_torad(latitude), 0, 0));
  // The factors are held by value and outlive the projection, which has to go before the context
  // it was created in.
  proj_destroy(projection);
  proj_context_destroy(context);
  return factors.meridional_scale;
}

/// WGS 84 without a datum transformation, and a group for the systems.
struct Wgs84Database {
  template <class Kind>
  Kind* Add(std::unique_ptr<Kind> record) {
    return static_cast<Kind*>(database.AddRecord(std::move(record)));
  }

  // Declared first because the initialisers below run in declaration order and call Add, which
  // needs the database; likewise wgs84 must exist before none points to it.
  tGeolibDatabase database;
  tEllipsoidRecord* wgs84 =
      Add(std::make_unique<tEllipsoidRecord>(SystemIdentity("WGS 1984", 1), 6378137.0, 6356752.314245179));
  tNoDatumConversionRecord* none =
      Add(std::make_unique<tNoDatumConversionRecord>(tDatumIdentity{SystemIdentity("WGS 1984", 2), true, wgs84}));
  tZoneGroupRecord* group = Add(std::make_unique<tZoneGroupRecord>(UserIdentity("Group"), tAziParameters()));

  tZoneIdentity Identity(const QString& name) {
    return {.m_Identity = UserIdentity(name), .m_ZoneGroup = group, .m_Datum = none};
  }
};

// Each kind hands its parameters to the block in its own order; a point away from the origin shows one that is mixed
// up.
TEST(GroundScaleTest, EachConformalKindGivesTheInverseOfItsPointScaleAwayFromItsOrigin) {
  Wgs84Database db;
  struct Case {
    tZoneRecord* zone;
    const char* proj;
    double latitude;
    double longitude;
  };
  // The records take the false northing before the false easting: 6600000, 700000 in the second
  // case is +x_0=700000 +y_0=6600000 for PROJ. Angles go to the records in radians and stay in
  // degrees in the definitions.
  const Case cases[] = {
      {db.Add(std::make_unique<tTransverseMercatorZoneRecord>(db.Identity("TM"), 0, 3 * kDegree, 0, 500000, 0.9996)),
       "+proj=tmerc +lat_0=0 +lon_0=3 +k=0.9996 +x_0=500000 +ellps=WGS84", 52, 5},
      {db.Add(std::make_unique<tLambertTwoParallelZoneRecord>(db.Identity("LCC2"), 46.5 * kDegree, 3 * kDegree,
                                                              49 * kDegree, 44 * kDegree, 6600000, 700000)),
       "+proj=lcc +lat_0=46.5 +lon_0=3 +lat_1=49 +lat_2=44 +x_0=700000 +y_0=6600000 +ellps=WGS84", 47.3, 1.2},
      {db.Add(std::make_unique<tLambertOneParallelZoneRecord>(db.Identity("LCC1"), 46.8 * kDegree, 2.337 * kDegree,
                                                              200000, 600000, 0.99987742)),
       "+proj=lcc +lat_0=46.8 +lat_1=46.8 +lon_0=2.337 +k_0=0.99987742 +x_0=600000 +y_0=200000 +ellps=WGS84", 48.1,
       -1.5},
      {db.Add(std::make_unique<tObliqueStereographicZoneRecord>(db.Identity("OS"), 52.15616055555555 * kDegree,
                                                                5.38763888888889 * kDegree, 463000, 155000, 0.9999079)),
       "+proj=stere +lat_0=52.15616055555555 +lon_0=5.38763888888889 +k=0.9999079 +x_0=155000 +y_0=463000 "
       "+ellps=WGS84",
       53.2, 6.9},
      {db.Add(std::make_unique<tDoubleStereographicZoneRecord>(db.Identity("DS"), 52.15616055555555 * kDegree,
                                                               5.38763888888889 * kDegree, 463000, 155000, 0.9999079)),
       "+proj=sterea +lat_0=52.15616055555555 +lon_0=5.38763888888889 +k=0.9999079 +x_0=155000 +y_0=463000 "
       "+ellps=WGS84",
       53.2, 6.9},
      {db.Add(std::make_unique<tPolarStereographicZoneRecord>(db.Identity("PS"), 90 * kDegree, 0, 2000000, 2000000,
                                                              0.994)),
       "+proj=stere +lat_0=90 +lon_0=0 +k=0.994 +x_0=2000000 +y_0=2000000 +ellps=WGS84", 78, 15},
      {db.Add(std::make_unique<tMercatorZoneRecord>(db.Identity("M"), 110 * kDegree, 0, 3900000, 0.997)),
       "+proj=merc +lon_0=110 +k=0.997 +x_0=3900000 +ellps=WGS84", -6.5, 106.8},
  };
  for (const Case& c : cases) {
    const auto scale = ComputeGroundScaleFactor(*c.zone, {}, {.m_Given = true}, c.latitude * kDegree,
                                                c.longitude * kDegree, 0, QString());
    ASSERT_TRUE(scale) << c.proj;
    // In the first case, two degrees off the central meridian, the point scale is about 0.99983,
    // so the factor is about 1.00017.
    EXPECT_NEAR(1 / *scale, ProjPointScale(c.proj, c.latitude, c.longitude), 1e-9) << c.proj;
  }
}

}  // namespace
}  // namespace cscore
