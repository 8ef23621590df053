/*
 * Tests the move of a user's records from an old database into a newly installed one. Upgrade is
 * called on the old database and changes the one passed to it; system records are matched between
 * the two, user records are copied, and their references are turned to the records on the
 * installed side. Two callbacks receive the records affected by obsolete and by changed system
 * records, and declining stops the upgrade. Both sides are mostly built by the same struct, so a
 * test changes one detail and watches its effect.
 */
#include "cscore/records/records_kit.h"

namespace cscore {
namespace {

/// A system database: an ellipsoid, a datum on it, a group and a zone, with system ids from 1.
struct SystemDatabase : SmallDatabase {
  SystemDatabase() {
    // Ids follow the order of the records in the database, so two of these databases give the same
    // id to the same record. That is how the upgrade can pair them.
    std::int32_t id = 0;
    for (int index = 0; index < database.GetRecordCount(); ++index) {
      tGeolibDatabaseRecord* record = database.GetRecord(index);
      record->SetSystem(true);
      record->SetSystemId(++id);
    }
    zone->SetGeoid(nullptr);
  }
};

const tDependentsConfirmation kAgree = [](const tDependents&) { return true; };

// Returns the first record of that kind with the name, or null, so a test can also check that a
// record was not moved.
template <class Kind>
Kind* Named(const tGeolibDatabase& database, const QString& name) {
  for (Kind* record : database.GetRecordsOf<Kind>()) {
    if (record->GetName() == name) return record;
  }
  return nullptr;
}

TEST(UpgradeTest, UserRecordsMoveOverAndNamesStayUnique) {
  tGeolibDatabase user;
  auto* ellipsoid = static_cast<tEllipsoidRecord*>(
      user.AddRecord(std::make_unique<tEllipsoidRecord>(UserIdentity("Bessel"), 6377397.155, 6356078.963)));
  user.AddRecord(std::make_unique<tNoDatumConversionRecord>(tDatumIdentity{UserIdentity("Mine"), true, ellipsoid}));
  SystemDatabase installed;
  bool askedObsolete = false;
  // The list starts with one entry, so finding it empty later proves that the second callback was
  // called with nothing to report. The first callback is not called at all.
  tDependents changed{{nullptr, nullptr}};
  ASSERT_TRUE(user.Upgrade(
      installed.database,
      [&](const tDependents&) {
        askedObsolete = true;
        return true;
      },
      [&](const tDependents& dependents) {
        changed = dependents;
        return true;
      }));
  EXPECT_FALSE(askedObsolete);
  EXPECT_TRUE(changed.empty());
  // The system side already has a "Bessel", so the user's ellipsoid gets a number. The datum must
  // follow the renamed copy and not the system record of the old name.
  auto* copied = Named<tEllipsoidRecord>(installed.database, "Bessel (1)");
  ASSERT_TRUE(copied);
  auto* datum = Named<tNoDatumConversionRecord>(installed.database, "Mine");
  ASSERT_TRUE(datum);
  EXPECT_EQ(datum->GetEllipsoid(), copied);
  EXPECT_FALSE(datum->IsDefaultMethod());  // alone with its name
}

TEST(UpgradeTest, AnObsoleteEllipsoidWithDependentsBecomesTheUsers) {
  SystemDatabase old;
  old.Add(std::make_unique<tEllipsoidRecord>(SystemIdentity("Gone", 99), 6378000, 6357000));
  auto* gone = old.Add(std::make_unique<tEllipsoidRecord>(SystemIdentity("Used", 98), 6378100, 6357100));
  old.Add(
      std::make_unique<tMolodenskyRecord>(tDatumIdentity{UserIdentity("On it"), false, gone}, 0, tVector3{1, 2, 3}));
  SystemDatabase installed;
  tDependents seen;
  ASSERT_TRUE(old.database.Upgrade(
      installed.database,
      [&](const tDependents& dependents) {
        seen = dependents;
        return true;
      },
      kAgree));
  // The list holds the obsolete ellipsoid, then the user's datum on it. "Gone" has no dependents,
  // so it is dropped without being mentioned.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].m_Record, gone);
  EXPECT_EQ(Named<tEllipsoidRecord>(installed.database, "Gone"), nullptr);
  auto* kept = Named<tEllipsoidRecord>(installed.database, "Used");
  ASSERT_TRUE(kept);
  // The installed system no longer has this ellipsoid, so it lives on as a user record and the
  // datum keeps a valid reference.
  EXPECT_FALSE(kept->IsSystem());
  EXPECT_EQ(Named<tMolodenskyRecord>(installed.database, "On it")->GetEllipsoid(), kept);
}

TEST(UpgradeTest, ADeclinedUpgradeChangesNothing) {
  SystemDatabase old;
  old.Add(std::make_unique<tMolodenskyRecord>(tDatumIdentity{UserIdentity("On it"), false, old.ellipsoid}, 0,
                                              tVector3{1, 2, 3}));
  SystemDatabase installed;
  // The old axis is 6356078.963, so the same system ellipsoid now differs between the two
  // databases and the second callback is asked.
  installed.ellipsoid->SetSemiMinorAxis(6356000);
  const int records = installed.database.GetRecordCount();
  EXPECT_FALSE(old.database.Upgrade(installed.database, kAgree, [](const tDependents& dependents) {
    // The four are the ellipsoid, the system datum, the user's datum \"On it\" and the zone.
    // Dependents of dependents are listed too, since the zone reaches the ellipsoid through its
    // datum.
    EXPECT_EQ(dependents.size(), 4u);  // the ellipsoid, its datums and the zone on the system datum
    return false;
  }));
  // Declining makes Upgrade return false, and the unchanged count shows that no record was copied
  // before the question.
  EXPECT_EQ(installed.database.GetRecordCount(), records);
}

TEST(UpgradeTest, SitesOnAChangedZoneShareOneCopyOfIt) {
  SystemDatabase old;
  old.group->SetHidden(true);
  for (const char* name : {"First", "Second"}) {
    old.Add(std::make_unique<tZoneBasedSiteRecord>(tSiteRecordData{.m_Identity = UserIdentity(name)}, old.zone, false,
                                                   tSiteAdjustmentParameters{}));
  }
  SystemDatabase installed;
  // The old zone has a false easting of 500000, so the installed zone of the same id would shift
  // the coordinates of the user's sites.
  installed.zone->m_FalseEasting = 400000;
  ASSERT_TRUE(old.database.Upgrade(installed.database, kAgree, kAgree));
  auto* first = Named<tZoneBasedSiteRecord>(installed.database, "First");
  auto* second = Named<tZoneBasedSiteRecord>(installed.database, "Second");
  ASSERT_TRUE(first && second);
  ASSERT_NE(first->GetZone(), installed.zone);
  // The old zone is copied once, and the second site finds the copy made for the first. Two copies
  // would end up as two user zones with different names.
  EXPECT_EQ(first->GetZone(), second->GetZone());
  EXPECT_FALSE(first->GetZone()->IsSystem());
  EXPECT_EQ(static_cast<const tTransverseMercatorZoneRecord*>(first->GetZone())->m_FalseEasting, 500000);
  EXPECT_EQ(first->GetZone()->GetName(), "Zone (1)");
  // The copied zone belongs to the installed group and datum, which did not change, so no copies
  // of these are needed.
  EXPECT_EQ(first->GetZone()->GetZoneGroup(), installed.group);
  EXPECT_EQ(first->GetZone()->GetDatum(), installed.datum);
  // Whether a system group is hidden is the user's choice, so it is carried over to the installed
  // group.
  EXPECT_TRUE(installed.group->IsHidden());
}

TEST(UpgradeTest, OneDefaultMethodForEachDatumName) {
  SystemDatabase old;
  auto* mine = old.Add(std::make_unique<tSevenParameterRecord>(
      tDatumIdentity{UserIdentity("Mine"), true, old.ellipsoid}, 0, tVector3{}, tVector3{}, 1.0));
  SystemDatabase installed;
  // This makes two datums named "Old datum" on the installed side, both marked as default. After
  // the upgrade one of them keeps the mark.
  auto* second = installed.Add(std::make_unique<tSevenParameterRecord>(
      tDatumIdentity{SystemIdentity("Old datum", 50), true, installed.ellipsoid}, 0, tVector3{}, tVector3{}, 1.0));
  ASSERT_TRUE(old.database.Upgrade(installed.database, kAgree, kAgree));
  EXPECT_TRUE(installed.datum->IsDefaultMethod());
  EXPECT_FALSE(second->IsDefaultMethod());
  // Alone with its name, a datum is no group's default.
  auto* moved = Named<tSevenParameterRecord>(installed.database, "Mine");
  ASSERT_TRUE(moved);
  // The moved datum is a new record in the installed database; the old database still has its own.
  EXPECT_NE(moved, mine);
  EXPECT_FALSE(moved->IsDefaultMethod());
}

TEST(UpgradeTest, AZoneKeepsItsConstantSeparation) {
  SystemDatabase old;
  // The zone is the user's, but its group and datum are system records, so those two references
  // have to change sides while the separation stays.
  auto* zone = old.Add(std::make_unique<tTransverseMercatorZoneRecord>(tZoneIdentity{.m_Identity = UserIdentity("Mine"),
                                                                                     .m_ZoneGroup = old.group,
                                                                                     .m_Datum = old.datum,
                                                                                     .m_GeoidSeparation = 31.5},
                                                                       0, 0, 0, 0, 1));
  SystemDatabase installed;
  ASSERT_TRUE(old.database.Upgrade(installed.database, kAgree, kAgree));
  const auto* moved = Named<tTransverseMercatorZoneRecord>(installed.database, "Mine");
  ASSERT_TRUE(moved);
  // The separation is a value of the zone itself and has no record to look up, so it must be
  // copied along with the zone.
  EXPECT_EQ(moved->GetGeoidSeparation(), 31.5);
  EXPECT_EQ(moved->GetDatum(), installed.datum);
  EXPECT_NE(moved, zone);
}

}  // namespace
}  // namespace cscore
