/*
 * Copies records out of one open document as a block of bytes or as text, then reads or pastes
 * them into a document and checks the links, the names and the refusals. The fixture opens
 * `source` from a file, while `target` holds nothing until a test calls OpenTarget or SetDatabase,
 * which has to come before a block is read into it. A dialog that a paste will open is announced
 * to the surveyor beforehand, because the answer is given while PasteRecords or one of its
 * siblings is still running.
 */
#include "csmanager/record_sets.h"

#include <QtEndian>

#include "cscore/entries/group_entries.h"
#include "cscore/entries/system_entries.h"
#include "csmanager/manager_kit.h"
#include "csmanager/ui/manager_prompts.h"
#include "support/surveyor.h"

namespace csmanager {
namespace {

constexpr DialogId kNamesLayout{130};
constexpr DialogId kSiteDatumLayout{1097};
constexpr ControlId kNewName{1030};
constexpr ControlId kNewExportName{1036};

// Gives the number as four bytes, lowest first, whatever the byte order of the machine: UInt32(1)
// is 01 00 00 00. The explicit length keeps the zero bytes, at which a plain C string would end.
QByteArray UInt32(std::uint32_t value) {
  char bytes[4];
  qToLittleEndian(value, bytes);
  return {bytes, 4};
}

/// Two editors' documents: the manager's database to copy from, and one to paste into.
class RecordSetsTest : public testing::Test {
 protected:
  RecordSetsTest() {
    source.SetPrompts(&prompts);
    target.SetPrompts(&prompts);
    // The temporary database lives until the end of this statement, which is enough because its
    // file is written before OnOpenDocument starts.
    EXPECT_TRUE(source.OnOpenDocument(SaveDatabaseFile(ManagerDatabase().database, "source.zcf")));
  }
  // Changes the level in the caller's model and then goes through a file, so that the target opens
  // like any database and offers no upgrade. A failed ASSERT_TRUE leaves only this helper; the
  // test itself goes on.
  void OpenTarget(tGeolibDatabase& model) {
    model.SetUpgradeLevel(CVARNUDoc::kDefaultUpgradeLevel);
    ASSERT_TRUE(target.OnOpenDocument(SaveDatabaseFile(model, "target.zcf")));
  }
  // Lets a test pass a temporary. Inside the function the named parameter is an lvalue, so the
  // call goes to the overload above and not back to this one.
  void OpenTarget(tGeolibDatabase&& model) { OpenTarget(model); }
  // Relies on the first zone group having a member. The entry is looked up again at each call, so
  // changes made to it in a test are seen by the next one.
  CVARNURecord& Zone() { return *static_cast<CVARNUZoneGroupRecord&>(*source.GetZoneGroups().GetAt(0)).GetMember(0); }
  CVARNURecord& Site() { return *source.GetSites().GetAt(0); }
  // Starts from Damaged, so that finding None afterwards proves that Read reported success itself.
  // The set may still be null, which the caller has to check.
  std::unique_ptr<CDependantRecordSet> ReadBack(const QByteArray& block) {
    tSetReadFailure failure = tSetReadFailure::Damaged;
    auto set = CDependantRecordSet::Read(target, block, failure);
    EXPECT_EQ(failure, tSetReadFailure::None);
    return set;
  }

