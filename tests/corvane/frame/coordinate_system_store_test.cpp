/*
 * Tests how the coordinate system of a job gets into the coordinate system database: the name it
 * is given, the questions asked on the way and what the file holds afterwards. A test puts a
 * system in force in the job, often puts a rival record in the database, and tells the surveyor
 * which messages and dialogs to expect and how to answer them. Only then does it start the save,
 * because the dialogs open and close within that call. The outcome is judged from the database
 * read anew from its file, from the engine's record and from the notes of the job. All fixtures
 * share the one database instance, which they load again before each test.
 */
#include "corvane/frame/coordinate_system_store.h"

#include <limits>

#include "corvane/coordsys/database/coordinate_system_select.h"
#include "corvane/coordsys/files/geodata_files.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/document/job_screens.h"
#include "corvane/setup/current_setup.h"
#include "framework/text/resource_strings.h"
#include "support/program/coordinate_system_screen.h"
#include "support/program/coordinate_systems.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using test::RecordsOf;
using testing::Contains;
using testing::Not;

constexpr auto kQuiet = CCoordinateSystemSelect::Messages::Quiet;
// A full path, so that the tests show folder and extension being dropped: the name made from it is
// "North Road".
const QString kJob = "/data/jobs/North Road.job";

constexpr DialogId kSavePrompt{2152};
constexpr ControlId kRecordName{1596};
constexpr ControlId kStoreButton{2564};
constexpr ControlId kFirstButton{15011};
constexpr ControlId kSecondButton{15012};
constexpr ControlId kCancelButton{15017};

constexpr TextId kGroundNeedsProjectionScale{1279};
constexpr TextId kNoCoordinateSystem{3915};
constexpr TextId kSiteNameTaken{3916};
constexpr TextId kZoneNameTaken{3917};
constexpr TextId kAlreadyStored{3918};
constexpr TextId kStored{3919};
constexpr TextId kStoredUnderNewName{3008};
constexpr TextId kOfferSite{4003};
constexpr TextId kRtdFileNotNamed{7319};

// Covers only the making of a name, without a job or a dialog.
class SiteName : public testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so no test works on a database that did
  // not load.
  void SetUp() override { ASSERT_EQ(m_database.LoadDatabase(kQuiet), ResultCode::Ok); }

  // Puts a zone under the given group and name into the database and its file. A failed assertion
  // leaves only this helper; the calling test is marked as failed but runs on.
  void StoreZone(const QString& group, const QString& name) {
    auto zone = RecordsOf(test::Utm32());
    // The record takes the name first and the group second, the reverse of this helper's own
    // parameters.
    ASSERT_EQ(zone.SetZoneGroupName(name, group), ResultCode::Ok);
    ASSERT_EQ(m_database.AddRecordToDatabase(zone.GetRecord()), ResultCode::Ok);
    ASSERT_EQ(m_database.SaveDatabase(), ResultCode::Ok);
  }

  CCoordinateSystemSelect& m_database = CCoordinateSystemSelect::Instance();
};

TEST_F(SiteName, IsTheJobNameCutToTheLengthOfARecordName) {
  EXPECT_EQ(MakeSiteName(kJob, false, m_database), "North Road");
  const QString longName = "/jobs/" + QString(40, u'a') + ".job";
  // The name of 40 letters is cut to 32.
  EXPECT_EQ(MakeSiteName(longName, false, m_database), QString(32, u'a'));
  // The number counts towards the limit: "1 " takes two of the 32 characters, which leaves 30 for
  // the name.
  EXPECT_EQ(MakeSiteName(longName, true, m_database), "1 " + QString(30, u'a'));
}

TEST_F(SiteName, AUniqueOneTakesTheFirstNumberThatNoRecordOfAnyGroupHas) {
  EXPECT_EQ(MakeSiteName(kJob, true, m_database), "1 North Road");
  StoreZone("Site", "1 North Road");
  // The second number is taken in another group. A search through the group "Site" alone would
  // settle on 2, so the 3 expected below shows that all groups count.
  StoreZone("Other", "2 North Road");
  EXPECT_EQ(MakeSiteName(kJob, true, m_database), "3 North Road");
}

