/*
 * Exercises the coordinate system database through its one shared instance: loading and repairing
 * its file, listing, finding, attaching and deleting records, and turning geoid files into models.
 * `Store` puts a record in memory and in the file, and a find or select call makes one record
 * current, which `Current` then reads. Closing the database makes a following query work from the
 * file, so tests close it to prove what was really saved. The geoid and datum files lie in the
 * same GeoData folder as the database.
 */
#include <QTemporaryDir>

#include "corvane/coordsys/database/coordinate_system_select.h"
#include "corvane/coordsys/database/database_links.h"
#include "corvane/coordsys/files/geodata_files.h"
#include "corvane/coordsys/files/grid_file_search.h"
#include "corvane/coordsys/files/grid_files.h"
#include "corvane/coordsys/ui/database_combos.h"
#include "platform/files/home.h"
#include "support/program/coordinate_systems.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using test::RecordsOf;
using testing::ElementsAre;
using testing::IsEmpty;

// Loading this way raises no message. A test that wants the message closes the database and lets a
// query load it instead.
constexpr auto kQuiet = CCoordinateSystemSelect::Messages::Quiet;
constexpr geodesy::Extent kArea{49, 9, 51, 11};

class DatabaseAccess : public testing::Test {
 protected:
  // The instance outlives each test, so it is loaded again before every one. A fatal failure here
  // keeps the test body from running.
  void SetUp() override { ASSERT_EQ(m_database.LoadDatabase(kQuiet), ResultCode::Ok); }

  // Adding changes the loaded database and saving writes its file. Both are needed, since some
  // tests read the file's bytes or close the database afterwards.
  void Store(const CMorwickProjectionRecord& record) {
    ASSERT_EQ(m_database.AddRecordToDatabase(record.GetRecord()), ResultCode::Ok);
    ASSERT_EQ(m_database.SaveDatabase(), ResultCode::Ok);
  }

  void StoreZone(const QString& group, const QString& name, const OrientationFlags& flags = {}) {
    auto zone = RecordsOf(test::Utm32());
    // `SetZoneGroupName` takes the name before the group, the reverse of this helper's own
    // parameters. Swapped, the two strings would still compile.
    ASSERT_EQ(zone.SetZoneGroupName(name, group), ResultCode::Ok);
    ASSERT_EQ(zone.SetOrientationFlags(flags), ResultCode::Ok);
    Store(zone);
  }

  // Wraps whatever record the last successful find or select left current, so call it straight
  // after one. A later search changes what it returns.
  CMorwickProjectionRecord Current() const { return CMorwickProjectionRecord(m_database.GetAddRefInterface()); }

  CCoordinateSystemSelect& m_database = CCoordinateSystemSelect::Instance();
};

TEST_F(DatabaseAccess, ADamagedFileIsKeptAndANewOneHasTheDefaults) {
  Store(RecordsOf(test::WithSite(test::Utm32())));
  // Dropping the last 20 bytes leaves a file that starts properly but ends too soon.
  const QByteArray damaged = test::ReadFile(m_database.GetDatabaseFile()).chopped(20);
  test::WriteFile("GeoData/current.zcf", damaged);
  // Without closing, the lists would be answered from memory and the damaged file would not be
  // read at all.
  m_database.CloseDatabase();

  test::Surveyor surveyor;
  // Announced before the first list is asked for, because that call opens the database and so
  // raises the message.
  surveyor.ExpectMessage(TextId{17003});
  EXPECT_THAT(m_database.ListDatums(), ElementsAre("WGS 1984", "ITRF00 to NAD83(CORS96)"));
  EXPECT_THAT(m_database.ListGeoids(), ElementsAre("Geoid03 (Conus)", "Geoid99 (Alaska)", "Geoid99 (Hawaii)",
                                                   "Geoid99 (Puerto Rico)", "EGM96 (Global)", "HT 2.0 (Canada)"));
  // The site stored at the start is gone, so the new database holds the defaults and nothing
  // salvaged from the damaged file.
  EXPECT_THAT(m_database.ListSites(), IsEmpty());
  EXPECT_EQ(test::ReadFile("GeoData/current.001.zcf"), damaged);
}

