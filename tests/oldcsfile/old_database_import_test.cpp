/*
 * Checks how old records become a linked Database: indexes turn into shared objects, taken names
 * get a number, and records that cannot be used are left out without stopping the rest. Each test
 * starts from Base, adds records behind it and passes the whole to Import, which hands back both
 * the result and the database, because an import that reports a problem can still have filled it.
 * References are checked by comparing pointers, so an equal copy would not pass. The last test
 * goes through a real file to cover the path, the time and files that cannot be read.
 */
#include "oldcsfile/old_database_import.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace oldcsfile {
namespace {

using namespace components;

// Takes the export name separately and as raw bytes, so that tests can give clashing names, empty
// ones and bytes beyond ASCII.
OldRecord Named(const QString& name, QByteArray exportName, decltype(OldRecord::body) body) {
  OldRecord record;
  record.name = name;
  record.exportName = std::move(exportName);
  record.body = std::move(body);
  return record;
}

Datum DatumOn(std::int32_t ellipsoid, Datum::Kind kind = Datum::Kind::NoTransformation) {
  Datum datum;
  datum.kind = kind;
  datum.ellipsoid = ellipsoid;
  return datum;
}

// Without a geoid argument the zone keeps the default reference, and no geoid is made for it: the
// second name test relies on records and names alone.
Zone TransverseMercator(std::int32_t datum, std::int32_t group, GeoidReference geoid = {}) {
  Zone zone;
  zone.projection = "TransverseMercator";
  zone.datum = datum;
  zone.zoneGroup = group;
  zone.geoid = geoid;
  zone.values = {{"Central Longitude", 0.15}, {"False Easting", 500000.0}, {"Scale Factor", 0.9996}};
  return zone;
}

/// Ellipsoid 0, datum 1, group 2, then what the test adds.
OldDatabase Base() {
  // Three records, so the first one a test adds has index 3. The numbers in the tests count from
  // there.
  OldDatabase file;
  file.upgradeLevel = 3;
  file.records.emplace_back(Named("WGS 1984", "WGS84", Ellipsoid{6378137.0, 6356752.314245}));
  file.records.emplace_back(Named("Local", "LOCAL", DatumOn(0, Datum::Kind::Molodensky)));
  file.records.emplace_back(Named("Group", "GROUP", ZoneGroup{}));
  return file;
}

struct Imported {
  Result result;
  std::shared_ptr<Database> database;
};

Imported Import(const OldDatabase& file) {
  auto database = std::make_shared<Database>();
  // The database is returned whatever the result, so that tests can look at what was kept beside a
  // result such as RecordsDropped.
  const Result result = ImportOldDatabase(file, *database);
  return {result, database};
}

QStringList Names(const RecordList& list) {
  QStringList names;
  // Joins name and short name, as in "Zone|Z", so one comparison covers both and the order. A
  // missing short name leaves the bar at the end.
  for (const auto& record : list.GetItems()) names << record->GetName() + "|" + record->GetShortName();
  return names;
}

TEST(OldDatabaseImportTest, EveryReferenceIsRestored) {
  OldDatabase file = Base();
  Datum seven = DatumOn(0, Datum::Kind::SevenParameter);
  seven.reversed = true;
  seven.values = {1, 2, 3, 1e-5, 2e-5, 3e-5, 1.00001};
  file.records.emplace_back(Named("Seven", "SEVEN", seven));                   // 3
  file.records.emplace_back(Named("Geoid", "GEOID", GeoidGrid{"world.ggf"}));  // 4
  Zone zone = TransverseMercator(1, 2, {4, kNone});
  zone.units = {1, 7, 1, 0, 1, 2, 1};
  file.records.emplace_back(Named("Zone", "ZONE", zone));  // 5
  ZoneBasedSite site;
  // Not the zone's datum, which is 1. The check further down expects the site to keep this one.
  site.datum = 3;
  site.zone = 5;
  // The site names no geoid of its own and must end up with the very object its zone uses, geoid
  // 4.
  site.geoidFromZone = true;
  site.horizontal = {10, 20, 1, 2, 0.001, 1.0001};
  file.records.emplace_back(Named("Site", "SITE", site));  // 6

  const auto [result, database] = Import(file);
  ASSERT_EQ(result, Result::Ok);
  EXPECT_EQ(database->GetUpgradeLevel(), 3);

  const auto local = RecordAs<MolodenskyDatumRecord>(database->GetDatumList().GetItem("Local"));
  ASSERT_TRUE(local);
  // Compares pointers: the datum must share the ellipsoid in the list and not hold an equal one.
  EXPECT_EQ(local->GetEllipsoid(), database->GetEllipsoidList().GetItem("WGS 1984"));

  const auto reversed = RecordAs<SevenParameterDatumRecord>(database->GetDatumList().GetItem("Seven"));
  ASSERT_TRUE(reversed);
  EXPECT_EQ(reversed->GetDirection(), DatumDirection::Wgs84ToLocal);
  // The file's numbers hold for the way from local to WGS 84, while the record itself is kept the
  // other way round. Asking for the first direction has to give them back, up to rounding.
  const geodesy::SevenParameters stored = reversed->GetParameters(DatumDirection::LocalToWgs84);
  EXPECT_NEAR(stored.translation.x, 1, 1e-9);
  EXPECT_NEAR(stored.rotation.z, 3e-5, 1e-12);
  EXPECT_NEAR(stored.scale, 1.00001, 1e-12);

  const auto group = RecordAs<ZoneGroupRecord>(database->GetZoneGroupList().GetItem("Group"));
  ASSERT_TRUE(group);
  const auto stored_zone = RecordAs<ZoneRecord>(group->GetZones().GetItem("Zone"));
  ASSERT_TRUE(stored_zone);
  EXPECT_EQ(stored_zone->GetDatum(), local);
  EXPECT_EQ(stored_zone->GetGeoid(), database->GetGeoidList().GetItem("Geoid"));
  EXPECT_EQ(stored_zone->GetParameters().GetParameter("False Easting")->GetNumber(), 500000.0);
  EXPECT_EQ(stored_zone->GetDisplaySettings().verticalUnit, LengthUnit::UsSurveyFoot);

  const auto stored_site = RecordAs<ZoneBasedSiteRecord>(database->GetSiteList().GetItem("Site"));
  ASSERT_TRUE(stored_site);
  EXPECT_EQ(stored_site->GetZone(), stored_zone);
  EXPECT_EQ(stored_site->GetDatum(), reversed);
  EXPECT_EQ(stored_site->GetGeoid(), stored_zone->GetGeoid());
  EXPECT_TRUE(stored_site->GetDisplaySettings().southAzimuth);  // the grid's orientation is the zone's
  EXPECT_TRUE(stored_site->GetDisplaySettings().westGrid);
  ASSERT_TRUE(stored_site->GetHorizontalAdjustment());
  EXPECT_EQ(stored_site->GetHorizontalAdjustment()->scale, 1.0001);
  // The site sets no vertical values, and that must come out as no adjustment instead of one made
  // of zeros.
  EXPECT_FALSE(stored_site->GetVerticalAdjustment());
}

TEST(OldDatabaseImportTest, AZoneBasedSiteKeepsItsLlhAdjustmentHorizontalAdjustmentAndGroundSettings) {
  OldDatabase file = Base();
  file.records.emplace_back(Named("Zone", "ZONE", TransverseMercator(1, 2)));  // 3
  ZoneBasedSite site;
  site.zone = 3;
  site.projectionAdjustment = std::array<double, 7>{1.5, -2.5, 3.5, 1e-6, 2e-6, 3e-6, 1.000004};
  site.horizontal = {10, 20, 0.001, 1, 2, 1.0001};
  site.extension = std::array<double, 6>{1.00002, 300, 400, 0.8, 0.1, 55};
  site.extensionFlags = {true, true};
  file.records.emplace_back(Named("Site", "SITE", site));  // 4
  // Shares the ground values with the first site, so any difference between the two results comes
  // from the missing LLH adjustment and the first flag.
  ZoneBasedSite withoutLocation = site;
  withoutLocation.projectionAdjustment.reset();
  // The second flag still asks for a computed scale. It must be ignored when the first says that
  // there is no location.
  withoutLocation.extensionFlags = {false, true};
  file.records.emplace_back(Named("Plain", "PLAIN", withoutLocation));  // 5

  const auto [result, database] = Import(file);
  ASSERT_EQ(result, Result::Ok);
  const auto stored = RecordAs<ZoneBasedSiteRecord>(database->GetSiteList().GetItem("Site"));
  ASSERT_TRUE(stored);
  // The seven numbers are three translations, three rotations and the scale, in that order.
  EXPECT_EQ(stored->GetLlhAdjustment(), (geodesy::SevenParameters{{1.5, -2.5, 3.5}, {1e-6, 2e-6, 3e-6}, 1.000004}));
  ASSERT_TRUE(stored->GetHorizontalAdjustment());
  const geodesy::HorizontalAdjustment& horizontal = *stored->GetHorizontalAdjustment();
  // The order in the file is origin, rotation, translation, scale: the rotation 0.001 stands at
  // position 2, between the two points.
  EXPECT_EQ(horizontal.origin, (geodesy::GridPoint{10, 20}));
  EXPECT_EQ(horizontal.rotation, 0.001);
  EXPECT_EQ(horizontal.translation, (geodesy::GridPoint{1, 2}));
  EXPECT_EQ(horizontal.scale, 1.0001);
  const geodesy::GroundSetup& ground = stored->GetGroundSetup();
  // The extension holds the scale, the offset (300, 400), latitude and longitude (0.8, 0.1) and
  // the height 55.
  EXPECT_EQ(ground.scale, 1.00002);
  EXPECT_EQ(ground.offset, (geodesy::GridPoint{300, 400}));
  EXPECT_EQ(ground.projectPoint, (geodesy::LatLon{0.8, 0.1}));
  EXPECT_EQ(ground.projectHeight, 55);
  EXPECT_TRUE(ground.scaleIsComputed);

  const auto plain = RecordAs<ZoneBasedSiteRecord>(database->GetSiteList().GetItem("Plain"));
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->GetLlhAdjustment());
  // The stored scale is used even without a location. Only the point and the mark for computing
  // are dropped.
  EXPECT_EQ(plain->GetGroundSetup().scale, 1.00002);
  EXPECT_FALSE(plain->GetGroundSetup().projectPoint);
  EXPECT_FALSE(plain->GetGroundSetup().scaleIsComputed);  // without a location there is nothing to compute it from
}

