/*
 * Checks the geodata in Complete.zcf against PROJ, an independent implementation. The fixture
 * loads the database anew for each test, and the tests then turn its zones, datums, geoid and
 * grids into blocks, convert sample places and compare the results within a tolerance. EPSG codes
 * are read from the records' notes and select the PROJ definition to compare with. Angles are in
 * radians throughout, except where an EPSG operation takes and returns degrees.
 */
#include <QRegularExpression>

#include "components/database/database.h"
#include "components/records_kit.h"
#include "platform/files/home.h"

namespace components {
namespace {

using enum CoordinateKind;
using geodesy::LatLon;
using geodesy::ToDegrees;
using test::Apart;
using test::ProjReference;

class ShippedGeodata : public testing::Test {
 protected:
  // A fatal assertion in SetUp skips the test body, so the tests can use m_database without
  // checking it.
  void SetUp() override {
    ASSERT_EQ(WorkAreaDatabase().LoadFile(platform::HomePath("Complete.zcf"), m_database), ResultCode::Ok);
  }

  std::vector<std::shared_ptr<ZoneRecord>> Zones() const {
    std::vector<std::shared_ptr<ZoneRecord>> zones;
    for (const auto& group : m_database->GetZoneGroupList().GetItems()) {
      for (const auto& zone : RecordAs<ZoneGroupRecord>(group)->GetZones().GetItems())
        zones.push_back(RecordAs<ZoneRecord>(zone));
    }
    return zones;
  }

  // Gives nullptr when either the group or the zone is missing, so callers have to check before
  // dereferencing.
  std::shared_ptr<ZoneRecord> Zone(const QString& group, const QString& name) const {
    const auto found = RecordAs<ZoneGroupRecord>(m_database->GetZoneGroupList().GetItem(group));
    return found ? RecordAs<ZoneRecord>(found->GetZones().GetItem(name)) : nullptr;
  }

