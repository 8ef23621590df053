/*
 * Checks the entries that wrap coordinate system records for lists and clients: kind codes, list
 * images, copies, groups of datum methods and zones, and the links a zone or site reports. The
 * tests wrap raw record pointers in entries, change the records directly and ask the same entries
 * again, so an entry that kept an old answer would fail. Record editors are installed outside the
 * test objects, so a test that sets one has to remove it again.
 */
#include "cscore/document/document.h"
#include "cscore/entries/group_entries.h"
#include "cscore/entries/system_entries.h"
#include "cscore/records/datum_records.h"
#include "cscore/records/records_kit.h"
#include "support/test_kit.h"

namespace cscore {
namespace {

// The database takes the record over, and the returned pointer lets a test go on changing it. The
// cast relies on AddRecord returning the very record it was given.
template <class Kind>
Kind* AddTo(tGeolibDatabase& database, std::unique_ptr<Kind> record) {
  return static_cast<Kind*>(database.AddRecord(std::move(record)));
}

std::shared_ptr<CVARNUDatumMethodRecord> MethodOn(tGeolibDatabaseRecord* record) {
  return std::make_shared<CVARNUDatumMethodRecord>(record);
}

TEST(RecordEntryTest, KindCodesFollowTheExactClassOfTheRecord) {
  SmallDatabase small;
  tNoDatumConversionRecord noTransformation;
  tSevenParameterRecord sevenParameter;
  tZoneBasedSiteRecord zoneBased;
  tPlaneSiteRecord plane;
  tDenmarkZoneRecord denmark;
  // Records held by a database and records on the stack are mixed here: the kind follows from the
  // class, and a record needs no database to have one.
  for (const auto& [record, kind] : std::vector<std::pair<tGeolibDatabaseRecord*, tEntryKind>>{
           {small.ellipsoid, tEntryKind::Ellipsoid},
           {small.datum, tEntryKind::Molodensky},
           {&sevenParameter, tEntryKind::SevenParameter},
           {&noTransformation, tEntryKind::NoDatumTransformation},
           {small.geoid, tEntryKind::GeoidGrid},
           {&SharedNoGeoidRecord(), tEntryKind::NoGeoid},
           {small.group, tEntryKind::ZoneGroup},
           {small.zone, tEntryKind::TransverseMercatorZone},
           {&denmark, tEntryKind::DenmarkZone},
           {&zoneBased, tEntryKind::ZoneBasedSite},
           {&plane, tEntryKind::PlaneSite},
       }) {
    EXPECT_EQ(KindOfRecord(record), kind) << record->GetName().toStdString();
  }
  EXPECT_EQ(KindGroupOf(tEntryKind::PlaneSite), tKindGroup::Site);
  EXPECT_EQ(GetKindLabel(&plane).number, 247u);
  EXPECT_EQ(GetKindLabel(small.datum).number, 244u);
}

TEST(RecordEntryTest, ListImagesAddOneForTheUsersRecordsAndTwoForHiddenOnes) {
  SmallDatabase small;
  CVARNUZoneRecord zone(small.zone, nullptr);
  // The user's visible zone shows 14, so the base image is 13. Hiding it adds two, 13 + 1 + 2 =
  // 16, and making it a system record takes the user's one away, 13 + 2 = 15. One entry serves all
  // three checks, so the image has to follow the record's flags at each call.
  EXPECT_EQ(zone.GetListImage(), 14);
  small.zone->SetHidden(true);
  EXPECT_EQ(zone.GetListImage(), 16);
  small.zone->SetSystem(true);
  EXPECT_EQ(zone.GetListImage(), 15);
  EXPECT_FALSE(zone.IsEditable());
  EXPECT_EQ(zone.GetClipboardFormat(), "VARNUZone");
}

TEST(RecordEntryTest, ACopyOfASystemRecordIsTheUsersVisibleRecordAndOwnedUntilAdded) {
  SmallDatabase small;
  small.ellipsoid->SetSystem(true);
  small.ellipsoid->SetHidden(true);
  CVARNUEllipsoidRecord original(small.ellipsoid);
  const auto copy = original.CreateEmpty();
  // Assign gives the copy a new record and drops both flags of the original: the base image plus
  // one means the user's and not hidden.
  copy->Assign(original);
  ASSERT_TRUE(copy->GetDatabaseRecord());
  EXPECT_NE(copy->GetDatabaseRecord(), small.ellipsoid);
  EXPECT_EQ(copy->GetListImage(), CVARNUEllipsoidRecord::kImageIndex + 1);
  EXPECT_TRUE(copy->OwnsRecord());
  // TakeRecord gives up ownership, but the entry goes on pointing at the record, which the
  // database now holds as its last one.
  small.database.AddRecord(copy->TakeRecord());
  EXPECT_FALSE(copy->OwnsRecord());
  EXPECT_EQ(copy->GetDatabaseRecord(), small.database.GetRecord(small.database.GetRecordCount() - 1));
}

TEST(DatumGroupEntryTest, TheDefaultMethodIsTheMarkedVisibleOneOfTheVersion) {
  tGeolibDatabase database;
  auto* none = AddTo(
      database, std::make_unique<tNoDatumConversionRecord>(tDatumIdentity{SystemIdentity("Datum", 1), false, nullptr}));
  auto* grid = AddTo(database, std::make_unique<tDatumGridRecord>(tDatumIdentity{UserIdentity("Datum"), true, nullptr},
                                                                  "lat.dgf", "lon.dgf"));
  CVARNUDatumGroupRecord group(MethodOn(none), 1.1);
  group.AddMember(MethodOn(grid));

  EXPECT_EQ(group.GetDefaultMethod(1.1)->GetDatabaseRecord(), grid);
  // The default mark counts only while its method is visible, so hiding the grid moves the choice
  // to the unmarked method. With both hidden the group still answers with a method, not with null.
  grid->SetHidden(true);
  EXPECT_EQ(group.GetDefaultMethod(1.1)->GetDatabaseRecord(), none);
  none->SetHidden(true);
  EXPECT_EQ(group.GetDefaultMethod(1.1)->GetDatabaseRecord(), none);
  EXPECT_TRUE(group.IsHidden());
  EXPECT_TRUE(group.IsSystemRecord());
  EXPECT_EQ(group.GetDisplayName(), "Datum");
  EXPECT_EQ(group.GetMember(0)->GetDisplayName(), "No datum transformation");
  EXPECT_EQ(group.BuildKey(), "DatumGroups\\Datum");
  EXPECT_EQ(group.FindNoTransformationMethod(), group.GetMember(0));
  EXPECT_EQ(group.FindMethodOfKind(tEntryKind::DatumGrid), group.GetMember(1));
  EXPECT_FALSE(group.IsFull());

  // The mark moves: setting it on one member clears it on the other. Being hidden does not stop a
  // member from taking it.
  group.SetDefaultMethod(*group.GetMember(0));
  EXPECT_TRUE(none->IsDefaultMethod());
  EXPECT_FALSE(grid->IsDefaultMethod());
  EXPECT_FALSE(group.SetCSIBVersion(1.5));
  EXPECT_TRUE(group.SetCSIBVersion(10.3));
  EXPECT_EQ(group.GetCSIBVersion(), 10.3);
}

// Without members there is no visible one, so the group counts as hidden. Its default method is
// null, which callers have to check for.
TEST(DatumGroupEntryTest, AnEmptyGroupCannotBeCopiedAndIsHidden) {
  CVARNUDatumGroupRecord group;
  EXPECT_FALSE(group.CanCopy());
  EXPECT_TRUE(group.IsHidden());
  EXPECT_EQ(group.GetDefaultMethod(1.1), nullptr);
}

TEST(DatumGroupEntryTest, AGroupWithTheNoTransformationMethodIsFullAtFiveMembers) {
  tGeolibDatabase database;
  const tDatumIdentity identity{UserIdentity("D"), false, nullptr};
  auto* none = AddTo(database, std::make_unique<tNoDatumConversionRecord>(tDatumIdentity{SystemIdentity("D", 1)}));
  CVARNUDatumGroupRecord group(MethodOn(none), 1.1);
  group.AddMember(MethodOn(AddTo(database, std::make_unique<tMolodenskyRecord>(identity, 0, tVector3{}))));
  group.AddMember(MethodOn(AddTo(database, std::make_unique<tSevenParameterRecord>())));
  group.AddMember(MethodOn(AddTo(database, std::make_unique<tMultipleRegressionRecord>(identity, "a.mrp"))));
  // The no transformation method and three others make 1 + 3 = 4 members, which leaves room for
  // one more; the grid method below is the fifth.
  EXPECT_FALSE(group.IsFull());
  group.AddMember(MethodOn(AddTo(database, std::make_unique<tDatumGridRecord>(identity, "a", "b"))));
  EXPECT_TRUE(group.IsFull());
}

TEST(ZoneGroupEntryTest, TheNationalProjectionsAreNamedFromVersion12AndHiddenZonesNever) {
  SmallDatabase small;
  tZoneIdentity identity{.m_Identity = UserIdentity("Jutland"), .m_ZoneGroup = small.group, .m_Datum = small.datum};
  auto* denmark = small.Add(std::make_unique<tDenmarkZoneRecord>(identity, tDenmarkZoneRecord::kJutland));
  CVARNUZoneGroupRecord group(small.group, 1.1);
  group.AddMember(std::make_shared<CVARNUZoneRecord>(small.zone, &group));
  group.AddMember(std::make_shared<CVARNUZoneRecord>(denmark, &group));

  EXPECT_EQ(group.GetZoneNames(), QStringList{"Zone"});
  EXPECT_TRUE(group.IsHiddenByVersion(*denmark));
  ASSERT_TRUE(group.SetCSIBVersion(1.2));
  EXPECT_EQ(group.GetZoneNames(), (QStringList{"Zone", "Jutland"}));
  EXPECT_FALSE(group.IsHiddenByVersion(*denmark));

  small.zone->SetHidden(true);
  denmark->SetHidden(true);
  // With both zones hidden there is no list at all, not an empty one, so callers test the result
  // first. Lookup by name ignores the hidden flag but heeds upper and lower case.
  EXPECT_FALSE(group.GetZoneNames());
  EXPECT_EQ(group.GetIDispatchForZone("Jutland"), group.GetMember(1));
  EXPECT_EQ(group.GetIDispatchForZone("jutland"), nullptr);
}

TEST(ZoneGroupEntryTest, ACopiedGroupHasCopiesOfItsZonesInIt) {
  SmallDatabase small;
  CVARNUZoneGroupRecord group(small.group, 1.1);
  group.AddMember(std::make_shared<CVARNUZoneRecord>(small.zone, &group));
  CVARNUZoneGroupRecord copy;
  // Two links have to be redirected for the copied zone: its entry must name the new group entry,
  // and its record the new group's record. Otherwise the copy would still hang on the original
  // group.
  copy.Assign(group);
  ASSERT_EQ(copy.GetMembers().GetSize(), 1);
  const CVARNUZoneRecord* zone = copy.GetMember(0);
  EXPECT_EQ(zone->GetGroup(), &copy);
  EXPECT_NE(zone->GetZoneRecord(), small.zone);
  EXPECT_EQ(zone->GetZoneRecord()->GetZoneGroup(), copy.GetDatabaseRecord());
}

TEST(SystemEntryTest, ClientsAreToldDatumGeoidAndUnitsOfZonesAndSites) {
  SmallDatabase small;
  tAziParameters feet;
  feet.SetHorizontalUnit(1);
  feet.SetVerticalUnit(7);
  small.zone->SetDefaultParameters(feet);
  CVARNUZoneRecord zone(small.zone, nullptr);
  EXPECT_EQ(zone.GetDatumName(), "Old datum");
  bool usable = true;
  EXPECT_EQ(zone.GetGeoidName(&usable), "Geoid");
  EXPECT_FALSE(usable);  // no geoid.ggf in the resource directory
  // Horizontal unit 1 and vertical unit 7 become the two highest hex digits, 1 and 7, which gives
  // 0x17000000.
  EXPECT_EQ(static_cast<std::uint32_t>(zone.GetUnits()), 0x17000000u);

  small.zone->SetGeoidSeparation(12.5);
  EXPECT_TRUE(zone.GetGeoidName().startsWith("Constant 12.5"));
  // A separation displaces the geoid for good: unsetting it gives "None" and does not bring the
  // grid's name back.
  small.zone->SetGeoidSeparation(kUnset);
  EXPECT_EQ(zone.GetGeoidName(), "None");

  auto* direct = small.Add(std::make_unique<tDirectSiteCalibrationRecord>());
  CVARNUSiteRecord site(direct);
  EXPECT_EQ(site.GetDatumName(), "WGS 1984");
  EXPECT_EQ(site.GetZoneName(), "");
  CVARNUDoc document;
  EXPECT_EQ(site.GetSiteDatum(document), nullptr);
}

TEST(SystemEntryTest, AZoneBasedSiteAnswersItsZonesLinksUnlessItHasItsOwn) {
  SmallDatabase small;
  auto* site = small.Add(std::make_unique<tZoneBasedSiteRecord>());
  site->SetZone(small.zone);
  site->SetGeoidFromZone(true);
  CVARNUSiteRecord entry(site);
  EXPECT_EQ(entry.GetZoneName(), "Zone");
  EXPECT_EQ(entry.GetZoneGroupName(), "Group");
  EXPECT_EQ(entry.GetDatumName(), "Old datum");
  // Starts at 0 to show that the call writes to it: when a geoid is the answer, the separation
  // comes back unset.
  double separation = 0;
  EXPECT_EQ(entry.GetSiteGeoid(separation), small.geoid);
  EXPECT_EQ(separation, kUnset);

  auto* own = small.Add(std::make_unique<tMolodenskyRecord>(tDatumIdentity{UserIdentity("Own")}, 0, tVector3{}));
  site->SetDatum(own);
  EXPECT_EQ(entry.GetDatumName(), "Own");
  CVARNUDoc document;
  EXPECT_EQ(entry.GetSiteDatum(document), own);

  entry.ReplaceReference(own, small.datum);
  // The site's own link is read because the entry's datum name could not tell the two cases apart:
  // with the link merely cleared, the zone's datum would answer "Old datum" as well.
  EXPECT_EQ(site->GetOwnDatum(), small.datum);
}

TEST(SystemEntryTest, EditingWithoutAnInstalledEditorStoresNothing) {
  SmallDatabase small;
  CVARNUDoc document;
  CVARNUZoneRecord zone(small.zone, nullptr);
  EXPECT_EQ(zone.Edit(false, document), framework::DialogResult::Cancel);

  bool asWizard = false;
  SetRecordEditor(tKindGroup::Zone, [&asWizard](const tEditRequest& request) {
    asWizard = request.asWizard;
    return framework::DialogResult::Ok;
  });
  small.zone->SetName("");
  EXPECT_EQ(zone.Edit(false, document), framework::DialogResult::Ok);
  EXPECT_TRUE(asWizard);
  // The installed editor holds a reference to the local asWizard and would outlive it, so it has
  // to go before the test ends.
  SetRecordEditor(tKindGroup::Zone, nullptr);
}

}  // namespace
}  // namespace cscore