TEST(OldDatabaseImportTest, NamesThatAreTakenGetANumber) {
  OldDatabase file = Base();
  file.records.emplace_back(Named("WGS 1984", "WGS84", Ellipsoid{6378137.0, 6356752.314245}));
  // The name is free, but the export name is taken, because case does not count. One number is
  // used for both: 1 is gone with "WGS84 (1)", so the record becomes "Other (2)" as well.
  file.records.emplace_back(Named("Other", "wgs84", Ellipsoid{6378137.0, 6356752.314245}));
  file.records.emplace_back(Named("Zone", "Z", TransverseMercator(1, 2)));
  // "zone" clashes with "Zone" in the same group. The empty export name gets no number, so it
  // stays empty.
  file.records.emplace_back(Named("zone", "", TransverseMercator(1, 2)));

  const auto [result, database] = Import(file);
  ASSERT_EQ(result, Result::Ok);
  EXPECT_EQ(Names(database->GetEllipsoidList()), QStringList({"WGS 1984|WGS84", "WGS 1984 (1)|WGS84 (1)",
                                                              "Other (2)|wgs84 (2)"}));  // " (1)" is taken by then
  const auto group = RecordAs<ZoneGroupRecord>(database->GetZoneGroupList().GetItem("Group"));
  EXPECT_EQ(Names(group->GetZones()), QStringList({"Zone|Z", "zone (1)|"}));
}