/// The quarry site with another ground scale.
CCvanProjectionRecord OtherQuarry() {
  CCvanProjectionRecord site = test::WithSite(test::Utm32OnBessel());
  // The job's site has a scale of 1.0004. With the name and all else alike, the two collide by
  // name without being equal.
  site.m_dGroundScale = 1.0002;
  return site;
}

/// A zone of its own group on the Bessel datum, unlike the quarry's zone.
CCvanProjectionRecord ProjectGrid() {
  CCvanProjectionRecord zone = test::Utm32OnBessel();
  zone.m_dOriginEast = 450000;
  zone.m_strZoneGroupName = "Project";
  zone.m_strRecordName = zone.m_strZoneName = "Grid";
  return zone;
}

constexpr DialogId kDetailsReport{2153};

class StoringTheJobSystem : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(test::OpenCurrentDatabase(), ResultCode::Ok); }

  // Puts the system in force in the job, under its own name if none is given, otherwise under the
  // given name in the record's own group.
  void UseInJob(const CCvanProjectionRecord& system, const QString& name = {}) {
    CMorwickProjectionRecord record = RecordsOf(system);
    if (!name.isEmpty()) ASSERT_EQ(record.SetZoneGroupName(name, record.GetZoneGroupName()), ResultCode::Ok);
    engine.SetHorizontalMode(static_cast<int>(HorizontalProjectionMode::MapProjection));
    // Storing a ground setup while the engine has another scale mode brings up a message, which
    // must be expected before the call below. If the projection scale is already set, as it can be
    // on a second call in one test, none is expected.
    if (record.HasGroundSetup() && engine.GetScaleMode() != static_cast<int>(ScaleMode::Projection)) {
      surveyor.ExpectMessage(kGroundNeedsProjectionScale);
    }
    ASSERT_TRUE(job.CoordinateSystem().StoreProjection(record, {}));
  }

  // Puts a record into the database beside the job, under its own name if none is given. With
  // locked set it becomes a record that the save refuses to replace.
  void StoreInDatabase(const CCvanProjectionRecord& system, const QString& name = {}, bool locked = false) {
    CMorwickProjectionRecord record = RecordsOf(system);
    if (!name.isEmpty()) ASSERT_EQ(record.SetZoneGroupName(name, record.GetZoneGroupName()), ResultCode::Ok);
    if (locked) {
      record.GetRecord()->SetSystem(true);
      record.GetRecord()->SetSystemId(0xFFF0);
    }
    ASSERT_EQ(database.AddRecordToDatabase(record.GetRecord()), ResultCode::Ok);
    // Written at once, because Stored opens the file again and would not find a record that was
    // only in memory.
    ASSERT_EQ(database.SaveDatabase(), ResultCode::Ok);
  }

  /// The details of the system in force, as Details on the plane page of the coordinate system screen shows them;
  /// the script must close them.
  void ShowDetails(const test::Surveyor::Script& script) {
    test::OpenFromTheCoordinateSystemScreen(surveyor, test::kZoneDetails, kDetailsReport, script);
  }

  /// What the database file holds under the name, read anew.
  CMorwickProjectionRecord Stored(const QString& name, const QString& zoneGroup = {}) {
    // EXPECT and not ASSERT, since a fatal assertion can only stand in a function that returns
    // void.
    EXPECT_EQ(test::OpenCurrentDatabase(), ResultCode::Ok);
    // Without a group the name is looked up among the sites, with one among the zones of that
    // group.
    const ResultCode found = zoneGroup.isEmpty() ? database.FindSite(name) : database.FindZoneInGroup(zoneGroup, name);
    // A failed lookup gives an object without a record, which callers tell by HasRecord.
    return Succeeded(found) ? CMorwickProjectionRecord(database.GetAddRefInterface()) : CMorwickProjectionRecord();
  }

  /// A site with its adjustments and ground setup.
  static bool Holds(const CMorwickProjectionRecord& stored, const CCvanProjectionRecord& system) {
    const CMorwickProjectionRecord wanted = RecordsOf(system);
    if (!stored.HasRecord()) return false;
    // The kind of the wanted system picks the comparison, so a site is also compared as a site
    // when the stored record is a plain zone.
    return wanted.IsZoneBasedSite() ? stored.IsSiteEqual(wanted, {.geoid = true})
                                    : stored.IsSameCoordinateSystem(wanted, {.geoid = true});
  }

  test::Surveyor surveyor;
  JobBuilder job;
  // Refers into job, which must stay declared above it: members are initialised in the order of
  // their declaration.
  CHvnProjection& engine = job.GetCurrentSetup().GetProjectionEngine();
  CCoordinateSystemSelect& database = CCoordinateSystemSelect::Instance();
};