  std::shared_ptr<Database> m_database;
};

// Takes the text after the first colon up to the next space: notes of "EPSG:32632 and more" give
// 32632. Text that is not a number gives 0.
int EpsgCode(const Record& record) {
  return record.GetNotes().section(':', 1).section(' ', 0, 0).toInt();
}

/// The place so far up and across the zone's area of use.
LatLon Within(const ZoneRecord& zone, double up, double across) {
  const auto [south, west, north, east] = *zone.GetExtent();
  // An area across the antimeridian has its east edge numerically below its west edge. From 170 to
  // -170 degrees the difference is -340, and a full turn makes it 20; halfway across is then 180,
  // which FoldLongitude brings back into range.
  const double width = east > west ? east - west : east - west + geodesy::kTwoPi;
  return {std::lerp(south, north, up), geodesy::FoldLongitude(west + across * width)};
}

/// A millimetre, but where the formulas state a limit of their own.
double ToleranceMetres(const ZoneRecord& zone, const LatLon& place) {
  if (zone.GetType() == RecordKind::HungarianEovZone) return 0.005;
  if (zone.GetType() != RecordKind::TransverseMercatorZone) return 0.001;
  const double meridian = *zone.GetParameters().GetParameter(parameter::kCentralLongitude)->GetNumber();
  const double departure = std::abs(ToDegrees(geodesy::FoldLongitude(place.longitude - meridian)));
  // The tolerance stays at 1 mm up to 6 degrees from the central meridian and then grows with the
  // ninth power of the distance: at 12 degrees it is 0.001 * 2^9, or 0.512 m.
  return 0.001 * std::max(1.0, std::pow(departure / 6, 9));
}

/// Molodensky's formulas stand for an exact translation, and our exact rotations for the dataset's small-angle ones.
double ToleranceMetres(const DatumRecord& datum) {
  const auto* sevenParameter = dynamic_cast<const SevenParameterDatumRecord*>(&datum);
  if (!sevenParameter) return 0.1;
  // Small-angle formulas drop terms of the order of the rotation squared, which on the ground
  // amount to that square times the earth's radius. Rotations of 1e-5 radians in total add about
  // 0.6 mm.
  return 0.001 + geodesy::kWgs84.a * sevenParameter->GetRotations().Dot(sevenParameter->GetRotations());
}

TEST_F(ShippedGeodata, EveryZoneAgreesWithProj) {
  const auto zones = Zones();
  // Without a lower bound on the count, an empty or cut-down database would pass, because the loop
  // would have little or nothing to check.
  EXPECT_GT(zones.size(), 4400);
  for (const auto& zone : zones) {
    SCOPED_TRACE(zone->GetNotes().toStdString());
    const ProjReference reference = ProjReference::ProjectionOf(EpsgCode(*zone));
    const auto transformer = TransformerOf(BlockOf(*zone));
    // The centre and two places towards opposite corners of the area, so errors that vanish in the
    // middle still show.
    for (const LatLon& place : {Within(*zone, 0.5, 0.5), Within(*zone, 0.2, 0.25), Within(*zone, 0.8, 0.75)}) {
      const geodesy::GridPoint expected = reference.Project(place);
      const double tolerance = ToleranceMetres(*zone, place);
      const Coordinates grid = Convert(*transformer, LocalGeodetic, {place.latitude, place.longitude}, Grid);
      // The way back starts from PROJ's grid point and not from our own, so a forward error cannot
      // be cancelled by a matching inverse one.
      const Coordinates back = Convert(*transformer, Grid, {expected.northing, expected.easting}, LocalGeodetic);
      EXPECT_LT(Apart(PointOf(grid), expected), tolerance);
      EXPECT_LT(Apart(PlaceOf(back), place), tolerance);
    }
  }
}

TEST_F(ShippedGeodata, EveryDatumAgreesWithItsPublishedTransformation) {
  std::set<const DatumRecord*> checked;
  for (const auto& zone : Zones()) {
    const auto datum = zone->GetDatum();
    // Zones share datums, so each record is compared once, inside the first zone that uses it. WGS
    // 84 is the target of the conversion and has nothing to compare; it is skipped before the
    // insert and so does not count towards the total below.
    if (datum->GetType() == RecordKind::Wgs84Datum || !checked.insert(datum.get()).second) continue;
    const LatLon place = Within(*zone, 0.5, 0.5);
    // The EPSG operation takes latitude before longitude, in degrees, and its result is read the
    // same way. The PROJ strings in the later tests take longitude first, in radians.
    const geodesy::Vector3 expected =
        ProjReference("urn:ogc:def:coordinateOperation:EPSG::" + std::to_string(EpsgCode(*datum)))
            .Forward({ToDegrees(place.latitude), ToDegrees(place.longitude), 0});
    const Coordinates found =
        Convert(*TransformerOf(BlockOf(*datum)), LocalGeodetic, {place.latitude, place.longitude}, Wgs84);
    EXPECT_LT(Apart(PlaceOf(found), test::Degrees(expected.x, expected.y)), ToleranceMetres(*datum))
        << datum->GetNotes().toStdString();
  }
  EXPECT_GT(checked.size(), 250);
}

TEST_F(ShippedGeodata, ZonesHaveUsableNamesAndTheDatumOfTheirArea) {
  // One to 32 printable ASCII characters, from space to tilde.
  const QRegularExpression usableName("^[ -~]{1,32}$");
  std::set<int> ids;
  for (const auto& zone : Zones()) {
    for (const Record* record :
         std::initializer_list<const Record*>{zone.get(), zone->GetZoneGroup().get(), zone->GetDatum().get()}) {
      EXPECT_TRUE(usableName.match(record->GetName()).hasMatch()) << record->GetNotes().toStdString();
    }
    // The insert fails on an identifier already seen, so this demands locked zones with
    // identifiers that are unique across all groups.
    EXPECT_TRUE(zone->IsLocked() && ids.insert(zone->GetSystemId()).second);
  }
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"WGS 84", "UTM zone 32N", "WGS 1984"},           {"OSGB36", "British National Grid", "OSGB36 (6)"},
      {"NAD83", "Texas Central (ftUS)", "NAD83 (1)"},   {"NAD83", "Puerto Rico & Virgin Is.", "NAD83 (1)"},
      {"NAD27", "Alaska zone 4", "NAD27 (7)"},          {"NTF (Paris)", "Lambert zone II", "NTF"},
      {"WGS 84", "Australian Antarctic PS", "WGS 1984"}};
  for (const auto& [group, name, datum] : cases) {
    // Has to be fatal, since the next line dereferences the zone. It also covers the Texas zone
    // used after the loop.
    ASSERT_TRUE(Zone(group, name)) << name;
    EXPECT_EQ(Zone(group, name)->GetDatum()->GetName(), datum);
  }
  EXPECT_EQ(Zone("NAD83", "Texas Central (ftUS)")->GetDisplaySettings().horizontalUnit, LengthUnit::UsSurveyFoot);
}