TEST(OldDatabaseImportTest, EachInlineSeparationGetsAGeoidOfItsOwn) {
  OldDatabase file = Base();
  // Both zones have the same separation of 12.5 on purpose, to show that equal values are not
  // merged into one geoid.
  file.records.emplace_back(Named("One", "ONE", TransverseMercator(1, 2, {-1, 12.5})));
  file.records.emplace_back(Named("Two", "TWO", TransverseMercator(1, 2, {-1, 12.5})));

  const auto [result, database] = Import(file);
  ASSERT_EQ(result, Result::Ok);
  // The numbering starts at 0 here, unlike the one for taken names, and these geoids have no short
  // name.
  EXPECT_EQ(Names(database->GetGeoidList()), QStringList({"Constant Separation 0|", "Constant Separation 1|"}));
  const auto group = RecordAs<ZoneGroupRecord>(database->GetZoneGroupList().GetItem("Group"));
  const auto geoid =
      RecordAs<ConstantSeparationGeoidRecord>(RecordAs<ZoneRecord>(group->GetZones().GetItem("Two"))->GetGeoid());
  ASSERT_TRUE(geoid);
  EXPECT_EQ(geoid->GetName(), "Constant Separation 1");
  EXPECT_EQ(geoid->GetSeparation(), 12.5);
}