TEST_F(StoringTheJobSystem, ASiteNamedAfterTheJobIsOfferedANumberedName) {
  UseInJob(test::WithSite(test::Utm32OnBessel()), "Test");
  surveyor.Expect(kSavePrompt, [&] {
    EXPECT_EQ(surveyor.Text(kRecordName), "1 Test");
    surveyor.Ok();
  });
  surveyor.ExpectMessage(kStored);
  ASSERT_TRUE(SaveJobCoordinateSystem());

  // The new name reaches the job too: the system in force now bears it, and a note tells of the
  // change.
  EXPECT_EQ(engine.GetRecordName(), "1 Test");
  EXPECT_EQ(engine.GetZoneGroupName(), "Site");
  EXPECT_THAT(job.Notes(), Contains(LoadResourceString(kStoredUnderNewName)));
  const CMorwickProjectionRecord stored = Stored("1 Test");
  EXPECT_TRUE(Holds(stored, test::WithSite(test::Utm32OnBessel())));
  // The job keeps its own copy, which a change in the database does not reach.
  EXPECT_NE(engine.GetRecord().GetRecord(), stored.GetRecord());
}

TEST_F(StoringTheJobSystem, ASystemThatTheDatabaseHoldsIsNotStoredAgain) {
  StoreInDatabase(test::WithSite(test::Utm32OnBessel()), "Elsewhere");
  UseInJob(test::WithSite(test::Utm32OnBessel()));
  // The values count and not the name: the message names the record "Elsewhere" that already holds
  // them, and nothing is added under "Quarry".
  surveyor.ExpectMessage(FormatResourceStringValue(kAlreadyStored, QString("Elsewhere")));
  EXPECT_FALSE(SaveJobCoordinateSystem());
  EXPECT_FALSE(Stored("Quarry").HasRecord());

  // Nor is a zone, and one of the same name and values needs no word at all.
  UseInJob(ProjectGrid());
  surveyor.ExpectMessage(kStored);
  ASSERT_TRUE(SaveJobCoordinateSystem());
  // The second save of the same zone finds the record that the first one wrote, so it returns
  // false.
  surveyor.ExpectMessage(FormatResourceStringValue(kAlreadyStored, QString("Grid")));
  EXPECT_FALSE(SaveJobCoordinateSystem());
}

TEST_F(StoringTheJobSystem, ANewZoneIsStoredInItsGroupWithoutAQuestion) {
  UseInJob(ProjectGrid());
  EXPECT_TRUE(SaveCoordinateSystemRecord(false));  // no success message
  const CMorwickProjectionRecord stored = Stored("Grid", "Project");
  EXPECT_TRUE(Holds(stored, ProjectGrid()));
  // The zone kept its name, so the job gets no note of a new one.
  EXPECT_THAT(job.Notes(), Not(Contains(LoadResourceString(kStoredUnderNewName))));
}