TEST_F(DatabaseAccess, NothingIsSavedOverAFileThatCannotBeMovedAside) {
  // The name is as long as a name can be, so it has no room for a number.
  const QString path = test::WriteFile(QString(251, u'x') + ".zcf", "damaged");
  m_database.SetDatabaseFile(path);
  EXPECT_EQ(m_database.LoadDatabase(kQuiet), ResultCode::Fail);
  // Saving has to fail after the failed load, otherwise an empty database would replace the only
  // copy of the user's file.
  EXPECT_EQ(m_database.SaveDatabase(), ResultCode::Fail);
  EXPECT_EQ(test::ReadFile(path), "damaged");
}

TEST_F(DatabaseAccess, AnotherHomeHasADatabaseOfItsOwn) {
  Store(RecordsOf(test::WithSite(test::Utm32())));
  // A file name other than the default, so that the check below can tell a database that went back
  // to current.zcf from one that kept its old name.
  m_database.SetDatabaseFile(HomePath("elsewhere.zcf"));
  const QByteArray firstHome = qgetenv("CORVANE_HOME");
  const QTemporaryDir secondHome;
  qputenv("CORVANE_HOME", secondHome.path().toUtf8());

  // Asked for anew once the home has changed. It must come back closed and pointing into the new
  // home, and loading it must not show the first home's site.
  CCoordinateSystemSelect& database = CCoordinateSystemSelect::Instance();
  EXPECT_EQ(database.GetFolder(), GetGeodataFolder());
  EXPECT_EQ(database.GetDatabaseFile(), GetGeodataFolder() + "current.zcf");
  EXPECT_FALSE(database.IsDatabaseOpen());
  EXPECT_EQ(database.LoadDatabase(kQuiet), ResultCode::Ok);
  EXPECT_THAT(database.ListSites(), IsEmpty());
  // Later tests use the first home, and the temporary one is deleted when `secondHome` goes out of
  // scope.
  qputenv("CORVANE_HOME", firstHome);
}

TEST_F(DatabaseAccess, ListsShowEitherLocalizationsOrUsableZones) {
  StoreZone("Odd", "South only", {.southGrid = true});
  StoreZone("UTM", "West only", {.westGrid = true});
  Store(RecordsOf(test::WithSite(test::Utm32())));
  CMorwickProjectionRecord local;
  ASSERT_TRUE(local.CreateDefaultLocalizationZone({0.8, 0.1, 0}, "Base", {}, {}));
  ASSERT_EQ(local.SetHorizontalAdjustment({}), ResultCode::Ok);
  ASSERT_EQ(local.SetName("Yard"), ResultCode::Ok);
  Store(local);

  // The group Odd is missing because its only zone has a south grid. UTM remains thanks to Zone
  // 32, which came in with the site; its west grid zone is left out too, so the combo below has a
  // single entry.
  EXPECT_THAT(m_database.ListZoneGroups(), ElementsAre("UTM"));
  EXPECT_THAT(m_database.ListSites(), ElementsAre("Quarry"));
  EXPECT_THAT(m_database.ListSitesOfZone("UTM", "Zone 32"), ElementsAre("Quarry"));
  CCustomComboBox combo;
  m_database.FillZoneCombo(combo, "UTM");
  ASSERT_EQ(combo.GetCount(), 1);
  // The item's data, not its index in the combo, is the position that the database selects by. The
  // two can differ once zones are left out of the list.
  ASSERT_EQ(m_database.SelectZoneOfGroupAt(combo.GetItemData(0).As<int>(), "UTM"), ResultCode::Ok);
  EXPECT_EQ(Current().GetName(), "Zone 32");

  // The same calls now give the other half: the localisation's group and Yard, with Quarry and the
  // UTM zones hidden.
  m_database.SetLocalizationMode(true);
  EXPECT_THAT(m_database.ListZoneGroups(), ElementsAre(local.GetZoneGroupName()));
  EXPECT_THAT(m_database.ListSites(), ElementsAre("Yard"));
}