TEST(OldDatabaseImportTest, RecordsWhoseReferencesAreGoneAreLeftOut) {
  OldDatabase file = Base();
  Zone unknown = TransverseMercator(1, 2);
  // A parameter the projection does not know is enough for the zone to be refused.
  unknown.values.push_back({"No Such Parameter", 1.0});
  file.records.emplace_back(Named("Refused", "REFUSED", unknown));             // 3: the database refuses it
  file.records.emplace_back(Named("On nothing", "NOTHING", DatumOn(3)));       // 4
  file.records.emplace_back(Named("Zone", "ZONE", TransverseMercator(4, 2)));  // 5: on the datum that goes
  ZoneBasedSite site;
  // The last link of the chain: record 3 is refused, datum 4 needs 3, zone 5 needs 4 and this site
  // needs 5. Each must go, because what it refers to is gone.
  site.zone = 5;
  file.records.emplace_back(Named("Site", "SITE", site));
  file.records.emplace_back(Named("Kept", "KEPT", TransverseMercator(1, 2)));

  const auto [result, database] = Import(file);
  EXPECT_EQ(result, Result::RecordsDropped);
  EXPECT_EQ(Names(database->GetDatumList()), QStringList({"Local|LOCAL"}));
  EXPECT_EQ(database->GetSiteList().GetCount(), 0);
  const auto group = RecordAs<ZoneGroupRecord>(database->GetZoneGroupList().GetItem("Group"));
  // The record after the dropped ones still comes in with its references intact, so leaving
  // records out does not shift the indexes of the file.
  EXPECT_EQ(Names(group->GetZones()), QStringList({"Kept|KEPT"}));
}

TEST(OldDatabaseImportTest, AZoneThatCannotProjectIsLeftOut) {
  struct Case {
    const char* parameter;
    double value;
  };
  // NaN needs a case of its own: every ordered comparison with it is false, so a test such as
  // "scale <= 0" would let it through.
  const Case cases[] = {{"Scale Factor", 0},
                        {"Scale Factor", -1},
                        {"Scale Factor", std::numeric_limits<double>::quiet_NaN()},
                        {"False Easting", std::numeric_limits<double>::infinity()}};
  for (const Case& each : cases) {
    OldDatabase file = Base();
    Zone damaged = TransverseMercator(1, 2);
    // Added behind the sound value of the same name, so the list holds the parameter twice, for
    // example 0.9996 and then 0.
    damaged.values.push_back({each.parameter, each.value});
    file.records.emplace_back(Named("Damaged", "DAMAGED", damaged));
    file.records.emplace_back(Named("Kept", "KEPT", TransverseMercator(1, 2)));

    const auto [result, database] = Import(file);
    EXPECT_EQ(result, Result::RecordsDropped) << each.parameter << " " << each.value;
    const auto group = RecordAs<ZoneGroupRecord>(database->GetZoneGroupList().GetItem("Group"));
    ASSERT_TRUE(group);
    EXPECT_EQ(Names(group->GetZones()), QStringList({"Kept|KEPT"})) << each.parameter << " " << each.value;
  }
}

TEST(OldDatabaseImportTest, ASiteThatPutsEveryPointInOnePlaceOrHoldsNoNumberIsLeftOut) {
  struct Case {
    const char* change;
    std::function<void(ZoneBasedSite&)> apply;
  };
  // Each change spoils one part of a site that is otherwise sound. With a scale of 0 all points
  // fall together and the way back cannot be computed.
  const Case cases[] = {
      {"adjustment scale 0", [](ZoneBasedSite& site) { site.horizontal = {0, 0, 0, 0, 0, 0}; }},
      {"ground scale 0",
       [](ZoneBasedSite& site) {
         // The first number is the ground scale. The location and the height are ordinary values,
         // so the scale alone is at fault.
         site.extension = {{0, 0, 0, 0.8, 0.2, 100}};
       }},
      {"LLH adjustment scale 0",
       [](ZoneBasedSite& site) {
         site.projectionAdjustment = {{0, 0, 0, 0, 0, 0, 0}};
       }},
      {"a slope that is no number",
       [](ZoneBasedSite& site) {
         // The fourth value is NaN and the others are plain numbers.
         site.vertical = {0, 0, 1, std::numeric_limits<double>::quiet_NaN(), 0};
       }},
  };
  for (const Case& each : cases) {
    OldDatabase file = Base();
    file.records.emplace_back(Named("Zone", "ZONE", TransverseMercator(1, 2)));  // 3
    ZoneBasedSite damaged;
    damaged.datum = 1;
    damaged.zone = 3;
    each.apply(damaged);
    file.records.emplace_back(Named("Damaged", "DAMAGED", damaged));
    ZoneBasedSite kept;
    kept.datum = 1;
    kept.zone = 3;
    // The sound site has an extension too, with a scale of 1.0001. This shows that the scale of 0
    // is the reason for leaving a site out, not the extension as such.
    kept.extension = {{1.0001, 0, 0, 0.8, 0.2, 100}};
    file.records.emplace_back(Named("Kept", "KEPT", kept));

    const auto [result, database] = Import(file);
    EXPECT_EQ(result, Result::RecordsDropped) << each.change;
    EXPECT_EQ(Names(database->GetSiteList()), QStringList({"Kept|KEPT"})) << each.change;
  }
}

