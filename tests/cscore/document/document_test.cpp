#include "cscore/document/document.h"

#include <QFile>
#include <QThread>

#include "components/database/database.h"
#include "cscore/entries/group_entries.h"
#include "cscore/entries/system_entries.h"
#include "cscore/records/datum_records.h"
#include "cscore/records/records_kit.h"
#include "oldcsfile/old_database_export.h"
#include "oldcsfile/old_database_import.h"
#include "support/surveyor.h"
#include "support/test_kit.h"

namespace cscore {
namespace {

constexpr TextId kFileChangedOutside{363};
constexpr TextId kFileIsReadOnly{225};

QString Save(const tGeolibDatabase& model, const QString& name) {
  auto outside = std::make_shared<components::Database>();
  EXPECT_FALSE(Failed(model.ExportTo(*outside)));
  const QString path = test::WriteFile(name, {});
  EXPECT_FALSE(Failed(components::WorkAreaDatabase().SaveFile(path, *outside)));
  return path;
}

QStringList NamesOf(const CVARNURecordArray& entries) {
  QStringList names;
  for (const auto& entry : entries) names.append(entry->GetDisplayName());
  return names;
}

/// A model to hand to a document, with a way to add records to it and keep their addresses.
struct NewModel {
  std::unique_ptr<tGeolibDatabase> database = std::make_unique<tGeolibDatabase>();

