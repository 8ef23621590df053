/*
 * Checks the dialog that asks for a record's name and export name in its three uses: duplicating,
 * renaming and settling a clash on paste. The document is opened from a saved copy of the
 * manager's database and asks its questions through the real prompts, so each call such as
 * DuplicateRecord blocks until the announced handler has answered. A refused OK keeps the dialog
 * open, which lets one handler walk through several bad inputs before a good one. Afterwards the
 * tests compare the list entries with the database records behind them.
 */
#include "csmanager/ui/name_dialogs.h"

#include "cscore/editors/ui/record_editors.h"
#include "cscore/entries/group_entries.h"
#include "cscore/entries/system_entries.h"
#include "csmanager/manager_kit.h"
#include "csmanager/ui/manager_prompts.h"
#include "support/surveyor.h"

namespace csmanager {
namespace {

constexpr DialogId kNamesLayout{130};
constexpr DialogId kEllipsoidLayout{1067};
constexpr ControlId kNewName{1030};
constexpr ControlId kSourceName{1033};
constexpr ControlId kNewExportName{1036};
constexpr ControlId kSourceExportName{1040};
constexpr TextId kNameMissing{143};
constexpr TextId kNameTaken{168};
constexpr TextId kReservedName{259};
constexpr TextId kTooLong{61716};

/// An editor's document over the manager's database, with the program's dialogs.
class NameDialogsTest : public testing::Test {
 protected:
  NameDialogsTest() {
    document.SetPrompts(&prompts);
    // The temporary database serves just to write the file; the document then works on what it has
    // loaded from there. The prompts are set first, so they are in place while the file is opened.
    EXPECT_TRUE(document.OnOpenDocument(SaveDatabaseFile(ManagerDatabase().database, "names.zcf")));
    InstallRecordEditors();
  }
  ~NameDialogsTest() override {
    // The editors are registered outside the document and would outlive this fixture, so they are
    // taken out again for the tests that follow.
    for (const tKindGroup group : {tKindGroup::Ellipsoid, tKindGroup::ZoneGroup}) SetRecordEditor(group, nullptr);
  }
  // The name must exist in the list, as the result is dereferenced without a check.
  CVARNURecord& Ellipsoid(const QString& name) { return *document.GetEllipsoids().FindByName(name); }

  test::Surveyor surveyor;
  CManagerPrompts prompts;
  CVARNUDoc2 document{true};
};

TEST_F(NameDialogsTest, ADuplicateNeedsNamesOfItsOwnAndJoinsTheListAndTheDatabase) {
  const int records = document.GetDatabase()->GetRecordCount();
  surveyor.Expect(kNamesLayout, [&] {
    EXPECT_EQ(surveyor.Title(), "Duplicate Record");
    EXPECT_EQ(surveyor.Text(kSourceName), "Bessel");
    EXPECT_EQ(surveyor.Text(kSourceExportName), "Bessel");
    EXPECT_EQ(surveyor.Text(kNewName), "");
    surveyor.Picture("csmanager-duplicate");
    surveyor.ExpectMessage(kNameMissing);
    surveyor.Ok();
    // The export name is fine here, so the refusal must come from the name, and the focus goes to
    // that field.
    surveyor.Type(kNewName, "Bessel");
    surveyor.Type(kNewExportName, "Bessel 2");
    surveyor.ExpectMessage(kNameTaken);
    surveyor.Ok();
    EXPECT_TRUE(surveyor.HasFocus(kNewName));
    surveyor.Type(kNewName, "Bessel 1841");
    // Now the name is free but the export name belongs to another ellipsoid. Both fields are
    // checked separately, and the focus moves to the one at fault.
    surveyor.Type(kNewExportName, "Clarke");
    surveyor.ExpectMessage(kNameTaken);
    surveyor.Ok();
    EXPECT_TRUE(surveyor.HasFocus(kNewExportName));
    surveyor.Type(kNewExportName, "BESSEL1841");
    // The record's editor opens after the names are accepted, so its handler is registered from
    // inside the names handler. Cancelling the editor keeps the duplicate with its new names, as
    // the checks below show.
    surveyor.Expect(kEllipsoidLayout, [&] { surveyor.Cancel(); });
    surveyor.Ok();
  });
  const CVARNURecordPtr copy = document.DuplicateRecord(Ellipsoid("Bessel"));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetDisplayName(), "Bessel 1841");
  EXPECT_EQ(copy->GetExportName(), "BESSEL1841");
  // The database has taken over the record, so the entry merely refers to it.
  EXPECT_FALSE(copy->OwnsRecord());
  EXPECT_TRUE(copy->IsUserDefined());
  EXPECT_EQ(document.GetDatabase()->GetRecordCount(), records + 1);
  EXPECT_EQ(document.EntryOf(copy->GetDatabaseRecord()), copy.get());
  // The copy is appended at the end of the document's list, which is not sorted by name.
  EXPECT_EQ(NamesOf(document.GetEllipsoids()), (QStringList{"Bessel", "Clarke", "Bessel 1841"}));
  EXPECT_TRUE(document.IsModified());
}

TEST_F(NameDialogsTest, ADuplicatedCoordinateSystemGroupTakesItsCoordinateSystemsIntoTheDatabase) {
  CVARNURecord& group = *document.GetZoneGroups().FindByName("Group");
  surveyor.Expect(kNamesLayout, [&] {
    surveyor.Type(kNewName, "Group copy");
    surveyor.Type(kNewExportName, "Group copy");
    surveyor.Expect(DialogId{1087}, [&] { surveyor.Cancel(); });
    surveyor.Ok();
  });
  const auto copy = std::static_pointer_cast<CVARNUZoneGroupRecord>(document.DuplicateRecord(group));
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->GetMembers().GetSize(), 1);
  const auto zones = document.GetDatabase()->GetZones();
  ASSERT_EQ(zones.size(), 2U);
  // The group's coordinate system is copied along with it. The copy comes second in the database
  // and must point to the new group, not to the one it was copied from.
  EXPECT_EQ(zones[1], copy->GetMember(0)->GetDatabaseRecord());
  EXPECT_EQ(zones[1]->GetZoneGroup(), copy->GetDatabaseRecord());
}