TEST(OldDatabaseImportTest, WhatTheImportReports) {
  const auto withRecord = [](OldRecord record) {
    OldDatabase file = Base();
    file.records.emplace_back(std::move(record));
    return file;
  };
  struct Case {
    const char* what;
    OldDatabase file;
    Result expected;
  };
  OldDatabase latLong = Base();
  // An empty entry is how a record that was skipped in reading appears. It keeps its place, so the
  // indexes behind it stay right.
  latLong.records.emplace_back(std::nullopt);
  // The indexes -1 and 40 do not lie in a file of four records, which makes the file damaged. That
  // is more serious than a reference to a record that was dropped. The ellipsoid's result comes
  // from the components' own codes, hence the cast.
  const std::vector<Case> cases = {
      {"a zone without a group", withRecord(Named("Z", "Z", TransverseMercator(1, -1))), Result::Damaged},
      {"a datum index beyond the file", withRecord(Named("Z", "Z", TransverseMercator(40, 2))), Result::Damaged},
      {"an ellipsoid that gives none", withRecord(Named("E", "E", Ellipsoid{-1.0, 0.0})),
       static_cast<Result>(ResultCode::InvalidValue)},
      {"a skipped latitude/longitude zone", latLong, Result::LatLongZonesSkipped},
  };
  for (const Case& each : cases) {
    EXPECT_EQ(Import(each.file).result, each.expected) << each.what;
  }
}

TEST(OldDatabaseImportTest, ExportNamesAreReadInTheWesternCodePage) {
  OldDatabase file = Base();
  // The byte E9 is é in this code page. Read as UTF-8 it would be an incomplete character.
  file.records.emplace_back(Named("Accent", "CAF\xE9", GeoidGrid{"a.ggf"}));
  const Imported accepted = Import(file);
  EXPECT_EQ(accepted.result, Result::Ok);
  EXPECT_EQ(accepted.database->GetGeoidList().GetItem("Accent")->GetShortName(), QString::fromUtf8("CAF\u00E9"));

  // 0x81 is no character of the code page: every byte beyond ASCII of that name becomes "?".
  file.records.emplace_back(Named("Unknown", "X\x81Y\xE9", GeoidGrid{"b.ggf"}));
  const Imported replaced = Import(file);
  EXPECT_EQ(replaced.result, Result::ExportNamesReplaced);
  EXPECT_EQ(replaced.database->GetGeoidList().GetItem("Unknown")->GetShortName(), "X?Y?");
}

TEST(OldDatabaseImportTest, AFileComesInWithItsPathAndTime) {
  QTemporaryDir folder;
  const QString path = folder.filePath("old.dat");
  QByteArray bytes;
  OldDatabase file = Base();
  file.records.emplace_back(Named("Zone", "ZONE", TransverseMercator(1, 2)));
  ASSERT_TRUE(WriteOldDatabase(file, bytes));
  QFile out(path);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(bytes);
  // Closing writes out what is still buffered. The import must see the whole file, and its time
  // must not change before the comparison below.
  out.close();

  std::shared_ptr<Database> database;
  ASSERT_EQ(ImportOldDatabase(path, database), Result::Ok);
  ASSERT_TRUE(database);
  EXPECT_EQ(database->GetSourceFile(), path);
  EXPECT_EQ(database->GetFileTime(), QFileInfo(path).lastModified());
  EXPECT_EQ(database->GetZoneGroupList().GetCount(), 1);

  EXPECT_EQ(ImportOldDatabase(folder.filePath("missing.dat"), database), Result::FileUnreadable);
  // The pointer still held the database of the first import. A failure has to clear it, so that a
  // caller cannot take old data for the new file's.
  EXPECT_FALSE(database);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
  // These 53 characters are more than the 42 of a header, so the file is refused for its text and
  // not for its length.
  out.write("not an old database at all, but long enough to be one");
  out.close();
  EXPECT_EQ(ImportOldDatabase(path, database), Result::NotADatabase);
}

}  // namespace
}  // namespace oldcsfile
