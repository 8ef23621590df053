/*
 * Checks which records are shared, copied or renamed when a component database comes into the
 * model. The `OutsideFile` tests change the component database, call `Save`, open the path with
 * `CVARNUDoc` and inspect the model that results. One test builds its file from a `SmallDatabase`
 * with system ids, and the last goes without a file and calls `ImportRecordUnique` directly.
 * `Save` writes the database as it stands at that moment, so records have to be added before it.
 */
#include "components/database/database.h"
#include "cscore/document/document.h"
#include "cscore/records/datum_records.h"
#include "cscore/records/records_kit.h"
#include "support/test_kit.h"

namespace cscore {
namespace {

/// The small database in the outside component, with a second geoid grid.
struct OutsideFile {
  SmallDatabase small;
  std::shared_ptr<components::Database> outside = std::make_shared<components::Database>();

  // The second geoid has to be in the small database before `ExportTo` fills `outside`. It then
  // stands at position 2 of the component's geoid list. A failed export is recorded with EXPECT
  // because a fatal assertion cannot be used in a constructor.
  OutsideFile() {
    small.Add(std::make_unique<tGeoidGridRecord>(UserIdentity("Other geoid"), "other.ggf"));
    EXPECT_FALSE(Failed(small.database.ExportTo(*outside)));
  }

  // Component lists count from 1, so this takes the first zone of the first group. Callers clone
  // the result before they change it, which leaves the listed zone as it was.
  std::shared_ptr<components::ZoneRecord> StoredZone() const {
    const auto group = components::RecordAs<components::ZoneGroupRecord>(outside->GetZoneGroupList().GetItem(1));
    return components::RecordAs<components::ZoneRecord>(outside->GetZoneList(*group).GetItem(1));
  }

  /// A site on its own copy of the stored zone, which `change` may make differ.
  void AddSite(const QString& name, const std::function<void(components::ZoneRecord&)>& change, bool ownDatum = false) {
    // The site's zone is an object apart from the listed one, so opening the file has to decide by
    // content whether the two are the same zone.
    auto zone = components::CloneOf(StoredZone());
    change(*zone);
    auto site = std::make_shared<components::ZoneBasedSiteRecord>();
    site->SetName(name);
    site->SetShortName(name);
    site->SetZone(zone);
    site->SetFollowsZoneGeoid(true);
    // This is the first datum in the list, whatever datum `change` has put on the zone.
    if (ownDatum) site->SetDatum(components::RecordAs<components::DatumRecord>(outside->GetDatumList().GetItem(1)));
    // A failed ASSERT leaves only this method. The calling test is marked as failed but still goes
    // on to save and open the file.
    ASSERT_FALSE(Failed(outside->AddRecord(site)));
  }