  template <class Kind>
  Kind* Add(std::unique_ptr<Kind> record) {
    return static_cast<Kind*>(database->AddRecord(std::move(record)));
  }
};

/// Saves the model through a document into a new file of that name, whose path it gives.
QString SaveThroughDocument(NewModel& model, const QString& name) {
  const QString path = test::WriteFile(name, {});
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
  ASSERT_EQ(NamesOf(document.GetZoneGroups()), QStringList{"Group"});
  const auto& zones = static_cast<const CVARNUZoneGroupRecord&>(*document.GetZoneGroups().GetAt(0)).GetMembers();
  EXPECT_EQ(NamesOf(zones), QStringList{"Zone"});
  EXPECT_EQ(NamesOf(document.GetSites()), QStringList{"Quarry"});
  EXPECT_TRUE(document.IsReadOnly());
  EXPECT_FALSE(document.IsModified());

  // Lookups by key, and the no-geoid record that no list holds.
  CVARNURecord* zone = document.FindRecordByKey(zones.GetAt(0)->GetDatabaseRecord()->GetKey());
  EXPECT_EQ(zone, zones.GetAt(0));
  EXPECT_EQ(document.FindArrayOf(*zone), &zones);
  EXPECT_EQ(document.FindArrayOf(*document.GetSites().GetAt(0)), &document.GetSites());
  EXPECT_NE(document.EntryOf(&SharedNoGeoidRecord()), nullptr);
  EXPECT_EQ(document.FindDefaultDatum(), nullptr);

  CVARNURecordArray visible;
  EXPECT_EQ(document.GetVisibleRecords(document.GetSites(), visible, true), 0);
  document.SetShowHidden(true);
  EXPECT_EQ(document.GetVisibleRecords(document.GetSites(), visible, true), 0);
  EXPECT_EQ(document.GetVisibleRecords(document.GetSites(), visible, false), 1);
}

TEST(DocumentTest, DatumMethodsOfExactlyOneNameFormAGroupAndSystemsWithoutAGroupAreNotListed) {
  auto database = std::make_unique<tGeolibDatabase>();
  const auto add = [&database](auto record) {
    return static_cast<decltype(record.get())>(database->AddRecord(std::move(record)));
  };
  auto* ellipsoid = add(std::make_unique<tEllipsoidRecord>(UserIdentity("Bessel"), 6377397.155, 6356078.963));
  auto* datum = add(std::make_unique<tMolodenskyRecord>(tDatumIdentity{UserIdentity("Old datum"), true, ellipsoid},
                                                        tMolodenskyRecord::kLocalToWgs84, tVector3{582, 105, 414}));
  add(std::make_unique<tDatumGridRecord>(tDatumIdentity{UserIdentity("Old datum"), false, ellipsoid}, "lat.dgf",
                                         "lon.dgf"));
  add(std::make_unique<tMolodenskyRecord>(tDatumIdentity{UserIdentity("OLD DATUM"), true, ellipsoid},
                                          tMolodenskyRecord::kLocalToWgs84, tVector3{1, 2, 3}));
  add(std::make_unique<tNoDatumConversionRecord>(tDatumIdentity{SystemIdentity("WGS 1984", 1)}));
  auto* zoneGroup = add(std::make_unique<tZoneGroupRecord>(UserIdentity("Group"), tAziParameters()));
  add(std::make_unique<tTransverseMercatorZoneRecord>(
      tZoneIdentity{.m_Identity = UserIdentity("Zone"), .m_ZoneGroup = zoneGroup, .m_Datum = datum}, 0, 0, 0, 0, 1));
  add(std::make_unique<tTransverseMercatorZoneRecord>(
      tZoneIdentity{.m_Identity = UserIdentity("Loose"), .m_Datum = datum}, 0, 0, 0, 0, 1));

  CVARNUDoc document;
  document.SetDatabase(std::move(database));
  EXPECT_EQ(NamesOf(document.GetDatumGroups()), (QStringList{"Old datum", "OLD DATUM", "WGS 1984"}));
  const auto& group = static_cast<const CVARNUDatumGroupRecord&>(*document.GetDatumGroups().GetAt(0));
  EXPECT_EQ(NamesOf(group.GetMembers()), (QStringList{"Molodensky", "Datum Grid"}));
  EXPECT_EQ(document.FindArrayOf(*group.GetMembers().GetAt(1)), &group.GetMembers());
  ASSERT_NE(document.FindDefaultDatum(), nullptr);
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
  EXPECT_EQ(document.GetDatabase(), first);

  QThread::msleep(20);
  small.ellipsoid->SetName("Changed");
  Save(small.database, "work.zcf");
  EXPECT_TRUE(document.IsFileChanged(path));
  ASSERT_EQ(document.OpenForReading(path), tAutomationResult::Ok);
  EXPECT_EQ(document.GetEllipsoids().GetAt(0)->GetDisplayName(), "Changed");

  document.SetEditingMode(CVARNUDoc::tEditingMode::RemoteEdit);
  EXPECT_EQ(document.OpenForReading(path), tAutomationResult::InUse);
  document.SetEditingMode(CVARNUDoc::tEditingMode::None);
  test::Surveyor surveyor;
  surveyor.ExpectMessage(TextId{61697});
  EXPECT_EQ(document.OpenForReading(test::WriteFile("junk.zcf", "not a database")), tAutomationResult::CannotOpenFile);
  EXPECT_EQ(document.GetDatabase(), nullptr);
}

TEST(DocumentTest, SavingOverAFileThatAnotherProgramChangedAsksFirst) {
  SmallDatabase small;
  const QString path = Save(small.database, "work.zcf");
  CVARNUDoc document;
  ASSERT_EQ(document.OpenForWriting(path), tAutomationResult::Ok);
  EXPECT_FALSE(document.IsReadOnly());
  QThread::msleep(20);
  small.ellipsoid->SetName("Theirs");
  Save(small.database, "work.zcf");

  test::Surveyor surveyor;
  surveyor.ExpectMessage(kFileChangedOutside, framework::DialogResult::No);
  surveyor.ExpectMessage(TextId{61698});
  EXPECT_FALSE(document.OnSaveDocument(path));
  CVARNUDoc reader;
  ASSERT_EQ(reader.OpenForReading(path), tAutomationResult::Ok);
  EXPECT_EQ(reader.GetEllipsoids().GetAt(0)->GetDisplayName(), "Theirs");

  surveyor.ExpectMessage(kFileChangedOutside, framework::DialogResult::Yes);
  EXPECT_TRUE(document.OnSaveDocument(path));
  ASSERT_EQ(reader.OpenForReading(path), tAutomationResult::Ok);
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
  surveyor.ExpectMessage(kFileIsReadOnly);
  EXPECT_FALSE(document.OnSaveDocument(path));

  const QString copy = test::WriteFile("copy.zcf", {});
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
  ASSERT_EQ(components::WorkAreaDatabase().LoadFile(path, saved), components::ResultCode::Ok);
  const QString oldPath = test::WriteFile("work.csd", {});
  ASSERT_EQ(oldcsfile::ExportOldDatabase(oldPath, *saved), oldcsfile::Result::Ok);
  std::shared_ptr<components::Database> imported;
  ASSERT_EQ(oldcsfile::ImportOldDatabase(oldPath, imported), oldcsfile::Result::Ok);
  const auto back = components::RecordAs<components::ZoneBasedSiteRecord>(imported->GetSiteList().GetItem("Quarry"));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GetLlhAdjustment(), (geodesy::SevenParameters{{1.5, -2.5, 3.5}, {1e-6, 2e-6, 3e-6}, 1.000004}));
}

TEST(DocumentTest, TheWgs84MethodAndASystemOnItSurviveSavingAndLoadingWhateverEllipsoidsTheDatabaseHolds) {
  // The database's own WGS 84 ellipsoid, when it has one, is defined by its flattening and so differs in the last
  // digits from the one that the method hands the component; it comes after the method, as a surveyor's may.
  for (const bool holdsWgs84Ellipsoid : {false, true}) {
    SCOPED_TRACE(holdsWgs84Ellipsoid);
    NewModel model;
    auto* bessel = model.Add(std::make_unique<tEllipsoidRecord>(UserIdentity("Bessel"), 6377397.155, 6356078.963));
    auto* wgs84 = model.Add(std::make_unique<tNoDatumConversionRecord>(tDatumIdentity{UserIdentity("WGS 1984"), true}));
    wgs84->SetExportName("WGS84");
    wgs84->SetExtraText("Broadcast");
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
    ASSERT_EQ(methods.size(), 1u);
    const tNoDatumConversionRecord& method = *methods.front();
    EXPECT_EQ(method.GetName(), "WGS 1984");
    EXPECT_EQ(method.GetExportName(), "WGS84");
    EXPECT_EQ(method.GetExtraText(), "Broadcast");
    EXPECT_TRUE(method.IsDefaultMethod());
    ASSERT_NE(method.GetEllipsoid(), nullptr);
    EXPECT_EQ(method.GetEllipsoid()->GetSemiMajorAxis(), 6378137.0);
    EXPECT_EQ(NamesOf(reader.GetDatumGroups()), QStringList{"WGS 1984"});
    const auto& zones = static_cast<const CVARNUZoneGroupRecord&>(*reader.GetZoneGroups().GetAt(0)).GetMembers();
    ASSERT_EQ(NamesOf(zones), QStringList{"Global"});
    EXPECT_EQ(static_cast<const tZoneRecord*>(zones.GetAt(0)->GetDatabaseRecord())->GetDatum(), &method);
    EXPECT_EQ(NamesOf(reader.GetEllipsoids()), (QStringList{"Bessel", "World Geodetic System 1984"}));
  }
}

TEST(DocumentTest, NumberedNamesKeepTo32Characters) {
  for (const auto& [n, name, expected] : std::vector<std::tuple<int, QString, QString>>{
           {1, "A", "A (1)"},
           {2, "A", "A (2)"},
           {1, QString(32, u'x'), QString(28, u'x') + " (1)"},
           {12, QString(30, u'x'), QString(27, u'x') + " (12)"},
       }) {
    QString numbered = name;
    QString exportName = name;
    MakeNumberedNames(n, numbered, exportName);
    EXPECT_EQ(numbered, expected);
    EXPECT_EQ(exportName, expected);
  }
}

}  // namespace
}  // namespace cscore