TEST_F(ShippedGeodata, TheWorldGeoidAgreesWithProj) {
  const auto geoid = RecordAs<GeoidRecord>(m_database->GetGeoidList().GetItem("EGM96 (Global)"));
  const auto transformer = TransformerOf(BlockOf(*Zone("WGS 84", "World Mercator"), nullptr, geoid.get()));
  const ProjReference reference("+proj=vgridshift +grids=egm96_15.gtx");
  // Two of the places lie within a quarter of a degree of the antimeridian, one on either side,
  // where a lookup has to cope with the jump in longitude.
  for (const LatLon& place : {test::Degrees(47.31, 8.57), test::Degrees(-17.1, 179.9), test::Degrees(4.7, 78.8),
                              test::Degrees(-80, -179.95)}) {
    // The input is a height of 100 m above the ellipsoid, and the third grid coordinate is the
    // elevation after the geoid is taken off.
    EXPECT_NEAR(Convert(*transformer, Wgs84, {place.latitude, place.longitude, 100}, Grid).third,
                reference.Forward({place.longitude, place.latitude, 100}).z, 1e-5);
  }
}

TEST_F(ShippedGeodata, TheDatumGridsAgreeWithProj) {
  const std::tuple<const char*, std::string, LatLon> cases[] = {
      {"DHDN (BeTA2007 grid)", "BETA2007.gsb", test::Degrees(50.13, 8.71)},
      {"NTF (IGN grid)", "ntf_r93.gsb", test::Degrees(48.39, -4.48)},
      {"CH1903 (CHENyx06 grid)", "CHENYX06_etrs.gsb", test::Degrees(46.21, 9.02)},
      {"NZGD49 (LINZ grid)", "nzgd2kgrid0005.gsb", test::Degrees(-41.29, 174.78)}};
  for (const auto& [name, file, place] : cases) {
    const auto transformer = TransformerOf(BlockOf(*m_database->GetDatumList().GetItem(name)));
    const auto expected =
        ProjReference("+proj=hgridshift +grids=" + file).Forward({place.longitude, place.latitude, 0});
    const Coordinates found = Convert(*transformer, LocalGeodetic, {place.latitude, place.longitude}, Wgs84);
    // PROJ returns longitude in x and latitude in y, so they are swapped here. The forward result
    // may differ by 0.1 mm; the return trip, which inverts our own result, has to close to a
    // micrometre.
    EXPECT_LT(Apart(PlaceOf(found), {expected.y, expected.x}), 1e-4) << name;
    EXPECT_LT(Apart(PlaceOf(Convert(*transformer, Wgs84, found, LocalGeodetic)), place), 1e-6) << name;
  }
}

}  // namespace
}  // namespace components
