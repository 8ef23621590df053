/*
 * Exercises `CVARNUDoc` from opening a file to saving it: the lists of entries it builds, when it
 * reads a file again, when it asks or refuses before writing, and whether record values survive
 * the trip. `Save` writes a model straight through the component, which also lets a test change a
 * file behind an open document, while `SaveThroughDocument` goes through the document's own save.
 * Results are mostly checked by opening the file in a second document. Messages have to be
 * announced to `test::Surveyor` before the call that shows them.
 */
#include "cscore/document/document.h"

#include <QFile>
#include <QThread>

#include "components/database/database.h"
#include "cscore/entries/group_entries.h"
#include "cscore/entries/system_entries.h"
#include "cscore/records/datum_records.h"
#include "cscore/records/geoid_records.h"
#include "cscore/records/records_kit.h"
#include "cscore/records/site_record.h"
#include "oldcsfile/old_database_export.h"
#include "oldcsfile/old_database_import.h"
#include "support/surveyor.h"
#include "support/test_kit.h"

namespace cscore {
namespace {

// The first message is a question that the tests answer with Yes or No; the second goes with a
// refused save.
constexpr TextId kFileChangedOutside{363};
constexpr TextId kFileIsReadOnly{225};

// Writes without any document, so a document that already has the path open sees the result as
// another program's change. Calling it again with the same name writes to the same path, which the
// tests of changed files rely on.
QString Save(const tGeolibDatabase& model, const QString& name) {
  auto outside = std::make_shared<components::Database>();
  EXPECT_FALSE(Failed(model.ExportTo(*outside)));
  const QString path = test::WriteFile(name, {});
  EXPECT_FALSE(Failed(components::WorkAreaDatabase().SaveFile(path, *outside)));
  return path;
}

// Collects display names, which need not be record names: the members of a datum group show their
// method, such as "Molodensky", and not "Old datum".
QStringList NamesOf(const CVARNURecordArray& entries) {
  QStringList names;
  for (const auto& entry : entries) names.append(entry->GetDisplayName());
  return names;
}

/// A model to hand to a document, with a way to add records to it and keep their addresses.
struct NewModel {
  // `SaveThroughDocument` moves this away into a document that ends with the call, so add every
  // record first and do not use the addresses from `Add` afterwards.
  std::unique_ptr<tGeolibDatabase> database = std::make_unique<tGeolibDatabase>();