// Takes a site and a zone through both answers. No replaces the stored record; Yes keeps it and
// asks for another name for the new one.
TEST_F(StoringTheJobSystem, ADifferentRecordOfTheNameIsReplacedOrKeptBesideTheNewOne) {
  struct Case {
    bool isSite;
    DialogResult answer;
  };
  for (const Case& each : {Case{true, DialogResult::No}, Case{true, DialogResult::Yes}, Case{false, DialogResult::No},
                           Case{false, DialogResult::Yes}}) {
    SCOPED_TRACE(testing::Message() << "site " << each.isSite << ", answer " << static_cast<int>(each.answer));
    ASSERT_EQ(test::OpenCurrentDatabase(), ResultCode::Ok);
    const QString name = each.isSite ? "Quarry" : "Grid";
    // An empty group makes Stored look for a site.
    const QString group = each.isSite ? QString() : "Project";
    CCvanProjectionRecord inDatabase = each.isSite ? OtherQuarry() : ProjectGrid();
    // 400000 against the 450000 of the job's zone. With equal values the zone would count as
    // already stored and no question would come.
    if (!each.isSite) inDatabase.m_dOriginEast = 400000;
    const CCvanProjectionRecord inJob = each.isSite ? test::WithSite(test::Utm32OnBessel()) : ProjectGrid();
    StoreInDatabase(inDatabase);
    UseInJob(inJob);

    // The job lives through all four cases and its notes add up, so only the increase within a
    // case can be checked.
    const qsizetype renamedNotes = job.Notes().count(LoadResourceString(kStoredUnderNewName));
    surveyor.ExpectMessage(each.isSite ? kSiteNameTaken : kZoneNameTaken, each.answer);
    const bool otherName = each.answer == DialogResult::Yes;
    if (otherName) {
      surveyor.Expect(kSavePrompt, [&] {
        surveyor.Type(kRecordName, name + " 2");
        surveyor.Ok();
      });
    }
    surveyor.ExpectMessage(kStored);
    ASSERT_TRUE(SaveJobCoordinateSystem());

    const CMorwickProjectionRecord kept = Stored(name, group);
    // After No this reads the same record as the line above; after Yes it reads "Quarry 2" or
    // "Grid 2".
    const CMorwickProjectionRecord added = Stored(otherName ? name + " 2" : name, group);
    ASSERT_TRUE(kept.HasRecord() && added.HasRecord());
    EXPECT_TRUE(Holds(added, inJob));
    // After Yes the old values must still be there. After No the one record holds the job's
    // values, so the old ones must be gone.
    EXPECT_EQ(Holds(kept, inDatabase), otherName);
    EXPECT_EQ(engine.GetRecordName(), added.GetName());
    EXPECT_EQ(job.Notes().count(LoadResourceString(kStoredUnderNewName)), renamedNotes + (otherName ? 1 : 0));
    (void)database.DeleteSite(name + " 2");
    (void)database.DeleteSite(name);
    (void)database.DeleteZone(group, name + " 2");
    (void)database.DeleteZone(group, name);
  }
}

TEST_F(StoringTheJobSystem, AProtectedRecordCanOnlyBeGivenAnotherName) {
  StoreInDatabase(OtherQuarry(), {}, true);
  UseInJob(test::WithSite(test::Utm32OnBessel()));
  surveyor.ExpectMessage(LoadResourceString(kSiteNameTaken), [&] {
    EXPECT_EQ(surveyor.Text(kFirstButton), "Other name");
    EXPECT_EQ(surveyor.Text(kSecondButton), "Cancel");
    EXPECT_FALSE(surveyor.IsVisible(kCancelButton));
    // For an ordinary record this answer means replacing. Here the second button reads "Cancel",
    // so it gives up the save.
    surveyor.Answer(DialogResult::No);
  });
  EXPECT_FALSE(SaveJobCoordinateSystem());
  EXPECT_TRUE(Holds(Stored("Quarry"), OtherQuarry()));
}

TEST_F(StoringTheJobSystem, AReplacementThatCannotBeSavedLeavesTheStoredRecord) {
  StoreInDatabase(OtherQuarry());
  UseInJob(test::WithSite(test::Utm32OnBessel()));
  const QString file = database.GetDatabaseFile();
  // A path that runs through an existing file as if it were a folder cannot be created, so the
  // write is bound to fail.
  database.SetDatabaseFile(file + "/beneath-a-file.zcf");

  surveyor.ExpectMessage(kSiteNameTaken, DialogResult::No);
  surveyor.ExpectMessage(
      FormatCoordinateSystemError(ProjectionErrorKind::DatabaseNotWritten, ResultCode::FileNotWritten));
  EXPECT_FALSE(SaveJobCoordinateSystem());

  // The next save that works must not lose the site that was to be replaced.
  database.SetDatabaseFile(file);
  // Writes what is in memory, so a replacement left there by the failed attempt would now reach
  // the file.
  ASSERT_EQ(database.SaveDatabase(), ResultCode::Ok);
  EXPECT_TRUE(Holds(Stored("Quarry"), OtherQuarry()));
  // The job's own site is untouched as well: 1.0004 and not the 1.0002 of the stored one.
  EXPECT_DOUBLE_EQ(engine.GetRecord().GetGroundSetup().scale, 1.0004);
}

