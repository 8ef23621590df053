/*
 * Checks the way from records to an encoded system block and back. tCsibBuilder gathers a zone,
 * site or datum, with an optional datum, geoid and separation, into a definition, and
 * CreateSystemBlock encodes it. FindOrAddRecordFromBlock decodes a block, compares it with a
 * database and returns a match code and a key. Tests of the gathering read the definition alone,
 * since encoding a grid geoid needs its file. Tests of the way back often change the records after
 * the block is made, so that block and database disagree.
 */
#include <vector>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "cscore/records/csib_builder.h"
#include "cscore/records/record_keys.h"
#include "cscore/records/records_from_block.h"
#include "cscore/records/records_kit.h"
#include "geodesy/definition.h"
#include "geodesy/grid_header.h"

namespace cscore {
namespace {

using geodesy::DatumMethod;
using geodesy::GeoidMethod;
using geodesy::ProjectionKind;

// The folder searched for grid files. The tests count on the small database's grid being absent
// here, so those that need a block unlink the geoid or outweigh it with a separation.
const QString kFolder = "/tmp";

// A builder that fails is reported as a test failure, and the caller gets an empty array, so the
// empty optional is never dereferenced.
QByteArray BlockOf(const tGeolibDatabaseRecord& system, const tDatumConversionRecord* datum = nullptr,
                   const tGeoidConversionRecord* geoid = nullptr, double separation = kUnset) {
  tCsibBuilder builder(&system, datum, geoid, separation, kFolder);
  const auto block = builder.CreateSystemBlock();
  EXPECT_TRUE(block);
  return block.value_or(QByteArray());
}

TEST(CsibBuilderTest, AZoneBecomesABlockWithItsDatumTowardsWgs84) {
  SmallDatabase small;
  small.datum->SetDirection(tMolodenskyRecord::kWgs84ToLocal);
  small.datum->SetTranslation({100, -50, 20});
  tCsibBuilder builder(small.zone, nullptr, nullptr, kUnset, kFolder);
  const geodesy::tCsibDefinition& definition = builder.GetDefinition();
  EXPECT_EQ(definition.datum.method, DatumMethod::Molodensky);
  // Definitions hold the shift towards WGS 84. The record gives the opposite direction, so the
  // signs turn: 100 becomes -100 and -50 becomes 50.
  EXPECT_EQ(definition.datum.helmert.translation.x, -100);
  EXPECT_EQ(definition.datum.helmert.translation.y, 50);
  EXPECT_EQ(definition.projection.kind, ProjectionKind::TransverseMercator);
  EXPECT_EQ(definition.projection.head.scaleFactor, 0.9996);
  EXPECT_EQ(definition.geoid.method, GeoidMethod::Grid);
  EXPECT_EQ(definition[geodesy::Item::Zone].name, "Zone");
  EXPECT_EQ(definition[geodesy::Item::ZoneGroup].auxText, small.zone->GetKey().toStdString());
  EXPECT_EQ(definition.ellipsoid.a, 6377397.155);
}

TEST(CsibBuilderTest, TheZonesOwnDatumWinsAndASeparationOutweighsAGeoid) {
  SmallDatabase small;
  const tMolodenskyRecord other(tDatumIdentity{UserIdentity("Other"), false, small.ellipsoid}, 0, {1, 1, 1});
  tCsibBuilder builder(small.zone, &other, small.geoid, 12.5, kFolder);
  // The builder was also given a datum with a shift of 1, yet the zone's own datum, with 582 along
  // x, reaches the definition.
  EXPECT_EQ(builder.GetDefinition().datum.helmert.translation.x, 582);
  EXPECT_EQ(builder.GetDefinition().geoid.method, GeoidMethod::Constant);
  EXPECT_EQ(builder.GetDefinition().geoid.separation, 12.5);
  // The separation decides the method, but the name of the geoid passed in is kept beside it.
  EXPECT_EQ(builder.GetDefinition()[geodesy::Item::GeoidModel].name, "Geoid");

  small.zone->SetZoneGroup(nullptr);
  EXPECT_FALSE(tCsibBuilder(small.zone, nullptr, nullptr, kUnset, kFolder).CreateSystemBlock());
}

TEST(CsibBuilderTest, SevenParametersFromWgs84AreInvertedExactly) {
  SmallDatabase small;
  const tSevenParameterRecord towards(tDatumIdentity{UserIdentity("S"), false, small.ellipsoid},
                                      tMolodenskyRecord::kLocalToWgs84, {1, 2, 3}, {1e-5, 2e-5, 3e-5}, 1.00001);
  tCsibBuilder carried(&towards, nullptr, nullptr, kUnset, kFolder);
  EXPECT_EQ(carried.GetDefinition().datum.helmert.rotation.y, 2e-5);

  const tSevenParameterRecord from(tDatumIdentity{UserIdentity("S"), false, small.ellipsoid},
                                   tMolodenskyRecord::kWgs84ToLocal, {1, 2, 3}, {1e-5, 2e-5, 3e-5}, 1.00001);
  // The parameters are copied out as a value, because the builder is a temporary and is gone at
  // the end of this statement.
  const geodesy::SevenParameters inverted =
      tCsibBuilder(&from, nullptr, nullptr, kUnset, kFolder).GetDefinition().datum.helmert;
  // With rotations and a scale, changing the signs would not give the true inverse, since the
  // translation has to be turned and scaled too. The record is therefore compared with the full
  // inversion, digit for digit.
  const geodesy::SevenParameters expected = geodesy::SevenParameters{{1, 2, 3}, {1e-5, 2e-5, 3e-5}, 1.00001}.Inverted();
  EXPECT_EQ(inverted, expected);
}

TEST(CsibBuilderTest, ADirectCalibrationIsItsOwnGeoidUnlessTheSiteHasOne) {
  tSiteTransformationParameters calibration;
  calibration.SetOrigin(4'000'000, 100'000, 4'800'000);
  calibration.m_TranslationZ = 2.5;
  calibration.m_RotationX = 1e-6;
  tDirectSiteCalibrationRecord site(tSiteRecordData{.m_Identity = UserIdentity("Direct")}, calibration);
  tCsibBuilder builder(&site, nullptr, nullptr, kUnset, kFolder);
  const geodesy::tCsibDefinition& definition = builder.GetDefinition();
  EXPECT_EQ(definition.datum.method, DatumMethod::None);
  EXPECT_EQ(definition.projection.kind, ProjectionKind::DirectCalibration);
  // The calibration serves twice, as projection and as geoid, so its vertical translation of 2.5
  // turns up in the geoid part as well. A separation set on the site takes the geoid's place
  // further down.
  EXPECT_EQ(definition.geoid.method, GeoidMethod::SiteCalibrated);
  EXPECT_EQ(definition.geoid.calibration.helmert.translation.z, 2.5);

  site.SetGeoidSeparation(30);
  EXPECT_EQ(tCsibBuilder(&site, nullptr, nullptr, kUnset, kFolder).GetDefinition().geoid.method, GeoidMethod::Constant);
}

TEST(CsibBuilderTest, ZoneBasedSitesCarryTheirAdjustmentsExceptOnTheGeographicZone) {
  SmallDatabase small;
  tSiteAdjustmentParameters adjustment;
  adjustment.m_TranslationNorth = 1.5;
  // The geoid's grid file is not there to be opened.
  small.zone->SetGeoid(nullptr);
  tZoneBasedSiteRecord site(tSiteRecordData{.m_Identity = UserIdentity("Site")}, small.zone, true, adjustment);
  tCsibBuilder builder(&site, nullptr, nullptr, kUnset, kFolder);
  ASSERT_TRUE(builder.GetDefinition().horizontalAdjustment);
  EXPECT_EQ(builder.GetDefinition().horizontalAdjustment->translation.northing, 1.5);
  // Only a horizontal value was set in the adjustment, and the definition then has no vertical
  // part at all instead of one filled with zeros.
  EXPECT_FALSE(builder.GetDefinition().verticalAdjustment);
  EXPECT_TRUE(builder.CreateSystemBlock());

  tLatLongZoneRecord geographic(
      tZoneIdentity{.m_Identity = UserIdentity("LL"), .m_ZoneGroup = small.group, .m_Datum = small.datum});
  // The site keeps its adjustment, but a geographic zone has no projected plane to shift, so the
  // builder leaves the adjustment out.
  site.SetZone(&geographic);
  tCsibBuilder onGeographic(&site, nullptr, nullptr, kUnset, kFolder);
  EXPECT_EQ(onGeographic.GetDefinition().projection.kind, ProjectionKind::None);
  EXPECT_FALSE(onGeographic.GetDefinition().horizontalAdjustment);
}

TEST(CsibBuilderTest, WithoutTheGeoidLeavesTheSystemAsItWas) {
  SmallDatabase small;
  tCsibBuilder builder(small.zone, nullptr, small.geoid, 12.5, kFolder);
  tAziParameters feet;
  feet.SetHorizontalUnit(1);
  const auto withGeoid = builder.CreateSystemBlock(&feet);
  const auto without = builder.CreateSystemBlockWithoutGeoid(&feet);
  ASSERT_TRUE(withGeoid && without);
  EXPECT_NE(*withGeoid, *without);
  // Read after the block without a geoid was made: that call may set the geoid aside only for its
  // own block, or later blocks from the same builder would lose the separation and the name.
  EXPECT_EQ(builder.GetDefinition().geoid.method, GeoidMethod::Constant);
  EXPECT_EQ(builder.GetDefinition()[geodesy::Item::GeoidModel].name, "Geoid");
  // A grid that cannot be found gives no block.
  EXPECT_FALSE(tCsibBuilder(small.zone, nullptr, nullptr, kUnset, kFolder).CreateSystemBlock());
}

TEST(RecordsFromBlockTest, ABlockFindsTheRecordsItWasMadeFrom) {
  SmallDatabase small;
  small.geoid->SetFileName({});
  small.zone->SetGeoid(nullptr);
  small.zone->SetHidden(true);
  small.ellipsoid->SetHidden(true);
  const QByteArray block = BlockOf(*small.zone);
  QByteArray key;
  EXPECT_EQ(FindOrAddRecordFromBlock(block, kFolder, small.database, tBlockRecordKind::Zone, true, key),
            tBlockMatch::Found);
  EXPECT_EQ(key, small.zone->GetKey());
  // A match also brings hidden records back into view, both the zone itself and the ellipsoid its
  // datum stands on.
  EXPECT_FALSE(small.zone->IsHidden());
  EXPECT_FALSE(small.ellipsoid->IsHidden());
  EXPECT_EQ(FindOrAddRecordFromBlock(block, kFolder, small.database, tBlockRecordKind::Datum, true, key),
            tBlockMatch::Found);
  EXPECT_EQ(key, small.datum->GetKey());
  EXPECT_EQ(FindOrAddRecordFromBlock(block, kFolder, small.database, tBlockRecordKind::Geoid, true, key),
            tBlockMatch::Found);
  // A system without a geoid counts as found and leaves the key empty, so callers cannot take the
  // match code as proof of a key.
  EXPECT_TRUE(key.isEmpty());
  // Still the ellipsoid, datum, geoid, group and zone: the three lookups added nothing.
  EXPECT_EQ(small.database.GetRecordCount(), 5);
}

TEST(RecordsFromBlockTest, AFolderNamedWithLettersBeyondWesternFindsItsGridFiles) {
  const QTemporaryDir home;
  const QString folder = home.path() + "/jürgen/geodata";
  ASSERT_TRUE(QDir().mkpath(folder));
  geodesy::GridHeader header{.south = 0.5,
                             .north = 1.5,
                             .west = -0.5,
                             .east = 0.5,
                             .rowSpacing = 1,
                             .columnSpacing = 1,
                             .rows = 2,
                             .columns = 2};
  header.SetName("Geoid");
  // One value for each node: from 0.5 to 1.5 in steps of 1 there are two rows, and likewise two
  // columns, so 2 * 2 = 4.
  const std::vector<float> separations(4, 40);
  const auto image = geodesy::MakeGridImage(header, separations);
  QFile grid(folder + "/geoid.ggf");
  ASSERT_TRUE(grid.open(QIODevice::WriteOnly));
  ASSERT_EQ(grid.write(reinterpret_cast<const char*>(image.data()), static_cast<qint64>(image.size())),
            static_cast<qint64>(image.size()));
  // Closing writes out what is still buffered; the builder opens the same file next and might
  // otherwise find it incomplete.
  grid.close();

  SmallDatabase small;
  const auto block = tCsibBuilder(small.zone, nullptr, nullptr, kUnset, folder).CreateSystemBlock();
  ASSERT_TRUE(block);
  QByteArray key;
  EXPECT_EQ(FindOrAddRecordFromBlock(*block, folder, small.database, tBlockRecordKind::Geoid, true, key),
            tBlockMatch::Found);
  EXPECT_EQ(key, small.geoid->GetKey());
  // A folder name that the file system cannot hold is refused, not looked for under another name.
  const QString broken = folder + QChar(0xD800);
  // 0xD800 is one half of a surrogate pair and no character by itself, so the folder name has no
  // valid encoding.
  EXPECT_EQ(FindOrAddRecordFromBlock(*block, broken, small.database, tBlockRecordKind::Geoid, true, key),
            tBlockMatch::Unsupported);
}

TEST(RecordsFromBlockTest, ZonesOfOtherValuesOrUnknownGroupsAreRefused) {
  SmallDatabase small;
  small.zone->SetGeoid(nullptr);
  const QByteArray block = BlockOf(*small.zone);
  // Changed after the block was made, so the block still says 0.9996: the same zone with another
  // value is a conflict, not a match.
  small.zone->m_ScaleFactor = 0.9999;
  QByteArray key;
  EXPECT_EQ(FindOrAddRecordFromBlock(block, kFolder, small.database, tBlockRecordKind::Zone, true, key),
            tBlockMatch::Conflict);
  small.group->SetExportName("Renamed");
  // The scale still differs, yet the missing group is what gets reported, so the group is looked
  // up before the zone's values are compared. The empty folder in the next call is refused earlier
  // still.
  EXPECT_EQ(FindOrAddRecordFromBlock(block, kFolder, small.database, tBlockRecordKind::Zone, true, key),
            tBlockMatch::NoZoneGroup);
  EXPECT_EQ(FindOrAddRecordFromBlock(block, {}, small.database, tBlockRecordKind::Zone, true, key),
            tBlockMatch::Unsupported);
  EXPECT_EQ(FindOrAddRecordFromBlock("not a block", kFolder, small.database, tBlockRecordKind::Zone, true, key),
            tBlockMatch::CannotOpen);
}

TEST(RecordsFromBlockTest, NewRecordsAreAddedAndStrictnessGoesByExportName) {
  SmallDatabase source;
  source.datum->SetTranslation({0, 0, 0});
  const QByteArray block = BlockOf(*source.datum, nullptr, nullptr, 7.25);

  tGeolibDatabase target;
  auto* renamed = static_cast<tEllipsoidRecord*>(
      target.AddRecord(std::make_unique<tEllipsoidRecord>(UserIdentity("Bessel 1841"), 6377397.155, 6356078.963)));
  QByteArray key;
  // The target has an ellipsoid with the right axes under another export name. The strict lookup
  // refuses it, while the lookup with false below accepts it and puts the new datum on that
  // ellipsoid.
  EXPECT_EQ(FindOrAddRecordFromBlock(block, kFolder, target, tBlockRecordKind::Datum, true, key),
            tBlockMatch::NoEllipsoid);
  ASSERT_EQ(FindOrAddRecordFromBlock(block, kFolder, target, tBlockRecordKind::Datum, false, key), tBlockMatch::Found);
  // Zero shifts on another ellipsoid than WGS 84 are a transformation still.
  auto* added = RecordAs<tMolodenskyRecord>(target.FindByKey(key));
  ASSERT_TRUE(added);
  EXPECT_EQ(added->GetEllipsoid(), renamed);
  // A datum made from a block points towards WGS 84, the direction in which definitions hold their
  // shift.
  EXPECT_EQ(added->GetDirection(), tMolodenskyRecord::kLocalToWgs84);

  EXPECT_EQ(FindOrAddRecordFromBlock(block, kFolder, target, tBlockRecordKind::Geoid, false, key), tBlockMatch::Found);
  // A constant separation is answered with a key made from its value and needs no record, so the
  // count stays at two, the ellipsoid and the added datum.
  EXPECT_EQ(key, SeparationKey(7.25));
  EXPECT_EQ(target.GetRecordCount(), 2);
}

TEST(RecordsFromBlockTest, SitesAreFoundOnTheirZoneOrAdded) {
  SmallDatabase small;
  small.zone->SetGeoid(nullptr);
  tSiteAdjustmentParameters adjustment;
  adjustment.m_OriginNorth = 5'000'000;
  adjustment.m_TranslationEast = 0.25;
  adjustment.m_Rotation = 1e-5;
  auto* site = small.Add(std::make_unique<tZoneBasedSiteRecord>(tSiteRecordData{.m_Identity = UserIdentity("Site")},
                                                                small.zone, true, adjustment));
  const QByteArray block = BlockOf(*site);
  QByteArray key;
  ASSERT_EQ(FindOrAddRecordFromBlock(block, kFolder, small.database, tBlockRecordKind::Site, true, key),
            tBlockMatch::Found);
  EXPECT_EQ(key, site->GetKey());

  // Into a database that has the zone but not the site, the site is added on that zone.
  site->SetExportName("Elsewhere");
  // Both names have to change, so that neither leads from the block's "Site" back to the old
  // record.
  site->SetName("Elsewhere");
  ASSERT_EQ(FindOrAddRecordFromBlock(block, kFolder, small.database, tBlockRecordKind::Site, true, key),
            tBlockMatch::Found);
  const auto* added = RecordAs<tZoneBasedSiteRecord>(small.database.FindByKey(key));
  ASSERT_TRUE(added);
  EXPECT_NE(added, site);
  EXPECT_EQ(added->GetZone(), small.zone);
  EXPECT_TRUE(added->GetGeoidFromZone());
  EXPECT_TRUE(added->m_Adjustment.IsEqual(adjustment));

  small.zone->m_FalseEasting = 400000;
  // The site's zone no longer has the block's false easting. No second zone is made for the site;
  // the lookup stops and reports that the zone is missing.
  EXPECT_EQ(FindOrAddRecordFromBlock(block, kFolder, small.database, tBlockRecordKind::Site, true, key),
            tBlockMatch::NoZone);
}

TEST(RecordsFromBlockTest, ADirectCalibrationIsItsOwnGeoid) {
  tGeolibDatabase database;
  database.AddRecord(
      std::make_unique<tEllipsoidRecord>(UserIdentity("World Geodetic System 1984"), 6378137, 6356752.3142));
  tSiteTransformationParameters calibration;
  calibration.SetOrigin(4'000'000, 100'000, 4'800'000);
  calibration.m_TranslationZ = 2.5;
  const tDirectSiteCalibrationRecord site(tSiteRecordData{.m_Identity = UserIdentity("Direct")}, calibration);
  QByteArray key;
  // Neither a zone nor a datum is in this database: the ellipsoid alone is enough for a direct
  // calibration.
  ASSERT_EQ(FindOrAddRecordFromBlock(BlockOf(site), kFolder, database, tBlockRecordKind::Site, true, key),
            tBlockMatch::Found);
  const auto* added = RecordAs<tDirectSiteCalibrationRecord>(database.FindByKey(key));
  ASSERT_TRUE(added);
  EXPECT_TRUE(added->GetTransformation().IsEqual(calibration));
  // The geoid part of the block came from the calibration itself, so the site gets no link to a
  // geoid record.
  EXPECT_EQ(added->GetGeoid(), nullptr);
}

}  // namespace
}  // namespace cscore
