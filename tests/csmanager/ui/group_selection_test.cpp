/*
 * Drives the three selection dialogs the way a user would: a surveyor opens each one, reads its
 * lists, chooses rows and presses OK. The fixture fills a small database whose datum groups differ
 * in which methods they hold and which of those are hidden, and each test reads its expected lists
 * off that mix. A message has to be announced before the click that raises it, and a refused OK
 * leaves the dialog open for the next choice. Results are read from the dialog object after the
 * run has ended.
 */
#include "csmanager/ui/group_selection.h"

#include "cscore/entries/group_entries.h"
#include "csmanager/manager_kit.h"
#include "support/surveyor.h"

namespace csmanager {
namespace {

constexpr ControlId kZoneGroups{2227};
constexpr ControlId kDatumGroups{2228};
constexpr ControlId kCreateNew{2229};
constexpr ControlId kMethods{2164};
constexpr ControlId kDatums{2165};
constexpr TextId kNoZoneGroupChosen{216};
constexpr TextId kMethodInGroup{289};
constexpr TextId kNoGroupChosen{307};
constexpr TextId kNoDatumToChoose{313};

class GroupSelectionTest : public testing::Test {
 protected:
  GroupSelectionTest() {
    auto database = std::make_unique<tGeolibDatabase>();
    auto* bessel = Add(*database, std::make_unique<tEllipsoidRecord>(UserIdentity("Bessel"), 6377397.155, 6356078.963));
    // Transformations that share a name form one group. "Helmert datum" has a visible and a hidden
    // one and still counts as a visible group, while "Hidden datum" has nothing but a hidden one
    // and stays out of the lists, even with SetShowHidden(true) below.
    AddDatum<tMolodenskyRecord>(*database, "Old datum", bessel, false);
    AddDatum<tSevenParameterRecord>(*database, "Helmert datum", bessel, false);
    AddDatum<tDatumGridRecord>(*database, "Helmert datum", bessel, true);
    AddDatum<tMolodenskyRecord>(*database, "Hidden datum", bessel, true);
    Add(*database, std::make_unique<tZoneGroupRecord>(UserIdentity("Group"), tAziParameters()));
    document.SetDatabase(std::move(database));
    document.SetShowHidden(true);
  }

  template <class Kind>
  static Kind* Add(tGeolibDatabase& database, std::unique_ptr<Kind> record) {
    // Ownership moves to the database. The cast gives back the concrete type, so the caller can go
    // on setting fields through a plain pointer for as long as the database lives.
    return static_cast<Kind*>(database.AddRecord(std::move(record)));
  }
  template <class Kind>
  static void AddDatum(tGeolibDatabase& database, const QString& name, tEllipsoidRecord* ellipsoid, bool hidden) {
    auto* datum = Add(database, std::make_unique<Kind>());
    datum->SetName(name);
    datum->SetExportName(name.toLatin1());
    datum->SetEllipsoid(ellipsoid);
    datum->SetHidden(hidden);
  }

  test::Surveyor surveyor;
  CVARNUDoc2 document{true};
};

TEST_F(GroupSelectionTest, TheDatumGroupDialogOffersVisibleGroupsAndRefusesOneThatHasTheMethod) {
  CSelectDatumGroup dialog(document, tEntryKind::Molodensky);
  surveyor.Run(dialog, [&] {
    EXPECT_EQ(surveyor.Entries(kDatumGroups), (QStringList{"Helmert datum", "Old datum"}));
    // Nothing is chosen yet, so OK is refused with this message and the dialog stays up.
    surveyor.ExpectMessage(kNoGroupChosen);
    surveyor.Ok();
    surveyor.Choose(kDatumGroups, "Old datum");
    // "Old datum" already holds a Molodensky transformation, the kind this dialog was opened for.
    // "Helmert datum" has the other two kinds, so it is accepted next.
    surveyor.ExpectMessage(kMethodInGroup);
    surveyor.Ok();
    surveyor.Choose(kDatumGroups, "Helmert datum");
    surveyor.Ok();
  });
  EXPECT_FALSE(dialog.GetCreateNew());
  EXPECT_EQ(dialog.GetGroupName(), "Helmert datum");

  CSelectDatumGroup creating(document, tEntryKind::Molodensky);
  surveyor.Run(creating, [&] {
    // Creating a new group disables the list, so OK passes without a choice and the group name
    // comes back empty.
    surveyor.Check(kCreateNew);
    EXPECT_FALSE(surveyor.IsEnabled(kDatumGroups));
    surveyor.Ok();
  });
  EXPECT_TRUE(creating.GetCreateNew());
  EXPECT_TRUE(creating.GetGroupName().isEmpty());
}

TEST_F(GroupSelectionTest, TheCoordinateSystemGroupDialogWantsAChoice) {
  CSelectZoneGroup dialog(document);
  surveyor.Run(dialog, [&] {
    EXPECT_EQ(surveyor.Entries(kZoneGroups), QStringList{"Group"});
    surveyor.ExpectMessage(kNoZoneGroupChosen);
    surveyor.Ok();
    surveyor.Choose(kZoneGroups, "Group");
    surveyor.Ok();
  });
  EXPECT_EQ(dialog.GetGroupName(), "Group");
}

TEST_F(GroupSelectionTest, TheSiteDatumDialogListsTheChosenGroupsMethodsHiddenOnesIncluded) {
  CSiteDatumDialog dialog(document, "Quarry");
  surveyor.Run(dialog, [&] {
    surveyor.Picture("csmanager-site-datum");
    EXPECT_EQ(surveyor.Entries(kDatums), (QStringList{"Helmert datum", "Old datum"}));
    // The Datum Grid transformation is hidden, yet it is listed: hiding filters the groups here,
    // not the methods inside a group that is offered.
    EXPECT_EQ(surveyor.Entries(kMethods), (QStringList{"Datum Grid", "Seven Parameter"}));
    surveyor.Choose(kDatums, "Old datum");
    EXPECT_EQ(surveyor.Entries(kMethods), QStringList{"Molodensky"});
    surveyor.Ok();
  });
  ASSERT_NE(dialog.GetSelectedMethod(), nullptr);
  EXPECT_EQ(dialog.GetSelectedMethod()->GetDatabaseRecord()->GetName(), "Old datum");
}

TEST(SiteDatumDialogTest, WithoutAnyDatumToChooseItSaysSoAndCancels) {
  CVARNUDoc2 empty(true);
  empty.SetDatabase(std::make_unique<tGeolibDatabase>());
  test::Surveyor surveyor;
  CSiteDatumDialog dialog(empty, "Quarry");
  // The message appears from within DoModal, so it is announced first. No handler presses a button
  // here, because the dialog cancels by itself.
  surveyor.ExpectMessage(kNoDatumToChoose);
  EXPECT_EQ(dialog.DoModal(), framework::DialogResult::Cancel);
}

}  // namespace
}  // namespace csmanager