// A job whose datum shift damage made no number keeps its coordinate system out of the database, which would not open
// again, and the surveyor is told that a value cannot be taken, where the message sent them to look for a full disk.
TEST_F(StoringTheJobSystem, ASystemHoldingNoNumberIsNotStoredAndSaysWhy) {
  CCvanProjectionRecord site = test::WithSite(test::Utm32OnBessel());
  site.m_dTranslateX = std::numeric_limits<double>::quiet_NaN();
  UseInJob(site);
  // The kind of error is the same as for a file that cannot be written; only the result code leads
  // to the other explanation.
  surveyor.ExpectMessage(
      FormatCoordinateSystemError(ProjectionErrorKind::DatabaseNotWritten, ResultCode::InvalidValue));
  EXPECT_FALSE(SaveJobCoordinateSystem());
  EXPECT_FALSE(Stored("Quarry").HasRecord());
}

TEST_F(StoringTheJobSystem, AJobWithoutACoordinateSystemHasNothingToStore) {
  surveyor.ExpectMessage(kNoCoordinateSystem);
  EXPECT_FALSE(SaveJobCoordinateSystem());
}

/// The frame's answer to the engine's offer.
class StoringScreens : public JobScreens {
 public:
  // The namespace must be named: without it the call would find this member function and recurse
  // without end.
  bool SaveJobCoordinateSystem() override { return corvane::SaveJobCoordinateSystem(); }
};

TEST_F(StoringTheJobSystem, TheEngineOffersASiteThatTheDatabaseLacks) {
  StoringScreens screens;
  job.SetScreens(&screens);
  UseInJob(test::WithSite(test::Utm32OnBessel()));
  // The result says whether the caller may go on, not whether anything was stored. Neither answer
  // stores the site, so it is offered again the next time.
  for (const auto& [answer, result] : {std::pair{DialogResult::Cancel, false}, {DialogResult::No, true}}) {
    surveyor.ExpectMessage(kOfferSite, answer);
    EXPECT_EQ(engine.OfferZoneToDatabase(), result);
  }
  surveyor.ExpectMessage(kOfferSite, DialogResult::Yes);
  surveyor.ExpectMessage(kStored);
  EXPECT_TRUE(engine.OfferZoneToDatabase());
  EXPECT_TRUE(Holds(Stored("Quarry"), test::WithSite(test::Utm32OnBessel())));

  // Once it is there, and for a plain zone, there is nothing to offer.
  EXPECT_TRUE(engine.OfferZoneToDatabase());
  UseInJob(ProjectGrid());
  EXPECT_TRUE(engine.OfferZoneToDatabase());
  // The screens are local to this test while job lives until the fixture is destroyed, so the
  // pointer must not stay behind.
  job.SetScreens(nullptr);
}

TEST_F(StoringTheJobSystem, TheDetailsReportStoresTheJobSystemAndShowsItAgain) {
  UseInJob(ProjectGrid());
  ShowDetails([&] {
    surveyor.Picture("projection_details");
    // Counted before the store: if the report were appended to the old lines instead of replacing
    // them, the number would grow.
    const int lines = surveyor.Entries(ControlId{1187}).size();
    surveyor.ExpectMessage(kStored);
    surveyor.Click(kStoreButton);
    EXPECT_EQ(surveyor.Entries(ControlId{1187}).size(), lines);
    surveyor.CloseWindow();
  });
  EXPECT_TRUE(Stored("Grid", "Project").HasRecord());

  // A datum from a transformation file that the job does not name cannot be stored.
  CMorwickProjectionRecord broadcast = RecordsOf(ProjectGrid());
  ASSERT_EQ(broadcast.SetRtdReference({}), ResultCode::Ok);
  // Set directly in the engine, without the StoreProjection call that UseInJob makes.
  engine.SetRecord(broadcast);
  ShowDetails([&] {
    surveyor.ExpectMessage(kRtdFileNotNamed);
    surveyor.Click(kStoreButton);
    surveyor.CloseWindow();
  });
}

}  // namespace
}  // namespace corvane
