/*
 * Checks how the database of coordinate systems takes in, shares, deletes, saves and loads its
 * records, and how records are copied, keyed and turned into blocks. The Make functions build
 * records that are equal in content but separate as objects, so a comparison of pointers shows
 * whether the database shares a record. The tests of damage save a sound file, unpack its records,
 * change a few bytes, pack them again and expect the load to refuse the result. Many of them also
 * load the unchanged file, which shows that the change alone was the reason.
 */
#include "components/database/database.h"

#include <functional>
#include <limits>
#include <string_view>

#include "components/records_kit.h"
#include "platform/files/home.h"
#include "platform/system/components.h"

namespace components {
namespace {

// Each call gives new objects of the same name. Datums of one shift are equal and can be merged;
// another shift makes a different datum with the same name.
std::shared_ptr<MolodenskyDatumRecord> MakeDatum(double shift = 100) {
  auto datum = Named<MolodenskyDatumRecord>("Old datum");
  datum->SetShifts({shift, 0, 0});
  datum->SetEllipsoid(Named<EllipsoidRecord>("Ellipsoid"));
  return datum;
}

// The zone brings its own group, datum and ellipsoid, none of them known to a database yet.
std::shared_ptr<ZoneRecord> MakeZone(const QString& name, const QString& group = "Group") {
  auto zone = Named<ZoneRecord>(name, RecordKind::TransverseMercatorZone);
  zone->SetZoneGroup(Named<ZoneGroupRecord>(group));
  zone->SetDatum(MakeDatum());
  return zone;
}

// Fills in nearly every part of a site, so that saving and copying have something to lose. The
// geoid belongs to the zone, and the site reaches it only because it follows the zone's geoid.
std::shared_ptr<ZoneBasedSiteRecord> MakeSite(const QString& name) {
  auto geoid = Named<GridGeoidRecord>("Geoid");
  geoid->SetGridFile("C:\\GeoData\\geoid.ggf");
  auto site = Named<ZoneBasedSiteRecord>(name);
  site->SetZone(MakeZone("Zone"));
  site->GetZone()->SetGeoid(geoid);
  site->SetFollowsZoneGeoid(true);
  site->SetGroundSetup({1.0001, {1, 2}, true, geodesy::LatLon{0.1, 0.01}, 300});
  site->SetHorizontalAdjustment(geodesy::HorizontalAdjustment{{1, 2}, {3, 4}, 0.01, 1.00002});
  return site;
}

// A saved file is a head of this length, followed by all records packed with qCompress.
constexpr qsizetype kFileHeaderBytes = 31;
constexpr double kNoNumber = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinite = std::numeric_limits<double>::infinity();

// The bytes as they lie in memory; finding them in a file relies on the archive storing doubles
// the same way.
QByteArray BytesOf(double value) {
  return {reinterpret_cast<const char*>(&value), sizeof value};
}

/// A saved file with its one stored value `was` changed to `now`, as a file from elsewhere may hold it.
QByteArray WithValue(const QByteArray& file, double was, double now) {
  // The value must occur exactly once, or the wrong field could be changed; this is why the
  // callers choose odd numbers such as 512345.5. The head is kept as it was, which does not by
  // itself cause a refusal: the case of a computed ground scale below loads after such a change.
  QByteArray records = qUncompress(file.mid(kFileHeaderBytes));
  const qsizetype at = records.indexOf(BytesOf(was));
  EXPECT_GE(at, 0) << was;
  EXPECT_EQ(records.indexOf(BytesOf(was), at + 1), -1) << was << " is stored once";
  if (at >= 0) records.replace(at, sizeof(double), BytesOf(now));
  return file.left(kFileHeaderBytes) + qCompress(records);
}

class DatabaseTest : public testing::Test {
 protected:
  // Created by its component name, and new for each test, so the counts and positions in the lists
  // start afresh.
  std::shared_ptr<Database> m_database =
      platform::CreateComponent<Database>("Morwick.CoordinateSystemDatabase.Database");
  QString m_path = platform::HomePath("mine.zcf");
};

TEST_F(DatabaseTest, AddingMergesEqualSubRecordsAndRefusesDuplicates) {
  // Taken while the database has no zones, yet it counts two groups below: a list shows the
  // present state and is no snapshot.
  const RecordList groups = m_database->GetZoneGroupList();
  // The second East is no duplicate, because a zone's name has to be unique only within its group.
  // Adding puts the stored datum in place of the zone's own equal one, so all three zones end with
  // the same object.
  for (const auto& zone : {MakeZone("East"), MakeZone("West"), MakeZone("East", "Other")}) {
    ASSERT_EQ(m_database->AddRecord(zone), ResultCode::Ok);
    EXPECT_EQ(zone->GetDatum(), m_database->GetDatumList().GetItem(1));
  }
  EXPECT_EQ(groups.GetCount(), 2);
  EXPECT_EQ(m_database->GetEllipsoidList().GetCount(), 1);
  // Names are found without regard to case.
  RecordList zones = RecordAs<ZoneGroupRecord>(groups.GetItem("GROUP"))->GetZones();
  EXPECT_EQ(zones.GetItem(2)->GetName(), "West");
  // Positions start at 1, so in a list of two both 0 and 3 give nothing. A name with the wrong
  // kind gives nothing either.
  EXPECT_FALSE(zones.GetItem(0) || zones.GetItem(3) || zones.GetItemOfType("West", RecordKind::AlbersZone));

  // The group of the list decides, not the one the zone brings: in "Elsewhere" the name would be
  // free, but here it meets East.
  EXPECT_EQ(zones.Add(MakeZone("east", "Elsewhere")), ResultCode::DuplicateZone);
  EXPECT_EQ(zones.Add(MakeDatum()), ResultCode::WrongRecordKind);
  // An equal datum is merged when it comes as part of a zone, but is a duplicate when added for
  // itself.
  EXPECT_EQ(m_database->AddRecord(MakeDatum()), ResultCode::DuplicateDatum);
  EXPECT_EQ(m_database->AddRecord(Named<ZoneBasedSiteRecord>("No zone")), ResultCode::RecordIncomplete);
}

// The stored zone has a datum shifted by 100 and no geoid, while both sites bring a zone of the
// same name with a shift of 200 and a geoid. AddRecord leaves the site its differing datum,
// outside the database's list; AddRecordUsingExisting replaces it with the stored one.
TEST_F(DatabaseTest, ADifferentNamesakeStaysWithItsOwnerUnlessTheStoredOneIsAskedFor) {
  ASSERT_EQ(m_database->AddRecord(MakeZone("Zone")), ResultCode::Ok);
  const auto own = MakeSite("Own");
  const auto borrowing = MakeSite("Borrowing");
  own->GetZone()->SetDatum(MakeDatum(200));
  borrowing->GetZone()->SetDatum(MakeDatum(200));
  ASSERT_EQ(m_database->AddRecord(own), ResultCode::Ok);
  ASSERT_EQ(m_database->AddRecordUsingExisting(borrowing), ResultCode::Ok);

  EXPECT_TRUE(own->GetDatum()->IsEqual(*MakeDatum(200)));
  EXPECT_EQ(borrowing->GetDatum(), m_database->GetDatumList().GetItem(1));
  EXPECT_TRUE(borrowing->GetGeoid()) << "the stored zone has none, so the site keeps its own zone";
  EXPECT_EQ(m_database->GetDatumList().GetCount(), 1);
  // The site's own zone shares the stored group, but the group does not list it.
  EXPECT_EQ(own->GetZone()->GetZoneGroup()->GetZones().GetCount(), 1);
}

TEST_F(DatabaseTest, DeletesAGroupWithItsZonesButNoSystemRecord) {
  const auto site = MakeSite("Site");
  ASSERT_EQ(m_database->AddRecord(site), ResultCode::Ok);
  const auto zone = site->GetZone();
  const RecordList zones = zone->GetZoneGroup()->GetZones();
  // Only the zone is made a system record, yet its whole group can no longer be removed.
  zone->SetSystem(true);
  zone->SetSystemId(6699);
  EXPECT_EQ(m_database->GetZoneGroupList().Remove(1), ResultCode::RecordLocked);

  // A copy of a system zone, added under another name, can be edited.
  const auto copy = CloneOf(zone);
  copy->SetName("Mine");
  ASSERT_EQ(m_database->AddRecord(copy), ResultCode::Ok);
  EXPECT_FALSE(copy->IsLocked());

  zone->SetSystem(false);
  EXPECT_EQ(m_database->DeleteRecord(zone->GetZoneGroup()), ResultCode::Ok);
  // The list was taken before the deletion and is now empty. The site still holds its zone, which
  // lives on outside the database; that is why deleting the zone itself then finds no record.
  EXPECT_EQ(zones.GetCount(), 0);
  EXPECT_EQ(site->GetZone(), zone);
  EXPECT_EQ(m_database->DeleteRecord(zone), ResultCode::RecordNotFound);
}

TEST_F(DatabaseTest, SurvivesSavingWithItsSharing) {
  // The name has a letter outside ASCII, which must survive both the saving and the search by
  // name.
  const auto site = MakeSite("Stra\u00DFe");
  site->GetCalibrationPoints().push_back({"GPS1", "CP1", {1, 2, 3, 4, 5, 6}, false, 2});
  ASSERT_EQ(m_database->AddRecord(site), ResultCode::Ok);
  m_database->SetUpgradeLevel(7);
  ASSERT_EQ(WorkAreaDatabase().SaveFile(m_path, *m_database), ResultCode::Ok);

  std::shared_ptr<Database> loaded;
  ASSERT_EQ(WorkAreaDatabase().LoadFile(m_path, loaded), ResultCode::Ok);
  const auto again = RecordAs<ZoneBasedSiteRecord>(loaded->GetSiteList().GetItem("Stra\u00DFe"));
  // Equal blocks show equal values; the comparisons of pointers below show that loading also
  // restores the sharing, with one geoid and one zone instead of copies.
  EXPECT_EQ(BlockOf(*again), BlockOf(*site));
  EXPECT_EQ(again->GetCalibrationPoints().at(0).coordinates[5], 6);
  EXPECT_EQ(again->GetGeoid(), loaded->GetGeoidList().GetItem(1));
  EXPECT_EQ(again->GetZone()->GetZoneGroup()->GetZones().GetItem(1), again->GetZone());
  EXPECT_EQ(loaded->GetUpgradeLevel(), 7);
  // Only the file's name is given, without the folder of the Windows path set in MakeSite.
  EXPECT_EQ(loaded->GetSupportFiles(), QStringList{"geoid.ggf"});

  EXPECT_EQ(WorkAreaDatabase().UpdateSourceFile(*loaded), ResultCode::Ok);
  // One second of difference between the remembered time and the file's is enough to count as a
  // change by someone else.
  loaded->SetFileTime(loaded->GetFileTime().addSecs(-1));
  EXPECT_EQ(WorkAreaDatabase().UpdateSourceFile(*loaded), ResultCode::FileChanged);
}

TEST_F(DatabaseTest, ASitesLlhAdjustmentIsSavedAndGoesIntoItsBlock) {
  // Seven different values, so that a swapped or dropped one shows.
  const geodesy::SevenParameters llh{{1.5, -2.5, 3.5}, {1e-6, 2e-6, 3e-6}, 1.000004};
  auto site = MakeSite("Quarry");
  site->SetLlhAdjustment(llh);
  ASSERT_EQ(m_database->AddRecord(site), ResultCode::Ok);
  ASSERT_EQ(m_database->AddRecord(MakeSite("Plain")), ResultCode::Ok);
  ASSERT_EQ(WorkAreaDatabase().SaveFile(m_path, *m_database), ResultCode::Ok);

  std::shared_ptr<Database> loaded;
  ASSERT_EQ(WorkAreaDatabase().LoadFile(m_path, loaded), ResultCode::Ok);
  const auto again = RecordAs<ZoneBasedSiteRecord>(loaded->GetSiteList().GetItem("Quarry"));
  EXPECT_EQ(again->GetLlhAdjustment(), llh);
  EXPECT_FALSE(RecordAs<ZoneBasedSiteRecord>(loaded->GetSiteList().GetItem("Plain"))->GetLlhAdjustment());
  // The sites differ in name too, but names do not count in IsEqual, so the adjustment alone makes
  // the difference.
  EXPECT_FALSE(again->IsEqual(*loaded->GetSiteList().GetItem("Plain")));

  // The adjustment moves the elevation as it moves the height.
  const auto system = DescribeSystem(*again);
  ASSERT_TRUE(system && system->localHelmert);
  EXPECT_EQ(system->localHelmert->position, llh);
  EXPECT_EQ(system->localHelmert->elevation, llh);
  std::shared_ptr<Record> fromBlock;
  ASSERT_EQ(CSIB().CreateRecordFromCsib(BlockOf(*again), fromBlock), ResultCode::Ok);
  EXPECT_EQ(RecordAs<ZoneBasedSiteRecord>(fromBlock)->GetLlhAdjustment(), llh);
}

TEST_F(DatabaseTest, AFileOfTheFirstFormatHasNoLlhAdjustmentsAndStillLoads) {
  ASSERT_EQ(m_database->AddRecord(MakeSite("Site")), ResultCode::Ok);
  ASSERT_EQ(WorkAreaDatabase().SaveFile(m_path, *m_database), ResultCode::Ok);
  // The site is the last record, and the presence of its adjustment its last byte.
  const QByteArray file = test::ReadFile(m_path);
  constexpr qsizetype kHeaderBytes = 31;
  constexpr qsizetype kFormatAt = 27;
  QByteArray records = qUncompress(file.mid(kHeaderBytes));
  ASSERT_EQ(records.back(), '\0');
  // Without that byte the records have the layout of the first format. This works only while the
  // site has no adjustment, since one that is present would be followed by its values.
  records.chop(1);
  QByteArray firstFormat = file.left(kHeaderBytes) + qCompress(records);
  // Makes sure that the format's number is at this place before it is overwritten.
  ASSERT_EQ(firstFormat[kFormatAt], '\2');
  firstFormat[kFormatAt] = '\1';
  test::WriteFile("first.zcf", firstFormat);

  std::shared_ptr<Database> loaded;
  ASSERT_EQ(WorkAreaDatabase().LoadFile(platform::HomePath("first.zcf"), loaded), ResultCode::Ok);
  const auto site = RecordAs<ZoneBasedSiteRecord>(loaded->GetSiteList().GetItem("Site"));
  ASSERT_TRUE(site);
  EXPECT_FALSE(site->GetLlhAdjustment());
  // Apart from the adjustment, which neither has, the old layout must give the same site.
  EXPECT_EQ(BlockOf(*site), BlockOf(*m_database->GetSiteList().GetItem("Site")));

  firstFormat[kFormatAt] = '\2';  // the same values claimed for the newer format lack a byte
  test::WriteFile("first.zcf", firstFormat);
  EXPECT_EQ(WorkAreaDatabase().LoadFile(platform::HomePath("first.zcf"), loaded), ResultCode::FileDamaged);
}

TEST_F(DatabaseTest, RefusesADamagedFileAndKeepsTheOldOneOnAFullDisk) {
  ASSERT_EQ(m_database->AddRecord(MakeSite("Site")), ResultCode::Ok);
  ASSERT_EQ(WorkAreaDatabase().SaveFile(m_path, *m_database), ResultCode::Ok);
  // Kept to show that a failed save leaves the earlier file unchanged to the last byte.
  const QByteArray whole = test::ReadFile(m_path);
  {
    const test::FullDisk full(20);
    EXPECT_EQ(WorkAreaDatabase().SaveFile(m_path, *m_database), ResultCode::FileNotWritten);
  }
  EXPECT_EQ(test::ReadFile(m_path), whole);

  std::shared_ptr<Database> loaded;
  // In turn: an empty file, a head without records, a file that lacks its last byte, and two bytes
  // overwritten within the packed records.
  for (const QByteArray& damaged :
       {QByteArray(), whole.first(31), whole.chopped(1), QByteArray(whole).replace(60, 2, "??")}) {
    EXPECT_EQ(WorkAreaDatabase().LoadFile(test::WriteFile("damaged.zcf", damaged), loaded), ResultCode::FileDamaged);
  }
  // A file that does not exist is told apart from one that is damaged.
  EXPECT_EQ(WorkAreaDatabase().LoadFile(m_path + "x", loaded), ResultCode::FileUnreadable);
}

/// Records beyond those that the file counts, or values left over at the end of the last one, would be lost without
/// a word: the file is refused.
TEST_F(DatabaseTest, RefusesAFileWhoseRecordsDoNotEndWithItsArchive) {
  ASSERT_EQ(m_database->AddRecord(MakeSite("Site")), ResultCode::Ok);
  ASSERT_EQ(m_database->AddRecord(MakeSite("Second site")), ResultCode::Ok);
  ASSERT_EQ(WorkAreaDatabase().SaveFile(m_path, *m_database), ResultCode::Ok);
  const QByteArray file = test::ReadFile(m_path);
  constexpr qsizetype kHeaderBytes = 31;
  const QByteArray records = qUncompress(file.mid(kHeaderBytes));
  const auto withRecords = [&file](const QByteArray& archive) { return file.left(kHeaderBytes) + qCompress(archive); };

  QByteArray fewerCounted = records;
  // The count must be above 1, so that one less still leaves a record to read and the refusal
  // comes from what is left over.
  ASSERT_GT(fewerCounted[0], '\1');
  --fewerCounted[0];
  struct Case {
    const char* change;
    QByteArray bytes;
  };
  const Case cases[] = {{"one record fewer counted", withRecords(fewerCounted)},
                        {"bytes after the last record", withRecords(records + QByteArray(4, '\0'))}};
  std::shared_ptr<Database> loaded;
  // Packing the unchanged records again gives a file that loads, so the refusals below come from
  // the changes.
  ASSERT_EQ(WorkAreaDatabase().LoadFile(test::WriteFile("whole.zcf", withRecords(records)), loaded), ResultCode::Ok);
  for (const Case& each : cases) {
    EXPECT_EQ(WorkAreaDatabase().LoadFile(test::WriteFile("changed.zcf", each.bytes), loaded), ResultCode::FileDamaged)
        << each.change;
  }
}

/// What no record can use is refused where it comes in: in a file as damaged, and from the setters. A copy in memory
/// of what another path put there is the record as it is, but is not saved over a file, which could not be opened.
TEST_F(DatabaseTest, RefusesAFileWithAZoneThatCannotProject) {
  // The sound value is saved first and then looked for in the file, so it must be one that the
  // zone's other values do not repeat.
  struct Case {
    const char* parameter;
    double sound;
    double value;
  };
  // Being positive and finite is not enough for a scale: 1e-10 and 1e300 are refused like 0 and
  // the values that are no number.
  const Case cases[] = {{"Scale Factor", 0.9996, 0},
                        {"Scale Factor", 0.9996, -0.9996},
                        {"Scale Factor", 0.9996, 1e-10},
                        {"Scale Factor", 0.9996, 1e-300},
                        {"Scale Factor", 0.9996, 1e300},
                        {"Scale Factor", 0.9996, kNoNumber},
                        {"False Easting", 512345.5, kInfinite},
                        {"Central Longitude", 0.1234567, -kInfinite}};
  for (const Case& each : cases) {
    const auto zone = MakeZone("Zone");
    ZoneParameter* parameter = zone->GetParameters().GetParameter(each.parameter);
    ASSERT_EQ(parameter->SetNumber(each.sound), ResultCode::Ok);
    // A new database for each case keeps the file to one zone, so the sound value is stored once.
    auto database = std::make_shared<Database>();
    ASSERT_EQ(database->AddRecord(zone), ResultCode::Ok);
    ASSERT_EQ(WorkAreaDatabase().SaveFile(m_path, *database), ResultCode::Ok);
    const QByteArray file = test::ReadFile(m_path);

    std::shared_ptr<Database> loaded;
    EXPECT_EQ(
        WorkAreaDatabase().LoadFile(test::WriteFile("changed.zcf", WithValue(file, each.sound, each.value)), loaded),
        ResultCode::FileDamaged)
        << each.parameter << " " << each.value;
    ASSERT_EQ(WorkAreaDatabase().LoadFile(m_path, loaded), ResultCode::Ok);
    // The setter must refuse the same value that the file was refused for.
    EXPECT_EQ(parameter->SetNumber(each.value), ResultCode::InvalidValue) << each.parameter << " " << each.value;

    // SetFromProjection takes the value that SetNumber refused, which is the other path into a
    // record. The copy then succeeds, but the save fails and leaves the file as it was.
    geodesy::ProjectionParameters projection = zone->GetParameters().ToProjection();
    // The names are compared as string views, because two pointers to characters would be compared
    // by address.
    if (each.parameter == std::string_view("Scale Factor")) projection.head.scaleFactor = each.value;
    if (each.parameter == std::string_view("False Easting")) projection.head.falseOrigin.easting = each.value;
    if (each.parameter == std::string_view("Central Longitude")) projection.head.origin.longitude = each.value;
    zone->GetParameters().SetFromProjection(projection);
    EXPECT_TRUE(CloneOf(zone)) << each.parameter << " " << each.value;
    EXPECT_EQ(WorkAreaDatabase().SaveFile(m_path, *database), ResultCode::InvalidValue);
    EXPECT_EQ(test::ReadFile(m_path), file);
  }
}

TEST_F(DatabaseTest, RefusesAFileWithAnEllipsoidOfNoEarthsShape) {
  ASSERT_EQ(m_database->AddRecord(MakeZone("Zone")), ResultCode::Ok);
  ASSERT_EQ(WorkAreaDatabase().SaveFile(m_path, *m_database), ResultCode::Ok);
  const QByteArray file = test::ReadFile(m_path);
  // The polar axis is stored beside the equatorial one, as the way the ellipsoid is defined.
  const geodesy::Ellipsoid wgs84 = geodesy::kWgs84;
  // In turn: an equatorial axis of zero, below zero and no number, then a polar axis one metre
  // longer than the equatorial one, and a polar axis of zero.
  const std::pair<double, double> axes[] = {
      {0, wgs84.b}, {-wgs84.a, wgs84.b}, {kNoNumber, wgs84.b}, {wgs84.a, wgs84.a + 1}, {wgs84.a, 0}};
  for (const auto& [major, minor] : axes) {
    std::shared_ptr<Database> loaded;
    // Both axes are replaced in each case, one of them often by itself. Each must be stored once,
    // which holds because the file has a single ellipsoid.
    const QByteArray changed = WithValue(WithValue(file, wgs84.a, major), wgs84.b, minor);
    EXPECT_EQ(WorkAreaDatabase().LoadFile(test::WriteFile("changed.zcf", changed), loaded), ResultCode::FileDamaged)
        << major << " " << minor;
  }
  std::shared_ptr<Database> loaded;
  EXPECT_EQ(WorkAreaDatabase().LoadFile(m_path, loaded), ResultCode::Ok);
}

TEST_F(DatabaseTest, RefusesAFileWithASiteThatPutsEveryPointInOnePlaceOrAValueThatIsNoNumber) {
  // The function puts a value into the site and runs twice per case, first with the sound value
  // and then with the bad one. The result is that of loading; rows that leave it out expect a
  // refusal.
  struct Case {
    const char* change;
    std::function<void(ZoneBasedSiteRecord&, double)> apply;
    double sound;
    double value;
    ResultCode result = ResultCode::FileDamaged;
  };
  const auto ground = [](ZoneBasedSiteRecord& site, double scale) { site.SetGroundSetup({scale, {1, 2}}); };
  const auto adjustment = [](ZoneBasedSiteRecord& site, double scale) {
    site.SetHorizontalAdjustment(geodesy::HorizontalAdjustment{{1, 2}, {3, 4}, 0.01, scale});
  };
  const Case cases[] = {
      {"ground scale 0", ground, 1.0001234, 0},
      {"ground scale 1e-10", ground, 1.0001234, 1e-10},
      {"ground scale 1e300", ground, 1.0001234, 1e300},
      {"ground scale 0 computed from the project point",
       [](ZoneBasedSiteRecord& site, double scale) {
         // With a scale computed from the project point, a stored scale of 0 is accepted by both
         // loading and saving.
         site.SetGroundSetup({scale, {1, 2}, true, geodesy::LatLon{0.1, 0.01}, 300});
       },
       1.0001234, 0, ResultCode::Ok},
      {"adjustment scale 0", adjustment, 1.0000234, 0},
      {"adjustment scale below 0", adjustment, 1.0000234, -1},
      {"LLH adjustment scale 0",
       [](ZoneBasedSiteRecord& site, double scale) {
         site.SetLlhAdjustment(geodesy::SevenParameters{{}, {}, scale});
       },
       1.0000345, 0},
      {"a slope that is no number",
       [](ZoneBasedSiteRecord& site, double slope) {
         site.SetVerticalAdjustment(geodesy::VerticalAdjustment{{1, 2}, 0.5, slope, 0});
       },
       0.000123, kNoNumber},
      {"an infinite control coordinate",
       [](ZoneBasedSiteRecord& site, double north) {
         // The points are assigned, not appended, so the second run replaces the first one's
         // point.
         site.GetCalibrationPoints().assign({{"A", "B", {0.8, 0.2, 500, north, 1, 2}}});
       },
       4321.5, kInfinite},
      {"a datum shift that is no number",
       [](ZoneBasedSiteRecord& site, double shift) { site.GetZone()->SetDatum(MakeDatum(shift)); }, 123.25, kNoNumber},
  };
  for (const Case& each : cases) {
    const auto site = MakeSite("Site");
    each.apply(*site, each.sound);
    auto database = std::make_shared<Database>();
    ASSERT_EQ(database->AddRecord(site), ResultCode::Ok);
    ASSERT_EQ(WorkAreaDatabase().SaveFile(m_path, *database), ResultCode::Ok);
    const QByteArray file = test::ReadFile(m_path);
    std::shared_ptr<Database> loaded;
    EXPECT_EQ(
        WorkAreaDatabase().LoadFile(test::WriteFile("changed.zcf", WithValue(file, each.sound, each.value)), loaded),
        each.result)
        << each.change;

    // The database holds this very site, so a change made after adding reaches the next save. The
    // last case gives the zone a datum that was never added, and the save must find its bad shift
    // as well.
    each.apply(*site, each.value);
    EXPECT_TRUE(CloneOf(site)) << each.change;
    const bool saves = each.result == ResultCode::Ok;
    EXPECT_EQ(WorkAreaDatabase().SaveFile(m_path, *database), saves ? ResultCode::Ok : ResultCode::InvalidValue)
        << each.change;
    if (!saves) EXPECT_EQ(test::ReadFile(m_path), file) << each.change;
  }
}

TEST(Record, ACloneIsEqualAndIndependent) {
  const auto site = MakeSite("Site");
  const auto copy = CloneOf(site);
  // Changing the name first shows that IsEqual passes over it.
  copy->SetName("Names do not count");
  EXPECT_TRUE(copy->IsEqual(*site));
  // Changes an ellipsoid two levels below the copy; the original keeps its 6378137, so the copy
  // shares no such part with it. The polar axis follows from the flattening: 6378388 - 6378388 /
  // 297 = 6356911.946.
  ASSERT_EQ(copy->GetDatum()->GetEllipsoid()->SetDefinition(6378388, EllipsoidDefinition::InverseFlattening, 297),
            ResultCode::Ok);
  EXPECT_FALSE(copy->IsEqual(*site));
  EXPECT_NEAR(copy->GetDatum()->GetEllipsoid()->GetSemiMinorAxis(), 6356911.946, 1e-3);
  EXPECT_EQ(site->GetDatum()->GetEllipsoid()->GetSemiMajorAxis(), 6378137);
  EXPECT_EQ(EllipsoidRecord().SetDefinition(-9.99e27, EllipsoidDefinition::InverseFlattening, 297),
            ResultCode::InvalidValue);
}

TEST(Record, KeysNameTheKindAndTheIdentity) {
  const auto zone = MakeZone("East");
  // After five leading digits comes the name with its length in two digits: "Old datum" has 9
  // characters, hence 09.
  EXPECT_EQ(zone->GetDatum()->GetKey(), "0021109Old datum");
  // A zone's key also names its group, in the same way, as zones of different groups may share a
  // name.
  EXPECT_EQ(zone->GetKey(), "0062104East05Group");
  zone->GetZoneGroup()->SetSystem(true);
  zone->GetZoneGroup()->SetSystemId(6699);
  // A system group is named by its id in eight hexadecimal digits instead of its name: 6699 is
  // 1A2B.
  EXPECT_EQ(zone->GetKey(), "0061104East00001A2B");
  ConstantSeparationGeoidRecord constant;
  constant.SetSeparation(12.345);
  // The separation itself is the identity here: the last 16 digits are the bytes of the double
  // 12.345, lowest byte first.
  EXPECT_EQ(constant.GetKey(), "00331713D0AD7A3B02840");
}

TEST(Record, ZonesHaveTheParametersOfTheirKind) {
  const auto hungarian = RecordAs<ZoneRecord>(CreateRecord("HungarianEOVZoneRecord"));
  ZoneParameter* easting = hungarian->GetParameters().GetParameter("False Easting");
  // This kind of zone fixes its false easting, so even a harmless number is refused and the value
  // stays.
  EXPECT_EQ(easting->SetNumber(0), ResultCode::ParameterReadOnly);
  EXPECT_EQ(easting->GetNumber(), 650000);

  ZoneParameters danish(RecordKind::DenmarkZone);
  // The parameter holds a code and not a number, so the same 2 is refused by one setter and taken
  // by the other.
  EXPECT_EQ(danish.GetParameter("System Type")->SetNumber(2), ResultCode::InvalidValue);
  EXPECT_EQ(danish.GetParameter("System Type")->SetCode(2), ResultCode::Ok);
  EXPECT_EQ(danish.GetParameter("System Type")->GetText(), "System 45 Bornholm");
  // A parameter that the kind does not have gives null, as does creating a record of an unknown
  // name or of a kind that cannot be created.
  EXPECT_FALSE(ZoneParameters(RecordKind::LambertTwoParallelZone).GetParameter("Scale Factor"));
  EXPECT_FALSE(CreateRecord("NoSuchRecord") || CreateRecord(RecordKind::RtdDatum));
}

TEST(Csib, EveryKindOfZoneAndASiteComeBackFromTheirBlocks) {
  std::vector<std::shared_ptr<Record>> records{MakeSite("Site"), MakeDatum()};
  for (std::uint32_t kind = 2049; kind <= 2069; ++kind) {
    const auto zone = RecordAs<ZoneRecord>(CreateRecord(RecordKind{kind}));
    // Not every number in the range is a zone that can be created; the others are passed over.
    if (!zone) continue;
    double value = 0;
    for (const ZoneParameter& each : zone->GetParameters().GetAll()) {
      ZoneParameter& target = *zone->GetParameters().GetParameter(each.GetName());
      // Each number differs from the one before by 0.1, so swapped parameters would show. The
      // result is ignored because some parameters are read-only or refuse the value, and then keep
      // what they had.
      if (each.GetNumber()) std::ignore = target.SetNumber(value += 0.1);
      if (each.GetFlag()) std::ignore = target.SetFlag(true);
    }
    zone->SetDatum(MakeDatum());
    zone->GetDisplaySettings() = {.southGrid = true, .horizontalUnit = LengthUnit::UsSurveyFoot};
    records.push_back(zone);
  }
  for (const auto& record : records) {
    std::shared_ptr<Record> back;
    ASSERT_EQ(CSIB().CreateRecordFromCsib(BlockOf(*record), back), ResultCode::Ok);
    EXPECT_TRUE(back->IsEqual(*record)) << static_cast<int>(record->GetType());
    // Compared separately, because IsEqual does not look at names.
    EXPECT_EQ(back->GetName(), record->GetName());
  }
}

}  // namespace
}  // namespace components