TEST_F(DatabaseAccess, DatumChoicesBeginWithTheRtdFiles) {
  test::WriteFile("GeoData/Network.rtd", "");
  auto record = RecordsOf(test::Utm32OnBessel());
  const auto choices = [&] {
    QStringList texts;
    // Each text is the name with its position stuck on, so "WGS 19841" is WGS 1984 at position 1.
    // Potsdam, the record's own datum, has position 1 as well, so a position alone does not
    // identify a choice.
    for (const auto& [name, position] : m_database.ListDatumChoices(&record)) texts << name + QString::number(position);
    return texts;
  };
  EXPECT_THAT(choices(), ElementsAre("Network0", "Potsdam1", "WGS 19841", "ITRF00 to NAD83(CORS96)2"));
  // Once the record refers to an RTD file, that file is the only choice. With datum files skipped
  // as well, nothing is left to choose.
  ASSERT_EQ(record.SetRtdReference("Network.rtd"), ResultCode::Ok);
  EXPECT_THAT(choices(), ElementsAre("Network0"));
  m_database.SetSkipDatumFiles(true);
  EXPECT_THAT(choices(), IsEmpty());
}

TEST_F(DatabaseAccess, TheLastZoneTakesItsGroupWithIt) {
  StoreZone("Mine", "One");
  StoreZone("Mine", "Two");
  // Zone 32 is not in this group, so removing it fails, and deleting an unknown name reports that
  // it was not found. Neither may disturb the two zones that are there.
  EXPECT_EQ(m_database.RemoveZoneFromGroup(RecordsOf(test::Utm32()).GetRecord(), "Mine"), ResultCode::Fail);
  EXPECT_EQ(m_database.DeleteZone("Mine", "Three"), ResultCode::RecordNotFound);
  ASSERT_EQ(m_database.DeleteZone("Mine", "One"), ResultCode::Ok);
  EXPECT_THAT(m_database.ListZonesOfGroup("Mine"), ElementsAre("Two"));
  ASSERT_EQ(m_database.DeleteZone("Mine", "Two"), ResultCode::Ok);
  // Closed first, so that the answer does not come from lists still in memory.
  m_database.CloseDatabase();
  EXPECT_FALSE(m_database.ZoneGroupExists("Mine"));
}

