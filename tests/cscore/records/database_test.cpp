/*
 * Checks the record database as a whole: references between records, deletion with everything that
 * depends on a record, unique names, text keys, and the exchange with the outside component
 * database. Records point at each other directly; IndexReferences turns those pointers into
 * positions for writing and ResolveIndices turns them back after reading. The database owns its
 * records, so the raw pointers kept by the test structs are borrowed and end with the record's
 * deletion. Keys link the parts further, as descriptions of systems are lists of keys.
 */
#include "cscore/records/database.h"

#include "components/database/database.h"
#include "cscore/records/record_keys.h"
#include "cscore/records/records_kit.h"
#include "platform/system/registry.h"

namespace cscore {
namespace {

/// The small database, with a zone-based site on the zone and a lat/long site on the datum.
struct SitedDatabase : SmallDatabase {
  tZoneBasedSiteRecord* site = nullptr;
  tLatLongSiteRecord* latLong = nullptr;

  // Makes seven records, the small database's five and two sites. The first site hangs on the
  // zone, the second directly on the datum, so deletions reach them by different ways.
  SitedDatabase() {
    site = Add(std::make_unique<tZoneBasedSiteRecord>(tSiteRecordData{.m_Identity = UserIdentity("Site")}, zone, false,
                                                      tSiteAdjustmentParameters{}));
    latLong = Add(
        std::make_unique<tLatLongSiteRecord>(tSiteRecordData{.m_Identity = UserIdentity("Local"), .m_Datum = datum}));
  }
};

// Drops the causes and keeps the order, so that a test can compare the records of a deletion with
// a plain list.
std::vector<const tGeolibDatabaseRecord*> RecordsOf(const tDependents& dependents) {
  std::vector<const tGeolibDatabaseRecord*> records;
  for (const tDependent& dependent : dependents) records.push_back(dependent.m_Record);
  return records;
}

TEST(DatabaseTest, IndexingDropsReferencesToRecordsElsewhere) {
  SmallDatabase small;
  // Lives on the stack and is never added, so it has no position that a reference could be written
  // as. Indexing clears the zone's pointer to it and keeps the one to the datum, which stands at
  // position 1 after the ellipsoid.
  tGeoidGridRecord elsewhere(UserIdentity("Elsewhere"), "x.ggf");
  small.zone->SetGeoid(&elsewhere);
  small.database.IndexReferences();
  EXPECT_EQ(small.zone->GetGeoid(), nullptr);
  EXPECT_EQ(small.zone->GetDatum(), small.datum);
  EXPECT_EQ(small.database.IndexOf(small.datum), 1);
}

TEST(DatabaseTest, ADatabaseWrittenRecordByRecordReadsBackWithItsReferences) {
  SmallDatabase small;
  // Must run before the records are written, since their bytes carry references as positions and
  // not as pointers.
  small.database.IndexReferences();
  tGeolibDatabase read;
  for (int index = 0; index < small.database.GetRecordCount(); ++index) {
    const QByteArray bytes = BytesOf(*small.database.GetRecord(index));
    tMemoryInputStream stream(bytes);
    // The stream constructor has to be chosen by the caller. The cases follow the order in which
    // the small database holds its records: ellipsoid, datum, geoid, group, then zone.
    switch (index) {
      case 0:
        read.AddRecord(std::make_unique<tEllipsoidRecord>(stream));
        break;
      case 1:
        read.AddRecord(std::make_unique<tMolodenskyRecord>(stream));
        break;
      case 2:
        read.AddRecord(std::make_unique<tGeoidGridRecord>(stream));
        break;
      case 3:
        read.AddRecord(std::make_unique<tZoneGroupRecord>(stream));
        break;
      default:
        read.AddRecord(std::make_unique<tTransverseMercatorZoneRecord>(stream));
    }
  }
  // Waits until every record is in, because a position can only be looked up in the full list. It
  // works because the records were added in the order they were written.
  read.ResolveIndices();
  const tZoneRecord* zone = read.GetZones().front();
  EXPECT_EQ(zone->GetZoneGroup(), read.GetZoneGroups().front());
  EXPECT_EQ(zone->GetDatum()->GetEllipsoid(), read.GetEllipsoids().front());
  EXPECT_TRUE(zone->IsEqual(*small.zone, false, true));
}

TEST(DatabaseTest, DeletingAnEllipsoidTakesEverythingOnIt) {
  SitedDatabase sited;
  tDependents seen;
  // The callback sees the full list before anything is deleted, and its answer decides whether the
  // deletion goes ahead.
  ASSERT_TRUE(sited.database.DeleteRecords({sited.ellipsoid}, [&](const tDependents& dependents) {
    seen = dependents;
    return true;
  }));
  // The requested record comes first, then what depends on it, step by step: datum on ellipsoid,
  // zone on datum, sites on zone and datum. The pointers are only compared here, as the records
  // have left the database.
  EXPECT_EQ(RecordsOf(seen), (std::vector<const tGeolibDatabaseRecord*>{sited.ellipsoid, sited.datum, sited.zone,
                                                                        sited.site, sited.latLong}));
  // The cause is the record directly above, not the one first asked for: the site goes because of
  // the zone, the lat/long site because of the datum.
  EXPECT_EQ(seen[3].m_Cause, sited.zone);
  EXPECT_EQ(seen[4].m_Cause, sited.datum);
  EXPECT_EQ(sited.database.GetRecordCount(), 2);  // the geoid and the group
}

TEST(DatabaseTest, DeletingAGroupTakesItsZonesAndTheirSites) {
  SitedDatabase sited;
  // Takes the group, its zone and the site on that zone. The lat/long site depends on the datum,
  // which stays.
  ASSERT_TRUE(sited.database.DeleteRecords({sited.group}, [](const tDependents&) { return true; }));
  EXPECT_EQ(sited.database.GetZones().size(), 0u);
  EXPECT_EQ(sited.database.GetSites(), (std::vector<tSiteRecord*>{sited.latLong}));
}

TEST(DatabaseTest, ADeclinedOrSystemOnlyDeletionDeletesNothing) {
  SitedDatabase sited;
  EXPECT_FALSE(sited.database.DeleteRecords({sited.geoid}, [](const tDependents& dependents) {
    EXPECT_EQ(dependents.size(), 3u);  // the geoid, the zone on it and the site on that
    return false;
  }));
  // System records are not deleted and a null entry is passed over, so the list is empty and the
  // call still succeeds with all seven records in place.
  sited.ellipsoid->SetSystem(true);
  ASSERT_TRUE(sited.database.DeleteRecords({sited.ellipsoid, nullptr}, [](const tDependents& dependents) {
    EXPECT_TRUE(dependents.empty());
    return true;
  }));
  EXPECT_EQ(sited.database.GetRecordCount(), 7);
}

TEST(DatabaseTest, NamesAreMadeUniqueWithinTheirFamily) {
  SmallDatabase small;
  // Now "Zone" and "Zone (1)" are both taken in this group, so the next free number is 2. The
  // export name is changed along with the name.
  small.Add(std::make_unique<tTransverseMercatorZoneRecord>(
      tZoneIdentity{.m_Identity = UserIdentity("Zone (1)"), .m_ZoneGroup = small.group}, 0, 0, 0, 0, 1));
  tTransverseMercatorZoneRecord zone(tZoneIdentity{.m_Identity = UserIdentity("Zone"), .m_ZoneGroup = small.group}, 0,
                                     0, 0, 0, 1);
  ASSERT_TRUE(small.database.MakeNameUnique(zone));
  EXPECT_EQ(zone.GetName(), "Zone (2)");
  EXPECT_EQ(zone.GetExportName(), "Zone (2)");

  // Zones are compared within their own group only, so the same name stays as it is in another
  // group.
  tZoneGroupRecord otherGroup(UserIdentity("Other"), tAziParameters());
  tTransverseMercatorZoneRecord elsewhere(tZoneIdentity{.m_Identity = UserIdentity("Zone"), .m_ZoneGroup = &otherGroup},
                                          0, 0, 0, 0, 1);
  ASSERT_TRUE(small.database.MakeNameUnique(elsewhere));
  EXPECT_EQ(elsewhere.GetName(), "Zone");

  // The name fills 32 characters, and the suffix " (1)" needs four. It is cut to 28 so that the
  // result is 32 long again.
  small.Add(std::make_unique<tGeoidGridRecord>(UserIdentity(QString(32, u'g')), "a.ggf"));
  tGeoidGridRecord geoid(UserIdentity(QString(32, u'g')), "b.ggf");
  ASSERT_TRUE(small.database.MakeNameUnique(geoid));
  EXPECT_EQ(geoid.GetName(), QString(28, u'g') + " (1)");
}

TEST(DatabaseTest, KeysFindTheirRecords) {
  SmallDatabase small;
  const tGeolibDatabase& database = small.database;
  // A user record's key has five digits for type and kind, the last being 1, then the length of
  // the name in two digits and the name itself: "Bessel" gives 06.
  EXPECT_EQ(small.ellipsoid->GetKey(),
            "00101"
            "06Bessel");
  EXPECT_EQ(small.datum->GetKey(),
            "00211"
            "09Old datum");
  for (const tGeolibDatabaseRecord* record : std::initializer_list<const tGeolibDatabaseRecord*>{
           small.ellipsoid, small.datum, small.geoid, small.group, small.zone}) {
    EXPECT_EQ(database.FindByKey(record->GetKey()), record) << record->GetKey().toStdString();
  }
  small.geoid->SetSystem(true);
  // A system record's key ends its digits with 0 and carries the id as eight hexadecimal digits
  // instead of a name: 6699 is 1A2B.
  small.geoid->SetSystemId(6699);
  EXPECT_EQ(small.geoid->GetKey(),
            "00310"
            "00001A2B");
  // System records are found by id alone. The digits here are those of an ellipsoid, and the geoid
  // still answers.
  EXPECT_EQ(database.FindByKey("00100"
                               "00001A2B"),
            small.geoid);
  EXPECT_EQ(database.FindByKey("01101"
                               "06Bessel"),
            nullptr);
  // For a user's record the kind counts too: the name is right, but the fourth digit is 0 where
  // the Molodensky datum has 1.
  EXPECT_EQ(database.FindByKey("00201"
                               "09Old datum"),
            nullptr);
  // The no-geoid kind leads to the one shared record whatever name follows, even in an empty
  // database, because no database holds it.
  EXPECT_EQ(database.FindByKey("00301"
                               "05Other"),
            &SharedNoGeoidRecord());
  EXPECT_EQ(tGeolibDatabase().FindByKey("00301"), &SharedNoGeoidRecord());

  // A user's Molodensky key finds a seven-parameter transformation of that name.
  auto* seven = small.Add(std::make_unique<tSevenParameterRecord>(
      tDatumIdentity{UserIdentity("Seven"), false, small.ellipsoid}, 1, tVector3{}, tVector3{}, 1.0));
  EXPECT_EQ(database.FindByKey("00211"
                               "05Seven"),
            seven);
}

TEST(DatabaseTest, DescriptionsOfCoordinateSystems) {
  SmallDatabase small;
  // The separation is written as the eight bytes of the double, lowest first, in hexadecimal.
  // 12.345 is 4028B0A3D70A3D71, so the key starts with 71 and ends with 40, and reading it back
  // gives exactly the same number.
  EXPECT_EQ(SeparationKey(12.345),
            "00331"
            "713D0AD7A3B02840");
  // A geoid and a separation exclude each other, and a description needs a main system; in either
  // case the result is empty.
  EXPECT_TRUE(BuildSystemDescription(small.zone, small.datum, small.geoid, 12.345).isEmpty());
  EXPECT_TRUE(BuildSystemDescription(nullptr, small.datum, nullptr, kUnset).isEmpty());
  const QByteArray description = BuildSystemDescription(small.zone, small.datum, nullptr, 12.345);
  EXPECT_EQ(description, small.zone->GetKey() + "\n" + small.datum->GetKey() + "\n00331713D0AD7A3B02840");

  tSystemDescription found;
  ASSERT_TRUE(ParseKeyList(small.database, description, found));
  EXPECT_EQ(found.m_System, small.zone);
  EXPECT_EQ(found.m_Datum, small.datum);
  EXPECT_EQ(found.m_Separation, 12.345);

  tSystemDescription datumOnly;
  // Empty lines are passed over, and each key is sorted by the type of record it finds, so a datum
  // can stand alone.
  ASSERT_TRUE(ParseKeyList(small.database, "\n\n" + small.datum->GetKey(), datumOnly));
  EXPECT_EQ(datumOnly.m_System, nullptr);
  EXPECT_EQ(datumOnly.m_Datum, small.datum);

  tSystemDescription missing;
  // A key without a record makes the whole call fail, but what was found before it stays in the
  // result.
  EXPECT_FALSE(ParseKeyList(small.database,
                            small.zone->GetKey() + "\n00311"
                                                   "04Gone",
                            missing));
  EXPECT_EQ(missing.m_System, small.zone);
}

TEST(DatabaseTest, TheWholeDatabaseGoesOutAndComesBack) {
  SmallDatabase small;
  small.database.SetUpgradeLevel(12);
  const auto shared = std::make_shared<components::Database>();
  components::Database& outside = *shared;
  ASSERT_EQ(small.database.ExportTo(outside), ResultCode::Ok);
  EXPECT_EQ(outside.GetUpgradeLevel(), 12);
  EXPECT_EQ(outside.GetDatumList().GetCount(), 1);

  tGeolibDatabase read;
  // The order matters: a datum can only be imported once its ellipsoid is in the database, so
  // ellipsoids go first.
  for (const auto& list : {outside.GetEllipsoidList(), outside.GetDatumList(), outside.GetGeoidList(),
                           outside.GetZoneGroupList(), outside.GetSiteList()}) {
    for (const auto& object : list.GetItems()) {
      std::unique_ptr<tGeolibDatabaseRecord> record;
      ASSERT_EQ(read.ImportRecord(*object, record, true), ResultCode::Ok);
    }
  }
  // Zones are listed under their group, so they come in a second pass, after all groups have been
  // imported.
  for (const auto& group : outside.GetZoneGroupList().GetItems()) {
    for (const auto& object : outside.GetZoneList(static_cast<components::ZoneGroupRecord&>(*group)).GetItems()) {
      tGeolibDatabaseRecord* added = nullptr;
      std::unique_ptr<tGeolibDatabaseRecord> record;
      ASSERT_EQ(read.ImportRecord(*object, record, true, &added), ResultCode::Ok);
      auto* zone = RecordAs<tZoneRecord>(added);
      // The import does not link a zone to its group. The link is made here by looking up the
      // outside group's key among the imported records, which is why the added record is asked for
      // above.
      zone->SetZoneGroup(RecordAs<tZoneGroupRecord>(read.FindByKey(group->GetKey().toLatin1())));
    }
  }
  ASSERT_EQ(read.GetRecordCount(), 5);
  const auto* zone = read.GetZones().front();
  EXPECT_TRUE(zone->IsEqual(*small.zone, false, true));
  EXPECT_EQ(zone->GetDatum()->GetEllipsoid(), read.GetEllipsoids().front());
}

TEST(DatabaseTest, WhatCannotBeImported) {
  tGeolibDatabase database;
  std::unique_ptr<tGeolibDatabaseRecord> record;
  // A constant separation has no record of its own to become, so nothing is created. The datum
  // further down is converted and fails only when it is to be added.
  components::ConstantSeparationGeoidRecord separation;
  EXPECT_EQ(database.ImportRecord(separation, record, true), ResultCode::Fail);
  EXPECT_FALSE(record);
  auto bessel = std::make_shared<components::EllipsoidRecord>();
  ASSERT_EQ(bessel->SetDefinition(6377397.155, components::EllipsoidDefinition::SemiMinorAxis, 6356078.963),
            ResultCode::Ok);
  auto molodensky = std::make_shared<components::MolodenskyDatumRecord>();
  molodensky->SetEllipsoid(bessel);
  // A datum's ellipsoid must be in the database, so its import fails, and the record is left with the caller.
  EXPECT_EQ(database.ImportRecord(*molodensky, record, true), ResultCode::Fail);
  EXPECT_TRUE(record);
  EXPECT_EQ(database.GetRecordCount(), 0);

  // The WGS 84 method is on WGS 84 whatever the file says, and comes in without an ellipsoid of the database.
  std::shared_ptr<components::Record> wgs84;
  ASSERT_EQ(tNoDatumConversionRecord().ExportToOutside(wgs84), ResultCode::Ok);
  EXPECT_EQ(database.ImportRecord(*wgs84, record, true), ResultCode::Ok);
  // Without its ellipsoid the same record is still accepted, unlike the Molodensky datum above.
  RecordAs<components::DatumRecord>(wgs84)->SetEllipsoid(nullptr);
  EXPECT_EQ(database.ImportRecord(*wgs84, record, true), ResultCode::Ok);
  // Each of the two imports added a record: equal ones are not merged, and no ellipsoid came
  // along.
  EXPECT_EQ(database.GetRecordCount(), 2);
}

TEST(DatabaseTest, TheUserCanHandBlocksToTheOutsideComponent) {
  // Relies on the value being absent from the user's registry at the start. The answer is read
  // anew at each call, so setting the value shows at once.
  EXPECT_FALSE(UseZcfCsibLoader());
  ASSERT_TRUE(platform::Registry::User().Set("Software\\Morwick\\VARNU", "Use ZCF CSIB loader", QString()));
  EXPECT_TRUE(UseZcfCsibLoader());
}

}  // namespace
}  // namespace cscore