  test::Surveyor surveyor;
  // Both documents point to this object, so it is declared before them and is destroyed after
  // them.
  CManagerPrompts prompts;
  CVARNUDoc2 source{true};
  CVARNUDoc2 target{true};
};

TEST_F(RecordSetsTest, ACoordinateSystemTravelsWithWhatItUsesAndComesBackLinkedToTheCopies) {
  // Only the zone is handed over; the ellipsoid, geoid, transformation and zone group come along
  // because the zone refers to them, directly or through its datum.
  const CDependantRecordSet copied(source, {&Zone()});
  for (const tKindGroup group :
       {tKindGroup::Ellipsoid, tKindGroup::Geoid, tKindGroup::DatumMethod, tKindGroup::Zone, tKindGroup::ZoneGroup}) {
    EXPECT_EQ(copied.GetList(group).GetSize(), 1) << static_cast<int>(group);
  }
  // References are followed in one direction only: the site uses the zone, but the zone does not
  // bring the site.
  EXPECT_TRUE(copied.GetSites().IsEmpty());

  OpenTarget(tGeolibDatabase());
  const auto set = ReadBack(copied.WriteBlock());
  ASSERT_NE(set, nullptr);
  auto& zone = static_cast<CVARNUZoneRecord&>(*set->GetZones().GetAt(0));
  // The record belongs to the entry as long as it is only read. Once pasted, it belongs to the
  // database and OwnsRecord is false.
  EXPECT_TRUE(zone.OwnsRecord());
  const tZoneRecord* record = zone.GetZoneRecord();
  EXPECT_EQ(record->GetName(), "Zone");
  // These checks compare addresses, not values: each reference must lead to the very record that
  // was read from the same block.
  EXPECT_EQ(record->GetDatum(), set->GetList(tKindGroup::DatumMethod).GetAt(0)->GetDatabaseRecord());
  EXPECT_EQ(record->GetGeoid(), set->GetList(tKindGroup::Geoid).GetAt(0)->GetDatabaseRecord());
  EXPECT_EQ(record->GetZoneGroup(), set->GetList(tKindGroup::ZoneGroup).GetAt(0)->GetDatabaseRecord());
  EXPECT_EQ(record->GetDatum()->GetEllipsoid(), set->GetList(tKindGroup::Ellipsoid).GetAt(0)->GetDatabaseRecord());
  EXPECT_EQ(zone.GetGroup(), set->GetList(tKindGroup::ZoneGroup).GetAt(0));
  // The document's own records keep their references.
  EXPECT_NE(static_cast<CVARNUZoneRecord&>(Zone()).GetZoneRecord()->GetDatum(), nullptr);
}

TEST_F(RecordSetsTest, SitesOnOneSystemCarryItOnceAndTheTextListsTheSiteFirst) {
  CVARNURecord& site = Site();
  const CDependantRecordSet twice(source, {&site, &site});
  EXPECT_EQ(twice.GetSites().GetSize(), 1);
  EXPECT_EQ(twice.GetZones().GetSize(), 1);
  const QList<QByteArray> keys = twice.WriteText().split('\n');
  // The site and the five records under it give six keys, each followed by a line break, so the
  // split yields a seventh, empty part.
  ASSERT_EQ(keys.size(), 7);
  EXPECT_EQ(keys[0], site.BuildKey());
  EXPECT_EQ(keys[1], Zone().BuildKey());
  EXPECT_EQ(keys[5], source.GetEllipsoids().GetAt(0)->BuildKey());
  EXPECT_TRUE(keys[6].isEmpty());

  // A datum group travels as its transformations.
  const CDependantRecordSet group(source, {source.FindDatumGroupByName("Old datum")});
  EXPECT_EQ(group.GetList(tKindGroup::DatumMethod).GetSize(), 1);
  EXPECT_TRUE(group.GetList(tKindGroup::ZoneGroup).IsEmpty());
}

TEST_F(RecordSetsTest, ABlockThatIsCutShortOrHoldsAStrangeKindIsRefused) {
  OpenTarget(tGeolibDatabase());
  // A simple block begins with a four-byte count and the four-byte identity of its first record,
  // and the kind follows. The cases below cut or replace it at offsets 4 and 8 accordingly.
  const QByteArray whole = CSimpleRecordSet(source, {source.GetEllipsoids().GetAt(0)}).WriteBlock();
  const QByteArray noGeoidKind = UInt32(1) + UInt32(0) + UInt32(0x20000003);
  const QByteArray wrongIdentity = UInt32(1) + UInt32(7) + whole.mid(8);
  struct Case {
    const char* what;
    QByteArray block;
    tSetReadFailure failure;
  };
  for (const Case& test : {Case{"cut after the identity", whole.left(8), tSetReadFailure::Damaged},
                           Case{"cut in the record", whole.left(whole.size() - 3), tSetReadFailure::Damaged},
                           Case{"a count past the end", UInt32(1000) + whole.mid(4), tSetReadFailure::Damaged},
                           Case{"an identity out of turn", wrongIdentity, tSetReadFailure::Damaged},
                           Case{"the no-geoid kind", noGeoidKind, tSetReadFailure::UnknownKind}}) {
    // Reset for each case, so that a failure left by the case before cannot pass for this one.
    tSetReadFailure failure = tSetReadFailure::None;
    EXPECT_EQ(CSimpleRecordSet::Read(target, test.block, failure), nullptr) << test.what;
    EXPECT_EQ(failure, test.failure) << test.what;
  }
  // An ellipsoid where a dependant block has its sites is refused too.
  tSetReadFailure failure = tSetReadFailure::None;
  // A dependant block holds its lists one after another, each with its own count. Five zeros are
  // five empty lists, which puts the ellipsoid where the sites are read.
  const QByteArray misplaced = UInt32(0) + UInt32(0) + UInt32(0) + UInt32(0) + UInt32(0) + whole;
  EXPECT_EQ(CDependantRecordSet::Read(target, misplaced, failure), nullptr);
  EXPECT_EQ(failure, tSetReadFailure::Damaged);
  // The unchanged block is accepted by the same target, so the refusals above come from the
  // changes made to it.
  EXPECT_NE(CSimpleRecordSet::Read(target, whole, failure), nullptr);

  // A datum grid whose ellipsoid reference names itself, as a fuzzer once wrote it.
  const QByteArray selfReference = QByteArray::fromBase64(
      "AQAAAAAAAAAFAABAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
      "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAEAAAAABQAA3wAAAAAAAEAA3wAAAAAAAICA");
  EXPECT_EQ(CSimpleRecordSet::Read(target, selfReference, failure), nullptr);
  EXPECT_EQ(failure, tSetReadFailure::Damaged);
}

TEST_F(RecordSetsTest, AnEllipsoidPastedBackIsFoundEqualAndShownAgainAndOneWithOtherValuesIsRenamed) {
  CVARNURecord& bessel = *source.GetEllipsoids().FindByName("Bessel");
  // Hidden first, so that the paste has a visible effect although it adds no record.
  bessel.SetHidden(true);
  const QByteArray block = CSimpleRecordSet(source, {&bessel}).WriteBlock();
  const int records = source.GetDatabase()->GetRecordCount();
  EXPECT_TRUE(source.PasteRecords(*source.GetListOf(tKindGroup::Ellipsoid), block));
  EXPECT_EQ(source.GetDatabase()->GetRecordCount(), records);
  EXPECT_FALSE(bessel.IsHidden());

  SmallDatabase other;
  // The name stays "Bessel" while the value changes, so the pasted ellipsoid can neither reuse
  // this one nor keep its name.
  other.ellipsoid->SetSemiMajorAxis(6378137.0);
  OpenTarget(other.database);
  surveyor.Expect(kNamesLayout, [&] {
    // Both fields start empty; the name that clashes is not suggested.
    EXPECT_EQ(surveyor.Text(kNewName), "");
    EXPECT_EQ(surveyor.Text(kNewExportName), "");
    surveyor.Type(kNewName, "Bessel old");
    surveyor.Type(kNewExportName, "BESSELOLD");
    surveyor.Ok();
  });
  EXPECT_TRUE(target.PasteRecords(*target.GetListOf(tKindGroup::Ellipsoid), block));
  EXPECT_EQ(NamesOf(target.GetEllipsoids()), (QStringList{"Bessel", "Bessel old"}));
  CVARNURecord& pasted = *target.GetEllipsoids().FindByName("Bessel old");
  // The database has taken the record over, and EntryOf must lead from that record back to the
  // same entry.
  EXPECT_FALSE(pasted.OwnsRecord());
  EXPECT_TRUE(pasted.IsUserDefined());
  EXPECT_EQ(target.EntryOf(pasted.GetDatabaseRecord()), &pasted);
  EXPECT_TRUE(target.IsModified());
}

TEST_F(RecordSetsTest, ASitePastedWhereItsSystemIsUnchangedAddsOnlyTheSite) {
  const QByteArray block = CDependantRecordSet(source, {&Site()}).WriteBlock();
  // ManagerDatabase builds on SmallDatabase, so the zone and all it uses are already here with
  // equal values. Only the site is new, hence one record more.
  OpenTarget(SmallDatabase().database);
  const int records = target.GetDatabase()->GetRecordCount();
  EXPECT_TRUE(target.PasteDependantRecords(*target.GetListOf(tKindGroup::Site), block));
  EXPECT_EQ(target.GetDatabase()->GetRecordCount(), records + 1);
  ASSERT_EQ(target.GetSites().GetSize(), 1);
  const auto* site = dynamic_cast<const tZoneBasedSiteRecord*>(target.GetSites().GetAt(0)->GetDatabaseRecord());
  ASSERT_NE(site, nullptr);
  // The site must sit on the zone that the target already had, not on a copy from the block.
  EXPECT_EQ(site->GetZone(), target.GetDatabase()->GetZones()[0]);

  // Saved and opened again, the pasted site is there on its system.
  ASSERT_TRUE(target.OnSaveDocument(target.GetPathName()));
  CVARNUDoc2 reopened(true);
  ASSERT_TRUE(reopened.OnOpenDocument(target.GetPathName()));
  EXPECT_EQ(NamesOf(reopened.GetSites()), QStringList{"Quarry"});
}

TEST_F(RecordSetsTest, SystemsPastedOnTheSiteListBecomeSitesAndOneWithoutADatumAsksForIt) {
  auto& zone = static_cast<CVARNUZoneRecord&>(Zone());
  const QByteArray withDatum = CDependantRecordSet(source, {&zone}).WriteBlock();
  OpenTarget(ManagerDatabase().database);
  CVARNURecordArray& sites = *target.GetListOf(tKindGroup::Site);
  // Takes away the site that came with the database, so that the list afterwards shows just what
  // the paste made.
  sites.Remove(sites.GetAt(0));
  EXPECT_TRUE(target.PasteZonesAsSites(withDatum));
  ASSERT_EQ(NamesOf(target.GetSites()), QStringList{"Zone"});
  const auto* site = dynamic_cast<const tZoneBasedSiteRecord*>(target.GetSites().GetAt(0)->GetDatabaseRecord());
  EXPECT_EQ(site->GetZone(), target.GetDatabase()->GetZones()[0]);
  // The zone has a datum, so the site needs none of its own and nobody is asked.
  EXPECT_EQ(site->GetOwnDatum(), nullptr);

  // Without a datum and under a new name, the zone matches nothing in the target. The block
  // written earlier is plain bytes and does not change with it.
  zone.GetZoneRecord()->SetDatum(nullptr);
  zone.SetNames("Bare", "Bare");
  const QByteArray withoutDatum = CDependantRecordSet(source, {&zone}).WriteBlock();
  surveyor.Expect(kSiteDatumLayout, [&] { surveyor.Ok(); });
  EXPECT_TRUE(target.PasteZonesAsSites(withoutDatum));
  const auto* bare =
      dynamic_cast<const tZoneBasedSiteRecord*>(target.GetSites().FindByName("Bare")->GetDatabaseRecord());
  ASSERT_NE(bare, nullptr);
  EXPECT_NE(bare->GetOwnDatum(), nullptr);
}

TEST_F(RecordSetsTest, TransformationsOfAGroupThatDiffersHereAskOnceAndGoIntoOneNewGroup) {
  // Both methods of one datum.
  auto* seven = source.GetDatabase()->AddRecord(std::make_unique<tSevenParameterRecord>());
  seven->SetName("Old datum");
  seven->SetExportName("Old datum");
  static_cast<tSevenParameterRecord*>(seven)->SetEllipsoid(source.GetDatabase()->GetEllipsoids()[0]);
  // The record went straight into the database, so the lists are rebuilt before the group is
  // looked up; only then does it show two members.
  source.BuildRecordLists();
  CVARNUDatumGroupRecord* group = source.FindDatumGroupByName("Old datum");
  ASSERT_EQ(group->GetMembers().GetSize(), 2);
  const QByteArray block = CDependantRecordSet(source, {group}).WriteBlock();

  // Here "Old datum" has both methods with other values.
  auto here = std::make_unique<tGeolibDatabase>();
  auto* ellipsoid = static_cast<tEllipsoidRecord*>(
      here->AddRecord(std::make_unique<tEllipsoidRecord>(UserIdentity("Bessel"), 6377397.155, 6356078.963)));
  here->AddRecord(std::make_unique<tMolodenskyRecord>(tDatumIdentity{UserIdentity("Old datum"), true, ellipsoid},
                                                      tMolodenskyRecord::kLocalToWgs84, tVector3{10, 20, 30}));
  auto* sevenHere = static_cast<tSevenParameterRecord*>(here->AddRecord(std::make_unique<tSevenParameterRecord>()));
  sevenHere->SetName("Old datum");
  sevenHere->SetExportName("Old datum");
  sevenHere->SetEllipsoid(ellipsoid);
  // The copied seven-parameter record keeps the translation it was made with, so this one makes
  // the two differ.
  sevenHere->SetTranslation(tVector3{1, 1, 1});
  here->SetUpgradeLevel(CVARNUDoc::kDefaultUpgradeLevel);
  target.SetDatabase(std::move(here));

  // Both transformations clash, but one answer is prepared: the names typed here must serve for
  // the two of them.
  surveyor.Expect(kNamesLayout, [&] {
    surveyor.Type(kNewName, "Old datum 2");
    surveyor.Type(kNewExportName, "OLD2");
    surveyor.Ok();
  });
  EXPECT_TRUE(target.PasteDatumMethods(block, nullptr));
  CVARNUDatumGroupRecord* pasted = target.FindDatumGroupByName("Old datum 2");
  ASSERT_NE(pasted, nullptr);
  EXPECT_EQ(pasted->GetMembers().GetSize(), 2);
  EXPECT_EQ(target.FindDatumGroupByName("Old datum")->GetMembers().GetSize(), 2);
  // Looks at the second member, to show that the names reached more than the first transformation.
  EXPECT_EQ(pasted->GetMember(1)->GetExportName(), "OLD2");
}

}  // namespace
}  // namespace csmanager