TEST_F(DatabaseAccess, AKeyedInZoneFindsItsShippedTwinUnderBothFileNames) {
  for (const char* name : {"Complete.zcf", "current.zcf"}) {
    m_database.SetDatabaseFile(HomePath(name));
    ASSERT_EQ(m_database.LoadDatabase(kQuiet), ResultCode::Ok);
    // `False` is not a failure here: a match was found and made current, as the checks on
    // `Current` show. `Fail` is the answer when nothing matches, as for the same zone on another
    // datum.
    ASSERT_EQ(m_database.FindMatchingZone(RecordsOf(test::Utm32()).GetRecord()), ResultCode::False);
    EXPECT_TRUE(Current().IsRecordLocked());
    EXPECT_EQ(Current().GetZoneOrigin()->falseOrigin.easting, 500'000);
    EXPECT_EQ(m_database.FindMatchingZone(RecordsOf(test::Utm32OnBessel()).GetRecord()), ResultCode::Fail);
  }
}

TEST_F(DatabaseAccess, NewGeoidFilesBecomeModelsOnce) {
  test::WriteGeoidFile("a.ggf", "Valley", kArea, 47);
  // The same model name as a.ggf, so no second Valley appears, and the model keeps a.ggf as its
  // file.
  test::WriteGeoidFile("b.GGF", "Valley", kArea, 47);
  test::WriteGeoidFile("c.ggf", "EGM96 (GLOBAL) cut", kArea, 47);
  // The literal is split because a hex escape takes in every hex digit that follows: written
  // together, the e would become part of the escape. This file's name holds a byte outside ASCII,
  // and no model is made of it.
  test::WriteGeoidFile("d.ggf",
                       "Vall\xE9"
                       "e",
                       kArea, 47);
  test::WriteFile("GeoData/e.ggf", "no grid");
  ASSERT_EQ(m_database.RefreshLists(), ResultCode::Ok);
  // Skips the six default geoids. Of the five new files only one model results.
  EXPECT_THAT(m_database.ListGeoids().mid(6), ElementsAre("Valley"));
  ASSERT_EQ(m_database.FindGeoid("Valley"), ResultCode::Ok);
  EXPECT_EQ(Current().GetGeoidFileName(), "a.ggf");

  // A site keeps a geoid that differs from the stored one, until the stored one changes its file.
  auto site = RecordsOf(test::WithSite(test::Utm32()));
  ASSERT_EQ(site.SetGeoid("Valley", "old.ggf"), ResultCode::Ok);
  Store(site);
  ASSERT_EQ(m_database.SetGeoidGridFile("Valley", "b.GGF"), ResultCode::Ok);
  // Reloading is where the site's old.ggf gives way to b.GGF, the file that the stored geoid of
  // the same name was changed to.
  m_database.CloseDatabase();
  ASSERT_EQ(m_database.FindSite("Quarry"), ResultCode::Ok);
  EXPECT_EQ(Current().GetGeoidFileName(), "b.GGF");
}

TEST_F(DatabaseAccess, ASiteTakesTheStoredGeoidOfItsGeoidsNameAndAGridDatumNamesItsFiles) {
  test::WriteGeoidFile("a.ggf", "Valley", kArea, 47);
  ASSERT_EQ(m_database.RefreshLists(), ResultCode::Ok);
  auto site = RecordsOf(test::WithSite(test::Utm32()));
  ASSERT_EQ(site.SetGeoid("Valley", "old.ggf"), ResultCode::Ok);
  auto zone = RecordsOf(test::Utm32());
  ASSERT_EQ(zone.SetGeoid("Valley", "old.ggf"), ResultCode::Ok);
  ASSERT_EQ(AttachGeoidByName(m_database, site), ResultCode::Ok);
  ASSERT_EQ(AttachGeoidByName(m_database, zone), ResultCode::Ok);
  EXPECT_EQ(site.GetGeoidFileName(), "a.ggf");
  EXPECT_EQ(zone.GetGeoidFileName(), "old.ggf") << "only a site";
  ASSERT_EQ(site.SetGeoid("Hill", "hill.ggf"), ResultCode::Ok);
  ASSERT_EQ(AttachGeoidByName(m_database, site), ResultCode::Ok);
  EXPECT_EQ(site.GetGeoidFileName(), "hill.ggf") << "no such geoid in the database";

  const GridDatumFiles files{"net_lat.dgf", "net_lon.dgf", "net_h.dgf"};
  CMorwickProjectionRecord datum;
  ASSERT_EQ(datum.CreateGridDatum("Net", files), ResultCode::Ok);
  Store(datum);
  const auto filled = [&](const QString& name) {
    GridDatumFiles found{"kept", "kept", "kept"};
    // `vertical` is an optional and is dereferenced for the call, so it must already hold a value;
    // "kept" provides one and also shows when the function leaves its outputs untouched.
    GetDatumGridFileNames(m_database, name, found.latitude, found.longitude, *found.vertical);
    return found;
  };
  // Stored as Net and asked for as net: the datum is found regardless of case.
  EXPECT_EQ(filled("net"), files);
  EXPECT_EQ(filled("WGS 1984"), GridDatumFiles({"kept", "kept", "kept"})) << "not a grid datum";
  EXPECT_EQ(filled("Nowhere"), GridDatumFiles({"kept", "kept", "kept"}));
}

TEST_F(DatabaseAccess, AZoneOrSiteTakesTheDatabasesEqualDatumAndSaysWhatItFoundByName) {
  CCvanProjectionRecord twin = test::Utm32OnBessel();
  // The record and zone names are changed too, so that this and the plain Bessel zone stay two
  // records. Their datums, Alpha and Potsdam, have equal parameters, and Alpha is stored first.
  twin.m_strRecordName = twin.m_strZoneName = "Zone 32 twin";
  twin.m_strDatumName = "Alpha";
  Store(RecordsOf(twin));
  Store(RecordsOf(test::Utm32OnBessel()));
  ASSERT_EQ(m_database.RefreshLists(), ResultCode::Ok);
  // Takes the record by value, so each call starts from an unattached one. `foundByName` starts as
  // true, which means that the function has to clear it itself.
  const auto attached = [&](CMorwickProjectionRecord record, bool byName) {
    bool foundByName = true;
    const ResultCode result = AttachDatabaseRecords(m_database, record, byName, foundByName);
    return std::tuple(result, record.GetDatumName(), foundByName);
  };

  EXPECT_EQ(attached(RecordsOf(test::Utm32OnBessel()), false), std::tuple(ResultCode::Ok, QString("Potsdam"), false))
      << "an equal datum of its own name before the first equal one";
  CCvanProjectionRecord renamed = test::Utm32OnBessel();
  renamed.m_strDatumName = "Potsdam as keyed in";
  // No stored datum has this name, so the first with equal parameters, Alpha, is taken. The flag
  // stays false even with `byName` set, because the match was by value.
  EXPECT_EQ(attached(RecordsOf(renamed), true), std::tuple(ResultCode::Ok, QString("Alpha"), false));

  CCvanProjectionRecord moved = test::Utm32OnBessel();
  // One unit of shift makes the parameters differ from the stored Potsdam while the name stays the
  // same, which separates matching by value from matching by name.
  moved.m_dTranslateX += 1;
  EXPECT_EQ(attached(RecordsOf(moved), true), std::tuple(ResultCode::Ok, QString("Potsdam"), true))
      << "another datum under the database's name is found by name and kept";
  EXPECT_EQ(attached(RecordsOf(moved), false), std::tuple(ResultCode::Ok, QString("Potsdam"), false));

  CCvanProjectionRecord onWgs84 = test::WithSite(test::Utm32());
  onWgs84.m_strDatumName = "Satellite datum";
  EXPECT_EQ(attached(RecordsOf(onWgs84), false), std::tuple(ResultCode::Ok, QString("WGS 1984"), false));

  // Leaves a bare datum record as the current one, for the call below to refuse.
  ASSERT_EQ(m_database.FindDatum("Potsdam"), ResultCode::Ok);
  EXPECT_EQ(std::get<0>(attached(Current(), false)), ResultCode::Fail) << "a datum alone is no zone or site";
}

TEST_F(DatabaseAccess, AGlobalGeoidIsACopyUnderAFreeName) {
  EXPECT_EQ(m_database.MakeGlobalGeoid("Valley", "Global One"), ResultCode::Fail);
  EXPECT_FALSE(m_database.GeoidNameExists("Global One"));

  const QString original = test::WriteGeoidFile("v.ggf", "Valley", kArea, 47);
  test::WriteFile("GeoData/v_Global.ggf", "taken");
  // No refresh comes between writing the file and this call, so the call has to pick up the new
  // geoid by itself. It also finds Valley by a name in lower case.
  ASSERT_EQ(m_database.MakeGlobalGeoid("valley", "Global One"), ResultCode::Ok);
  ASSERT_EQ(m_database.FindGeoid("Global One"), ResultCode::Ok);
  // v_Global.ggf is already taken by the file written above, so a number is added instead of
  // overwriting it.
  EXPECT_EQ(Current().GetGeoidFileName(), "v_Global1.ggf");
  CMorwickGridFile grid;
  ASSERT_TRUE(grid.Open(GetGeodataFolder() + "v_Global1.ggf"));
  EXPECT_EQ(grid.GetName(), "Global One");
  EXPECT_EQ(grid.GetKind(), GeoidGridKind::Global);
  // The source is opened again to show that only the copy became global and the original is still
  // a local grid.
  ASSERT_TRUE(grid.Open(original));
  EXPECT_EQ(grid.GetKind(), GeoidGridKind::Local);
}

}  // namespace
}  // namespace corvane
