/*
 * Checks that a database brought in from the old format goes back out with the same records,
 * positions and values. Sample builds old records by hand, Imported turns them into a Database,
 * and the export tests write that out again, several of them after changing what a site refers to.
 * Old records refer to one another by their position in the list, so an extra record shifts the
 * indexes of those behind it, and the expected numbers follow from the expected list of names. The
 * last test takes the same route through the component interfaces, which are found through the
 * registry.
 */
#include "oldcsfile/old_database_export.h"

#include <gtest/gtest.h>

#include <QFile>

#include "components/database/geoid_records.h"
#include "components/database/site_records.h"
#include "components/database/zone_records.h"
#include "oldcsfile/old_database_import.h"
#include "oldcsfile/old_file_support.h"
#include "platform/system/components.h"
#include "platform/system/registry.h"
#include "support/test_kit.h"

namespace oldcsfile {
namespace {

using namespace components;

OldRecord Named(const QString& name, decltype(OldRecord::body) body) {
  OldRecord record;
  record.name = name;
  record.exportName = name.toUpper().toLatin1();
  record.body = std::move(body);
  return record;
}

// The geoid is either an index with kNone as its separation, as in {3, kNone}, or the index -1
// with a constant separation, as in {-1, 25.0}.
Zone TransverseMercator(std::int32_t datum, std::int32_t group, GeoidReference geoid) {
  Zone zone;
  zone.projection = "TransverseMercator";
  zone.datum = datum;
  zone.zoneGroup = group;
  zone.geoid = geoid;
  zone.values = {{"Central Longitude", 0.15}, {"False Easting", 500000.0}, {"Scale Factor", 0.9996}};
  return zone;
}

/// Ellipsoid 0, Molodensky 1, reversed seven-parameter datum 2, geoid grid 3, group 4, a zone on the grid 5, a zone
/// with a constant separation of 25 m 6, a site on zone 5 with a datum of its own, and a direct calibration.
OldDatabase Sample() {
  // The order of the emplace_back calls is part of the data: each index below counts them from 0.
  // A record inserted in the middle would turn the later references to other records.
  OldDatabase file;
  file.upgradeLevel = 3;
  file.records.emplace_back(Named("WGS 1984", Ellipsoid{6378137.0, 6356752.314245}));
  Datum molodensky{.kind = Datum::Kind::Molodensky, .datumFlag = true, .ellipsoid = 0, .values = {1, 2, 3}};
  file.records.emplace_back(Named("Local", molodensky));
  Datum seven{.kind = Datum::Kind::SevenParameter,
              .ellipsoid = 0,
              .reversed = true,
              .values = {1, 2, 3, 1e-5, 2e-5, 3e-5, 1.00001}};
  file.records.emplace_back(Named("Seven", seven));
  file.records.emplace_back(Named("Geoid", GeoidGrid{"world.ggf"}));
  file.records.emplace_back(Named("Group", ZoneGroup{}));
  file.records.emplace_back(Named("Zone", TransverseMercator(1, 4, {3, kNone})));
  file.records.emplace_back(Named("Flat", TransverseMercator(1, 4, {-1, 25.0})));
  ZoneBasedSite site;
  // Zone 5 stands on datum 1, so a site datum of 2 shows whether the export keeps the site's own
  // datum apart from that of its zone.
  site.datum = 2;
  site.zone = 5;
  site.geoidFromZone = true;
  // The six values are origin (10, 20), rotation 0.001, translation (1, 2) and scale 1.0001. They
  // all differ, so a swapped pair shows up in the comparison.
  site.horizontal = {10, 20, 0.001, 1, 2, 1.0001};
  site.projectionAdjustment = std::array<double, 7>{1.5, -2.5, 3.5, 1e-6, 2e-6, 3e-6, 1.000004};
  site.extension = std::array<double, 6>{1.00002, 300, 400, 0.8, 0.1, 55};
  // The first flag says that the extension has a project location, the second that the ground
  // scale is computed. Both are set because the second has no effect without the first.
  site.extensionFlags = {true, true};
  file.records.emplace_back(Named("Quarry", site));
  DirectSiteCalibration direct;
  direct.geoid = {3, kNone};
  direct.values = {4e6, 1e5, 4.8e6, 1, 2, 3, 1e-6, 2e-6, 3e-6, 1.000002};
  file.records.emplace_back(Named("Direct", direct));
  return file;
}

// Accepts any result that does not count as a failure, so warnings pass. A failed import is
// recorded without ending the test, and the database is returned as far as it was filled.
std::shared_ptr<Database> Imported(const OldDatabase& file) {
  auto database = std::make_shared<Database>();
  EXPECT_FALSE(Failed(ImportOldDatabase(file, *database)));
  return database;
}

QStringList NamesOf(const OldDatabase& file) {
  QStringList names;
  for (const auto& record : file.records) names << (record ? record->name : QString("-"));
  return names;
}

// Returns a reference into the file's own record, so the file must outlive it. The first record of
// that name counts, and std::get throws if its body is of another type. For a missing name the
// failure is recorded and a default body returned, which is static so that the reference stays
// valid.
template <class Body>
const Body& BodyOf(const OldDatabase& file, const QString& name) {
  for (const auto& record : file.records) {
    if (record && record->name == name) return std::get<Body>(record->body);
  }
  ADD_FAILURE() << "no record " << name.toStdString();
  static const Body none{};
  return none;
}

TEST(OldDatabaseExportTest, AnEmptyDatabaseIsTheHeaderAndTheTerminator) {
  const auto database = std::make_shared<Database>();
  // The target already holds 16 bytes, so the size checked below also shows that the export
  // replaces a file and does not append to it.
  const QString path = test::WriteFile("empty.zcf", "earlier contents");
  ASSERT_EQ(ExportOldDatabase(path, *database), Result::Ok);
  // 42 bytes of header (22 of text, two 16-bit numbers and four 32-bit ones) and the 4 zero bytes
  // that end the records: 42 + 4 = 46.
  EXPECT_EQ(QFile(path).size(), 46);
  EXPECT_EQ(ExportOldDatabase(QString(), *database), Result::InvalidPointer);
}

TEST(OldDatabaseExportTest, AFileReadAndWrittenBackKeepsItsRecordsAndReferences) {
  const OldDatabase sample = Sample();
  const auto database = Imported(sample);
  OldDatabase exported;
  ASSERT_EQ(ExportOldDatabase(*database, exported), Result::Ok);
  // With the same names in the same order, the positions are those of the sample, which is why the
  // checks below can use its index numbers directly.
  EXPECT_EQ(NamesOf(exported),
            (QStringList{"WGS 1984", "Local", "Seven", "Geoid", "Group", "Zone", "Flat", "Quarry", "Direct"}));
  EXPECT_EQ(exported.upgradeLevel, 3);

  // A reversed datum's values come back as the file had them.
  const auto& seven = BodyOf<Datum>(exported, "Seven");
  const auto& sampleSeven = BodyOf<Datum>(sample, "Seven");
  EXPECT_TRUE(seven.reversed);
  // The values pass through the database's own form for a reversed datum, so they are compared
  // with a tolerance and not bit by bit.
  for (std::size_t k = 0; k < seven.values.size(); ++k) EXPECT_NEAR(seven.values[k], sampleSeven.values[k], 1e-12);
  EXPECT_TRUE(BodyOf<Datum>(exported, "Local").datumFlag);
  const auto& zone = BodyOf<Zone>(exported, "Zone");
  EXPECT_EQ(zone.datum, 1);
  EXPECT_EQ(zone.zoneGroup, 4);
  EXPECT_EQ(zone.geoid.index, 3);
  // A constant separation is no record of its own.
  const auto& flat = BodyOf<Zone>(exported, "Flat");
  // The import makes a geoid record out of this separation. The export has to fold it back into
  // the zone, or an extra geoid would appear in the list of names and move the group and the
  // zones.
  EXPECT_EQ(flat.geoid.index, -1);
  EXPECT_EQ(flat.geoid.separation, 25.0);
  const auto& site = BodyOf<ZoneBasedSite>(exported, "Quarry");
  EXPECT_EQ(site.zone, 5);
  EXPECT_EQ(site.datum, 2);
  // The adjustments and the ground settings go back where the file had them.
  const auto& sampleSite = BodyOf<ZoneBasedSite>(sample, "Quarry");
  EXPECT_EQ(site.horizontal, sampleSite.horizontal);
  EXPECT_EQ(site.projectionAdjustment, sampleSite.projectionAdjustment);
  EXPECT_EQ(site.extension, sampleSite.extension);
  EXPECT_EQ(site.extensionFlags, sampleSite.extensionFlags);
  EXPECT_EQ(BodyOf<DirectSiteCalibration>(exported, "Direct").values,
            BodyOf<DirectSiteCalibration>(sample, "Direct").values);

  // And the bytes read back as what was written.
  QByteArray bytes;
  ASSERT_TRUE(WriteOldDatabase(exported, bytes));
  OldDatabase read;
  ASSERT_EQ(ReadOldDatabase(bytes, read), Result::Ok);
  EXPECT_EQ(NamesOf(read), NamesOf(exported));
}

TEST(OldDatabaseExportTest, ASiteUsesTheDatabasesRecordWhenEqualAndElseACopyUnderTheNextFreeName) {
  const auto database = Imported(Sample());
  auto site = RecordAs<DirectCalibratedSiteRecord>(database->GetSiteList().GetItem("Direct"));
  ASSERT_TRUE(site);
  auto other = std::make_shared<GridGeoidRecord>();
  other->SetName("Geoid");
  other->SetShortName("GEOID");
  other->SetGridFile("other.ggf");
  // The site now holds a geoid that is in no list of the database. It shares its name with the
  // database's geoid 3 but names another grid file, so the two are not equal.
  site->SetGeoid(other);

  OldDatabase exported;
  ASSERT_EQ(ExportOldDatabase(*database, exported), Result::Ok);
  // The copy goes behind the geoids, at index 4. Everything after it moves up by one: the group
  // from 4 to 5, the zone from 5 to 6.
  EXPECT_EQ(NamesOf(exported), (QStringList{"WGS 1984", "Local", "Seven", "Geoid", "Geoid (1)", "Group", "Zone", "Flat",
                                            "Quarry", "Direct"}));
  EXPECT_EQ(BodyOf<GeoidGrid>(exported, "Geoid (1)").fileName, "other.ggf");
  // The number is added to the export name as well, so that one stays unique too.
  EXPECT_EQ(exported.records[4]->exportName, "GEOID (1)");
  EXPECT_EQ(BodyOf<DirectSiteCalibration>(exported, "Direct").geoid.index, 4);
  // The zone-based site's zone and datum equal the database's own and are not copied.
  EXPECT_EQ(BodyOf<ZoneBasedSite>(exported, "Quarry").zone, 6);
}

TEST(OldDatabaseExportTest, ASiteOnAChangedZoneTakesACopyOfTheZoneIntoTheGroupOfThatName) {
  const auto database = Imported(Sample());
  auto site = RecordAs<ZoneBasedSiteRecord>(database->GetSiteList().GetItem("Quarry"));
  ASSERT_TRUE(site && site->GetZone());
  // An imported site shares its zone object with the zone group. The change is made on a clone,
  // because otherwise the database's zone would change along with it and still be equal.
  auto changed = RecordAs<ZoneRecord>(site->GetZone()->Clone());
  ASSERT_FALSE(Failed(changed->GetParameters().GetParameter("False Easting")->SetNumber(400000.0)));
  site->SetZone(changed);

  OldDatabase exported;
  ASSERT_EQ(ExportOldDatabase(*database, exported), Result::Ok);
  // Zone copies follow the database's zones, so "Zone (1)" gets index 7, behind "Flat" at 6. The
  // indexes of the datums, the geoid and the group stay as they were.
  EXPECT_EQ(NamesOf(exported), (QStringList{"WGS 1984", "Local", "Seven", "Geoid", "Group", "Zone", "Flat", "Zone (1)",
                                            "Quarry", "Direct"}));
  const auto& copy = BodyOf<Zone>(exported, "Zone (1)");
  // The copy's group, datum and geoid are found among the records already there, so copying a zone
  // does not copy what it refers to.
  EXPECT_EQ(copy.zoneGroup, 4);
  EXPECT_EQ(copy.datum, 1);
  EXPECT_EQ(copy.geoid.index, 3);
  EXPECT_EQ(BodyOf<ZoneBasedSite>(exported, "Quarry").zone, 7);
  EXPECT_EQ(BodyOf<ZoneBasedSite>(exported, "Quarry").datum, 2);
}

TEST(OldDatabaseExportTest, ASiteThatFollowsItsZonesGeoidKeepsThatGeoidWhenTheDatabasesZoneHasAnother) {
  const auto database = Imported(Sample());
  auto site = RecordAs<ZoneBasedSiteRecord>(database->GetSiteList().GetItem("Quarry"));
  ASSERT_TRUE(site && site->GetFollowsZoneGeoid());
  auto zone = RecordAs<ZoneRecord>(site->GetZone()->Clone());
  auto other = std::make_shared<GridGeoidRecord>();
  other->SetName("Other");
  other->SetGridFile("other.ggf");
  // The geoid is the one thing that differs from the database's zone, and the site still follows
  // its zone for it.
  zone->SetGeoid(other);
  site->SetZone(zone);

  OldDatabase exported;
  ASSERT_EQ(ExportOldDatabase(*database, exported), Result::Ok);
  // There is no "Zone (1)" here: a zone that differs just in its geoid is not copied. The new
  // geoid takes index 4 instead, and the site refers to it itself.
  EXPECT_EQ(NamesOf(exported),
            (QStringList{"WGS 1984", "Local", "Seven", "Geoid", "Other", "Group", "Zone", "Flat", "Quarry", "Direct"}));
  const auto& written = BodyOf<ZoneBasedSite>(exported, "Quarry");
  EXPECT_EQ(written.zone, 6);  // the database's zone, with its own geoid
  // The flag has to be cleared. If it stayed set, a reader would take geoid 3 from the written
  // zone in place of "Other".
  EXPECT_FALSE(written.geoidFromZone);
  EXPECT_EQ(written.geoid.index, 4);
}

TEST(OldDatabaseExportTest, AKindTheOldFormatCannotHoldFailsTheExportAndLeavesAnEarlierFileAsItWas) {
  const auto database = Imported(Sample());
  auto grid = RecordAs<ZoneRecord>(CreateRecord(RecordKind::GridProjectionZone));
  ASSERT_TRUE(grid);
  grid->SetName("Gridded");
  const auto group = RecordAs<ZoneGroupRecord>(database->GetZoneGroupList().GetItem("Group"));
  grid->SetZoneGroup(group);
  grid->SetDatum(RecordAs<DatumRecord>(database->GetDatumList().GetItem("Local")));
  // The zone must really be in the database, since a refused Add would leave one that exports
  // without trouble.
  ASSERT_FALSE(Failed(database->GetZoneList(*group).Add(grid)));

  const QString path = test::WriteFile("kept.zcf", "earlier contents");
  EXPECT_EQ(ExportOldDatabase(path, *database), Result::Damaged);
  // The failure must show before the target is touched, or the user would lose the earlier file
  // and get nothing for it.
  EXPECT_EQ(test::ReadFile(path), "earlier contents");
}

TEST(OldFileSupportTest, TheClassIsFoundByItsIdentifiersAndDoesBothDirections) {
  std::shared_ptr<ZCFFileClassFactory> factory;
  EXPECT_EQ(DllGetClassObject("{22000001-0000-0000-0000-000000000000}", factory), tModuleResult::ClassNotAvailable);
  EXPECT_FALSE(factory);
  ASSERT_EQ(DllGetClassObject(kClassId, factory), tModuleResult::Ok);
  // Registration has to come before CreateComponent, which finds the class through these keys:
  // from the version-independent name over CurVer to the current name, and from there over CLSID
  // to the class.
  ASSERT_EQ(DllRegisterServer(), tModuleResult::Ok);
  platform::Registry& root = platform::Registry::Machine();
  const QString current = root.GetText(ClassesKey(QString(kVersionIndependentProgramId) + "\\CurVer"), {}).value_or("");
  EXPECT_EQ(current, kProgramId);
  EXPECT_EQ(root.GetText(ClassesKey(current + "\\CLSID"), {}), kClassId);
  EXPECT_EQ(root.GetText(ClassesKey(QString("CLSID\\") + kClassId + "\\InprocServer32"), "ThreadingModel"), "Both");

  // The factory is still held at this point, so holding one does not keep the module loaded.
  // Living objects and LockServer do.
  EXPECT_TRUE(DllCanUnloadNow());
  {
    // The object lives until the end of this block, so the check after it sees the module free
    // again.
    const auto object = platform::CreateComponent<ZCFFile>(kVersionIndependentProgramId);
    ASSERT_TRUE(object);
    EXPECT_FALSE(DllCanUnloadNow());
    IOldDatabaseFileExport& exporter = *object;
    EXPECT_EQ(exporter.Export(test::WriteFile("x.zcf", {}), nullptr), Result::InvalidPointer);
    const auto database = Imported(Sample());
    const QString path = test::WriteFile("sample.zcf", {});
    ASSERT_EQ(exporter.Export(path, database.get()), Result::Ok);
    std::shared_ptr<Database> back;
    IOldDatabaseFileImport& importer = *object;
    EXPECT_FALSE(Failed(importer.Import(path, back)));
    ASSERT_TRUE(back);
    // Both sites of the sample, "Quarry" and "Direct", have made the way out and back.
    EXPECT_EQ(back->GetSiteList().GetCount(), 2);
  }
  EXPECT_TRUE(DllCanUnloadNow());
  factory->LockServer(true);
  EXPECT_FALSE(DllCanUnloadNow());
  factory->LockServer(false);

  ASSERT_EQ(DllUnregisterServer(), tModuleResult::Ok);
  EXPECT_FALSE(root.HasKey(ClassesKey(kProgramId)));
  EXPECT_FALSE(root.HasKey(ClassesKey(QString("CLSID\\") + kClassId)));
  // The CLSID key is shared with other classes, so unregistering may remove the entry below it but
  // not the key itself.
  EXPECT_TRUE(root.HasKey(ClassesKey("CLSID")));
  EXPECT_FALSE(platform::CreateComponent<ZCFFile>(kProgramId));
}

}  // namespace
}  // namespace oldcsfile