TEST_F(NameDialogsTest, RenamingStartsFromTheOwnNamesKeepsThemIfWantedAndRefusesWhatNoRecordMayBeCalled) {
  CVARNURecord& bessel = Ellipsoid("Bessel");
  surveyor.Expect(kNamesLayout, [&] {
    EXPECT_EQ(surveyor.Title(), "Rename");
    EXPECT_EQ(surveyor.Text(kNewName), "Bessel");
    EXPECT_EQ(surveyor.Text(kNewExportName), "Bessel");
    surveyor.Ok();
  });
  // A record does not clash with its own names, so OK without a change succeeds.
  EXPECT_TRUE(document.RenameRecord(bessel));

  surveyor.Expect(kNamesLayout, [&] {
    surveyor.Type(kNewName, "Clarke");
    surveyor.ExpectMessage(kNameTaken);
    surveyor.Ok();
    surveyor.Type(kNewName, "Bessel 1841");
    // Refused whatever the other records are called, and the mixed case does not help. The next
    // try, of 33 characters, is over the length limit.
    surveyor.Type(kNewExportName, "LATITUDE/Longitude");
    surveyor.ExpectMessage(kReservedName);
    surveyor.Ok();
    surveyor.Type(kNewExportName, QString(33, 'x'));
    surveyor.ExpectMessage(kTooLong);
    surveyor.Ok();
    surveyor.Type(kNewExportName, "B1841");
    surveyor.Ok();
  });
  EXPECT_TRUE(document.RenameRecord(bessel));
  EXPECT_EQ(bessel.GetDisplayName(), "Bessel 1841");
  EXPECT_EQ(bessel.GetExportName(), "B1841");

  surveyor.Expect(kNamesLayout, [&] { surveyor.Cancel(); });
  // Cancelling reports false, so the caller can tell it from an accepted dialog with unchanged
  // names.
  EXPECT_FALSE(document.RenameRecord(bessel));
}

TEST_F(NameDialogsTest, ANameConflictEmptiesOnlyTheNamesThatClash) {
  auto record = std::make_unique<tEllipsoidRecord>(UserIdentity("Bessel"), 6378137.0, 6356752.3);
  CVARNUEllipsoidRecord pasted(record.get());
  // The entry is built on the raw pointer first and then receives ownership, since this record is
  // not in any database yet. Moving the pointer before the entry is built would leave it with
  // null.
  pasted.OwnRecord(std::move(record));
  pasted.SetNames("Bessel", "Pasted");
  CVARNURecordArray& list = *document.GetListOf(tKindGroup::Ellipsoid);
  surveyor.Expect(kNamesLayout, [&] {
    EXPECT_EQ(surveyor.Title(), "Name Conflict - Rename New Ellipsoid Record.");
    // "Bessel" is taken, so the field is emptied and must be filled in anew. "Pasted" is free and
    // stays as a suggestion.
    EXPECT_EQ(surveyor.Text(kNewName), "");
    EXPECT_EQ(surveyor.Text(kNewExportName), "Pasted");
    EXPECT_FALSE(surveyor.HasFocus(kNewExportName));
    surveyor.Type(kNewName, "Bessel (pasted)");
    surveyor.Ok();
  });
  EXPECT_TRUE(prompts.ResolveNameConflict(document, pasted, Ellipsoid("Bessel"), list));
  EXPECT_EQ(pasted.GetDisplayName(), "Bessel (pasted)");

  // The reverse case: the name is free and the export name clashes, so that field is emptied and
  // gets the focus. Cancelling then leaves the conflict unresolved and gives false.
  pasted.SetNames("Other", "Clarke");
  surveyor.Expect(kNamesLayout, [&] {
    EXPECT_EQ(surveyor.Text(kNewName), "Other");
    EXPECT_EQ(surveyor.Text(kNewExportName), "");
    EXPECT_TRUE(surveyor.HasFocus(kNewExportName));
    surveyor.Cancel();
  });
  EXPECT_FALSE(prompts.ResolveNameConflict(document, pasted, Ellipsoid("Clarke"), list));
}

}  // namespace
}  // namespace csmanager