  QString Save() const {
    const QString path = test::WriteFile("copied.zcf", {});
    EXPECT_FALSE(Failed(components::WorkAreaDatabase().SaveFile(path, *outside)));
    return path;
  }
};

// Takes a range of record pointers of any kind and keeps its order, so the comparisons below check
// the order of the records as well as their names.
QStringList NamesOf(const auto& records) {
  QStringList names;
  for (const auto* record : records) names.append(record->GetName());
  return names;
}

TEST(DatabaseCopyTest, ASitesZoneThatDiffersOnlyInItsGeoidSharesTheZoneAndKeepsTheGeoidAsItsOwn) {
  OutsideFile file;
  const auto otherGeoid = components::RecordAs<components::GeoidRecord>(file.outside->GetGeoidList().GetItem(2));
  file.AddSite("Quarry", [&otherGeoid](components::ZoneRecord& zone) { zone.SetGeoid(otherGeoid); });
  CVARNUDoc document;
  ASSERT_EQ(document.OpenForReading(file.Save()), tAutomationResult::Ok);

  const tGeolibDatabase& model = *document.GetDatabase();
  EXPECT_EQ(NamesOf(model.GetZones()), QStringList{"Zone"});
  ASSERT_EQ(model.GetSites().size(), 1u);
  const auto* site = dynamic_cast<const tZoneBasedSiteRecord*>(model.GetSites()[0]);
  ASSERT_TRUE(site);
  // Compares addresses: the site must use the model's own zone object, not an equal copy of it.
  EXPECT_EQ(site->GetZone(), model.GetZones()[0]);
  // The shared zone keeps its first geoid, so a site that went on following it would get the wrong
  // one. The flag is therefore cleared and the geoid set on the site itself.
  EXPECT_FALSE(site->GetGeoidFromZone());
  ASSERT_TRUE(site->GetGeoid());
  EXPECT_EQ(site->GetGeoid()->GetName(), "Other geoid");
}

TEST(DatabaseCopyTest, ASitesZoneOnADifferentDatumOfTheSameNameBringsItUnderNumberedNames) {
  OutsideFile file;
  file.AddSite(
      "Quarry",
      [](components::ZoneRecord& zone) {
        // Cloning before `SetShifts` leaves the listed datum with its old shifts. The clone keeps
        // the name "Old datum", so one name now stands for two different datums.
        auto datum = components::CloneOf(components::RecordAs<components::HelmertDatumRecord>(zone.GetDatum()));
        datum->SetShifts({1, 2, 3});
        zone.SetDatum(datum);
      },
      true);
  CVARNUDoc document;
  ASSERT_EQ(document.OpenForReading(file.Save()), tAutomationResult::Ok);

  const tGeolibDatabase& model = *document.GetDatabase();
  // The changed datum cannot share the name, so it comes in as "Old datum (1)". The zone on it
  // then differs from the listed "Zone" and is numbered as well.
  EXPECT_EQ(NamesOf(model.GetDatumConversions()), (QStringList{"Old datum", "Old datum (1)"}));
  EXPECT_EQ(NamesOf(model.GetZones()), (QStringList{"Zone", "Zone (1)"}));
  const auto* site = dynamic_cast<const tZoneBasedSiteRecord*>(model.GetSites()[0]);
  ASSERT_TRUE(site && site->GetZone());
  EXPECT_EQ(site->GetZone()->GetName(), "Zone (1)");
  EXPECT_EQ(site->GetZone()->GetZoneGroup(), model.GetZoneGroups()[0]);
  // The site's own datum is the unchanged one from the list, so it must resolve to "Old datum"
  // although the site's zone is on the numbered one.
  EXPECT_EQ(site->GetOwnDatum()->GetName(), "Old datum");
}

TEST(DatabaseCopyTest, ASiteOnASystemZoneWhoseIdsTakeTheSixteenthBitSharesTheZoneAndItsGroup) {
  // The component carries system ids as 16 bits, and the model widens them with their sign.
  constexpr auto kGroupId = static_cast<std::int16_t>(0x802F);
  // The top bit is set, so the cast gives a negative number: 0xC075 is 49269 without a sign and
  // 49269 - 65536 = -16267 with it.
  constexpr auto kZoneId = static_cast<std::int16_t>(0xC075);
  SmallDatabase small;
  small.group->SetSystem(true);
  small.group->SetSystemId(kGroupId);
  small.zone->SetSystem(true);
  small.zone->SetSystemId(kZoneId);
  auto* quarry = small.Add(std::make_unique<tZoneBasedSiteRecord>());
  quarry->SetName("Quarry");
  quarry->SetExportName("Quarry");
  quarry->SetZone(small.zone);
  quarry->SetGeoidFromZone(true);
  const auto outside = std::make_shared<components::Database>();
  ASSERT_FALSE(Failed(small.database.ExportTo(*outside)));
  const QString path = test::WriteFile("system.zcf", {});
  ASSERT_FALSE(Failed(components::WorkAreaDatabase().SaveFile(path, *outside)));

  CVARNUDoc document;
  ASSERT_EQ(document.OpenForReading(path), tAutomationResult::Ok);
  const tGeolibDatabase& model = *document.GetDatabase();
  EXPECT_EQ(NamesOf(model.GetZoneGroups()), QStringList{"Group"});
  ASSERT_EQ(NamesOf(model.GetZones()), QStringList{"Zone"});
  const tZoneRecord* zone = model.GetZones()[0];
  EXPECT_EQ(zone->GetSystemId(), kZoneId);
  EXPECT_EQ(zone->GetZoneGroup(), model.GetZoneGroups()[0]);
  ASSERT_EQ(model.GetSites().size(), 1u);
  EXPECT_EQ(dynamic_cast<const tZoneBasedSiteRecord&>(*model.GetSites()[0]).GetZone(), zone);
  // The model's own key, with the ids widened, names the zone as the component's does.
  const auto outsideGroup = components::RecordAs<components::ZoneGroupRecord>(outside->GetZoneGroupList().GetItem(1));
  const QByteArray outsideKey = outside->GetZoneList(*outsideGroup).GetItem(1)->GetKey().toLatin1();
  // The two keys must differ here, or the second lookup below would only repeat the first. Both
  // spellings have to lead to the same zone.
  EXPECT_NE(zone->GetKey(), outsideKey);
  EXPECT_EQ(model.FindByKey(zone->GetKey()), zone);
  EXPECT_EQ(model.FindByKey(outsideKey), zone);
}

TEST(DatabaseCopyTest, ASitesZoneOnTheWgs84MethodWithTheFilesOwnEllipsoidSharesTheZoneAndTheMethod) {
  // As the shipped database has it: the method beside the file's WGS 84 ellipsoid, defined by its flattening.
  OutsideFile file;
  auto wgs84 = std::make_shared<components::WGS84DatumRecord>();
  wgs84->SetName("WGS 1984");
  wgs84->SetShortName("WGS84");
  wgs84->SetSystem(true);
  wgs84->SetSystemId(0x48D8);
  const auto ellipsoid = std::make_shared<components::EllipsoidRecord>();
  ellipsoid->SetName("WGS 84");
  ellipsoid->SetShortName("WGS 84");
  ASSERT_FALSE(
      Failed(ellipsoid->SetDefinition(6378137.0, components::EllipsoidDefinition::InverseFlattening, 298.257223563)));
  wgs84->SetEllipsoid(ellipsoid);
  // Records go in after those they refer to: the ellipsoid, the method on it, the zone on the
  // method, then the site on the zone.
  ASSERT_FALSE(Failed(file.outside->AddRecord(ellipsoid)));
  ASSERT_FALSE(Failed(file.outside->AddRecord(wgs84)));
  // Unlike the zones in `AddSite`, this clone is added to the database itself, so the site refers
  // to a listed zone.
  auto global = components::CloneOf(file.StoredZone());
  global->SetName("Global");
  global->SetShortName("Global");
  global->SetDatum(wgs84);
  ASSERT_FALSE(Failed(file.outside->AddRecord(global)));
  auto site = std::make_shared<components::ZoneBasedSiteRecord>();
  site->SetName("Quarry");
  site->SetShortName("Quarry");
  site->SetZone(global);
  site->SetFollowsZoneGeoid(true);
  ASSERT_FALSE(Failed(file.outside->AddRecord(site)));

  CVARNUDoc document;
  ASSERT_EQ(document.OpenForReading(file.Save()), tAutomationResult::Ok);
  const tGeolibDatabase& model = *document.GetDatabase();
  // No "WGS 1984 (1)" may appear, which would mean that the file's ellipsoid had made the method
  // count as a different one.
  EXPECT_EQ(NamesOf(model.GetDatumConversions()), (QStringList{"Old datum", "WGS 1984"}));
  EXPECT_EQ(NamesOf(model.GetZones()), (QStringList{"Zone", "Global"}));
  ASSERT_EQ(model.GetSites().size(), 1u);
  const auto& quarry = dynamic_cast<const tZoneBasedSiteRecord&>(*model.GetSites()[0]);
  EXPECT_EQ(quarry.GetZone(), model.GetZones()[1]);
  EXPECT_EQ(quarry.GetOwnDatum(), nullptr);
}

TEST(DatabaseCopyTest, ACopyOfASystemRecordThatDiffersTakesTheFirstFreeNumberAndIsTheSurveyorsOwn) {
  SmallDatabase small;
  small.datum->SetSystem(true);
  small.datum->SetSystemId(0x0123);
  std::shared_ptr<components::Record> stored;
  // Exported after the system flag and id are set, so every clone of `stored` starts out as a
  // system record.
  ASSERT_FALSE(Failed(small.datum->ExportToOutside(stored)));
  const auto shifted = [&stored](double dx) {
    auto datum = components::RecordAs<components::MolodenskyDatumRecord>(stored->Clone());
    datum->SetShifts({dx, 105, 414});
    return datum;
  };
  // Each datum in turn, with the names that the model ends with.
  for (const auto& [datum, names] : std::vector<std::pair<std::shared_ptr<components::Record>, QStringList>>{
           {stored->Clone(), {"Old datum"}},
           {shifted(1), {"Old datum", "Old datum (1)"}},
           {shifted(2), {"Old datum", "Old datum (1)", "Old datum (2)"}},
           {shifted(1), {"Old datum", "Old datum (1)", "Old datum (2)"}},
       }) {
    // The database grows from pass to pass. An unchanged copy adds nothing, dx 1 takes "(1)", and
    // dx 2 finds "(1)" held by a different datum and takes "(2)". The second dx 1 still arrives as
    // "Old datum", matches "(1)" and adds nothing.
    ASSERT_EQ(ImportRecordUnique(*datum, small.database), components::ResultCode::Ok);
    EXPECT_EQ(NamesOf(small.database.GetDatumConversions()), names);
    // The record, renamed or not, now names the one that serves for it.
    const tGeolibDatabaseRecord* serving = small.database.FindByKey(datum->GetKey().toLatin1());
    ASSERT_TRUE(serving);
    EXPECT_EQ(serving->GetName(), datum->GetName());
    // Only the original may remain a system record; the numbered copies must have lost the flag
    // that they were cloned with.
    EXPECT_EQ(serving->IsSystem(), serving == small.datum);
  }
}

}  // namespace
}  // namespace cscore