  template <class Kind>
  Kind* Add(std::unique_ptr<Kind> record) {
    // The cast relies on `AddRecord` giving back the very record that was passed in, whose kind is
    // known here.
    return static_cast<Kind*>(database->AddRecord(std::move(record)));
  }
};

/// Saves the model through a document into a new file of that name, whose path it gives.
QString SaveThroughDocument(NewModel& model, const QString& name) {
  const QString path = test::WriteFile(name, {});
  // `WriteFile` is used only to get a path. With the file removed again, the document saves to a
  // name that does not exist yet.
  QFile::remove(path);
  CVARNUDoc writer;
  writer.SetDatabase(std::move(model.database));
  EXPECT_TRUE(writer.OnSaveDocument(path));
  return path;
}

/// The small database with a hidden site on its zone.
struct FileDatabase : SmallDatabase {
  FileDatabase() {
    auto* site = Add(std::make_unique<tZoneBasedSiteRecord>());
    site->SetName("Quarry");
    site->SetExportName("Quarry");
    site->SetZone(zone);
    site->SetGeoidFromZone(true);
    // Being hidden does not keep the site out of `GetSites`; it matters only to
    // `GetVisibleRecords`.
    site->SetHidden(true);
  }
};

TEST(DocumentTest, AFileBecomesFiveListsOfEntries) {
  FileDatabase file;
  const QString path = Save(file.database, "work.zcf");
  CVARNUDoc document;
  ASSERT_EQ(document.OpenForReading(path), tAutomationResult::Ok);

  EXPECT_EQ(NamesOf(document.GetEllipsoids()), QStringList{"Bessel"});
  EXPECT_EQ(NamesOf(document.GetDatumGroups()), QStringList{"Old datum"});
  EXPECT_EQ(NamesOf(document.GetGeoidModels()), QStringList{"Geoid"});
  // Has to be fatal, because the next statement takes entry 0 and casts it to a zone group.
  ASSERT_EQ(NamesOf(document.GetZoneGroups()), QStringList{"Group"});
  const auto& zones = static_cast<const CVARNUZoneGroupRecord&>(*document.GetZoneGroups().GetAt(0)).GetMembers();
  EXPECT_EQ(NamesOf(zones), QStringList{"Zone"});
  EXPECT_EQ(NamesOf(document.GetSites()), QStringList{"Quarry"});
  // Opening for reading is what makes the document read-only, and filling the lists must not count
  // as a change to it.
  EXPECT_TRUE(document.IsReadOnly());
  EXPECT_FALSE(document.IsModified());

  // Lookups by key, and the no-geoid record that no list holds.
  CVARNURecord* zone = document.FindRecordByKey(zones.GetAt(0)->GetDatabaseRecord()->GetKey());
  EXPECT_EQ(zone, zones.GetAt(0));
  // A zone's array is the member list of its group, while a site's array is the document's
  // top-level list.
  EXPECT_EQ(document.FindArrayOf(*zone), &zones);
  EXPECT_EQ(document.FindArrayOf(*document.GetSites().GetAt(0)), &document.GetSites());
  EXPECT_NE(document.EntryOf(&SharedNoGeoidRecord()), nullptr);
  // This file holds no WGS 84 method, so the answer is null and not some other datum.
  EXPECT_EQ(document.FindDefaultDatum(), nullptr);

  CVARNURecordArray visible;
  EXPECT_EQ(document.GetVisibleRecords(document.GetSites(), visible, true), 0);
  document.SetShowHidden(true);
  // With hidden records switched on, the last argument still has its say: true keeps the hidden
  // site out, and false lets it in and gives a count of 1.
  EXPECT_EQ(document.GetVisibleRecords(document.GetSites(), visible, true), 0);
  EXPECT_EQ(document.GetVisibleRecords(document.GetSites(), visible, false), 1);
}

TEST(DocumentTest, DatumMethodsOfExactlyOneNameFormAGroupAndSystemsWithoutAGroupAreNotListed) {
  auto database = std::make_unique<tGeolibDatabase>();
  const auto add = [&database](auto record) {
    // `decltype` does not evaluate its operand, so the return type can be named from `record`
    // although the same statement moves from it.
    return static_cast<decltype(record.get())>(database->AddRecord(std::move(record)));
  };
  auto* ellipsoid = add(std::make_unique<tEllipsoidRecord>(UserIdentity("Bessel"), 6377397.155, 6356078.963));
  auto* datum = add(std::make_unique<tMolodenskyRecord>(tDatumIdentity{UserIdentity("Old datum"), true, ellipsoid},
                                                        tMolodenskyRecord::kLocalToWgs84, tVector3{582, 105, 414}));
  // Another method under exactly the same name, so it joins the first one's group and does not
  // form its own.
  add(std::make_unique<tDatumGridRecord>(tDatumIdentity{UserIdentity("Old datum"), false, ellipsoid}, "lat.dgf",
                                         "lon.dgf"));
  add(std::make_unique<tMolodenskyRecord>(tDatumIdentity{UserIdentity("OLD DATUM"), true, ellipsoid},
                                          tMolodenskyRecord::kLocalToWgs84, tVector3{1, 2, 3}));
  add(std::make_unique<tNoDatumConversionRecord>(tDatumIdentity{SystemIdentity("WGS 1984", 1)}));
  auto* zoneGroup = add(std::make_unique<tZoneGroupRecord>(UserIdentity("Group"), tAziParameters()));
  add(std::make_unique<tTransverseMercatorZoneRecord>(
      tZoneIdentity{.m_Identity = UserIdentity("Zone"), .m_ZoneGroup = zoneGroup, .m_Datum = datum}, 0, 0, 0, 0, 1));
  // No zone group is set here, so this zone is in the database but must not turn up in a group's
  // list.
  add(std::make_unique<tTransverseMercatorZoneRecord>(
      tZoneIdentity{.m_Identity = UserIdentity("Loose"), .m_Datum = datum}, 0, 0, 0, 0, 1));

  CVARNUDoc document;
  document.SetDatabase(std::move(database));
  // Four datum records give three groups, in the order in which their names first occur. "OLD
  // DATUM" stands alone because the comparison respects case.
  EXPECT_EQ(NamesOf(document.GetDatumGroups()), (QStringList{"Old datum", "OLD DATUM", "WGS 1984"}));
  const auto& group = static_cast<const CVARNUDatumGroupRecord&>(*document.GetDatumGroups().GetAt(0));
  EXPECT_EQ(NamesOf(group.GetMembers()), (QStringList{"Molodensky", "Datum Grid"}));
  EXPECT_EQ(document.FindArrayOf(*group.GetMembers().GetAt(1)), &group.GetMembers());
  ASSERT_NE(document.FindDefaultDatum(), nullptr);
  // The default is the WGS 1984 method although it was added last, so position plays no part in
  // the choice.
  EXPECT_EQ(document.FindDefaultDatum()->GetRecordName(), "WGS 1984");
  const auto& zones = static_cast<const CVARNUZoneGroupRecord&>(*document.GetZoneGroups().GetAt(0)).GetMembers();
  EXPECT_EQ(NamesOf(zones), QStringList{"Zone"});
}

TEST(DocumentTest, AnEmptyDatabaseGivesEmptyListsAndStillFindsTheNoGeoidEntry) {
  tGeolibDatabase empty;
  CVARNUDoc document;
  ASSERT_EQ(document.OpenForReading(Save(empty, "empty.zcf")), tAutomationResult::Ok);
  EXPECT_TRUE(document.GetSites().IsEmpty());
  EXPECT_TRUE(document.GetDatumGroups().IsEmpty());
  // The no-geoid record is shared and not stored in a database, so its entry has to exist even
  // when the file brings no records at all.
  EXPECT_NE(document.EntryOf(&SharedNoGeoidRecord()), nullptr);
}

TEST(DocumentTest, AFileIsReadAgainOnlyWhenItIsAnotherOrHasChanged) {
  SmallDatabase small;
  const QString path = Save(small.database, "work.zcf");
  CVARNUDoc document;
  ASSERT_EQ(document.OpenForReading(path), tAutomationResult::Ok);
  const tGeolibDatabase* first = document.GetDatabase();
  EXPECT_FALSE(document.IsFileChanged(path));
  ASSERT_EQ(document.OpenForReading(path), tAutomationResult::Ok);
  // The same address shows that the second open kept the loaded database. Records that a caller
  // holds from it are still there after such an open.
  EXPECT_EQ(document.GetDatabase(), first);

  // The document notices a change by the file's time. The pause lets the next write get a later
  // time even where the file clock is coarse; without it the change could go unseen.
  QThread::msleep(20);
  small.ellipsoid->SetName("Changed");
  Save(small.database, "work.zcf");
  EXPECT_TRUE(document.IsFileChanged(path));
  ASSERT_EQ(document.OpenForReading(path), tAutomationResult::Ok);
  EXPECT_EQ(document.GetEllipsoids().GetAt(0)->GetDisplayName(), "Changed");

  document.SetEditingMode(CVARNUDoc::tEditingMode::RemoteEdit);
  // The refusal comes even though this very file is already loaded, so the editing mode is checked
  // before the shortcut for an unchanged file.
  EXPECT_EQ(document.OpenForReading(path), tAutomationResult::InUse);
  document.SetEditingMode(CVARNUDoc::tEditingMode::None);
  test::Surveyor surveyor;
  surveyor.ExpectMessage(TextId{61697});
  EXPECT_EQ(document.OpenForReading(test::WriteFile("junk.zcf", "not a database")), tAutomationResult::CannotOpenFile);
  // A failed open leaves the document without a database; it does not fall back on the one it held
  // before.
  EXPECT_EQ(document.GetDatabase(), nullptr);
}

TEST(DocumentTest, SavingOverAFileThatAnotherProgramChangedAsksFirst) {
  SmallDatabase small;
  const QString path = Save(small.database, "work.zcf");
  CVARNUDoc document;
  // From here the document holds "Bessel" in memory. The write below puts "Theirs" on the disk, so
  // the name found later tells whose version the file contains.
  ASSERT_EQ(document.OpenForWriting(path), tAutomationResult::Ok);
  EXPECT_FALSE(document.IsReadOnly());
  QThread::msleep(20);
  small.ellipsoid->SetName("Theirs");
  Save(small.database, "work.zcf");

  test::Surveyor surveyor;
  surveyor.ExpectMessage(kFileChangedOutside, framework::DialogResult::No);
  // Answering No is followed by a second message, and the save then reports failure.
  surveyor.ExpectMessage(TextId{61698});
  EXPECT_FALSE(document.OnSaveDocument(path));
  CVARNUDoc reader;
  ASSERT_EQ(reader.OpenForReading(path), tAutomationResult::Ok);
  // A separate document reads the disk, which proves that the refused save wrote nothing.
  EXPECT_EQ(reader.GetEllipsoids().GetAt(0)->GetDisplayName(), "Theirs");

  surveyor.ExpectMessage(kFileChangedOutside, framework::DialogResult::Yes);
  EXPECT_TRUE(document.OnSaveDocument(path));
  // The reader opened this path before, so it gets the new content only because the save changed
  // the file; an unchanged file would not be read again.
  ASSERT_EQ(reader.OpenForReading(path), tAutomationResult::Ok);
  // "Bessel" is the name from before the other program's write: the document puts back its whole
  // database and merges nothing.
  EXPECT_EQ(reader.GetEllipsoids().GetAt(0)->GetDisplayName(), "Bessel");
  // Saved, the document's file time is the file's again: a second save needs no question.
  EXPECT_TRUE(document.OnSaveDocument(path));
}

TEST(DocumentTest, SavingUnderANewNameClearsReadOnlyAndAReadOnlyFileIsRefused) {
  SmallDatabase small;
  const QString path = Save(small.database, "work.zcf");
  CVARNUDoc document;
  ASSERT_EQ(document.OpenForReading(path), tAutomationResult::Ok);
  ASSERT_TRUE(document.IsReadOnly());
  test::Surveyor surveyor;
  // The refusal comes from the document having been opened for reading; nothing in this test
  // protects the file on the disk.
  surveyor.ExpectMessage(kFileIsReadOnly);
  EXPECT_FALSE(document.OnSaveDocument(path));

  const QString copy = test::WriteFile("copy.zcf", {});
  // The target must not exist, so that this is a save under a new name and no question about an
  // existing file can arise.
  QFile::remove(copy);
  EXPECT_TRUE(document.OnSaveDocument(copy));
  EXPECT_FALSE(document.IsReadOnly());
}

TEST(DocumentTest, AZoneBasedSitesLlhAdjustmentIsSavedReopenedAndCarriedToTheOldFile) {
  NewModel model;
  auto* bessel = model.Add(std::make_unique<tEllipsoidRecord>(UserIdentity("Bessel"), 6377397.155, 6356078.963));
  auto* datum =
      model.Add(std::make_unique<tMolodenskyRecord>(tDatumIdentity{UserIdentity("Old datum"), true, bessel},
                                                    tMolodenskyRecord::kLocalToWgs84, tVector3{582, 105, 414}));
  auto* group = model.Add(std::make_unique<tZoneGroupRecord>(UserIdentity("Group"), tAziParameters()));
  auto* zone = model.Add(std::make_unique<tTransverseMercatorZoneRecord>(
      tZoneIdentity{.m_Identity = UserIdentity("Zone"), .m_ZoneGroup = group, .m_Datum = datum}, 0, 0.157, 0, 500000,
      0.9996));
  // The numbers differ in size and sign, so a swapped axis or a translation taken for a rotation
  // would not compare equal.
  const tLlhAdjustment llh{.m_Translation = {1.5, -2.5, 3.5}, .m_Rotation = {1e-6, 2e-6, 3e-6}, .m_Scale = 1.000004};
  auto site = std::make_unique<tZoneBasedSiteRecord>(tSiteRecordData{.m_Identity = UserIdentity("Quarry")}, zone, true,
                                                     tSiteAdjustmentParameters{});
  site->SetLlhAdjustment(llh);
  model.Add(std::move(site));
  const QString path = SaveThroughDocument(model, "work.zcf");

  CVARNUDoc reader;
  ASSERT_EQ(reader.OpenForReading(path), tAutomationResult::Ok);
  const auto sites = reader.GetDatabase()->GetRecordsOf<tZoneBasedSiteRecord>();
  ASSERT_EQ(sites.size(), 1u);
  EXPECT_EQ(sites.front()->GetLlhAdjustment(), llh);
  EXPECT_EQ(sites.front()->GetMinimumVersion(), 1.1);

  // Through the old file and back.
  std::shared_ptr<components::Database> saved;
  // The old file's export works on a component database and not on the model, so the saved file is
  // loaded again through the component.
  ASSERT_EQ(components::WorkAreaDatabase().LoadFile(path, saved), components::ResultCode::Ok);
  const QString oldPath = test::WriteFile("work.csd", {});
  ASSERT_EQ(oldcsfile::ExportOldDatabase(oldPath, *saved), oldcsfile::Result::Ok);
  std::shared_ptr<components::Database> imported;
  ASSERT_EQ(oldcsfile::ImportOldDatabase(oldPath, imported), oldcsfile::Result::Ok);
  // Looked up by name, which does not depend on where the import puts the site. The check on
  // `back` catches a site that is missing or of another kind.
  const auto back = components::RecordAs<components::ZoneBasedSiteRecord>(imported->GetSiteList().GetItem("Quarry"));
  ASSERT_TRUE(back);
  // The component has its own type for these values, so they are written out again in the same
  // order as in `llh`: translation, rotation, scale.
  EXPECT_EQ(back->GetLlhAdjustment(), (geodesy::SevenParameters{{1.5, -2.5, 3.5}, {1e-6, 2e-6, 3e-6}, 1.000004}));
}

// Each kind carries its own values to the file and back; one that loses or mixes up a value is no longer equal.
TEST(DocumentTest, RecordsOfEveryKindComeBackFromTheFileAsTheyWereAndAReadFileIsWrittenBackUnchanged) {
  SmallDatabase small;
  // Puts each zone on the same group, datum and geoid, so the zones differ only in name, kind and
  // their own parameters.
  const auto identity = [&](const QString& name) {
    tZoneIdentity zone{
        .m_Identity = UserIdentity(name), .m_ZoneGroup = small.group, .m_Datum = small.datum, .m_Geoid = small.geoid};
    zone.m_DefaultParameters.SetHorizontalUnit(2);
    return zone;
  };
  auto* clarke = small.Add(std::make_unique<tEllipsoidRecord>(UserIdentity("Clarke"), 6378206.4, 6356583.8));
  // Captures `clarke` by reference, so it can only be called once that ellipsoid exists.
  const auto onClarke = [&](const QString& name) { return tDatumIdentity{UserIdentity(name), false, clarke}; };
  // The scale is a plain factor and not parts per million: 1 - 20.489e-6 is 0.999979511.
  auto* seven = small.Add(std::make_unique<tSevenParameterRecord>(
      onClarke("Seven"), 0, tVector3{446.448, -125.157, 542.06}, tVector3{7.3e-7, 1.2e-6, 4.1e-6}, 1 - 20.489e-6));
  auto* calibrated = small.Add(std::make_unique<tSiteCalibrationGeoidRecord>(
      UserIdentity("Calibrated"), tVector3{4e6, 6e5, 4.9e6}, 1.25, 2e-6, -3e-6, 1.00001));
  // These three have variables of their own because later records refer to them; `add` below
  // returns nothing. Whatever is left out of `records` is saved but not compared.
  std::vector<tGeolibDatabaseRecord*> records{clarke, seven, calibrated};
  const auto add = [&](auto record) { records.push_back(small.Add(std::move(record))); };
  add(std::make_unique<tMolodenskyRecord>(onClarke("Molodensky"), 1, tVector3{-87.5, -98.25, -121.125}));
  add(std::make_unique<tMultipleRegressionRecord>(onClarke("Regression"), "ABCD.MRP"));
  add(std::make_unique<tDatumGridRecord>(onClarke("Datum grid"), "lat.dgf", "lon.dgf"));
  // The numbers step from zone to zone, as in 0.1, 0.11, 0.12 and 1000.5, 1001.5, 1002.5, and
  // differ within a zone. A field written in another's place, or one zone's value given to the
  // next, therefore shows as a difference.
  add(std::make_unique<tTransverseMercatorZoneRecord>(identity("TM"), 0.1, 0.2, 1000.5, 2000.25, 0.9996));
  add(std::make_unique<tCassiniZoneRecord>(identity("Cassini"), 0.11, 0.21, 1001.5, 2001.25, 1.0));
  add(std::make_unique<tObliqueStereographicZoneRecord>(identity("Oblique"), 0.12, 0.22, 1002.5, 2002.25, 0.9999));
  add(std::make_unique<tObliqueConformalCylindricalZoneRecord>(identity("OCC"), 0.13, 0.23, 1003.5, 2003.25, 0.9998));
  add(std::make_unique<tPolarStereographicZoneRecord>(identity("Polar"), 1.5, 0.24, 1004.5, 2004.25, 0.994));
  add(std::make_unique<tDoubleStereographicZoneRecord>(identity("Double"), 0.9, 0.25, 1005.5, 2005.25, 0.9999079));
  add(std::make_unique<tMercatorZoneRecord>(identity("Mercator"), 0.26, 1006.5, 2006.25, 0.997));
  add(std::make_unique<tAlbersZoneRecord>(identity("Albers"), 0.4, 0.27, 0.6, 0.5, 1007.5, 2007.25));
  add(std::make_unique<tLambertOneParallelZoneRecord>(identity("LCC1"), 0.41, 0.28, 1008.5, 2008.25, 0.9995));
  add(std::make_unique<tLambertTwoParallelZoneRecord>(identity("LCC2"), 0.42, 0.29, 0.7, 0.55, 1009.5, 2009.25));
  add(std::make_unique<tPlaneZoneRecord>(identity("Plane"), 0.43, 0.3, 123.5, 100.25, 0.01, 1010.5, 2010.25, 1.0001));
  add(std::make_unique<tObliqueMercatorAngleZoneRecord>(identity("RSO"), 0.44, 0.31, true, 0.8, 1011.5, 2011.25,
                                                        0.99984, true, false));
  // Its two flags are false and true where the zone before has true and false, so a reader that
  // swaps them, or sets both to a fixed value, fails on at least one of the two.
  add(std::make_unique<tObliqueMercatorTwoPointsZoneRecord>(identity("Two points"), 0.7, 0.6, 0.1, 0.8, 0.2, 100, 200,
                                                            0.9999, false, true));
  // This zone and the next three take nothing but an identity, so the test covers their kind and
  // the shared zone data, with no projection values given here.
  add(std::make_unique<tKrovakZoneRecord>(identity("Krovak")));
  add(std::make_unique<tHungarianZoneRecord>(identity("EOV")));
  add(std::make_unique<tNZMapGridZoneRecord>(identity("NZMG")));
  add(std::make_unique<tRDStereographicZoneRecord>(identity("RD")));
  add(std::make_unique<tDenmarkZoneRecord>(identity("Denmark"), 2));

  // Each field gets a different number, so the horizontal and vertical origins, or north and east,
  // cannot be exchanged unnoticed.
  tSiteAdjustmentParameters adjustment;
  adjustment.m_OriginNorth = 5000.125;
  adjustment.m_OriginEast = 3000.25;
  adjustment.m_Rotation = 6e-5;
  adjustment.m_TranslationNorth = 1.234;
  adjustment.m_TranslationEast = -2.345;
  adjustment.m_Scale = 1.0000123;
  adjustment.m_VerticalOriginNorth = 4000.5;
  adjustment.m_VerticalOriginEast = 2000.5;
  adjustment.m_ConstantAdjustment = 0.567;
  adjustment.m_SlopeNorth = 0.0125;
  adjustment.m_SlopeEast = -0.00325;
  auto site = std::make_unique<tZoneBasedSiteRecord>(
      tSiteRecordData{.m_Identity = UserIdentity("Quarry"),
                      .m_GeoidSeparation = 12.5,
                      .m_Datum = seven,
                      .m_LlhAdjustment = tLlhAdjustment{{1, 2, 3}, {1e-6, 2e-6, 3e-6}, 1.00002}},
      small.zone, false, adjustment);
  // These fields are not constructor arguments and have to be set before `add` takes the site,
  // since `site` is null after the move.
  site->m_GroundScale = 1.000045;
  site->m_SiteLatitude = 0.84;
  site->m_SiteLongitude = 0.16;
  site->m_SiteHeight = 400;
  site->m_FalseNorthingOffset = 100.5;
  site->m_FalseEastingOffset = -200.25;
  site->m_HasSiteLocation = true;
  site->m_ComputeScaleFromLocation = true;
  // The points differ in their flag and last number as well as in their coordinates, so losing
  // either, or mixing up the points, is noticed.
  site->SetCalibrationPoints({{"P1", "G1", {0.84, 0.16, 401.5, 5100.1, 3100.2, 352.3}, true, 3},
                              {"P2", "G2", {0.841, 0.161, 402.5, 5200.1, 3200.2, 353.3}, false, 1}});
  add(std::move(site));
  tSiteTransformationParameters transformation;
  transformation.m_Origin = {4e6, 6e5, 4.9e6};
  transformation.m_TranslationX = 1.5;
  transformation.m_TranslationY = 2.5;
  transformation.m_TranslationZ = 3.5;
  transformation.m_RotationX = 1e-6;
  transformation.m_RotationY = 2e-6;
  transformation.m_RotationZ = 3e-6;
  transformation.m_Scale = 1.00003;
  // Refers to the calibrated geoid added above, so the file has to carry the link between the two
  // records as well as their values.
  add(std::make_unique<tDirectSiteCalibrationRecord>(
      tSiteRecordData{.m_Identity = UserIdentity("Direct"), .m_Geoid = calibrated}, transformation));

  CVARNUDoc reader;
  // `LoadDatabase` hands over the database itself, so `read` is the test's own and does not depend
  // on what `reader` has open.
  std::unique_ptr<tGeolibDatabase> read = reader.LoadDatabase(Save(small.database, "kinds.zcf"), false);
  ASSERT_NE(read, nullptr);
  for (const tGeolibDatabaseRecord* record : records) {
    const tGeolibDatabaseRecord* same = nullptr;
    for (int index = 0; index < read->GetRecordCount() && !same; ++index) {
      // Takes the first record with the same name, whatever its kind. Names have to be unique
      // across all kinds in this test, or a record would be compared with the wrong one.
      if (read->GetRecord(index)->GetName() == record->GetName()) same = read->GetRecord(index);
    }
    // Stops at a missing record, because the comparison below would follow a null pointer. The
    // name is printed, as the loop gives no other hint of which record failed.
    ASSERT_NE(same, nullptr) << record->GetName().toStdString();
    EXPECT_TRUE(same->IsEqual(*record, false, true)) << record->GetName().toStdString();
  }

  // Both compared files come from models that were read from a file, not from the one built by
  // hand above. Writing, reading and writing again must give the same bytes, so nothing that
  // varies from one save to the next, such as a time or an unstable order, may enter the file.
  const QString written = Save(*read, "written.zcf");
  const QString again = Save(*reader.LoadDatabase(written, false), "again.zcf");
  QFile first(written);
  QFile second(again);
  ASSERT_TRUE(first.open(QIODevice::ReadOnly) && second.open(QIODevice::ReadOnly));
  EXPECT_EQ(first.readAll(), second.readAll());
}

TEST(DocumentTest, TheWgs84MethodAndASystemOnItSurviveSavingAndLoadingWhateverEllipsoidsTheDatabaseHolds) {
  // The database's own WGS 84 ellipsoid, when it has one, is defined by its flattening and so differs in the last
  // digits from the one that the method hands the component; it comes after the method, as a surveyor's may.
  for (const bool holdsWgs84Ellipsoid : {false, true}) {
    SCOPED_TRACE(holdsWgs84Ellipsoid);
    // A fresh model for each pass, because saving takes the database away.
    NewModel model;
    auto* bessel = model.Add(std::make_unique<tEllipsoidRecord>(UserIdentity("Bessel"), 6377397.155, 6356078.963));
    auto* wgs84 = model.Add(std::make_unique<tNoDatumConversionRecord>(tDatumIdentity{UserIdentity("WGS 1984"), true}));
    wgs84->SetExportName("WGS84");
    wgs84->SetExtraText("Broadcast");
    // In the first pass the method is put on Bessel, the only ellipsoid there is. In the second it
    // gets the database's own ellipsoid, which `Add` appends after the method.
    wgs84->SetEllipsoid(holdsWgs84Ellipsoid
                            ? model.Add(std::make_unique<tEllipsoidRecord>(UserIdentity("World Geodetic System 1984"),
                                                                           6378137.0, 6356752.314245179))
                            : bessel);
    auto* group = model.Add(std::make_unique<tZoneGroupRecord>(UserIdentity("Group"), tAziParameters()));
    model.Add(std::make_unique<tTransverseMercatorZoneRecord>(
        tZoneIdentity{.m_Identity = UserIdentity("Global"), .m_ZoneGroup = group, .m_Datum = wgs84}, 0, 0, 0, 500000,
        0.9996));
    const QString path = SaveThroughDocument(model, "global.zcf");

    CVARNUDoc reader;
    ASSERT_EQ(reader.OpenForReading(path), tAutomationResult::Ok);
    const auto methods = reader.GetDatabase()->GetRecordsOf<tNoDatumConversionRecord>();
    // Exactly one method may come back; a difference in the ellipsoid's last digits must not
    // produce a second, numbered one.
    ASSERT_EQ(methods.size(), 1u);
    const tNoDatumConversionRecord& method = *methods.front();
    EXPECT_EQ(method.GetName(), "WGS 1984");
    EXPECT_EQ(method.GetExportName(), "WGS84");
    EXPECT_EQ(method.GetExtraText(), "Broadcast");
    EXPECT_TRUE(method.IsDefaultMethod());
    ASSERT_NE(method.GetEllipsoid(), nullptr);
    // Holds in both passes. Where the method was put on Bessel, whose axis is 6377397.155, it must
    // still come back on the WGS 84 ellipsoid.
    EXPECT_EQ(method.GetEllipsoid()->GetSemiMajorAxis(), 6378137.0);
    EXPECT_EQ(NamesOf(reader.GetDatumGroups()), QStringList{"WGS 1984"});
    const auto& zones = static_cast<const CVARNUZoneGroupRecord&>(*reader.GetZoneGroups().GetAt(0)).GetMembers();
    ASSERT_EQ(NamesOf(zones), QStringList{"Global"});
    // The zone must point to the very method found above, not to an equal copy of it.
    EXPECT_EQ(static_cast<const tZoneRecord*>(zones.GetAt(0)->GetDatabaseRecord())->GetDatum(), &method);
    // The list is the same in both passes: without an ellipsoid of its own the database gains one
    // under this name, and with one it gains no duplicate.
    EXPECT_EQ(NamesOf(reader.GetEllipsoids()), (QStringList{"Bessel", "World Geodetic System 1984"}));
  }
}

TEST(DocumentTest, NumberedNamesKeepTo32Characters) {
  // The number and its brackets count towards the limit, so the name is cut to make room. " (1)"
  // takes 4 characters, which leaves 28 of 32 (28 + 4 = 32). " (12)" takes 5, so a name of 30 is
  // cut to 27 (27 + 5 = 32). "A" is short enough to stay whole.
  for (const auto& [n, name, expected] : std::vector<std::tuple<int, QString, QString>>{
           {1, "A", "A (1)"},
           {2, "A", "A (2)"},
           {1, QString(32, u'x'), QString(28, u'x') + " (1)"},
           {12, QString(30, u'x'), QString(27, u'x') + " (12)"},
       }) {
    // Both strings are changed in place, so each case works on copies. They start out equal and
    // must end equal, as the export name keeps to the same limit.
    QString numbered = name;
    QString exportName = name;
    MakeNumberedNames(n, numbered, exportName);
    EXPECT_EQ(numbered, expected);
    EXPECT_EQ(exportName, expected);
  }
}

}  // namespace
}  // namespace cscore
